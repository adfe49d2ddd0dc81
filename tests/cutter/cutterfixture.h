#pragma once
// The cutter's logic against the printer emulator: a session with a view
// that records what it is told, on a pseudo-terminal that RK40_COM1 points
// at, in a program folder of its own.
//
// A run is synchronous: RunCut returns when the printer reports the order
// done (or the run ends otherwise), processing events all the while. What
// the operator does meanwhile (a press, a close) and what the printer does
// (an error, going quiet) is a Script: steps that a timer tries in turn while
// the run's loop processes events, each when its condition holds.
#include "cutter/cutterrun.h"
#include "platform/programdir.h"
#include "printer/fakesound.h"
#include "printer/portline.h"
#include "support/framesgolden.h"
#include "support/printeremulator.h"
#include "support/pump.h"
#include "support/tempdir.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace rk::cutter::test {

// The link's port with a short clock only for the exchanges a test means to
// go unanswered: the wait for the letter the printer is told to ignore (or
// for every letter once `always` is set) shows the answer missing in about
// 200 ms, while the answered exchanges keep the link's own limit, which a
// busy machine does not run out before the answer is through.
class ShortClockFor : public SerialLine {
public:
    ShortClockFor(PrinterLink& link, TRSComm& port) : link_(link), port_(port), full_(link.PollInterval) {}
    std::atomic<char> letter{0};
    std::atomic<bool> always{false};

    // Called by the link on its own thread just before it starts the wait.
    int Write(const std::uint8_t* data, std::size_t size) override {
        const bool unanswered = always.load() || (size > 1 && data[1] == letter.load());
        link_.PollInterval = unanswered ? std::chrono::milliseconds(5) : full_;
        return port_.Write(data, size);
    }
    int Read(std::uint8_t* data, std::size_t size) override { return port_.Read(data, size); }

private:
    PrinterLink& link_;
    PortLine port_;
    std::chrono::milliseconds full_;
};

using namespace rk::test;

struct RecordingView : CutterView {
    double diameter = 4.0;
    double length = 20;
    double quantity = 5;
    std::vector<RunText> texts;         // changes only
    std::vector<StartCaption> captions; // changes only
    bool inputsEnabled = true;
    int disabledCount = 0;
    int focused = 0;
    int hidden = 0;

    double DiameterValue() const override { return diameter; }
    double LengthValue() const override { return length; }
    double QuantityValue() const override { return quantity; }
    void ShowRunText(RunText text) override {
        if (texts.empty() || texts.back() != text) texts.push_back(text);
    }
    void SetStartCaption(StartCaption caption) override {
        if (captions.empty() || captions.back() != caption) captions.push_back(caption);
    }
    void EnableInputs(bool enabled) override {
        inputsEnabled = enabled;
        if (!enabled) ++disabledCount;
    }
    void FocusDiameter() override { ++focused; }
    void HideWindow() override { ++hidden; }

    RunText Text() const { return texts.empty() ? RunText::Waiting : texts.back(); }
    StartCaption Caption() const { return captions.empty() ? StartCaption::Start : captions.back(); }
    bool Showed(RunText text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
};

// Steps tried in turn on a timer: each runs once its condition holds.
class Script {
public:
    struct Step {
        std::function<bool()> when;
        std::function<void()> then;
    };
    Script() {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Try(); });
    }
    Script& On(std::function<bool()> when, std::function<void()> then) {
        steps_.push_back({std::move(when), std::move(then)});
        timer_.start();
        return *this;
    }
    bool Done() const { return steps_.empty(); }
    std::size_t Left() const { return steps_.size(); }

private:
    void Try() {
        if (steps_.empty()) {
            timer_.stop();
            return;
        }
        if (!steps_.front().when()) return;
        auto then = std::move(steps_.front().then);
        steps_.pop_front();
        then();
    }
    QTimer timer_;
    std::deque<Step> steps_;
};

class CutterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emu.ok()) << emu.error();
        SetProgramDirForTesting(dir.path());
    }
    void TearDown() override {
        session.reset();
        SetProgramDirForTesting({});
    }

    // A program start: settings and counter from the folder, the port opened.
    void Start() {
        session = std::make_unique<CutterSession>(view, dir.path(), sound, log);
        // A quiet printer is asked only when a test wants it to be.
        session->QuietLimit = std::chrono::seconds(60);
        session->Create();
        session->Show();
        ASSERT_TRUE(session->Link().Port.IsOpen());
    }
    // After Start: from then on only the waits for `letter` are short.
    ShortClockFor& ShortClockForLetter(char letter) {
        CutterLink& link = session->Link();
        line = std::make_unique<ShortClockFor>(link.Link, link.Port);
        line->letter = letter;
        link.Link.SetLine(line.get());
        return *line;
    }

    std::vector<std::string> CommandLines() const {
        std::vector<std::string> lines;
        for (const auto& r : emu.Records())
            if (r.kind == PrinterEmulator::Record::Kind::Command) lines.push_back(r.line);
        return lines;
    }
    std::string CounterText() const { return ReadAll(dir / "cutter.txt"); }

    // Outlives the session, which TearDown ends.
    std::unique_ptr<ShortClockFor> line;
    TempDir dir;
    PrinterEmulator emu;
    ScopedComPort com{1, emu.SlavePath()};
    FakeSound sound;
    std::ostringstream log;
    RecordingView view;
    std::unique_ptr<CutterSession> session;
};

} // namespace rk::cutter::test
