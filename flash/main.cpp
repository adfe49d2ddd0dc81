// RkFlash: writes new firmware into the RK-40 through the printer's loader.
#include "components/widgets/dialogprompts.h"
#include "components/widgets/guardedapplication.h"
#include "flash/flashwriter.h"
#include "flash/widgets/frmupfrm.h"
#include "platform/qttranslations.h"
#include "platform/terminating.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Made first, so that it outlasts everything that may ask a question.
    rk::DialogPrompts prompts;
    rk::SetPrompts(&prompts);
    rk::GuardedApplication app(argc, argv, rk::FlashTitle());
    QApplication::setApplicationName(rk::FlashTitle());
    rk::LoadQtTranslations();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { rk::SetApplicationTerminated(true); });

    rk::TFrmUpFrm window;
    window.show();
    return app.exec();
}
