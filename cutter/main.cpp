// Slitmark: has the printer's tube cutter cut a number of tube pieces of one
// length. Takes no command line.
#include "components/widgets/dialogprompts.h"
#include "components/widgets/guardedapplication.h"
#include "cutter/widgets/mainform.h"
#include "platform/failuretext.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "platform/qttranslations.h"
#include "platform/terminating.h"

#include <QApplication>

#include <exception>

namespace {

const QString& kTitle = rk::cutter::kCutterTitle;

} // namespace

int main(int argc, char** argv) {
    // Made first, so that it outlasts everything that may ask a question.
    rk::DialogPrompts prompts;
    rk::SetPrompts(&prompts);
    rk::GuardedApplication app(argc, argv, kTitle, true);
    // The name the desktop lists the program under.
    QCoreApplication::setApplicationName(kTitle);
    rk::LoadQtTranslations();
    // Waits on the serial line give up once the program is quitting.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { rk::SetApplicationTerminated(true); });
    try {
        rk::cutter::TMainForm window(rk::ProgramDir());
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        rk::MessageBox(rk::ExceptionText(e), kTitle, rk::MB_ICONERROR);
        return 1;
    }
}
