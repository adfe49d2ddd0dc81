/*
 * Starts the program, installs the prompts, builds the application and lets only one instance run.
 * A second start sends its file argument, made absolute, or an empty path, to the first instance
 * and exits with 1. The first instance shows a splash, builds the main window, and opens files
 * handed over later through the instance's listening socket. A std::exception thrown while the
 * window is built or runs ends in a message box.
 */
#include "app/dialogs/aboutbox.h"
#include "app/dialogs/programicon.h"
#include "app/mainwindow.h"
#include "app/printmonitorwiring.h"

#include "components/widgets/dialogprompts.h"
#include "components/widgets/guardedapplication.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/qttranslations.h"
#include "platform/singleinstance.h"
#include "platform/terminating.h"

#include <QApplication>
#include <QSocketNotifier>

#include <exception>
#include <filesystem>
#include <optional>

int main(int argc, char** argv) {
    // Made first, so that it outlasts everything that may ask a question.
    rk::DialogPrompts prompts;
    rk::SetPrompts(&prompts);
    rk::GuardedApplication app(argc, argv, rk::kSolverCaption);
    rk::LoadQtTranslations();
    app.setWindowIcon(rk::RK40WinIcon());
    rk::InstallPrintMonitor();
    std::optional<std::filesystem::path> argument;
    if (argc > 1) argument = std::filesystem::path(argv[1]);

    rk::SingleInstance instance;
    if (!instance.Acquire()) {
        // The message shows only without a file argument; in both cases a path, possibly empty, is
        // sent.
        if (!argument)
            rk::MessageBox(QStringLiteral("アプリケーションは既に実行されています"), QStringLiteral("Error"),
                           rk::MB_ICONERROR);
        // The running instance resolves nothing against its own folder.
        std::error_code ec;
        // On failure absolute() returns an empty path, and the running instance takes it like a
        // start without a file.
        const auto path = argument ? std::filesystem::absolute(*argument, ec) : std::filesystem::path();
        instance.Send(path.string());
        return 1;
    }

    // Long waits on any thread (a serial write waiting for room) give up
    // once the program is quitting.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { rk::SetApplicationTerminated(true); });

    auto* splash = new rk::TAboutBox();
    splash->Splash = 1;
    splash->show();
    // Draws the splash at once, before the main window's construction keeps the event loop from
    // running.
    splash->repaint();
    rk::TMainForm::Splash = splash;
    QApplication::processEvents();

    try {
        rk::TMainForm window;
        window.OfferStartMenu(true);
        if (argument) window.SetStartFile(*argument);

        std::unique_ptr<QSocketNotifier> handOver;
        if (instance.ListenSocket() >= 0) {
            handOver = std::make_unique<QSocketNotifier>(instance.ListenSocket(), QSocketNotifier::Read);
            QObject::connect(handOver.get(), &QSocketNotifier::activated, &window, [&] {
                const auto line = instance.TakeMessage();
                if (!line) return;
                window.BringForward();
                // An empty line, from a second start without a file, only brings the window
                // forward.
                if (!line->empty()) window.QueueOpen(std::filesystem::path(*line));
            });
        }
        window.show();
        return app.exec();
    } catch (const std::exception& e) {
        rk::MessageBox(rk::FromCp932(e.what()), rk::kSolverCaption, rk::MB_ICONERROR);
        return 1;
    }
}
