// RkFlash: writes new firmware into the RK-40 through the printer's loader.
#include "app/dialogmessagebox.h"
#include "flash/flashwriter.h"
#include "flash/widgets/frmupfrm.h"
#include "platform/messagebox.h"
#include "platform/qttranslations.h"
#include "platform/terminating.h"

#include <QApplication>

#include <exception>

namespace {

// An exception that escapes an event handler is shown under the program's
// title, and the program goes on.
class FlashApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            rk::MessageBox(QString::fromLocal8Bit(e.what()), rk::FlashTitle(), rk::MB_ICONERROR);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    FlashApplication app(argc, argv);
    QApplication::setApplicationName(rk::FlashTitle());
    rk::LoadQtTranslations();
    rk::InstallDialogMessageBoxes();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { rk::SetApplicationTerminated(true); });

    rk::TFrmUpFrm window;
    window.show();
    return app.exec();
}
