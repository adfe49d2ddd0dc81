/*
 * Runs the loader's side of a pseudo-terminal on a thread of its own. Run reads the master, cuts
 * the bytes into commands at each CR and passes each command to Handle. Handle sorts the command
 * with StepOf, picks its answer from the test's rules, updates the HEX image and the sound, ended
 * and programmed flags, and appends to the transcript. It then writes the reply, in one write or
 * two. The test's setters and readers share one mutex with Handle, and changed_ wakes WaitFor
 * after each command. Holds on the PC's output start under the lock and end in Run's loop once
 * due; the destructor stops that loop through an eventfd.
 */
#include "loaderemulator.h"

#include "golden.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/eventfd.h>
#include <unistd.h>

namespace rk::test {

namespace {

// Gives 0 to 15, or -1 for any other character; TakeRecord refuses a record that holds any -1.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1; // the loader takes upper case only
}

// 32-bit FNV-1a over the programmed image; an empty image hashes to the starting constant itself.
std::uint32_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t hash = 2166136261u;
    for (std::uint8_t b : bytes) {
        hash ^= b;
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

::testing::AssertionResult MatchesLoaderGolden(const std::string& name, const LoaderEmulator& loader) {
    return MatchesTranscriptGolden(name, loader.Transcript());
}

std::string QuoteBytes(const std::string& bytes) {
    std::string out = "\"";
    // Taking each byte as unsigned char keeps bytes of 0x80 and above positive for the range test
    // and for %02X.
    for (unsigned char c : bytes) {
        switch (c) {
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            // Other control bytes and every byte from 0x7F up print as two upper-case hex digits,
            // so 0x15 becomes \x15.
            if (c >= 0x20 && c < 0x7F) {
                out += char(c);
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            }
        }
    }
    return out + "\"";
}

LoaderEmulator::LoaderEmulator() {
    // Without a working pty, wakeFd_ stays -1 and no thread runs, so the destructor has nothing to
    // join or close.
    if (!pty_.ok()) return;
    // Run polls this eventfd next to the master, so the destructor can end a poll that would
    // otherwise wait up to 200 ms.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
}

LoaderEmulator::~LoaderEmulator() {
    // stop_ is set before the eventfd is written, so a loop that misses the wake-up still ends at
    // its next check of stop_.
    stop_ = true;
    pty_.HoldSlaveOutput(false);
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        // Any write makes the eventfd readable, which ends Run's loop; the write's result is not
        // needed.
        [[maybe_unused]] auto ignored = ::write(wakeFd_, &one, sizeof one);
    }
    // The thread is joined before the eventfd is closed, so Run never polls a closed descriptor.
    if (thread_.joinable()) thread_.join();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void LoaderEmulator::SetVersions(std::string firmware, std::string startup) {
    std::lock_guard lock(mutex_);
    firmware_ = std::move(firmware);
    startup_ = std::move(startup);
}

void LoaderEmulator::SetAnswer(Step step, Answer answer, int count) {
    std::lock_guard lock(mutex_);
    // A new rule replaces the step's old rule along with whatever count it had left.
    rules_[step] = Rule{answer, count};
}

void LoaderEmulator::SetReply(Step step, std::string bytes) {
    std::lock_guard lock(mutex_);
    replies_[step] = std::move(bytes);
}

void LoaderEmulator::SplitNextReply(Step step, std::size_t at, std::chrono::milliseconds gap) {
    std::lock_guard lock(mutex_);
    // One split is kept per step; Handle erases it once an answer of that step is written.
    splits_[step] = Split{at, gap};
}

void LoaderEmulator::HoldLine(std::chrono::milliseconds hold) {
    // The loader's thread ends it at its next look after it is due.
    std::lock_guard lock(mutex_);
    StartHold(hold);
}

void LoaderEmulator::HoldLineAfter(Step after, std::chrono::milliseconds hold) {
    std::lock_guard lock(mutex_);
    // One pending hold is kept per step; Handle starts it after the next command of that step and
    // then erases it.
    holdsAfter_[after] = hold;
}

void LoaderEmulator::StartHold(std::chrono::milliseconds hold) {
    // The deadline is set only when HoldSlaveOutput returns true, otherwise ReleaseDueHold has
    // nothing to end. A second hold moves the deadline of the first.
    if (pty_.HoldSlaveOutput(true)) holdUntil_ = std::chrono::steady_clock::now() + hold;
}

std::optional<std::chrono::milliseconds> LoaderEmulator::ReleaseDueHold() {
    std::lock_guard lock(mutex_);
    if (!holdUntil_) return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    // Rounding up keeps Run from waking just before the deadline: 0.4 ms left gives a 1 ms poll.
    if (now < *holdUntil_) return std::chrono::ceil<std::chrono::milliseconds>(*holdUntil_ - now);
    // Once the hold is due, the line is freed and the deadline dropped, so Run goes back to its
    // 200 ms poll.
    pty_.HoldSlaveOutput(false);
    holdUntil_.reset();
    return std::nullopt;
}

std::string LoaderEmulator::NormalReply(Step step, const std::string& firmware, const std::string& startup) {
    switch (step) {
    case Step::Prompt:
        // The echoed CR, then the loader's prompt on a new line.
        return "\r\n\r>";
    case Step::StartupVersion:
        // Unlike the firmware version, the startup version's answer begins with CR LF.
        return "\r\n\"" + startup + "\"\r\n";
    case Step::Version:
        return "\"" + firmware + "\"\r\n";
    case Step::Clear:
    case Step::EndRecord:
    case Step::Program:
        return "OK\r\n";
    case Step::Other:
        return "NG\r\n";
    case Step::EchoOn:
    case Step::EchoOff:
    case Step::DataRecord:
        // These steps have no normal answer, so Handle writes nothing for them unless SetReply
        // gave them bytes.
        break;
    }
    return {};
}

LoaderEmulator::Step LoaderEmulator::StepOf(const std::string& command) {
    if (command == "ECHO ON") return Step::EchoOn;
    // A command that was only a CR is empty and is the prompt step.
    if (command.empty()) return Step::Prompt;
    if (command == "ECHO OFF") return Step::EchoOff;
    if (command == "S_VERSION") return Step::StartupVersion;
    if (command == "VERSION") return Step::Version;
    if (command == "CLEAR") return Step::Clear;
    // "PROGRAM " plus exactly one character, e.g. "PROGRAM 3"; any other length falls to Other.
    if (command.size() == 9 && command.rfind("PROGRAM ", 0) == 0) return Step::Program;
    // For a command starting with ':', the record type is the two characters at offset 7, after
    // the count and the four address digits. "01" makes an end record and any other type a data
    // record, so ":00000001FF" is an end record.
    if (command.size() > 8 && command[0] == ':')
        return command.compare(7, 2, "01") == 0 ? Step::EndRecord : Step::DataRecord;
    return Step::Other;
}

// ---- What happened ----------------------------------------------------------

std::string LoaderEmulator::Transcript() const {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const auto& line : transcript_)
        text += line + "\n";
    return text;
}

std::vector<std::string> LoaderEmulator::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::size_t LoaderEmulator::CommandCount(Step step) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& command : commands_)
        if (StepOf(command) == step) ++n;
    return n;
}

std::vector<std::uint8_t> LoaderEmulator::Image() const {
    std::lock_guard lock(mutex_);
    if (image_.empty()) return {};
    // The map's last key is the highest address written, and gaps read as 0xFF. One-byte records
    // at 0x10 and 0x20 give 0x21 bytes.
    std::vector<std::uint8_t> image(image_.rbegin()->first + 1, 0xFF);
    for (const auto& [address, byte] : image_)
        image[address] = byte;
    return image;
}

bool LoaderEmulator::RecordsSound() const {
    std::lock_guard lock(mutex_);
    return recordsSound_;
}

bool LoaderEmulator::Programmed() const {
    std::lock_guard lock(mutex_);
    return programmed_;
}

void LoaderEmulator::ClearRecords() {
    std::lock_guard lock(mutex_);
    transcript_.clear();
    // Only the transcript and the command list are cleared; the image and the flags stay until the
    // next CLEAR.
    commands_.clear();
}

bool LoaderEmulator::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // done() runs outside the lock before each wait, and once more at the deadline. A notify that
    // comes between that check and the wait is missed, so such a change is seen at the next notify
    // or at the limit.
    while (!done()) {
        std::unique_lock lock(mutex_);
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            lock.unlock();
            return done();
        }
    }
    return true;
}

// ---- The loader -------------------------------------------------------------

void LoaderEmulator::Run() {
    char buf[4096];
    while (!stop_) {
        const auto held = ReleaseDueHold();
        // The poll waits at most 200 ms, or less when a hold ends sooner, so holds end near their
        // deadline and stop_ is checked often.
        const int timeout = held ? int(std::min<std::chrono::milliseconds::rep>(held->count(), 200)) : 200;
        pollfd fds[2] = {{pty_.master(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // A poll cut short by a signal just loops; any other poll error ends the thread.
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR) break;
        // Any event on the eventfd means the destructor asked to stop.
        if (fds[1].revents != 0) break;
        for (;;) {
            // Reads until read gives 0 or less. A command split over several reads is joined in
            // pending_.
            const ssize_t n = ::read(pty_.master(), buf, sizeof buf);
            if (n <= 0) break;
            for (ssize_t i = 0; i < n; ++i) {
                // Only CR ends a command; an LF sent after a CR becomes the first byte of the next
                // command.
                if (buf[i] != '\r') {
                    pending_ += buf[i];
                    continue;
                }
                std::string command;
                // Swapping hands the bytes to Handle and leaves pending_ empty for the next
                // command.
                command.swap(pending_);
                Handle(command);
            }
        }
    }
}

LoaderEmulator::Answer LoaderEmulator::AnswerFor(Step step) {
    auto rule = rules_.find(step);
    // No rule, or a rule whose count is used up, gives the normal answer; a negative count never
    // runs down.
    if (rule == rules_.end() || rule->second.count == 0) return Answer::Normal;
    if (rule->second.count > 0) --rule->second.count;
    return rule->second.answer;
}

bool LoaderEmulator::TakeRecord(const std::string& line) {
    // The shortest record is 11 characters: ':' and five bytes (count, two of address, type,
    // checksum) as hex pairs, so an odd number of digits fails.
    if (line.size() < 11 || line[0] != ':' || (line.size() - 1) % 2 != 0) return false;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 1; i < line.size(); i += 2) {
        const int hi = HexDigit(line[i]), lo = HexDigit(line[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(std::uint8_t(hi * 16 + lo));
    }
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    // All bytes, checksum included, must sum to 0 mod 256, and the count must match the data
    // length. ":0100100042AD" carries one byte, 0x42, to address 0x0010, since 0x01+0x10+0x42+0xAD
    // = 0x100.
    const std::size_t n = bytes[0];
    // Only type 00 carries data; a record of any other type fails here.
    if (bytes.size() != n + 5 || (sum & 0xFF) != 0 || bytes[3] != 0) return false;
    // The address is big-endian from bytes 1 and 2. Data goes to consecutive addresses, and a
    // later record overwrites bytes an earlier one wrote.
    const std::uint32_t address = std::uint32_t(bytes[1]) << 8 | bytes[2];
    for (std::size_t i = 0; i < n; ++i)
        image_[address + std::uint32_t(i)] = bytes[4 + i];
    return true;
}

void LoaderEmulator::Handle(const std::string& command) {
    std::string reply;
    std::string replyLine;
    Step step = StepOf(command);
    Split split;
    {
        std::lock_guard lock(mutex_);
        // Each command is recorded and uses up one of its rule's count, whatever answer it then
        // gets.
        commands_.push_back(command);
        const Answer answer = AnswerFor(step);
        transcript_.push_back("> " + QuoteBytes(command + "\r") +
                              (answer == Answer::Silent ? " unanswered" : ""));
        std::string programmedLine;
        // Only a normal answer changes the image and the flags; refused, silent and garbage
        // answers leave them as they were.
        if (answer == Answer::Normal) {
            reply = NormalReply(step, firmware_, startup_);
            switch (step) {
            case Step::Clear:
                // CLEAR starts a new image: the records are sound again, no end record has been
                // seen, and nothing is programmed.
                image_.clear();
                recordsSound_ = true;
                ended_ = false;
                programmed_ = false;
                break;
            case Step::DataRecord:
                if (!TakeRecord(command)) recordsSound_ = false;
                break;
            case Step::EndRecord:
                // An end record other than the standard one makes the records unsound. Any end
                // record that follows an unsound record gets NG.
                if (command != ":00000001FF") recordsSound_ = false;
                ended_ = true;
                if (!recordsSound_) reply = "NG\r\n";
                break;
            case Step::Program:
                // PROGRAM needs an end record since the last CLEAR, or since the start, with every
                // record before it sound; otherwise it gets NG and programmed_ keeps its value.
                if (ended_ && recordsSound_) {
                    programmed_ = true;
                    std::vector<std::uint8_t> image;
                    if (!image_.empty()) {
                        // Laid out as in Image(), with 0xFF in the gaps up to the highest address
                        // written; its length and hash go into the transcript.
                        image.assign(image_.rbegin()->first + 1, 0xFF);
                        for (const auto& [address, byte] : image_)
                            image[address] = byte;
                    }
                    char fnv[16];
                    std::snprintf(fnv, sizeof fnv, "%08x", Fnv1a(image));
                    // substr(8) is the single character after "PROGRAM ", which StepOf guarantees.
                    programmedLine = "= programmed program=" + command.substr(8) +
                                     " length=" + std::to_string(image.size()) + " fnv=" + fnv;
                } else {
                    reply = "NG\r\n";
                }
                break;
            default:
                break;
            }
            // A reply set with SetReply replaces the normal bytes, even an NG chosen above, and
            // the state changes still stand.
            if (auto custom = replies_.find(step); custom != replies_.end()) reply = custom->second;
        } else if (answer == Answer::Refuse) {
            reply = "NG\r\n";
        } else if (answer == Answer::Garbage) {
            reply = GarbageReply();
        }
        if (!reply.empty()) {
            // Only a written answer uses up a split, so a silent answer leaves it for the next
            // command of the step.
            if (auto s = splits_.find(step); s != splits_.end()) {
                split = s->second;
                splits_.erase(s);
            }
            replyLine = "< " + QuoteBytes(reply) +
                        (split.at > 0 && split.at < reply.size() ? " split=" + std::to_string(split.at) : "");
            transcript_.push_back(replyLine);
        }
        if (!programmedLine.empty()) transcript_.push_back(programmedLine);
        // The hold starts before the reply is written, so it is already in force for the PC's next
        // output.
        if (auto hold = holdsAfter_.find(step); hold != holdsAfter_.end()) {
            StartHold(hold->second);
            holdsAfter_.erase(hold);
        }
    }
    // The notify comes after the lock is released and before the reply is written, so a waiter may
    // see the change before the PC has the answer.
    changed_.notify_all();
    if (reply.empty()) return;
    if (split.at > 0 && split.at < reply.size()) {
        WriteAllTo(pty_.master(), reply.substr(0, split.at));
        // The sleep runs on the loader's thread, so reading of the next command waits as well.
        std::this_thread::sleep_for(split.gap);
        WriteAllTo(pty_.master(), reply.substr(split.at));
    } else {
        WriteAllTo(pty_.master(), reply);
    }
}

} // namespace rk::test
