// RkFlash: writes new firmware into the RK-40 through the printer's loader.
#include "components/widgets/dialogmessagebox.h"
#include "components/widgets/guardedapplication.h"
#include "flash/flashwriter.h"
#include "flash/widgets/frmupfrm.h"
#include "platform/qttranslations.h"
#include "platform/terminating.h"

#include <QApplication>

int main(int argc, char** argv) {
    rk::GuardedApplication app(argc, argv, rk::FlashTitle());
    QApplication::setApplicationName(rk::FlashTitle());
    rk::LoadQtTranslations();
    rk::InstallDialogMessageBoxes();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { rk::SetApplicationTerminated(true); });

    rk::TFrmUpFrm window;
    window.show();
    return app.exec();
}
