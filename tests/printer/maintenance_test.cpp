// The maintenance dialog's headless work: the sensor bits, the refresh
// that stops at its first failure, and the PC state from /proc.
#include "printer/maintenance.h"

#include "printer/printerlink.h"
#include "support/fifowatchdog.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

namespace rk::test {
namespace {

// Byte 0's bits 0 to 6 give fields 0 to 6 and byte 1's bits 0 to 3 give fields 7 to 10. Here 0x41
// sets bits 0 and 6, so fields 0 and 6 are on, and 0x05 sets bits 0 and 2, so fields 7 and 9 are
// on.
TEST(Maintenance, SensorBitsGiveTheElevenFields) {
    SensorBytes s;
    s.bytes = {0x41, 0x05};
    const auto on = SensorStates(s);
    const std::array<bool, kSensorFields> expected = {true, false, false, false, false, false,
                                                      true, true,  false, true,  false};
    EXPECT_EQ(on, expected) << "SHead and SWorkOut, SBtn1 and SBtn3";
    s.bytes = {0x80, 0xF0}; // bits no field shows
    for (bool b : SensorStates(s))
        EXPECT_FALSE(b);
    // 0x7F sets all seven low bits of byte 0 and 0x0F all four low bits of byte 1, which covers
    // the eleven fields.
    s.bytes = {0x7F, 0x0F};
    for (bool b : SensorStates(s))
        EXPECT_TRUE(b);
}

// Tick only calls Request while PageActive says true, and each answered request is handed to Show.
TEST(Maintenance, RefreshAsksOnlyWhileItsPageIsInFront) {
    int requests = 0;
    bool active = false;
    std::vector<SensorBytes> shown;
    SensorRefresh r;
    r.Request = [&](SensorBytes& out) {
        ++requests;
        out.bytes = {0x01, 0x02};
        return 0;
    };
    r.PageActive = [&] { return active; };
    r.Show = [&](const SensorBytes& s) { shown.push_back(s); };
    // A tick with the page behind still returns true, so the refresh goes on without asking the
    // printer.
    EXPECT_TRUE(r.Tick());
    EXPECT_EQ(requests, 0) << "the other page is in front";
    active = true;
    EXPECT_TRUE(r.Tick());
    EXPECT_TRUE(r.Tick());
    EXPECT_EQ(requests, 2);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].bytes[1], 0x02);
}

// Every kind of failure is reported once, and nothing is asked after it.
TEST(Maintenance, FirstFailureEndsTheRefreshWithOneMessage) {
    // Three thrown link faults, a -1 result and a missing Request: each must end the refresh the
    // same way.
    const std::vector<std::function<int(SensorBytes&)>> failures = {
        [](SensorBytes&) -> int { throw PrinterLinkError(LinkFault::Timeout); },
        [](SensorBytes&) -> int { throw PrinterLinkError(LinkFault::Printer); },
        [](SensorBytes&) -> int { throw PrinterLinkError(LinkFault::Rs232c); },
        [](SensorBytes&) { return -1; },
        nullptr, // no printer link at all
    };
    for (std::size_t k = 0; k < failures.size(); ++k) {
        SCOPED_TRACE(k);
        int requests = 0, messages = 0;
        SensorRefresh r;
        // The wrapper counts calls before passing them on; a null entry stays null, so the refresh
        // has no request to make.
        r.Request = failures[k] ? std::function<int(SensorBytes&)>([&, f = failures[k]](SensorBytes& s) {
            ++requests;
            return f(s);
        })
                                : nullptr;
        r.Failed = [&] {
            ++messages;
            // The message box runs its own loop; a tick that came in it
            // must neither ask again nor report again.
            EXPECT_FALSE(r.Tick());
        };
        // The first tick fails and calls Failed; the second also returns false but neither asks
        // again nor calls Failed again.
        EXPECT_FALSE(r.Tick());
        EXPECT_FALSE(r.Tick());
        EXPECT_TRUE(r.Ended());
        EXPECT_EQ(messages, 1);
        // A null Request is never called, so no request is counted for it.
        EXPECT_EQ(requests, failures[k] ? 1 : 0);
    }
}

// A tick that arrives while a request waits (its wait keeps the window
// alive) does not start a second request.
TEST(Maintenance, TickDuringARequestDoesNothing) {
    // The nested Tick runs inside the first request, as one would while that request's wait keeps
    // the window alive.
    int requests = 0;
    SensorRefresh r;
    r.Request = [&](SensorBytes&) {
        ++requests;
        if (requests == 1) {
            // The nested tick returns true, so a request in progress is not taken for a failure.
            EXPECT_TRUE(r.Tick());
        }
        return 0;
    };
    EXPECT_TRUE(r.Tick());
    EXPECT_EQ(requests, 1);
}

// Worked figures: MemAvailable 2000000 of 8000000 gives 25 percent, SwapFree 250000 of SwapTotal
// 1000000 gives 25, and CommitLimit 5000000 less Committed_AS 4000000 leaves 1000000, which is 20
// percent.
TEST(Maintenance, MemoryFromMeminfo) {
    const char* text = "MemTotal:        8000000 kB\n"
                       "MemFree:          100000 kB\n"
                       "MemAvailable:    2000000 kB\n"
                       "SwapTotal:       1000000 kB\n"
                       "SwapFree:         250000 kB\n"
                       "CommitLimit:     5000000 kB\n"
                       "Committed_AS:    4000000 kB\n";
    const MemoryState m = MemoryStateFrom(text);
    ASSERT_TRUE(m.Valid);
    EXPECT_EQ(m.FreeLoad, 25);
    EXPECT_EQ(m.PhysicalPercent, 25);
    EXPECT_EQ(m.PhysicalKB, 2000000u);
    EXPECT_EQ(m.PageFilePercent, 25);
    EXPECT_EQ(m.PageFileKB, 250000u);
    EXPECT_EQ(m.VirtualPercent, 20);
    EXPECT_EQ(m.VirtualKB, 1000000u);

    // No swap, and more committed than the limit (overcommit): zero, never negative.
    const MemoryState n = MemoryStateFrom("MemTotal: 100 kB\nMemAvailable: 100 kB\nSwapTotal: 0 kB\n"
                                          "SwapFree: 0 kB\nCommitLimit: 50 kB\nCommitted_AS: 80 kB\n");
    // 100 available of 100 gives 100 percent. Zero swap gives 0 instead of a division by zero, and
    // 80 committed against a limit of 50 clamps to 0.
    ASSERT_TRUE(n.Valid);
    EXPECT_EQ(n.PhysicalPercent, 100);
    EXPECT_EQ(n.PageFilePercent, 0);
    EXPECT_EQ(n.VirtualPercent, 0);
    EXPECT_EQ(n.VirtualKB, 0u);

    EXPECT_FALSE(MemoryStateFrom("").Valid);
    // A key only counts when its whole name matches, so MemTotalX does not stand in for MemTotal.
    EXPECT_FALSE(MemoryStateFrom("MemTotalX: 5 kB\nMemAvailable: 1 kB\n").Valid);
    EXPECT_FALSE(ReadMemoryState("/nonexistent/meminfo").Valid);
    {
        TempDir dir;
        // A FIFO with no writer would block a plain read. The read must come back invalid on its
        // own, and the watchdog's Fired shows whether it had to wait.
        ASSERT_EQ(::mkfifo((dir / "meminfo").c_str(), 0600), 0);
        FifoWatchdog watchdog(dir / "meminfo", 5);
        EXPECT_FALSE(ReadMemoryState(dir / "meminfo").Valid);
        watchdog.Done();
        EXPECT_FALSE(watchdog.Fired()) << "the figures waited for a writer";
    }
    // With no path given the figures come from this machine's /proc, which must parse as valid.
    EXPECT_TRUE(ReadMemoryState().Valid) << "this machine's own /proc";
}

TEST(Maintenance, ProcessorAndSystemTexts) {
    for (const char* x86 : {"x86_64", "i386", "i686"})
        EXPECT_EQ(ProcessorTypeText(x86), QStringLiteral("Pentium系")) << x86;
    // Only the listed x86 names match, and only exactly: "i86" and the empty name fall to the
    // fallback text.
    for (const char* other : {"aarch64", "armv7l", "i86", "", "riscv64"})
        EXPECT_EQ(ProcessorTypeText(other), QStringLiteral("不明")) << other;

    // The quoted PRETTY_NAME value is taken without its quotes, and the kernel release follows in
    // parentheses without its trailing newline.
    EXPECT_EQ(
        SystemTypeText("NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "6.1.0-9\n"),
        QStringLiteral("Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-9)"));
    // Without an os-release name only "Linux" and the release remain; without either the fallback
    // text is given.
    EXPECT_EQ(SystemTypeText("", "6.1.0"), QStringLiteral("Linux 6.1.0"));
    // An unquoted value is taken as it stands, and an empty release adds nothing.
    EXPECT_EQ(SystemTypeText("PRETTY_NAME=Alpine\n", ""), QStringLiteral("Alpine"));
    EXPECT_EQ(SystemTypeText("", ""), QStringLiteral("不明"));
}

} // namespace
} // namespace rk::test
