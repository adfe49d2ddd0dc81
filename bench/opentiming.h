#pragma once
// What the benchmarks of the open command share: the main window in a
// program folder of its own, the open dialog answered by the benchmark, and
// the timing of one open as the operator sees it, from the command up to the
// moment the program is idle again with the preview drawn. Closing the file
// again is not part of it.
#include "benchprompts.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rk {

class TMainForm;

// Handles what is waiting, then stops: the program is idle.
void ProcessUntilIdle();

class OpenBenchWindow {
public:
    // A temporary folder `name`-<pid> with the program folder "program" in
    // it; `prepare` fills the program folder (plug-ins, "RK40Win.INI")
    // before the window starts from there.
    explicit OpenBenchWindow(const std::string& name,
                             const std::function<void(const std::filesystem::path& program)>& prepare = {});
    ~OpenBenchWindow();
    OpenBenchWindow(const OpenBenchWindow&) = delete;
    OpenBenchWindow& operator=(const OpenBenchWindow&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    TMainForm& Window() { return *window_; }
    // Who answers the dialogs the open brings up (a plug-in's import dialog).
    void AnswerDialogs(std::function<bool(QDialog&)> answer) { prompts_.dialog = std::move(answer); }
    BenchPrompts& Answers() { return prompts_; }

    // What the timed opens of a run came to.
    struct Opens {
        int poles = 0;        // of the document that opened last
        int count = 0;        // opens timed
        double totalMs = 0;   // all of them, up to idle, the dialogs left out
        double commandMs = 0; // of that, the open command itself
        double dialogMs = 0;  // the time the dialogs were up, left out
        int messages = 0;     // messages shown
        int opened = 0;       // opens that ended in an editor
    };
    // What an open is to end in: an editor, a message and no editor, or
    // either (but never neither).
    enum Outcome { Opened, Refused, Either };
    // Opens `file` through the open command once per iteration of `state`,
    // each open's time up to idle (less the time a dialog was up) the
    // iteration's time. Nothing, with the benchmark skipped, when the open
    // did not end as `expected`.
    std::optional<Opens> TimeOpens(benchmark::State& state, const std::filesystem::path& file,
                                   Outcome expected = Opened);

private:
    std::filesystem::path folder_;
    BenchPrompts prompts_;
    std::unique_ptr<TMainForm> window_;
};

// One fixture for all the runs of a benchmark program, made at its first
// use; its window goes before the application does.
template <class Fixture> Fixture& SharedFixture() {
    static Fixture* fixture = nullptr;
    if (!fixture) {
        fixture = new Fixture;
        qAddPostRoutine([] {
            delete fixture;
            fixture = nullptr;
        });
    }
    return *fixture;
}

} // namespace rk
