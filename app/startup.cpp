/*
 * Starts the program: it installs the dialog prompts and builds the application, then either hands
 * its file argument to an instance already running or shows a splash. It builds the main window
 * with the splash handed to it, listens for files from later instances and runs the event loop. An
 * exception thrown while the window is built or running ends in an error box and exit code 1.
 */
#include "app/startup.h"

#include "app/dialogs/aboutbox.h"
#include "app/dialogs/programicon.h"
#include "app/mainwindow.h"
#include "app/printmonitorwiring.h"

#include "components/widgets/dialogprompts.h"
#include "components/widgets/guardedapplication.h"
#include "platform/captions.h"
#include "platform/failuretext.h"
#include "platform/messagebox.h"
#include "platform/qttranslations.h"
#include "platform/singleinstance.h"
#include "platform/terminating.h"

#include <QApplication>
#include <QSocketNotifier>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

namespace rk {

int RunRK40Win(int argc, char** argv, const std::function<void(TMainForm&)>& started) {
    // Made first, so that it outlasts everything that may ask a question.
    DialogPrompts prompts;
    SetPrompts(&prompts);
    GuardedApplication app(argc, argv, kSolverCaption);
    LoadQtTranslations();
    app.setWindowIcon(RK40WinIcon());
    std::optional<std::filesystem::path> argument;
    if (argc > 1) argument = std::filesystem::path(argv[1]);

    SingleInstance instance;
    // When another instance holds the lock, a path is sent to it even when there is no argument,
    // as an empty string, so the running one still comes forward. Only a start without a file
    // shows the message here.
    if (!instance.Acquire()) {
        if (!argument)
            MessageBox(QStringLiteral("アプリケーションは既に実行されています"), QStringLiteral("Error"),
                       MB_ICONERROR);
        // The running instance resolves nothing against its own folder.
        std::error_code ec;
        const auto path = argument ? std::filesystem::absolute(*argument, ec) : std::filesystem::path();
        instance.Send(path.string());
        return 1;
    }

    // Long waits on any thread (a serial write waiting for room) give up
    // once the program is quitting.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { SetApplicationTerminated(true); });

    auto splash = std::make_unique<TAboutBox>();
    splash->Splash = 1;
    splash->show();
    splash->repaint();
    // Lets the splash paint before the main window's construction runs without the event loop
    // turning.
    QApplication::processEvents();

    try {
        MainFormParts parts;
        parts.MakePrintMonitor = &MakePrintForm;
        parts.Splash = std::move(splash);
        TMainForm window(SettingsFilePath(), std::move(parts));
        window.OfferStartMenu(true);
        if (argument) window.SetStartFile(*argument);

        std::unique_ptr<QSocketNotifier> handOver;
        if (instance.ListenSocket() >= 0) {
            handOver = std::make_unique<QSocketNotifier>(instance.ListenSocket(), QSocketNotifier::Read);
            // Each notification takes one message and ignores an empty result. An empty line only
            // raises the window, and any other line is queued as a file to open.
            QObject::connect(handOver.get(), &QSocketNotifier::activated, &window, [&] {
                const auto line = instance.TakeMessage();
                if (!line) return;
                window.BringForward();
                if (!line->empty()) window.QueueOpen(std::filesystem::path(*line));
            });
        }
        window.show();
        if (started) started(window);
        return app.exec();
    } catch (const std::exception& e) {
        MessageBox(ExceptionText(e), kSolverCaption, MB_ICONERROR);
        return 1;
    }
}

} // namespace rk
