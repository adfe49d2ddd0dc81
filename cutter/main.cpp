// Slitmark: has the printer's tube cutter cut a number of tube pieces of one
// length. Takes no command line.
#include "app/dialogmessagebox.h"
#include "cutter/widgets/mainform.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "platform/terminating.h"

#include <QApplication>

#include <exception>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The name the desktop lists the program under.
    QCoreApplication::setApplicationName(QStringLiteral("チューブ定寸カット"));
    rk::InstallDialogMessageBoxes();
    // Waits on the serial line give up once the program is quitting.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { rk::SetApplicationTerminated(true); });
    try {
        rk::cutter::TMainForm window(rk::ProgramDir());
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        rk::MessageBox(rk::FromCp932(e.what()), QStringLiteral("チューブ定寸カット"), rk::MB_ICONERROR);
        return 1;
    }
}
