#pragma once
// The printer's firmware loader on a pseudo-terminal, for tests of RkFlash:
// point RK40_COMn at SlavePath() and the writer talks to this loader as to
// the printer started with its [STOP] button held.
//
// It takes commands ended by CR, answers them as the loader does, keeps the
// image the HEX records carry (checking every record's form and checksum),
// and records every command and answer. It can be told to refuse a step
// ("NG"), to say nothing, to answer with garbage, to answer with bytes of
// the test's choice, to split an answer over two writes, or to hold the
// PC's output back for a while.
//
// Transcript: one line per command or answer, in line order, bytes quoted
// with C escapes so that every byte shows:
//   > "S_VERSION\r"                     a command from the PC
//   > "CLEAR\r" unanswered              one it was told to ignore
//   < "\r\n\"1.20\"\r\n"                an answer
//   < "OK\r\n" split=1                  an answer written in two parts
//   = programmed program=3 length=40 fnv=1c9e3a52   the image taken by PROGRAM
// Times are not in it, so a transcript is stable from run to run.
#include "pty.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rk::test {

class LoaderEmulator {
public:
    // The steps of the dialogue, as the loader tells them apart.
    enum class Step {
        EchoOn,
        Prompt,
        EchoOff,
        StartupVersion,
        Version,
        Clear,
        DataRecord,
        EndRecord,
        Program,
        Other
    };
    enum class Answer {
        Normal,  // as the loader answers
        Refuse,  // "NG"
        Silent,  // nothing
        Garbage, // bytes that are no answer at all
    };

    LoaderEmulator();
    ~LoaderEmulator();
    LoaderEmulator(const LoaderEmulator&) = delete;
    LoaderEmulator& operator=(const LoaderEmulator&) = delete;

    bool ok() const { return pty_.ok(); }
    const std::string& error() const { return pty_.error(); }
    const std::string& SlavePath() const { return pty_.slavePath(); }

    // The versions the loader reports (ASCII).
    void SetVersions(std::string firmware, std::string startup);
    // How the next `count` commands of a step are answered (-1: all of them).
    void SetAnswer(Step step, Answer answer, int count = -1);
    // The bytes of a step's normal answer, replacing the loader's own.
    void SetReply(Step step, std::string bytes);
    // The next answer of the step goes out in two writes, `gap` apart.
    void SplitNextReply(Step step, std::size_t at, std::chrono::milliseconds gap);
    // The loader holds the PC's output back for `hold` (as by dropping its
    // flow control line), so that the PC's writes stall and time out: from
    // now on, or once the next command of `after` has been handled.
    void HoldLine(std::chrono::milliseconds hold);
    void HoldLineAfter(Step after, std::chrono::milliseconds hold);

    static std::string NormalReply(Step step, const std::string& firmware, const std::string& startup);
    static std::string GarbageReply() { return std::string("\x15\xFE?#\x00*", 6); }
    static Step StepOf(const std::string& command);

    // What happened; each a copy taken under the lock.
    std::string Transcript() const;
    std::vector<std::string> Commands() const; // every command as sent, CR removed
    std::size_t CommandCount(Step step) const;
    // The image the records carried, from address 0 to the highest byte
    // written (unwritten bytes 0xFF), and whether every record was sound.
    std::vector<std::uint8_t> Image() const;
    bool RecordsSound() const;
    bool Programmed() const;
    void ClearRecords();

    // Bounded waits: true as soon as the condition holds, false at the limit.
    bool WaitFor(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

private:
    struct Rule {
        Answer answer = Answer::Normal;
        int count = -1;
    };
    struct Split {
        std::size_t at = 0;
        std::chrono::milliseconds gap{0};
    };

    void Run();
    // Starts a hold (under the lock); the loader's thread ends it when due.
    void StartHold(std::chrono::milliseconds hold);
    // Ends a hold that is due; the time left of one still running.
    std::optional<std::chrono::milliseconds> ReleaseDueHold();
    // On the emulator's thread: one whole command came.
    void Handle(const std::string& command);
    Answer AnswerFor(Step step);
    bool TakeRecord(const std::string& line);

    PtyPair pty_;
    int wakeFd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string firmware_ = "V2.00";
    std::string startup_ = "1.20";
    std::map<Step, Rule> rules_;
    std::map<Step, std::string> replies_;
    std::map<Step, Split> splits_;
    std::map<Step, std::chrono::milliseconds> holdsAfter_;
    // When a hold of the PC's output ends; none while the line is free.
    std::optional<std::chrono::steady_clock::time_point> holdUntil_;
    std::string pending_; // bytes of a command not yet ended by CR
    std::vector<std::string> transcript_;
    std::vector<std::string> commands_;
    std::map<std::uint32_t, std::uint8_t> image_;
    bool recordsSound_ = true;
    bool ended_ = false; // the end record came after the last CLEAR
    bool programmed_ = false;
};

// Compares the transcript with tests/data/<name>.frames; with UPDATE_GOLDEN=1
// a missing or different golden is written instead, only ever on purpose.
::testing::AssertionResult MatchesLoaderGolden(const std::string& name, const LoaderEmulator& loader);

// Quotes bytes with C escapes: printable ASCII as it is, \r \n \" \\ and \xNN.
std::string QuoteBytes(const std::string& bytes);

} // namespace rk::test
