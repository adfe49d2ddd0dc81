#pragma once
// The printer's half of the dialogue: what the RK-40 answers to each command,
// the status block it keeps, and how a job moves on while it "prints". No
// I/O and no clock of its own: the emulator hands it every command with the
// time, sends what comes back, and calls Tick when NextTick says so.
//
// What the PC relies on, and so what this printer does:
// - every command but 'R' and 'S' gets an `AckReply` with its letter, result
//   0 when taken; 'R' gets the 11-byte `StatusBlock`, 'S' the `SensorBytes`;
// - a closing `CopyBoundary` that it accepts means "the printer makes the
//   copies itself"; refused, the printer prints the copy once and the PC
//   sends each further copy;
// - while it prints it sends status frames unasked; the job is over for the
//   PC when one shows copies 0 and percent 100. The copies word counts the
//   copies not yet begun, so it is 0 during the last copy;
// - a reset (or transfer mode 1) zeroes copies and percent, so a stale 100
//   cannot end the next job;
// - a cut order ('F') is the tube cutter's job: the printer cuts the ordered
//   pieces, and percent is the share of them cut so far (each tick cuts the
//   pace's percent step of the order, at least one piece);
// - while an error is present the state byte is 3 (not a state the monitor
//   shows; the cutter program reads it as "look at the error bits") and
//   printing stands still.
#include "printerframes.h"
#include "rasterassembly.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rk::test {

// Status block bits, byte 6.
constexpr std::uint8_t kRibbonOut = 0x01, kWorkOut = 0x02, kWinder = 0x04, kCutter = 0x08, kWorkJam = 0x10,
                       kLabelDetection = 0x20;
// Byte 7.
constexpr std::uint8_t kHeadNotSet = 0x01;
// Byte 8.
constexpr std::uint8_t kStocker = 0x01, kPrintMode = 0x02, kHardware = 0x04, kMachineConstant = 0x08,
                       kHeadUsePosition = 0x10;

// An error state: status bytes 6 to 9, and the state byte reported meanwhile.
struct PrinterErrors {
    std::uint8_t error = 0;   // byte 6
    std::uint8_t head = 0;    // byte 7
    std::uint8_t machine = 0; // byte 8
    std::uint8_t other = 0;   // byte 9, any nonzero value
    std::uint8_t state = 3;
    bool any() const { return error || head || machine || other; }
};

// How fast a copy prints: every tick, percent goes up by the step.
struct PrintPace {
    std::chrono::milliseconds tick{10};
    int percentStep = 50;
};

// The six words of `JobSetup`.
struct JobSetupFields {
    std::uint16_t work = 0, density = 0;
    std::int16_t head = 0;
    std::uint16_t height = 0;
    std::int16_t start = 0, feed = 0;
};

class PrinterModel {
public:
    using Clock = std::chrono::steady_clock;

    struct Output {
        std::string reply;                // the answer to the command; empty for none
        std::vector<std::string> unasked; // status frames sent after it
        std::vector<RasterImage> rasters; // rasters that ended
    };

    // One well-formed command frame (ReceivedItem::Kind::Command).
    Output Handle(const ReceivedItem& command, Clock::time_point now);
    // Moves printing on by one step when it is due.
    Output Tick(Clock::time_point now);
    std::optional<Clock::time_point> NextTick() const { return nextTick_; }

    void SetRepeatCopies(bool on) { repeatCopies_ = on; }
    // The next `count` commands of `letter` (-1: all of them) are refused
    // with `result` and not carried out. A refused closing `CopyBoundary`
    // still prints its copy once, as the refusal means.
    void Refuse(char letter, int count, std::uint8_t result);
    Output RaiseError(const PrinterErrors& errors, Clock::time_point now);
    Output ClearError(Clock::time_point now);
    void SetSensors(std::uint8_t byte0, std::uint8_t byte1) { sensors_ = {byte0, byte1}; }
    void SetPrintPace(const PrintPace& pace) { pace_ = pace; }
    void HoldPrinting(bool hold, Clock::time_point now);

    std::string StatusBytes() const;
    bool transferMode() const { return transferMode_; }
    bool printing() const { return printing_; }
    int cuts() const { return cuts_; }
    const JobSetupFields& jobSetup() const { return setup_; }

private:
    std::uint8_t TakeRefusal(char letter);
    void StartPrinting(int copies, Clock::time_point now, Output& out);
    void StopJob(const std::string& why, Output& out);
    void Schedule(Clock::time_point now);
    std::string StatusFrame() const { return ReplyFrame('R', StatusBytes()); }

    // Status block.
    std::uint8_t state_ = 0;
    std::uint16_t copiesLeft_ = 0; // copies not yet begun
    std::uint16_t percent_ = 0;
    PrinterErrors errors_;
    std::array<std::uint8_t, 2> sensors_{};

    bool transferMode_ = false;
    bool printing_ = false;
    bool held_ = false;
    bool copyOpen_ = false;
    bool cutting_ = false; // a cut order runs
    int orderPieces_ = 0;
    int piecesCut_ = 0;
    int copyNumber_ = 0;
    int cuts_ = 0;
    bool repeatCopies_ = true;
    JobSetupFields setup_;
    PrintPace pace_;
    std::optional<Clock::time_point> nextTick_;
    std::map<char, std::pair<int, std::uint8_t>> refusals_; // letter -> (count, result)
    RasterAssembler assembler_;
};

} // namespace rk::test
