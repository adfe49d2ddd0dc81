#pragma once
// The RK-40 on a pseudo-terminal, for tests of the printer link, the print
// monitor and, later, the cutter program: point RK40_COMn at SlavePath() and
// the program under test talks to this printer as to the real one.
//
// It answers every command as the printer does (see printermodel.h), keeps a
// status block and sends status frames as a job goes on, puts the received
// rasters together into pictures, and records every frame both ways. It can
// be told to answer late or not at all, to refuse commands, to raise and
// clear error states, to send stray bytes, and to take the bytes in at the
// pace of a real line.
//
// Transcript: one line per frame, in the order they were on the line:
//   "> G ControlCommand code=ccReset value=0"          a command from the PC
//   "> R StatusRequest unanswered"                      one it was told to ignore
//   "> E CopyBoundary MALFORMED length=3 bytes=..."     a known letter, wrong length
//   "> garbage length=3 bytes=41 42 43"                 bytes that start no frame
//   "> incomplete length=4 bytes=..."                   a frame the line left unfinished
//   "< A AckReply letter=G result=0"                    an answer
//   "< R StatusReply unasked state=1 copies=2 ..."      a status frame nobody asked for
//   "< stray length=2 bytes=..."                        injected bytes
//   "= raster 1 copy=1 size=160x48 ..."                 a raster that ended; its picture
//                                                       is RasterImages()[0].image
// Times are not in it, so a transcript is stable from run to run.
#include "printermodel.h"
#include "pty.h"
#include "rasterassembly.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rk::test {

class PrinterEmulator {
public:
    using Clock = std::chrono::steady_clock;

    struct Record {
        enum class Kind { Command, Malformed, Garbage, Incomplete, Reply, Unasked, Stray, Raster };
        Kind kind = Kind::Command;
        char letter = 0;   // of a command or a reply
        std::string bytes; // as on the line
        Clock::time_point when;
        bool answered = true; // false for a command it ignored on purpose
        int raster = 0;       // Raster: its number (RasterImages()[raster - 1])
        std::string line;     // the transcript line
        // What goes out (an answer, a status frame, stray bytes): how long
        // after `when`, the moment its last byte is through on the modelled
        // line, the emulator got it written. A printer of its own is never
        // late; this is the emulator's delay, not the PC's.
        Clock::duration late{};
    };

    PrinterEmulator();
    ~PrinterEmulator();
    PrinterEmulator(const PrinterEmulator&) = delete;
    PrinterEmulator& operator=(const PrinterEmulator&) = delete;

    bool ok() const { return pty_.ok(); }
    // Runs the emulator's thread under the real-time scheduler, so that it
    // answers on time as a printer of its own does, however busy the machine
    // is with other work. False when the system refuses (no privilege).
    bool RunInRealTime();
    const std::string& error() const { return pty_.error(); }
    const std::string& SlavePath() const { return pty_.slavePath(); }

    // The line: with a speed, each byte takes 10 bit times (8N1) to arrive,
    // and each answer as long to go out. 0 takes bytes as fast as they come.
    // A pty buffers what the PC writes, so its write returns at once; the
    // line time shows in when the answer comes.
    void SetLineSpeed(int baud);

    // Answers. A command it ignores is not carried out either: for the
    // printer it never came.
    void SetReplyDelay(std::chrono::milliseconds delay, char letter = 0); // 0: every letter without its own
    void SilenceLetter(char letter, int count = -1); // ignore the next count commands of it (-1 all, 0 none)
    void SilenceNext(int frames);                    // ignore the next frames, whatever their letter
    void SetSilent(bool silent);                     // switched off: hears and says nothing
    void InjectBeforeReply(std::string bytes);       // stray bytes just before the next answer
    void SplitNextReply(std::size_t at, std::chrono::milliseconds gap); // next answer in two writes
    void SendStray(std::string bytes);                                  // stray bytes now
    void SendStatus();                                                  // an unasked status frame now

    // The printer.
    void SetRepeatCopies(bool on); // accept a closing CopyBoundary (default) or refuse it
    void Refuse(char letter, int count = 1, std::uint8_t result = 1);
    void RaiseError(const PrinterErrors& errors); // also sends a status frame
    void ClearError();                            // also sends a status frame
    void SetSensors(std::uint8_t byte0, std::uint8_t byte1);
    void SetPrintPace(const PrintPace& pace);
    void HoldPrinting(bool hold);

    // What happened. Each returns a copy taken under the lock.
    std::vector<Record> Records() const;
    std::string Transcript(bool withUnasked = true) const;
    std::vector<RasterImage> RasterImages() const;
    std::size_t CommandCount(char letter = 0) const; // commands (answered or not) of a letter, 0 any
    std::string StatusBytes() const;
    bool TransferMode() const;
    int Cuts() const;
    JobSetupFields JobSetup() const;
    void ClearRecords();

    // Bounded waits: true as soon as the condition holds, false at the limit.
    bool WaitFor(const std::function<bool(const std::vector<Record>&)>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool WaitForCommands(std::size_t count, char letter = 0,
                         std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

private:
    struct Outgoing {
        std::string bytes; // to write
        Clock::time_point due;
        bool recorded; // false for the first part of a split answer
        Record record; // made when the last part is written
    };
    struct Written {
        std::size_t record; // index in records_
        std::uint64_t era;  // records_ as of then (ClearRecords starts a new one)
        Clock::time_point due;
    };
    struct Inbound {
        std::string bytes;
        Clock::time_point start; // byte i has arrived at start + (i + 1) * byteTime
        std::size_t released = 0;
    };

    void Run();
    void Wake();
    // The rest run on the emulator's thread, under the lock.
    void TakeIn(std::string bytes, Clock::time_point now);
    void ReleaseArrived(Clock::time_point now);
    void Handle(const ReceivedItem& item, Clock::time_point now);
    void Deliver(PrinterModel::Output out, char letter, Clock::time_point now);
    // Queues a frame (or stray bytes) to go out at `due` or later; a split
    // answer goes as two parts, `gap` apart.
    void Enqueue(std::string bytes, Record::Kind kind, std::string line, Clock::time_point due,
                 std::size_t splitAt = 0, std::chrono::milliseconds gap = {});
    void Append(Record record);
    Clock::time_point NextWake(Clock::time_point now) const;
    Clock::duration LineTime(std::size_t bytes) const; // time the bytes take on a paced line
    bool Silenced(char letter);

    PtyPair pty_;
    int wakeFd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    PrinterModel model_;
    CommandReader reader_;
    std::vector<Record> records_;
    std::uint64_t recordsEra_ = 0;
    std::vector<RasterImage> rasters_;
    std::deque<Outgoing> outgoing_;
    std::deque<Inbound> inbound_;
    Clock::time_point lastByte_{};
    Clock::time_point inLineFree_{};
    Clock::time_point outLineFree_{};
    std::chrono::nanoseconds byteTime_{0};
    std::map<char, std::chrono::milliseconds> delays_;
    std::map<char, int> silencedLetters_;
    int silenceNext_ = 0;
    bool silent_ = false;
    std::string inject_;
    std::size_t splitAt_ = 0;
    std::chrono::milliseconds splitGap_{0};
};

// Points RK40_COMn at a device for the life of the object, then puts the
// variable back as it was.
class ScopedComPort {
public:
    ScopedComPort(int n, const std::string& device);
    ~ScopedComPort();
    ScopedComPort(const ScopedComPort&) = delete;
    ScopedComPort& operator=(const ScopedComPort&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

} // namespace rk::test
