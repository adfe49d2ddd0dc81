#pragma once
// The serial port component: opens one port, applies the line settings and
// hands the port's events to its handlers on the GUI thread through an event
// thread (CommThread).
//
// Port names are those of platform/serialports.h ("COM1", "\\.\COM1", or a
// device path). All results are codes; nothing is raised and nothing shown.
//
// Threads: handlers run on the GUI thread while the event thread waits for
// them (the receive handler may be moved to the event thread itself). Write may be called from any thread;
// one Write's bytes go out whole, never mixed with another thread's. Read is meant for the receive handler
// and for a thread that waits for the answers itself (WaitReceive).
// Close may be called from any thread, including from inside a handler.
#include "commtypes.h"
#include "platform/guicall.h"
#include "platform/uniquefd.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <sys/types.h>

struct termios;

namespace rk {

class CommThread;
class TRSComm;

using TCommRecvEvent = std::function<void(TRSComm* Sender, std::uint32_t Size)>;
using TCommNotifyEvent = std::function<void(TRSComm* Sender)>;

class TRSComm {
public:
    TRSComm();
    // Closes an open port first. Called off the GUI thread, it also waits for
    // a handler of this port that is still running there. Not to be called
    // from inside the component's own handler.
    ~TRSComm();
    TRSComm(const TRSComm&) = delete;
    TRSComm& operator=(const TRSComm&) = delete;

    // Plain properties, read at the next Open (the line ones also by SetDcb).
    std::string PortName = "\\\\.\\COM1";
    std::uint32_t BaudRate = 9600;
    TCommFlow Flow{cfRtsCts};
    std::uint32_t RecvBufSize = 4096; // largest single Read
    std::uint32_t SendBufSize = 4096; // largest single Write
    TCommEvents Events;
    std::uint32_t SendTimeOut = 0; // kept for the callers; the port uses fixed limits
    std::uint32_t RecvTimeOut = 0;

    // Handlers, called on the GUI thread. The receive handler gets the number
    // of bytes waiting and reads them itself; it is never re-entered.
    TCommRecvEvent OnCommReceive;
    TCommNotifyEvent OnCommTransmit; // the output queue became empty

    // The modem lines (TIOCM_ bits) as the driver reports them, nothing where
    // the line has none (a pseudo-terminal). Empty reads the driver; a test
    // puts a modem's lines of its own here. Called from the writing thread.
    std::function<std::optional<int>()> ReadModemLines;
    // Raises (true) or drops the modem lines in `lines` (TIOCM_ bits). Empty
    // drives the driver's; a test watches the port's DTR here. Set before
    // Open; called from the event thread and the reading thread.
    std::function<void(int lines, bool raised)> DriveModemLines;
    TCommNotifyEvent OnCommEvent; // after every port event
    // Called by the event thread between counting the bytes waiting and
    // weighing that count against those already announced, with the count.
    // Empty in use; a test holds the thread here while another one reads.
    // Set before Open.
    std::function<void(int waiting)> InputCounted;

    // Read at the next Open: the receive handler runs on the event thread
    // itself rather than on the GUI thread, and the transmit and event
    // handlers are queued for the GUI thread without the event thread
    // waiting for them. For a receive handler that only reads the bytes and
    // hands them to a waiting thread, and touches no window and waits for no
    // other thread: an answer then reaches whoever waits for it at once,
    // whatever the GUI thread is busy with.
    bool ReceiveOnEventThread = false;

    // Line properties that take effect at once on an open port.
    TCommByteSize ByteSize() const { return byteSize_; }
    void SetByteSize(TCommByteSize value);
    TCommParity Parity() const { return parity_; }
    void SetParity(TCommParity value);
    TCommStopBits StopBits() const { return stopBits_; }
    void SetStopBits(TCommStopBits value);
    // The XOFF and XON limits: DTR in handshake mode (cfDtrDsr) drops while
    // fewer than ReceiveNotifySize bytes of RecvBufSize are free in the
    // input queue and comes back once fewer than SendNotifySize bytes wait.
    // XON/XOFF (cfXonXoff) is the line discipline's own, at the kernel's
    // fixed limits. Refused unless SendNotifySize >= 1, SendNotifySize <=
    // ReceiveNotifySize and ReceiveNotifySize <= RecvBufSize.
    std::uint16_t ReceiveNotifySize() const { return receiveNotifySize_; }
    void SetReceiveNotifySize(std::uint16_t value);
    std::uint16_t SendNotifySize() const { return sendNotifySize_; }
    void SetSendNotifySize(std::uint16_t value);

    // 0 opened; 1 already open; -1 / -2 the event thread's wake-ups could not
    // be made (-1 also when the thread cannot start); 2 the device could not
    // be opened or is held by another program; 3 the device is not a serial
    // line (not a terminal).
    int Open();
    // Ends the event thread and closes the port; returns when both are done.
    // Nothing happens on a closed port.
    void Close();
    bool IsOpen() const;

    // The device went away under the port: the line hung up or failed with
    // an I/O error, or the port's name no longer leads to the device that
    // was opened (an adapter pulled and its node gone). Stays set after Close
    // until the port is opened again.
    bool Lost() const;
    // For a lost port: closes it and opens it again by its name, so a device
    // that is back serves again. 0 open again; Open's code while the device
    // is not back; 1 when the port was not lost (nothing is done).
    int Recover();

    // Reads exactly n bytes within 3 s. 0; -1 port closed (also by a Close
    // while waiting); -2 n above RecvBufSize; -3 failed, hung up or too few
    // bytes came. With cfXonXoff in Flow, NUL bytes from the line are
    // dropped: they are neither read nor counted as waiting.
    int Read(void* buffer, std::size_t n);
    // Writes all n bytes and returns once they have left the port. 0; -1 port
    // closed (also by a Close while waiting) or application terminating; -2 n
    // above SendBufSize; -3 failed, or the line took no byte for 3 s (with
    // cfDtrDsr in Flow, output also waits while the device holds DSR low).
    int Write(const void* buffer, std::size_t n);
    int SendString(std::string_view text) { return Write(text.data(), text.size()); }
    // Holds the break state for 500 ms. 0; -1 port closed; -2 refused.
    int SendBreak();

    int GetDsrState() const;
    int GetCtsState() const;
    // Bytes waiting to be read; 0 while closed.
    int GetRecvBytes() const;
    // For a thread that reads the answers itself rather than waiting for
    // the receive handler: waits until bytes can be read (1), `wakeFd`
    // becomes readable or `until` has come (0); -1 at once when the port is
    // closed, closing or hung up. Whoever reads first takes the bytes; the
    // receive handler then finds fewer waiting than it was told.
    int WaitReceive(int wakeFd, std::chrono::steady_clock::time_point until) const;

    // Applies the line settings to the open port; false while closed or when
    // the line cannot take them.
    bool SetDcb();
    // Sets the event mask from Events.
    void MaskSet();
    std::uint32_t EventMask() const { return mask_.load(); }

    // A receive event, on the GUI thread (the event thread calls it there,
    // or runs it itself with ReceiveOnEventThread).
    void DoRecvEvent();

private:
    friend class CommThread;

    CommLineSettings Line() const;
    int ModemBits() const;
    std::optional<int> ModemLinesLocked() const {
        return ModemLinesOf(fd_.Get());
    } // the caller holds the gate
    std::optional<int> ModemLinesOf(int fd) const;
    // With DTR/DSR flow the device holds our output by dropping DSR.
    bool DsrHoldsOutput() const;
    int OutQueue() const; // bytes not yet sent; -1 while closed
    bool LockForWrite();
    // Called when the event thread has ended: closes the port.
    void ThreadDone();
    // The line failed in a way only a new open mends.
    void NoteLost() { lost_.store(true); }
    // A Read took n bytes; they no longer count as announced. The caller
    // holds inputMutex_ since its read.
    void NoteRead(std::int64_t n) const;
    // The event thread's looks at the input, each one step against every
    // read of the device. Arrived: more bytes wait than have been announced
    // (they all count as announced from now on). Announced: bytes wait and
    // all of them had their event.
    bool Arrived(int fd);
    bool Announced(int fd) const;
    // Up to n waiting bytes, 0 when none wait, -1 (errno set) when the read
    // failed. The caller holds the gate.
    ssize_t ReadSome(unsigned char* buffer, std::size_t n) const;
    // NUL stripping: moves what the line has into stripped_ without its NUL
    // bytes and hands out up to n of them; 0 when none wait, -1 (errno set)
    // when the line failed with none waiting. The caller holds the gate and
    // inputMutex_.
    ssize_t ReadStripped(unsigned char* buffer, std::size_t n) const;
    std::size_t PullStripped() const; // the bytes stripped_ then holds; under inputMutex_
    // The input bytes waiting, stripped ones included.
    int InputWaiting(int fd) const;
    // DTR in handshake mode: dropped while the input queue is nearly full,
    // raised again once it has drained. The event thread and Read call it.
    void FollowInputQueue(int fd);
    void DriveLines(int fd, int lines, bool raised);
    bool WaitStop(int milliseconds) const; // true when the port is closing

    TCommByteSize byteSize_ = cbs8;
    TCommParity parity_ = cpNone;
    TCommStopBits stopBits_ = csb1;
    std::uint16_t receiveNotifySize_ = 3072;
    std::uint16_t sendNotifySize_ = 1;

    // Open and Close, one at a time.
    std::mutex lifeMutex_;
    std::unique_ptr<CommThread> thread_;

    // Guards the descriptors: Read, Write and the queries hold it shared, so
    // the port is never closed under them (nor its number reused).
    mutable std::shared_mutex gate_;
    UniqueFd fd_;
    UniqueFd stopFd_; // readable once the port is closing; wakes every wait
    UniqueFd kickFd_; // wakes the event thread after a write
    std::unique_ptr<termios> saved_;
    std::atomic<bool> closing_{false};
    // The device opened: its path (as named, links not followed) and what
    // that path led to.
    std::string devicePath_;
    std::uint64_t deviceId_ = 0;    // st_dev
    std::uint64_t deviceInode_ = 0; // st_ino
    std::uint64_t deviceNode_ = 0;  // st_rdev
    mutable std::atomic<bool> lost_{false};

    // One Write on the line at a time.
    std::mutex writeMutex_;
    // One character's time on the line as last set, in nanoseconds (0 unknown).
    std::atomic<std::int64_t> characterTimeNs_{0};

    // Shared with the event thread.
    std::atomic<std::uint32_t> mask_{0};
    std::atomic<bool> receiveOnEventThread_{false};
    std::atomic<bool> txPending_{false};
    // Every read of the device and the event thread's count of the bytes
    // waiting, weighed against announced_, go one at a time: a count taken
    // before another thread's read and weighed after it would hold bytes
    // that are gone as announced, and the next ones up to that many would
    // get no receive event.
    mutable std::mutex inputMutex_;
    mutable std::int64_t announced_ = 0; // waiting bytes that had their receive event; under inputMutex_

    // Taken from SetDcb: Windows strips NUL bytes under XON/XOFF flow.
    std::atomic<bool> stripNulls_{false};
    mutable std::string stripped_; // read from the line, NULs dropped, not yet handed out; under inputMutex_

    // DTR handshake limits from SetDcb: dropped above dtrHoldAbove_ waiting
    // bytes (-1: no handshake), raised below dtrReleaseBelow_.
    std::atomic<int> dtrHoldAbove_{-1};
    std::atomic<int> dtrReleaseBelow_{1};
    std::mutex dtrMutex_;
    bool dtrHeld_ = false; // guarded by dtrMutex_

    GuiCaller caller_;
};

} // namespace rk
