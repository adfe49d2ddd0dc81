// The version check and the write against the loader emulator on a
// pseudo-terminal, through a real serial port component: what goes on the
// line, what the operator is told, and what is never sent after a failure.
#include "flash/flashwriter.h"
#include "flash/hexrecords.h"
#include "flashfixture.h"
#include "platform/cp932.h"
#include "platform/serialports.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rk::test {
namespace {

// Every writer in these tests talks through "COM2", which the base fixture maps to the loader
// emulator. The view callbacks only record what the writer shows, so tests can compare those
// values afterwards.
class FlashWriterTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        writer.SetPortName("COM2");
        writer.View.ShowFirmwareVersion = [this](const std::string& v) { firmwareShown.push_back(v); };
        writer.View.ShowStartupVersion = [this](const std::string& v, bool recent) {
            startupShown.push_back(v);
            startupRecent.push_back(recent);
        };
        writer.View.SetGauge = [this](int value) { gauge.push_back(value); };
        writer.View.Focus = [this](FlashFocus control) { focus.push_back(control); };
    }

    // Failures run into the wait's limit: a short poll keeps that quick.
    void ShortClock() { writer.Dialogue().PollInterval = 10ms; }

    // The number of commands the emulator received for one step of the dialogue.
    std::size_t CountOf(Step step) const { return loader.CommandCount(step); }

    FlashWriter writer;
    std::vector<std::string> firmwareShown;
    std::vector<std::string> startupShown;
    std::vector<bool> startupRecent;
    std::vector<int> gauge;
    std::vector<FlashFocus> focus;
};

TEST_F(FlashWriterTest, WholeDialogueGoesOutByteForByteAndProgramsTheImage) {
    RomFileSpec contents;
    // 40 image bytes split into three data records, followed by the end record.
    contents.image = PatternImage(40); // records of 16, 16 and 8 bytes
    ASSERT_TRUE(writer.LoadRomFile(RomFile(contents)));
    ASSERT_TRUE(writer.CheckVersions());
    // The emulator's default versions, "V2.00" and startup "1.20", match the file's default
    // startup version, so the check passes without a message.
    EXPECT_TRUE(messages.empty()) << "a good check says nothing";
    EXPECT_EQ(firmwareShown, (std::vector<std::string>{"V2.00"}));
    EXPECT_EQ(startupShown, (std::vector<std::string>{"1.20"}));

    ASSERT_TRUE(writer.Write());
    // The full transcript on the line is compared byte for byte with a stored golden transcript.
    EXPECT_TRUE(MatchesLoaderGolden("flash/loader_write", loader));
    EXPECT_TRUE(loader.Programmed());
    EXPECT_TRUE(loader.RecordsSound());
    EXPECT_EQ(loader.Image(), contents.image);
    ASSERT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::WriteDone)}));
    EXPECT_EQ(messages[0].caption, QStringLiteral("ＲＫ－４０Ｗｉｎファーム書き換えソフト"));
    // The gauge starts at 0 and follows every record the loader took, up to
    // its maximum (records - 1) with the end record.
    EXPECT_EQ(gauge, (std::vector<int>{0, 0, 1, 2, 3}));
    // The port is closed again once the write has finished.
    EXPECT_FALSE(writer.Comm().IsOpen());
}

struct FailureCase {
    const char* name;
    // When true, the failure is injected only after a good check; when false, it is injected into
    // the check itself.
    bool write; // the failure happens in the write (else in the check)
    Step step;
    Answer answer;
    const char* reply = nullptr; // bytes of a custom answer instead
};

class FlashFailureTest : public FlashWriterTest, public ::testing::WithParamInterface<FailureCase> {};

// For a write failure the check first runs against normal answers, and only then is the emulator
// told to misbehave. Clearing the emulator's records and the messages afterwards means only the
// failing run is examined.
TEST_P(FlashFailureTest, StopsAtTheFailedStepAndSaysSo) {
    const FailureCase& c = GetParam();
    RomFileSpec contents;
    contents.image = PatternImage(40);
    ASSERT_TRUE(writer.LoadRomFile(RomFile(contents)));
    if (c.write) {
        ASSERT_TRUE(writer.CheckVersions());
    }
    // Silent answers make the writer wait until its limit, and a 10 ms poll keeps that short.
    ShortClock();
    if (c.reply) {
        loader.SetReply(c.step, c.reply);
    } else {
        loader.SetAnswer(c.step, c.answer);
    }
    loader.ClearRecords();
    messages.clear();

    if (!c.write) {
        EXPECT_FALSE(writer.CheckVersions());
        EXPECT_FALSE(writer.VersionChecked());
        EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::VersionCheckFailed)}));
        // After a failed check, Write refuses before sending anything: not even the Clear step
        // goes out.
        EXPECT_FALSE(writer.Write()) << "a write needs a good check";
        EXPECT_EQ(CountOf(Step::Clear), 0u);
    } else {
        EXPECT_FALSE(writer.Write());
        EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::WriteFailed)}));
        EXPECT_FALSE(loader.Programmed());
        // The Program case's failing step is Program itself, so a Program command is expected
        // there.
        if (c.step != Step::Program) {
            EXPECT_EQ(CountOf(Step::Program), 0u) << "PROGRAM after a failed step";
        }
    }
    // Nothing follows the failed step.
    const auto commands = loader.Commands();
    ASSERT_FALSE(commands.empty());
    // The last command received belongs to the failed step, which shows that the writer stopped
    // right there.
    EXPECT_EQ(LoaderEmulator::StepOf(commands.back()), c.step) << loader.Transcript();
    EXPECT_FALSE(writer.Comm().IsOpen());
}

// The "\n\r>" prompt and a version reply that does not start with its quote are both outside the
// reply framing that the dialogue accepts.
INSTANTIATE_TEST_SUITE_P(
    Steps, FlashFailureTest,
    ::testing::Values(FailureCase{"NoPrompt", false, Step::Prompt, Answer::Silent},
                      FailureCase{"PromptWithItsLfFirst", false, Step::Prompt, Answer::Normal, "\n\r>"},
                      FailureCase{"StartupVersionGarbage", false, Step::StartupVersion, Answer::Garbage},
                      FailureCase{"VersionRefused", false, Step::Version, Answer::Refuse},
                      FailureCase{"VersionNotBeginningWithTheQuote", false, Step::Version, Answer::Normal,
                                  "\r\n\"V2.00\"\r\n"},
                      FailureCase{"ClearRefused", true, Step::Clear, Answer::Refuse},
                      FailureCase{"ClearUnanswered", true, Step::Clear, Answer::Silent},
                      FailureCase{"EndRecordUnanswered", true, Step::EndRecord, Answer::Silent},
                      FailureCase{"EndRecordGarbage", true, Step::EndRecord, Answer::Garbage},
                      FailureCase{"ProgramRefused", true, Step::Program, Answer::Refuse}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The loader holds the line back while the PC switches its echo on or off:
// the write times out (the port's own limit of 3 s), and the check stops
// there with its message, though the line is free again for the next step.
class EchoSwitchFailureTest : public FlashWriterTest, public ::testing::WithParamInterface<Step> {};

// Gives the two parameters readable test names.
std::string EchoStepName(Step step) {
    return step == Step::EchoOn ? "EchoOn" : "EchoOff";
}

// The 3.5 s hold outlasts the port's 3 s limit. When ECHO ON itself is held, nothing is heard at
// all. When the hold starts after the prompt step, only "ECHO ON" and the empty line before it are
// heard, and nothing after the failed switch.
TEST_P(EchoSwitchFailureTest, ASwitchThatDoesNotGetOutEndsTheCheck) {
    constexpr auto kHold = 3500ms;
    std::vector<std::string> heard;
    if (GetParam() == Step::EchoOn) {
        loader.HoldLine(kHold);
    } else {
        loader.HoldLineAfter(Step::Prompt, kHold);
        heard = {"ECHO ON", ""};
    }
    EXPECT_FALSE(writer.CheckVersions());
    EXPECT_FALSE(writer.VersionChecked());
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::VersionCheckFailed)}));
    EXPECT_FALSE(writer.Comm().IsOpen());
    // Nothing went out after the switch that failed.
    EXPECT_EQ(loader.Commands(), heard) << loader.Transcript();
}

INSTANTIATE_TEST_SUITE_P(Steps, EchoSwitchFailureTest, ::testing::Values(Step::EchoOn, Step::EchoOff),
                         [](const ::testing::TestParamInfo<Step>& info) { return EchoStepName(info.param); });

// The Refuse answer comes at the end record: all three data records were taken, so the gauge
// reaches 2 but never its maximum of 3.
TEST_F(FlashWriterTest, GaugeStopsAtTheLastRecordTakenWhenTheEndRecordFails) {
    RomFileSpec contents;
    contents.image = PatternImage(40);
    ASSERT_TRUE(writer.LoadRomFile(RomFile(contents)));
    ASSERT_TRUE(writer.CheckVersions());
    ShortClock();
    loader.SetAnswer(Step::EndRecord, Answer::Refuse);
    EXPECT_FALSE(writer.Write());
    EXPECT_EQ(gauge, (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(CountOf(Step::DataRecord), 3u);
}

// The writer reads the path behind "COM2" each time it opens the port. An unopenable path fails
// the check with one message, and the same path later fails a write that followed a good check.
TEST_F(FlashWriterTest, RefusedCheckShowsItsMessageOnceWhenThePortCannotOpen) {
    ::setenv("RK40_COM2", (dir / "no-such-device").c_str(), 1);
    EXPECT_FALSE(writer.CheckVersions());
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::VersionCheckFailed)}));

    RomFileSpec contents;
    contents.image = PatternImage(20);
    ::setenv("RK40_COM2", loader.SlavePath().c_str(), 1);
    ASSERT_TRUE(writer.LoadRomFile(RomFile(contents)));
    ASSERT_TRUE(writer.CheckVersions());
    ::setenv("RK40_COM2", (dir / "no-such-device").c_str(), 1);
    messages.clear();
    EXPECT_FALSE(writer.Write());
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::WriteFailed)}));
}

// Each reply is split at the given byte count with a 40 ms pause, so it reaches the writer in two
// receive events. The 17-byte image gives one record of 16 bytes and one of 1 byte.
TEST_F(FlashWriterTest, SplitRepliesAreAssembled) {
    loader.SplitNextReply(Step::Version, 3, 40ms);
    loader.SplitNextReply(Step::StartupVersion, 4, 40ms);
    loader.SplitNextReply(Step::Clear, 1, 40ms); // "O", then "K\r\n"
    RomFileSpec contents;
    contents.image = PatternImage(17);
    ASSERT_TRUE(writer.LoadRomFile(RomFile(contents)));
    ASSERT_TRUE(writer.CheckVersions());
    EXPECT_EQ(firmwareShown, (std::vector<std::string>{"V2.00"}));
    EXPECT_EQ(startupShown, (std::vector<std::string>{"1.20"}));
    EXPECT_TRUE(writer.Write());
    EXPECT_EQ(loader.Image(), contents.image);
}

// Refusals before anything is sent: the port is not even opened.
TEST_F(FlashWriterTest, WriteNeedsAFileAndACheckFirst) {
    EXPECT_FALSE(writer.Write());
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::NoRomFile)}));
    EXPECT_EQ(focus, (std::vector<FlashFocus>{FlashFocus::FileOpenBtn}));

    // An empty image leaves only the end record: still no file to write.
    ASSERT_TRUE(writer.LoadRomFile(RomFile(RomFileSpec{}, "empty.DAT")));
    // An empty image still yields one hex line, the end record, which counts as no file to write.
    ASSERT_EQ(writer.HexLines(), (std::vector<std::string>{kHexEndRecord}));
    messages.clear();
    EXPECT_FALSE(writer.Write());
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::NoRomFile)}));

    RomFileSpec contents;
    contents.image = PatternImage(20);
    ASSERT_TRUE(writer.LoadRomFile(RomFile(contents)));
    messages.clear();
    focus.clear();
    EXPECT_FALSE(writer.Write());
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::CheckVersionFirst)}));
    EXPECT_EQ(focus, (std::vector<FlashFocus>{FlashFocus::GetVerBtn}));
    // Neither refusal opened the port, so the emulator heard nothing.
    EXPECT_TRUE(loader.Commands().empty());
}

// The printer's startup version, set in the emulator, against the minimum that the ROM file
// demands.
struct VersionCase {
    const char* printer;
    const char* needed;
    bool refused;
};

class StartupVersionTest : public FlashWriterTest, public ::testing::WithParamInterface<VersionCase> {};

// Compared as numbers: as text "1.10" < "1.2" would agree, "9.50" < "10.00" would not.
TEST_P(StartupVersionTest, TooOldAStartupProgramStopsTheWriteBeforeAnythingIsSent) {
    const VersionCase& c = GetParam();
    loader.SetVersions("V2.00", c.printer);
    RomFileSpec contents;
    contents.image = PatternImage(20);
    contents.startupVersion = c.needed;
    ASSERT_TRUE(writer.LoadRomFile(RomFile(contents)));
    ASSERT_TRUE(writer.CheckVersions());
    const std::size_t sent = loader.Commands().size();
    // The write goes ahead only when the printer's version is at least the file's: 1.20 equals 1.2
    // as a number, and 2.0 is above 1.99.
    EXPECT_EQ(writer.Write(), !c.refused);
    if (c.refused) {
        EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::UpdateStartup)}));
        // The refusal comes after the check, and no further command is sent.
        EXPECT_EQ(loader.Commands().size(), sent);
        ASSERT_FALSE(startupRecent.empty());
        EXPECT_FALSE(startupRecent.back()) << "the printer's version turns red";
    } else {
        EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::WriteDone)}));
        EXPECT_TRUE(startupRecent.back());
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, StartupVersionTest,
                         ::testing::Values(VersionCase{"1.10", "1.2", true},
                                           VersionCase{"9.50", "10.00", true},
                                           VersionCase{"1.20", "1.2", false},
                                           VersionCase{"2.0", "1.99", false}));

// "1.2a" cannot be converted to a number. The error message quotes the text, and its icon bits
// (the 0xF0 mask of the message-box flags) show the error icon.
TEST_F(FlashWriterTest, StartupVersionThatIsNoNumberEndsTheWriteWithAConversionError) {
    loader.SetVersions("V2.00", "1.2a");
    RomFileSpec contents;
    contents.image = PatternImage(20);
    ASSERT_TRUE(writer.LoadRomFile(RomFile(contents)));
    ASSERT_TRUE(writer.CheckVersions());
    const std::size_t sent = loader.Commands().size();
    EXPECT_FALSE(writer.Write());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("'1.2a'"))) << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].flags & 0xF0, unsigned(MB_ICONERROR));
    EXPECT_EQ(loader.Commands().size(), sent);
}

// A second emulator stands behind "COM3". Changing the port while idle succeeds, and the next
// check uses only the new port.
TEST_F(FlashWriterTest, PortChosenIsUsedAtTheNextCheck) {
    LoaderEmulator com3;
    ASSERT_TRUE(com3.ok());
    ::setenv("RK40_COM3", com3.SlavePath().c_str(), 1);
    ASSERT_TRUE(writer.SetPortName("COM3"));
    EXPECT_TRUE(writer.CheckVersions());
    ::unsetenv("RK40_COM3");
    EXPECT_EQ(com3.CommandCount(Step::Version), 1u);
    EXPECT_TRUE(loader.Commands().empty());
}

// While the write waits for the loader the window's events run: whatever
// the operator does then must not touch the write.
TEST_F(FlashWriterTest, DuringAWriteThePortIsHeldAndEverythingElseIsRefused) {
    RomFileSpec contents;
    contents.image = PatternImage(40);
    ASSERT_TRUE(writer.LoadRomFile(RomFile(contents)));
    RomFileSpec other;
    other.image = PatternImage(90);
    other.romVersion = "V9.99";
    const auto otherPath = RomFile(other, "other.DAT");
    ASSERT_TRUE(writer.CheckVersions());

    struct During {
        bool probed = false, portFree = true, loaded = true, checked = true, wrote = true, portSet = true;
    } during;
    // Runs once, at the first gauge value of 1, that is, after a record has been taken in the
    // middle of the write. It tries every other operation from inside the write's event loop.
    writer.View.SetGauge = [&](int value) {
        if (value != 1 || during.probed) return;
        during.probed = true;
        // False means the port cannot be opened by anyone else while the write holds it.
        during.portFree = ProbeSerialPort(loader.SlavePath());
        during.loaded = writer.LoadRomFile(otherPath);
        during.checked = writer.CheckVersions();
        during.wrote = writer.Write();
        during.portSet = writer.SetPortName("COM4");
    };
    EXPECT_TRUE(writer.Write());
    ASSERT_TRUE(during.probed);
    EXPECT_FALSE(during.portFree) << "the port must be held exclusively for the whole write";
    EXPECT_FALSE(during.loaded);
    EXPECT_FALSE(during.checked);
    EXPECT_FALSE(during.wrote);
    EXPECT_FALSE(during.portSet);
    // The refused SetPortName left the port unchanged.
    EXPECT_EQ(writer.PortName(), "COM2");
    EXPECT_EQ(loader.Image(), contents.image) << "the records sent are those of the file loaded at the start";
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::WriteDone)}));
    EXPECT_TRUE(ProbeSerialPort(loader.SlavePath())) << "released after the write";
}

TEST_F(FlashWriterTest, BadFileKeepsTheRecordsOfTheGoodOne) {
    RomFileSpec contents;
    contents.image = PatternImage(40);
    ASSERT_TRUE(writer.LoadRomFile(RomFile(contents)));
    const auto lines = writer.HexLines();
    std::string broken = RomFileBytes(contents);
    // The header is 48 bytes, so byte 60 is image byte 12. Flipping one of its bits breaks the CRC
    // check.
    broken[60] ^= 1;
    WriteAll(dir / "broken.DAT", broken);
    EXPECT_FALSE(writer.LoadRomFile(dir / "broken.DAT"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("ＣＲＣが一致しません"));
    EXPECT_EQ(messages[0].caption, QStringLiteral("ファイルエラー"));
    EXPECT_EQ(writer.HexLines(), lines);
    // The program digit still comes from programNo 3 of the good file, not from the rejected one.
    EXPECT_EQ(writer.ProgramDigit(), '3');
}

} // namespace
} // namespace rk::test
