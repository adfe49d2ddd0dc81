// The cutter's arithmetic and files: steps per diameter band, the length
// conversion against exact decimal arithmetic, the counter file, and what
// the program reads from the settings file.
#include "cutter/cutcounter.h"
#include "cutter/cutsteps.h"
#include "cutter/cuttersettings.h"
#include "support/fifowatchdog.h"
#include "support/tempdir.h"
#include "support/writefailures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rk::cutter {
namespace {

using test::FifoWatchdog;
using test::ReadAll;
using test::TempDir;
using test::FileSizeLimit;
using test::NoNewFiles;
using test::WriteAll;
using test::WriteFailure;

TEST(CutStepsTest, EachDiameterBandUsesItsOwnCorrection) {
    // Corrections that tell the bands apart: 100 mm is 800 steps uncorrected.
    const ThickRevisions r{110, 120, 130, 140, 150, 160};
    const struct {
        double diameter;
        int steps;
    } cases[] = {
        {2.0, 880},  {2.9, 880},  {3.0, 960},  {3.9, 960},  {4.0, 1040}, {4.9, 1040}, {5.0, 1120},
        {5.9, 1120}, {6.0, 1200}, {6.9, 1200}, {7.0, 1280}, {7.9, 1280}, {8.0, 800},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutStepsFor(100, c.diameter, r), c.steps) << "diameter " << c.diameter;
}

TEST(CutStepsTest, ExamplesWithTheDefaultCorrections) {
    // A default-built ThickRevisions holds the defaults: 102.3, 100.8, 100, 98.2, 97.6 and 95.9 %
    // for the bands from 2 mm to 8 mm.
    const ThickRevisions defaults;
    const struct {
        double length, diameter;
        int steps;
    } cases[] = {
        {20, 4.0, 160},    // 100 %
        {20, 2.5, 163},    // 163.68 truncated
        {1000, 2.0, 8184}, // 8184 exactly, though the doubles make 8183.999…
        {1000, 8.0, 8000}, // the largest diameter is not corrected
        {4, 7.9, 30},      // 30.688
    };
    // Worked through: 20 mm at 2.5 mm is 20 × 8 × 1.023 = 163.68, which truncates to 163. 4 mm at
    // 7.9 mm is 4 × 8 × 0.959 = 30.688, which truncates to 30.
    for (const auto& c : cases)
        EXPECT_EQ(CutStepsFor(c.length, c.diameter, defaults), c.steps)
            << c.length << " mm at " << c.diameter << " mm";
}

// The reference is pure integer arithmetic, so each band's result is checked against a value with
// no rounding error in it, for every whole length from 4 to 1000 mm.
TEST(CutStepsTest, EveryLengthMatchesExactDecimalArithmetic) {
    // The corrections in tenths of a percent: steps = length × 8 × tenths / 1000,
    // rounded down, in integers.
    const ThickRevisions defaults;
    const struct {
        double diameter;
        long tenths;
    } bands[] = {{2.0, 1023}, {3.0, 1008}, {4.0, 1000}, {5.0, 982}, {6.0, 976}, {7.0, 959}, {8.0, 1000}};
    int mismatches = 0;
    for (const auto& band : bands)
        for (long length = 4; length <= 1000; ++length) {
            // Integer division truncates the same way CutStepsFor must. The largest product, 1000
            // × 8 × 1023 = 8 184 000, fits a long easily.
            const long exact = length * 8 * band.tenths / 1000;
            // The increment runs only on a mismatch, and only while the count stays under 5. So
            // just the first four mismatches get their own failure line, and every mismatch is
            // still counted.
            if (CutStepsFor(double(length), band.diameter, defaults) != exact && ++mismatches < 5)
                ADD_FAILURE() << length << " mm at " << band.diameter << " mm: expected " << exact;
        }
    // This line catches any mismatch past the four that were printed.
    EXPECT_EQ(mismatches, 0);
}

// Corrections far outside any sensible range must not overflow into arbitrary values. The result
// is held inside the int32 range that the cut order carries.
TEST(CutStepsTest, WildCorrectionsStayInsideTheOrderField) {
    ThickRevisions r;
    r.ThickRevision4_5 = 1e300;
    // 20 mm × 8 × 1e300 % is far beyond any int, so the result saturates at int32 max. The next
    // case saturates at int32 min.
    EXPECT_EQ(CutStepsFor(20, 4, r), std::numeric_limits<std::int32_t>::max());
    r.ThickRevision4_5 = -1e300;
    EXPECT_EQ(CutStepsFor(20, 4, r), std::numeric_limits<std::int32_t>::min());
    r.ThickRevision4_5 = std::nan("");
    // A NaN correction gives 0 steps rather than an undefined conversion.
    EXPECT_EQ(CutStepsFor(20, 4, r), 0);
    r.ThickRevision4_5 = -50;
    // A negative correction is not clamped to zero: 20 × 8 × (−50 / 100) = −80.
    EXPECT_EQ(CutStepsFor(20, 4, r), -80);
}

// No file is the normal first start. The count begins at 0, writing stays allowed, nothing is
// logged and nothing is set aside as cutter.bak.
TEST(CutCounterTest, MissingFileCountsFromZeroQuietly) {
    TempDir dir;
    std::ostringstream log;
    const CounterReading r = ReadCutCounter(dir / "cutter.txt", log);
    EXPECT_EQ(r.counter, 0);
    EXPECT_TRUE(r.mayWrite);
    EXPECT_EQ(log.str(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "cutter.bak"));
}

TEST(CutCounterTest, ReadsTheFirstLineAsADecimalInteger) {
    const struct {
        const char* text;
        int counter;
    } cases[] = {
        {"5", 5},
        {"0", 0},
        {"-12", -12},
        {"2147483647", 2147483647},
        {"5\n", 5},
        {"5\r\n", 5},
        {"17\nsecond line", 17},
        {"007", 7},
    };
    // Seventy-seven characters is the longest line still read as a counter; the 78-character line
    // in the next test is refused. Leading zeros are accepted, so this line reads as 9.
    const std::string longest = std::string(76, '0') + "9"; // a line of 77 characters
    {
        TempDir dir;
        WriteAll(dir / "cutter.txt", longest);
        std::ostringstream log;
        EXPECT_EQ(ReadCutCounter(dir / "cutter.txt", log).counter, 9);
    }
    for (const auto& c : cases) {
        TempDir dir;
        WriteAll(dir / "cutter.txt", c.text);
        std::ostringstream log;
        const CounterReading r = ReadCutCounter(dir / "cutter.txt", log);
        EXPECT_EQ(r.counter, c.counter) << c.text;
        EXPECT_EQ(log.str(), "") << c.text;
        // Reading never rewrites a file it could read, whatever line ending or extra lines it has.
        EXPECT_EQ(ReadAll(dir / "cutter.txt"), c.text) << "left as it was";
    }
}

// Empty text, a sign or a space at either end, a lone minus, INT_MAX + 1, an empty first line and
// an over-long line are all refused. Each one reads as 0, logs exactly one line naming cutter.bak,
// and the file itself is renamed to cutter.bak with its bytes intact.
TEST(CutCounterTest, AnUnreadableCounterStartsFromZeroAndIsKeptAside) {
    // The last one is 5 behind zeros, one character longer than a counter's line.
    const std::vector<std::string> cases = {"",  "abc", "5x",         "+5",  " 5",
                                            "-", "5 ",  "2147483648", "\n5", std::string(77, '0') + "5"};
    for (const std::string& text : cases) {
        TempDir dir;
        WriteAll(dir / "cutter.txt", text);
        std::ostringstream log;
        const CounterReading r = ReadCutCounter(dir / "cutter.txt", log);
        EXPECT_EQ(r.counter, 0) << '"' << text << '"';
        EXPECT_TRUE(r.mayWrite);
        const std::string said = log.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("cutter.bak"), std::string::npos) << said;
        // The file is moved, not copied, so the next write starts a fresh cutter.txt.
        EXPECT_FALSE(std::filesystem::exists(dir / "cutter.txt"));
        EXPECT_EQ(ReadAll(dir / "cutter.bak"), text) << "the file itself is kept";
    }
}

// A FIFO in the counter's place would keep the window from ever showing if
// the read waited for a writer: it is no counter, read at once as 0 and
// kept aside like any other file that is not one.
TEST(CutCounterTest, AFifoInTheCountersPlaceIsNoCounterAndIsNotWaitedOn) {
    TempDir dir;
    const auto fifo = dir / "cutter.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The watchdog reports through Fired() if the read had not returned by the time Done() was
    // called.
    FifoWatchdog watchdog(fifo, 5);
    std::ostringstream log;
    const CounterReading r = ReadCutCounter(fifo, log);
    watchdog.Done();
    EXPECT_FALSE(watchdog.Fired()) << "the read waited for a writer";
    EXPECT_EQ(r.counter, 0);
    EXPECT_TRUE(r.mayWrite);
    EXPECT_NE(log.str().find("cutter.bak"), std::string::npos) << log.str();
    // The FIFO itself was renamed aside, like any other file that holds no counter.
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "cutter.bak"));
    // With the FIFO moved away, the write puts an ordinary file at cutter.txt, which reads back as
    // "5".
    ASSERT_TRUE(WriteCutCounter(fifo, 5, log));
    EXPECT_EQ(ReadAll(fifo), "5");
}

// The rename to cutter.bak fails because a non-empty folder stands there. mayWrite then comes back
// false, so the session must not write over the junk, and the file stays untouched.
TEST(CutCounterTest, ACounterThatCannotBeMovedAsideIsNeverOverwritten) {
    TempDir dir;
    WriteAll(dir / "cutter.txt", "junk");
    std::filesystem::create_directory(dir / "cutter.bak");
    WriteAll(dir / "cutter.bak" / "x", "x"); // a folder that a rename cannot replace
    std::ostringstream log;
    const CounterReading r = ReadCutCounter(dir / "cutter.txt", log);
    EXPECT_EQ(r.counter, 0);
    EXPECT_FALSE(r.mayWrite);
    EXPECT_EQ(ReadAll(dir / "cutter.txt"), "junk");
}

// The value is written alone, with no line ending, and negative values and INT_MAX round-trip too.
TEST(CutCounterTest, WritesTheNumberAloneAndReadsItBack) {
    TempDir dir;
    std::ostringstream log;
    for (int n : {5, 0, -3, 2147483647}) {
        ASSERT_TRUE(WriteCutCounter(dir / "cutter.txt", n, log));
        EXPECT_EQ(ReadAll(dir / "cutter.txt"), std::to_string(n));
        EXPECT_EQ(ReadCutCounter(dir / "cutter.txt", log).counter, n);
    }
    EXPECT_EQ(log.str(), "");
    // Nothing but the counter is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A write that fails returns false and logs the value it could not save, 42. The old counter, 41,
// stays as it was.
TEST(CutCounterTest, AFailedWriteKeepsTheOldCounterAndSaysSo) {
    TempDir dir;
    {
        std::ostringstream log;
        EXPECT_FALSE(WriteCutCounter(dir / "gone" / "cutter.txt", 42, log));
        EXPECT_NE(log.str().find("42"), std::string::npos);
        // The write does not create a missing parent folder.
        EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
    }
    // As in a read-only folder and on a full disk, for the superuser too.
    WriteAll(dir / "cutter.txt", "41");
    const std::function<std::unique_ptr<WriteFailure>()> ways[] = {
        [] { return std::make_unique<NoNewFiles>(); },
        [] { return std::make_unique<FileSizeLimit>(0); },
    };
    for (const auto& fail : ways) {
        std::ostringstream log;
        {
            // The failure holds only inside this scope, so the checks after it read the file under
            // normal conditions.
            const auto failing = fail();
            EXPECT_FALSE(WriteCutCounter(dir / "cutter.txt", 42, log));
        }
        EXPECT_NE(log.str().find("42"), std::string::npos);
        EXPECT_EQ(ReadAll(dir / "cutter.txt"), "41");
        // A single entry proves a failed write leaves no partial file behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

// The values come from three sections in CRLF lines. The unchanged bytes and modification time
// show the file is never written back.
TEST(CutterSettingsTest, ReadsItsKeysAndNeverWritesTheFile) {
    TempDir dir;
    const std::string ini = "[Printer]\r\nThickRevision2_3=103.5\r\nThickRevision3_4=101\r\n"
                            "ThickRevision4_5=99.5\r\nThickRevision5_6=98\r\nThickRevision6_7=97\r\n"
                            "ThickRevision7_8=96.5\r\n[Sirial]\r\nPort=2\r\nBaudrate=57600\r\n"
                            "[Tube]\r\nDefaultWidth=5.5\r\nDefaultPitch=35\r\n";
    WriteAll(dir / "RK40Win.INI", ini);
    const auto before = std::filesystem::last_write_time(dir / "RK40Win.INI");
    const CutterSettings s = LoadCutterSettings(dir / "RK40Win.INI");
    EXPECT_EQ(s.Revisions.ThickRevision2_3, 103.5);
    EXPECT_EQ(s.Revisions.ThickRevision3_4, 101);
    EXPECT_EQ(s.Revisions.ThickRevision4_5, 99.5);
    EXPECT_EQ(s.Revisions.ThickRevision5_6, 98);
    EXPECT_EQ(s.Revisions.ThickRevision6_7, 97);
    EXPECT_EQ(s.Revisions.ThickRevision7_8, 96.5);
    EXPECT_EQ(s.Port, 2);
    // Baudrate values 0 to 3 stand for speeds (see ThePortAndSpeedComeFromTheSettings); any other
    // value is taken literally.
    EXPECT_EQ(s.Baudrate, 57600) << "a literal speed is kept";
    EXPECT_EQ(s.DefaultWidth, 5.5);
    EXPECT_EQ(s.DefaultPitch, 35);
    EXPECT_EQ(ReadAll(dir / "RK40Win.INI"), ini);
    EXPECT_EQ(std::filesystem::last_write_time(dir / "RK40Win.INI"), before);
}

// Without the file each value falls back to its default: port 0, speed index 1, width 4.0, pitch
// 20.0. Reading must not create the file.
TEST(CutterSettingsTest, MissingFileGivesTheDefaultsAndCreatesNothing) {
    TempDir dir;
    const CutterSettings s = LoadCutterSettings(dir / "RK40Win.INI");
    const ThickRevisions d;
    EXPECT_EQ(s.Revisions.ThickRevision2_3, d.ThickRevision2_3);
    EXPECT_EQ(s.Revisions.ThickRevision7_8, 95.9);
    EXPECT_EQ(s.Port, 0);
    EXPECT_EQ(s.Baudrate, 1);
    EXPECT_EQ(s.DefaultWidth, 4.0);
    EXPECT_EQ(s.DefaultPitch, 20.0);
    EXPECT_FALSE(std::filesystem::exists(dir / "RK40Win.INI"));
}

// Indexes 0 to 3 give COM1 to COM4; anything else, such as 4 or −1, falls back to COM1.
TEST(CutterSettingsTest, PortNames) {
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "COM1"}, {1, "COM2"}, {2, "COM3"}, {3, "COM4"}, {4, "COM1"}, {-1, "COM1"}};
    for (const auto& c : cases)
        EXPECT_EQ(CutterPortName(c.index), c.name) << c.index;
}

} // namespace
} // namespace rk::cutter
