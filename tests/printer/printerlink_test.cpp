// Sending and waiting: what goes on the line for each sender, how replies
// end the waits on the GUI thread and on a worker thread, time-outs,
// refused writes, and that one letter's answer never ends another's wait.
#include "printer/printerlink.h"
#include "support/logcapture.h"
#include "support/pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rk {
namespace {

// A line whose printer answers each command from a table, delivering the
// reply through the receive handler on the GUI thread, as the port does.
// Writes come from the GUI thread or a worker; the replies wait under the
// line's lock until the GUI thread's timer hands them to the link, so no
// bytes pass between threads outside that lock.
class FakeLine : public SerialLine {
public:
    explicit FakeLine(PrinterLink& link) : link_(link) {
        QObject::connect(&deliverer_, &QTimer::timeout, [this] { DeliverPending(); });
        deliverer_.start(1);
    }

    int Write(const std::uint8_t* data, std::size_t size) override {
        std::lock_guard lock(mutex_);
        if (refuseWrites) return -1;
        const Bytes frame(data, data + size);
        written.push_back(frame);
        const auto it = answers.find(frame[1]);
        if (it == answers.end()) return 0;
        const Bytes reply = it->second;
        if (!holdUpPastTheLimit) {
            pending_.push_back(reply);
            return 0;
        }
        // Other work holds the GUI thread up past the wait's limit; the
        // reply comes meanwhile and waits in the queue behind it.
        const auto limit = link_.PollInterval * PrinterLink::kReplyPolls;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, reply, limit] {
                const auto until = std::chrono::steady_clock::now() + limit + limit / 2;
                {
                    std::lock_guard lock(mutex_);
                    pending_.push_back(reply);
                }
                std::this_thread::sleep_until(until);
            },
            Qt::QueuedConnection);
        return 0;
    }

    int Read(std::uint8_t* data, std::size_t size) override {
        std::lock_guard lock(mutex_);
        if (size > incoming_.size()) return -1;
        std::copy_n(incoming_.begin(), size, data);
        incoming_.erase(incoming_.begin(), incoming_.begin() + std::ptrdiff_t(size));
        return 0;
    }

    std::string Letters() {
        std::lock_guard lock(mutex_);
        std::string s;
        for (const auto& f : written)
            s += char(f[1]);
        return s;
    }

    std::map<std::uint8_t, Bytes> answers;
    std::vector<Bytes> written;
    bool refuseWrites = false;
    bool holdUpPastTheLimit = false;

private:
    // On the GUI thread: each waiting reply, one at a time.
    void DeliverPending() {
        for (;;) {
            std::size_t size = 0;
            {
                std::lock_guard lock(mutex_);
                if (pending_.empty()) return;
                const Bytes reply = std::move(pending_.front());
                pending_.pop_front();
                incoming_.insert(incoming_.end(), reply.begin(), reply.end());
                size = reply.size();
            }
            link_.ParseReply(int(size));
        }
    }

    PrinterLink& link_;
    std::mutex mutex_;
    std::deque<Bytes> pending_;
    std::deque<std::uint8_t> incoming_;
    QTimer deliverer_;
};

Bytes Ack(std::uint8_t letter, std::uint8_t result) {
    return {'%', 'A', 0, 0, 2, 0, letter, result};
}
Bytes Status(std::uint8_t state, std::uint8_t errors = 0) {
    return {'%', 'R', 0, 0, 11, 0, state, 0, 0, 0, 0, 0, errors, 0, 0, 0, 0};
}

class LinkTest : public ::testing::Test {
protected:
    LinkTest() : line(link) {
        link.SetLine(&line);
        link.PollInterval = std::chrono::milliseconds(2);
        link.ShowStatus = [this](int code) { shown.push_back(code); };
        link.SetPausePrinting = [this](bool printing) { pausePrinting.push_back(printing); };
        for (std::uint8_t c : {'E', 'M', 'D', 'C', 'G', 'T'})
            line.answers[c] = Ack(c, 0);
        line.answers['R'] = Status(0);
        line.answers['S'] = {'%', 'S', 0, 0, 2, 0, 0x05, 0x08};
    }

    PrinterLink link;
    FakeLine line;
    std::vector<int> shown;
    std::vector<bool> pausePrinting;
};

TEST_F(LinkTest, CancelAcceptedEndsTheTransferAndAsksForStatus) {
    EXPECT_EQ(link.SendControl(ccCancel), 0);
    EXPECT_EQ(line.Letters(), "GTR");
    EXPECT_EQ(line.written[1], TransferModeFrame(false));
}

TEST_F(LinkTest, PrintHeldStartsTransferAndTheJob) {
    int screenSaverOff = 0;
    link.ScreenSaverOff = [&] { ++screenSaverOff; };
    EXPECT_EQ(link.SendControl(ccPrintHeld), 0);
    EXPECT_EQ(line.Letters(), "GTR");
    EXPECT_EQ(line.written[1], TransferModeFrame(true));
    EXPECT_TRUE(link.JobActive.load());
    EXPECT_EQ(screenSaverOff, 1);
}

TEST_F(LinkTest, RefusedControlOnlyAsksForStatus) {
    line.answers['G'] = Ack('G', 1);
    EXPECT_EQ(link.SendControl(ccCancel), 1);
    EXPECT_EQ(line.Letters(), "GR");
    EXPECT_EQ(link.SendControl(ccPause), 1);
}

TEST_F(LinkTest, UnansweredControlFailsAfterItsPolls) {
    line.answers.erase('G');
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(link.SendControl(ccPause), -1);
    EXPECT_GE(timer.elapsed(), 40 * 2);
    EXPECT_EQ(line.Letters(), "G");
    EXPECT_TRUE(link.Waiting('G')) << "the flag stays set after a time-out";
}

// The monitor only gets -1; what failed is kept in the printer's log.
TEST_F(LinkTest, AFailedControlLogsItsReason) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
    } cases[] = {
        {"write refused", [this] { line.refuseWrites = true; }, kRs232cError},
        {"control unanswered", [this] { line.answers.erase('G'); }, kTimeoutError},
        {"status unanswered", [this] { line.answers.erase('R'); }, kTimeoutError},
        {"waits aborted", [this] { link.AbortWaits(); }, kPrintCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const test::LogCapture log(QStringLiteral("rk.printer=true"));
        EXPECT_EQ(link.SendControl(ccPause), -1);
        const std::vector<std::string> lines = log.Taken();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("rk.printer: ")) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        // As it was for the next case.
        line.refuseWrites = false;
        line.answers['G'] = Ack('G', 0);
        line.answers['R'] = Status(0);
        link.ResumeWaits();
    }
    const test::LogCapture log(QStringLiteral("rk.printer=true"));
    EXPECT_EQ(link.SendControl(ccPause), 0);
    EXPECT_TRUE(log.Taken().empty());
}

TEST_F(LinkTest, AReplyThatCameInTimeCountsThoughTheThreadWasHeldUpPastTheLimit) {
    line.holdUpPastTheLimit = true;
    line.answers['R'] = Status(1);
    QElapsedTimer timer;
    timer.start();
    ASSERT_NO_THROW(link.RequestStatus());
    EXPECT_GE(timer.elapsed(), 41 * 2) << "the wait was held up past its limit";
    EXPECT_FALSE(link.Waiting('R'));
    EXPECT_EQ(link.Status().State(), 1);
}

TEST_F(LinkTest, UnansweredStatusRequestTimesOut) {
    line.answers.erase('R');
    try {
        link.RequestStatus();
        FAIL() << "no time-out";
    } catch (const PrinterLinkError& e) {
        EXPECT_STREQ(e.what(), kTimeoutError);
    }
}

TEST_F(LinkTest, RefusedWriteFailsAtOnce) {
    line.refuseWrites = true;
    link.PollInterval = std::chrono::milliseconds(1000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(link.SendCut(), PrinterLinkError);
    EXPECT_LT(timer.elapsed(), 1000);
    try {
        link.RequestStatus();
    } catch (const PrinterLinkError& e) {
        EXPECT_STREQ(e.what(), kRs232cError);
    }
}

TEST_F(LinkTest, SensorsAreRefusedDuringAJob) {
    link.JobActive = true;
    try {
        link.RequestSensors();
        FAIL() << "no error";
    } catch (const PrinterLinkError& e) {
        EXPECT_STREQ(e.what(), kPrinterError);
    }
    EXPECT_TRUE(line.written.empty());
    link.JobActive = false;
    EXPECT_EQ(link.RequestSensors(), (SensorBytes{{0x05, 0x08}}));
}

// The printer thread steers a failed job by the fault, the operator and
// the log see the fixed text: both must name the same failure.
TEST_F(LinkTest, EachFailureCarriesItsFaultAndItsFixedText) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void(PrinterLink&)> act;
        LinkFault fault;
        const char* text;
    };
    const Case cases[] = {
        {"unanswered", [this] { line.answers.erase('R'); }, [](PrinterLink& l) { l.RequestStatus(); },
         LinkFault::Timeout, "TIMEOUT_ERROR"},
        {"refused write", [this] { line.refuseWrites = true; }, [](PrinterLink& l) { l.SendCut(); },
         LinkFault::Rs232c, "RS232C_ERROR"},
        {"sensors in a job", [this] { link.JobActive = true; }, [](PrinterLink& l) { l.RequestSensors(); },
         LinkFault::Printer, "PRINTER_ERROR"},
        {"aborted", [this] { link.AbortWaits(); }, [](PrinterLink& l) { l.RequestStatus(); },
         LinkFault::Cancel, "PRINT_CANCEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line.answers.erase('R');
        line.answers['R'] = Status(0);
        line.refuseWrites = false;
        link.JobActive = false;
        link.ResumeWaits();
        c.arrange();
        try {
            c.act(link);
            ADD_FAILURE() << "no error";
        } catch (const PrinterLinkError& e) {
            EXPECT_EQ(e.Fault(), c.fault);
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    EXPECT_STREQ(PrinterLinkError(LinkFault::Raster).what(), "ERROR");
}

TEST_F(LinkTest, CopyBoundaryReportsARefusal) {
    EXPECT_EQ(link.SendCopyBoundary(true, 0), 0);
    line.answers['E'] = Ack('E', 2);
    EXPECT_EQ(link.SendCopyBoundary(false, 5), -1);
    EXPECT_EQ(line.written.back(), CopyBoundaryFrame(true, 5));
}

TEST_F(LinkTest, StatusFramesShowStateThenError) {
    line.answers['R'] = Status(1, 0x02);
    link.RequestStatus();
    EXPECT_EQ(shown, (std::vector<int>{psPrinting, psWorkOut}));
    EXPECT_EQ(pausePrinting, (std::vector<bool>{true}));
    line.answers['R'] = Status(2);
    link.RequestStatus();
    EXPECT_EQ(shown.back(), psPaused);
    EXPECT_EQ(pausePrinting.back(), false);
    EXPECT_EQ(link.Status().State(), 2);
}

TEST_F(LinkTest, AStatusIsShownBeforeItsWaitEnds) {
    // Whoever waits goes on only after the display of the printer's report,
    // so that what it shows next is not overtaken by it.
    std::vector<bool> stillWaiting;
    link.ShowStatus = [&](int) { stillWaiting.push_back(link.Waiting('R')); };
    link.SetPausePrinting = [&](bool) { stillWaiting.push_back(link.Waiting('R')); };
    line.answers['R'] = Status(1, 0x02);
    link.RequestStatus();
    EXPECT_EQ(stillWaiting, (std::vector<bool>{true, true, true})) << "state, pause button, error";
}

TEST_F(LinkTest, AnotherLettersAnswerDoesNotEndAWait) {
    // The printer answers the raster block only with a control acknowledgement.
    line.answers['D'] = Ack('G', 0);
    const std::uint8_t data[1] = {0};
    EXPECT_THROW(link.SendAndWait(RasterBlockFrame({}, data), 'D'), PrinterLinkError);
    EXPECT_EQ(link.AckResultOf('G'), 0);
    line.answers['D'] = Ack('D', 3);
    EXPECT_EQ(link.SendAndWait(RasterBlockFrame({}, data), 'D'), 3);
    EXPECT_EQ(link.AckResultOf('D'), 3);
}

TEST_F(LinkTest, AWorkerThreadWaitEndsWhenTheGuiThreadParsesTheReply) {
    link.PollInterval = std::chrono::milliseconds(200); // a long limit, never reached
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            link.SendJobSetup({});
            link.SendTransferMode(true);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    EXPECT_FALSE(failure);
    EXPECT_EQ(line.Letters(), "MT");
    EXPECT_LT(timer.elapsed(), 41 * 200) << "the waits end with their replies, not at the limit";
}

// A worker guards its job's frames: once the job is gone, its next frame
// does not go out, and a frame already waiting gives up when its answer
// comes, while the GUI thread's frames (the monitor's cancel) still go.
TEST_F(LinkTest, AGuardedWorkersFramesStopWhenItsJobIsGone) {
    link.PollInterval = std::chrono::milliseconds(200); // a long limit, never reached
    std::atomic<bool> gone{false};
    std::atomic<bool> done{false};
    std::vector<std::optional<LinkFault>> faults; // per frame: none when it went through
    const auto send = [&](const std::function<void()>& frame) {
        try {
            frame();
            faults.push_back(std::nullopt);
        } catch (const PrinterLinkError& e) {
            faults.push_back(e.Fault());
        }
    };
    std::thread worker([&] {
        link.GuardJobFrames([&] { return gone.load(); });
        send([&] { link.SendCopyBoundary(true, 0); }); // gone while it waits
        send([&] { link.SendCut(); });                 // gone before it goes
        link.GuardJobFrames({});
        send([&] { link.SendControlCode(ccReset); }); // unguarded again
        done = true;
    });
    // The answer waits for the GUI thread: the job goes while it does.
    ASSERT_TRUE(test::WaitUntil([&] { return line.Letters() == "E"; }));
    gone = true;
    link.SendControlCode(ccCancel);
    ASSERT_TRUE(test::PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(line.Letters(), "EGG") << "no cut after the cancel";
    EXPECT_EQ(faults,
              (std::vector<std::optional<LinkFault>>{LinkFault::Cancel, LinkFault::Cancel, std::nullopt}));
}

} // namespace
} // namespace rk
