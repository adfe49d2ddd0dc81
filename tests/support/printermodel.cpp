/*
 * Keeps the printer's state and decides the reply, the unasked status frames and any finished
 * rasters for each command and each tick. `Handle` takes a refusal first, then changes state.
 * `StartPrinting`, `StopJob` and `Schedule` start, end and pace a job, and `Tick` moves percent
 * and copies on only while `Schedule` has set a due time. Errors, holds and pauses each go through
 * `Schedule`, so any of them stops the ticks and lifting it restarts them.
 */
#include "printermodel.h"

#include <algorithm>

namespace rk::test {

namespace {

constexpr std::uint8_t kAccepted = 0;
constexpr std::uint8_t kRefused = 1;

} // namespace

// While any error byte is set, the state byte shows the error's state (3 by default) instead of
// `state_`; copies and percent go little-endian into bytes 2 to 5.
std::string PrinterModel::StatusBytes() const {
    std::string s(kStatusSize, '\0');
    s[0] = static_cast<char>(errors_.any() ? errors_.state : state_);
    s[2] = static_cast<char>(copiesLeft_ & 0xFF);
    s[3] = static_cast<char>(copiesLeft_ >> 8);
    s[4] = static_cast<char>(percent_ & 0xFF);
    s[5] = static_cast<char>(percent_ >> 8);
    s[6] = static_cast<char>(errors_.error);
    s[7] = static_cast<char>(errors_.head);
    s[8] = static_cast<char>(errors_.machine);
    s[9] = static_cast<char>(errors_.other);
    return s; // bytes 1 and 10 stay 0 (byte 10 must never be '%')
}

// A count of 0 removes the refusal. A negative count is stored as it is, and `TakeRefusal` never
// counts it down.
void PrinterModel::Refuse(char letter, int count, std::uint8_t result) {
    if (count == 0)
        refusals_.erase(letter);
    else
        refusals_[letter] = {count, result};
}

// Returns 0 (accepted) when no refusal is set. A positive count is used up one command at a time
// and the entry is removed when it reaches 0; e.g. count 2 refuses two commands and then accepts.
std::uint8_t PrinterModel::TakeRefusal(char letter) {
    const auto it = refusals_.find(letter);
    if (it == refusals_.end()) return kAccepted;
    const std::uint8_t result = it->second.second;
    if (it->second.first > 0 && --it->second.first == 0) refusals_.erase(it);
    return result;
}

PrinterModel::Output PrinterModel::Handle(const ReceivedItem& command, Clock::time_point now) {
    Output out;
    const std::string_view p = command.payload();
    const char letter = command.letter;
    // 'R' and 'S' are answered before any refusal is taken, so they are never refused and never
    // use up a refusal set for their letter.
    if (letter == 'R') {
        out.reply = StatusFrame();
        return out;
    }
    if (letter == 'S') {
        out.reply =
            ReplyFrame('S', std::string{static_cast<char>(sensors_[0]), static_cast<char>(sensors_[1])});
        return out;
    }
    // A refused command keeps its refusal result in the ack and, except for a closing
    // `CopyBoundary`, changes no state.
    const std::uint8_t refusal = TakeRefusal(letter);
    std::uint8_t result = refusal;
    switch (letter) {
    case 'E': {
        const std::uint16_t end = ReadLe16(p, 0);
        const std::uint16_t repeat = ReadLe16(p, 2);
        // Opening a copy numbers it; rasters added while it is open are tagged with that number.
        if (end == 0) {
            if (!refusal) {
                copyOpen_ = true;
                ++copyNumber_;
            }
        } else if (end == 1) {
            // With repeat copies switched off, even an accepted closing boundary is answered as
            // refused. A closing boundary always closes the copy and starts at least one copy
            // printing.
            if (!refusal && !repeatCopies_) result = kRefused;
            copyOpen_ = false;
            out.reply = AckReply(letter, result);
            // Accepted: the printer makes all the copies; refused: this one only.
            StartPrinting(result == kAccepted ? std::max<int>(repeat, 1) : 1, now, out);
            return out;
        } else {
            result = kRefused;
        }
        break;
    }
    case 'M':
        if (!refusal) {
            setup_ = {ReadLe16(p, 0),
                      ReadLe16(p, 2),
                      static_cast<std::int16_t>(ReadLe16(p, 4)),
                      ReadLe16(p, 6),
                      static_cast<std::int16_t>(ReadLe16(p, 8)),
                      static_cast<std::int16_t>(ReadLe16(p, 10))};
            assembler_.SetHeight(setup_.height);
        }
        break;
    case 'D':
        if (!refusal) {
            auto ended = assembler_.Add(ReadRasterBlockHeader(p), p.substr(kRasterHeaderSize),
                                        copyOpen_ ? copyNumber_ : 0);
            for (RasterImage& r : ended)
                out.rasters.push_back(std::move(r));
        }
        break;
    case 'C':
        if (!refusal) ++cuts_;
        break;
    case 'G':
        if (!refusal) {
            switch (ReadLe16(p, 0)) {
            case ccCancel:
                StopJob("cancelled", out);
                break;
            case ccReset:
                StopJob("reset", out);
                // Reset does what cancel does and also leaves transfer mode.
                transferMode_ = false;
                break;
            case ccPause:
                // Clearing the tick halts progress; `StartPrinting` keeps state 2, so a job
                // started while paused waits for resume.
                state_ = 2;
                nextTick_.reset();
                break;
            case ccResume:
                state_ = printing_ ? 1 : 0;
                Schedule(now);
                break;
            case ccPrintHeld:
                break; // this printer holds nothing back
            default:
                result = kRefused;
                break;
            }
        }
        break;
    case 'T':
        if (!refusal) {
            const auto mode = static_cast<std::uint8_t>(p[0]);
            if (mode > 1) {
                result = kRefused;
            } else {
                transferMode_ = mode == 1;
                // Entering transfer mode while idle zeroes copies and percent, so a stale 100 from
                // the last job cannot end the next one.
                if (transferMode_ && !printing_) copiesLeft_ = percent_ = 0;
            }
        }
        break;
    case 'F':
        if (!refusal) {
            cutting_ = true;
            // A zero piece count is raised to 1, which also keeps the percent division in `Tick`
            // off zero.
            orderPieces_ = std::max<int>(1, ReadLe16(p, 4));
            piecesCut_ = 0;
            StartPrinting(1, now, out); // the order runs as one copy
        }
        break;
    default:
        break;
    }
    out.reply = AckReply(letter, result); // goes out before any status frame in `unasked`
    return out;
}

// One copy begins at once, so `copiesLeft_` is copies - 1; repeat 3 gives 2. While already
// printing, the copies are added (capped at 0xFFFF) and no status frame is sent.
void PrinterModel::StartPrinting(int copies, Clock::time_point now, Output& out) {
    if (printing_) {
        copiesLeft_ = static_cast<std::uint16_t>(std::min(0xFFFF, copiesLeft_ + copies));
        return;
    }
    printing_ = true;
    if (state_ != 2) state_ = 1;
    copiesLeft_ = static_cast<std::uint16_t>(std::min(0xFFFF, copies - 1));
    percent_ = 0;
    out.unasked.push_back(StatusFrame());
    Schedule(now);
}

void PrinterModel::StopJob(const std::string& why, Output& out) {
    // A raster left unfinished is closed with the reason and reported, then the job and the status
    // counters go back to idle.
    if (auto r = assembler_.Abandon(why)) out.rasters.push_back(std::move(*r));
    printing_ = false;
    copyOpen_ = false;
    cutting_ = false;
    state_ = 0;
    copiesLeft_ = percent_ = 0;
    nextTick_.reset();
}

void PrinterModel::Schedule(Clock::time_point now) {
    // Ticks run only while printing, not held, in state 1 and with no error; any other case clears
    // the due time, so `Tick` returns nothing.
    if (printing_ && !held_ && state_ == 1 && !errors_.any())
        nextTick_ = now + pace_.tick;
    else
        nextTick_.reset();
}

PrinterModel::Output PrinterModel::Tick(Clock::time_point now) {
    Output out;
    if (!nextTick_ || now < *nextTick_) return out;
    // A copy at 100 with copies left starts the next one on this tick. With step 50 and one copy
    // left, the ticks give 50, 100, then 50 and 100 for the last copy.
    if (percent_ >= 100 && copiesLeft_ > 0) {
        --copiesLeft_;
        percent_ = 0;
    }
    if (cutting_) {
        // Each tick cuts the step's share of the order, at least one piece; 5 pieces at step 50
        // cut 2 per tick, giving 40, 80 and 100 percent.
        piecesCut_ = std::min(orderPieces_, piecesCut_ + std::max(1, orderPieces_ * pace_.percentStep / 100));
        percent_ = static_cast<std::uint16_t>(piecesCut_ * 100 / orderPieces_);
    } else {
        percent_ = static_cast<std::uint16_t>(std::min(100, percent_ + std::max(1, pace_.percentStep)));
    }
    // The job ends only at percent 100 with no copies left; the `Schedule` call below then stops
    // the ticks.
    if (percent_ == 100 && copiesLeft_ == 0) {
        printing_ = false;
        cutting_ = false;
        state_ = 0;
    }
    Schedule(now);
    out.unasked.push_back(StatusFrame());
    return out;
}

PrinterModel::Output PrinterModel::RaiseError(const PrinterErrors& errors, Clock::time_point now) {
    errors_ = errors;
    Schedule(now);
    Output out;
    out.unasked.push_back(StatusFrame());
    return out;
}

PrinterModel::Output PrinterModel::ClearError(Clock::time_point now) {
    return RaiseError(PrinterErrors{}, now);
}

void PrinterModel::HoldPrinting(bool hold, Clock::time_point now) {
    held_ = hold;
    Schedule(now);
}

} // namespace rk::test
