/*
 * Times the main window's open command on a file, inside a throwaway program folder whose dialogs
 * are answered by the benchmark. The constructor builds the folder, points the program at it and
 * shows the window, and the destructor undoes this in reverse. TimeOpens triggers the open, drains
 * events until idle, runs the idle handler, and keeps each open's time less the time dialogs were
 * up.
 */
#include "opentiming.h"

#include "app/mainwindow.h"
#include "document/editdocument.h"
#include "platform/programdir.h"

#include <QAbstractEventDispatcher>

#include <chrono>
#include <system_error>
#include <unistd.h>

namespace rk {

void ProcessUntilIdle() {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    // Stops once a round handles nothing; the 1000-round cap ends the wait if events keep coming.
    for (int rounds = 0; rounds < 1000; ++rounds) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) break;
    }
}

OpenBenchWindow::OpenBenchWindow(const std::string& name,
                                 const std::function<void(const std::filesystem::path& program)>& prepare) {
    folder_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    const auto program = folder_ / "program";
    std::filesystem::create_directories(program);
    // The program folder is filled before the window reads its settings file from there.
    if (prepare) prepare(program);
    SetProgramDirForTesting(program);
    SetPrompts(&prompts_);
    window_ = std::make_unique<TMainForm>(program / "RK40Win.INI");
    window_->resize(1200, 800);
    window_->show();
    // Startup work is drained here, so it does not land in the first timed open.
    ProcessUntilIdle();
}

OpenBenchWindow::~OpenBenchWindow() {
    window_.reset();
    SetPrompts(nullptr);
    SetProgramDirForTesting({});
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::optional<OpenBenchWindow::Opens>
OpenBenchWindow::TimeOpens(benchmark::State& state, const std::filesystem::path& file, Outcome expected) {
    using Ms = std::chrono::duration<double, std::milli>;
    prompts_.next = file;
    Opens opens;
    for (auto _ : state) {
        // Reset for each open, so the dialog time and message count subtracted are this open's
        // alone.
        prompts_.dialogMs = 0;
        prompts_.messages = 0;
        const auto start = std::chrono::steady_clock::now();
        window_->ActionFileOpen->trigger();
        const auto commandEnd = std::chrono::steady_clock::now();
        ProcessUntilIdle();
        window_->OnIdle();
        ProcessUntilIdle();
        const auto end = std::chrono::steady_clock::now();
        // For example, 150 ms from trigger to idle with a dialog up for 40 ms counts as 110 ms.
        const double ms = Ms(end - start).count() - prompts_.dialogMs;
        state.SetIterationTime(ms / 1000.0);
        opens.totalMs += ms;
        opens.commandMs += Ms(commandEnd - start).count() - prompts_.dialogMs;
        opens.dialogMs += prompts_.dialogMs;
        opens.messages += prompts_.messages;
        ++opens.count;

        TEditFrm* editor = window_->ActiveEditor();
        // An open that leaves neither an editor nor a message fails under any expected outcome.
        const char* unexpected = !editor && prompts_.messages == 0
                                     ? "the open ended without an editor or a message"
                                 : !editor && expected == Opened ? "the file did not open"
                                 : editor && expected == Refused ? "the file opened"
                                                                 : nullptr;
        if (unexpected) {
            state.SkipWithError(unexpected);
            return std::nullopt;
        }
        if (!editor) continue;
        ++opens.opened;
        opens.poles = editor->Document().PoleCount;
        // Closing comes after the time is set, so it is not part of the open's figure.
        window_->ActionFileCloseExecute();
        ProcessUntilIdle();
    }
    return opens;
}

} // namespace rk
