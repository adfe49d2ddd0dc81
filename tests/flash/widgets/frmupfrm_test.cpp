// RkFlash's window against the loader emulator: what it shows of the
// versions and the file, the gauge and the final message of a write, and
// that it keeps the operator's hands off while a write runs.
#include "flash/flashfixture.h"
#include "flash/widgets/flashaboutbox.h"
#include "flash/widgets/frmupfrm.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace rk::test {
namespace {

// Drives the firmware-writing window TFrmUpFrm against the loader emulator supplied by LoaderTest,
// using clicks, menu actions and direct handler calls. Each test gets a new window set to the
// emulator's port, and every change of its gauge is recorded in gaugeSeen. The fixture's loader,
// prompts, messages and dir provide the emulator's replies, the file dialog's answer, the message
// boxes raised and a folder for files. The write tests open a ROM file and check the version
// before writing. The failure cases are parameterised by the step at which the emulator misbehaves
// and the gauge value where the window must stop.
class FrmUpFrmTest : public LoaderTest {
protected:
    // The base fixture is set up before the window is built, so the window is created with the
    // emulator already in place.
    void SetUp() override {
        LoaderTest::SetUp();
        form = std::make_unique<TFrmUpFrm>();
        form->show();
        form->MenuCom[1]->trigger(); // COM2: the emulator
        // valueChanged fires only on a change, so the gauge's starting 0 never enters gaugeSeen.
        QObject::connect(form->Gauge, &QProgressBar::valueChanged, [this](int v) { gaugeSeen.push_back(v); });
    }
    // Destroys the window before the base teardown, the reverse of the order in SetUp.
    void TearDown() override {
        form.reset();
        LoaderTest::TearDown();
    }

    // Reads the text colour from the label's palette, which is how the version labels are
    // coloured.
    QColor TextColour(const QWidget* w) const { return w->palette().color(QPalette::WindowText); }

    std::unique_ptr<TFrmUpFrm> form;
    std::vector<int> gaugeSeen;
};

TEST_F(FrmUpFrmTest, StartsWithItsCaptionsAndTheControlsByTheirNames) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ファームウェア書込みソフト"));
    EXPECT_EQ(form->width(), TFrmUpFrm::kNarrowWidth);
    EXPECT_EQ(form->NowVer->text(), QStringLiteral("不明"));
    EXPECT_EQ(form->AfterVer->text(), QStringLiteral("未設定"));
    EXPECT_TRUE(form->NowVer->isReadOnly());
    EXPECT_EQ(form->StVer1->text(), QStringLiteral("?.??"));
    EXPECT_EQ(form->StVer2->text(), QStringLiteral("?.??"));
    EXPECT_EQ(TextColour(form->StVer1), QColor(0, 128, 0));
    EXPECT_FALSE(form->Memo->isVisible());
    struct Named {
        const char* name;
        QString caption;
    };
    // The buttons are looked up by object name, so the names are tested as well as the captions.
    for (const Named& n : {Named{"GetVerBtn", QStringLiteral("バージョンチェック")},
                           Named{"FileOpenBtn", QStringLiteral("ＲＯＭファイル読込み")},
                           Named{"WriteBtn", QStringLiteral("ＲＯＭデータの書き込み開始")}}) {
        auto* button = form->findChild<QPushButton*>(QString::fromLatin1(n.name));
        ASSERT_NE(button, nullptr) << n.name;
        EXPECT_EQ(button->text(), n.caption);
    }
    for (const char* name : {"NowVer", "AfterVer"})
        EXPECT_NE(form->findChild<QLineEdit*>(QString::fromLatin1(name)), nullptr) << name;
    for (const char* name : {"StVer1", "StVer2"})
        EXPECT_NE(form->findChild<QLabel*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(form->findChild<QProgressBar*>(QStringLiteral("Gauge")), nullptr);
    EXPECT_NE(form->findChild<QPlainTextEdit*>(QStringLiteral("Memo")), nullptr);
    for (const char* name :
         {"FileOpenItem", "Exit1", "N4", "MenuCom1", "MenuCom2", "MenuCom3", "MenuCom4", "About1"})
        EXPECT_NE(form->findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
}

// N4 toggles the instructions: it widens the window and shows Memo, and the second trigger undoes
// both.
TEST_F(FrmUpFrmTest, InstructionsWidenTheWindowAndPortItemsAreExclusive) {
    form->N4->trigger();
    EXPECT_EQ(form->width(), TFrmUpFrm::kWideWidth);
    EXPECT_TRUE(form->Memo->isVisible());
    EXPECT_TRUE(
        form->Memo->toPlainText().startsWith(QStringLiteral("１．プリンタの電源をＯＦＦにします。\n\n")));
    form->N4->trigger();
    EXPECT_EQ(form->width(), TFrmUpFrm::kNarrowWidth);
    EXPECT_FALSE(form->Memo->isVisible());

    // MenuCom index i stands for COM(i+1), and only the chosen item stays checked.
    form->MenuCom[2]->trigger();
    EXPECT_EQ(form->Writer().PortName(), "COM3");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form->MenuCom[std::size_t(i)]->isChecked(), i == 2);
}

// The button and the menu item ask for the file through the prompts; what
// is chosen is read, a cancel changes nothing.
TEST_F(FrmUpFrmTest, OpenAsksForARomDataFileAndReadsTheChosenOne) {
    RomFileSpec first;
    first.image = PatternImage(40);
    const auto firstPath = RomFile(first);
    RomFileSpec second;
    second.image = PatternImage(100);
    second.romVersion = "V3.00";
    const auto secondPath = RomFile(second, "second.dat");

    std::vector<FileChoice> asked;
    std::optional<std::filesystem::path> answer = firstPath;
    // Records each dialog request and returns the current answer; nullopt acts as a cancel.
    prompts.openPath = [&](const FileChoice& choice) {
        asked.push_back(choice);
        return answer;
    };
    QTest::mouseClick(form->FileOpenBtn, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].filter, QStringLiteral("ＲＫ－４０ＷｉｎＲＯＭデータ(*.DAT *.dat)"));
    EXPECT_TRUE(asked[0].caption.isEmpty());
    EXPECT_TRUE(asked[0].startFolder.empty());
    EXPECT_EQ(form->AfterVer->text(), QStringLiteral("V2.10"));
    // The gauge maximum is the number of data records, without the end record: 40 bytes give 16 +
    // 16 + 8, which is 3 records.
    EXPECT_EQ(form->Gauge->maximum(), 3);

    // A cancelled dialog leaves the earlier file's version and gauge in place.
    answer = std::nullopt;
    form->FileOpenItem->trigger();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(form->AfterVer->text(), QStringLiteral("V2.10"));
    EXPECT_EQ(form->Gauge->maximum(), 3);

    answer = secondPath;
    form->FileOpenItem->trigger();
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(form->AfterVer->text(), QStringLiteral("V3.00"));
    // 100 bytes give six full records and one of 4, so the maximum is 7.
    EXPECT_EQ(form->Gauge->maximum(), 7);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrmUpFrmTest, GoodWriteShowsVersionsFillsTheGaugeAndReportsTheEnd) {
    RomFileSpec contents;
    contents.image = PatternImage(100); // 7 records and the end record
    ASSERT_TRUE(form->OpenRomFile(RomFile(contents)));
    EXPECT_EQ(form->AfterVer->text(), QStringLiteral("V2.10"));
    EXPECT_EQ(form->StVer2->text(), QStringLiteral("1.20"));
    EXPECT_EQ(form->Gauge->maximum(), 7);

    loader.SetVersions("V1.50", "1.30");
    QTest::mouseClick(form->GetVerBtn, Qt::LeftButton);
    EXPECT_EQ(form->NowVer->text(), QStringLiteral("V1.50"));
    EXPECT_EQ(form->StVer1->text(), QStringLiteral("1.30"));
    EXPECT_EQ(TextColour(form->StVer1), QColor(0, 128, 0));
    EXPECT_TRUE(messages.empty());

    QTest::mouseClick(form->WriteBtn, Qt::LeftButton);
    // Exactly one message is shown, and it is the write-done text.
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::WriteDone)}));
    EXPECT_EQ(form->Gauge->value(), form->Gauge->maximum());
    // The gauge moves one step per data record; the end record does not move it.
    EXPECT_EQ(gaugeSeen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << "0 was its value already";
    EXPECT_EQ(loader.Image(), contents.image);
    EXPECT_TRUE(form->WriteBtn->isEnabled());
}

// The name becomes the test's name through the generator given to INSTANTIATE_TEST_SUITE_P.
struct WindowFailure {
    const char* name;
    Step step;
    Answer answer;
    int gauge; // where the gauge stops
};

class FrmUpFrmFailureTest : public FrmUpFrmTest, public ::testing::WithParamInterface<WindowFailure> {};

TEST_P(FrmUpFrmFailureTest, FailedWriteStopsTheGaugeAndReportsTheFailure) {
    const WindowFailure& c = GetParam();
    RomFileSpec contents;
    contents.image = PatternImage(100);
    ASSERT_TRUE(form->OpenRomFile(RomFile(contents)));
    // Calls the handlers directly instead of clicking.
    form->GetVerBtnClick();
    ASSERT_TRUE(form->Writer().VersionChecked());
    loader.SetAnswer(c.step, c.answer);
    form->Writer().Dialogue().PollInterval = 10ms; // runs into the time-out quickly
    form->WriteBtnClick();
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::WriteFailed)}));
    EXPECT_EQ(form->Gauge->value(), c.gauge);
    // After any of these failures, the emulator must not report a programmed image.
    EXPECT_FALSE(loader.Programmed());
}

// A refused Clear stops the gauge at 0, an unanswered end record at 6, and a garbled Program reply
// at 7, with the 100-byte image's 7 records.
INSTANTIATE_TEST_SUITE_P(
    Steps, FrmUpFrmFailureTest,
    ::testing::Values(WindowFailure{"ClearRefused", Step::Clear, Answer::Refuse, 0},
                      WindowFailure{"EndRecordUnanswered", Step::EndRecord, Answer::Silent, 6},
                      WindowFailure{"ProgramGarbage", Step::Program, Answer::Garbage, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused version request shows the failure message and leaves NowVer at its unknown text.
TEST_F(FrmUpFrmTest, FailedCheckKeepsTheVersionUnknown) {
    loader.SetAnswer(Step::Version, Answer::Refuse);
    form->Writer().Dialogue().PollInterval = 10ms;
    form->GetVerBtnClick();
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::VersionCheckFailed)}));
    EXPECT_EQ(form->NowVer->text(), QStringLiteral("不明"));
}

// The file asks for startup program 1.2 while the loader reports 1.10, so the write is refused
// before it starts.
TEST_F(FrmUpFrmTest, TooOldAStartupProgramTurnsItsVersionRed) {
    loader.SetVersions("V2.00", "1.10");
    RomFileSpec contents;
    contents.image = PatternImage(20);
    contents.startupVersion = "1.2";
    ASSERT_TRUE(form->OpenRomFile(RomFile(contents)));
    form->GetVerBtnClick();
    form->WriteBtnClick();
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::UpdateStartup)}));
    EXPECT_EQ(TextColour(form->StVer1), QColor(255, 0, 0));
    // No Clear command reaches the emulator, so nothing on the loader is changed.
    EXPECT_EQ(loader.CommandCount(Step::Clear), 0u);
}

TEST_F(FrmUpFrmTest, WhileWritingTheWindowRefusesToCloseOrLoadAnotherFile) {
    RomFileSpec contents;
    contents.image = PatternImage(100);
    ASSERT_TRUE(form->OpenRomFile(RomFile(contents)));
    RomFileSpec other;
    other.image = PatternImage(30);
    other.romVersion = "V9.99";
    const auto otherPath = RomFile(other, "other.DAT");
    form->GetVerBtnClick();

    // Each flag starts at the opposite of the expected result, so a handler that never runs fails
    // the test.
    bool tried = false, closed = true, loaded = true, buttonsOff = false, portsOff = false;
    int asked = 0;
    prompts.openPath = [&](const FileChoice&) -> std::optional<std::filesystem::path> {
        ++asked;
        return otherPath;
    };
    // Runs once, when the gauge reaches 2 in the middle of the write, and tries each way of
    // interrupting it.
    QObject::connect(form->Gauge, &QProgressBar::valueChanged, [&](int v) {
        if (v != 2 || tried) return;
        tried = true;
        // close() returns false when the window refuses to close.
        closed = form->close();
        loaded = form->OpenRomFile(otherPath);
        // The handler refuses as well, whatever calls it.
        form->FileOpenBtnClick();
        buttonsOff = !form->WriteBtn->isEnabled() && !form->FileOpenBtn->isEnabled() &&
                     !form->GetVerBtn->isEnabled() && !form->FileOpenItem->isEnabled() &&
                     !form->Exit1->isEnabled();
        portsOff = !form->MenuCom[0]->isEnabled();
    });
    form->WriteBtnClick();
    ASSERT_TRUE(tried);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(loaded);
    // The handler must refuse without even opening the file dialog.
    EXPECT_EQ(asked, 0) << "no file dialog over a write";
    EXPECT_TRUE(buttonsOff);
    EXPECT_TRUE(portsOff);
    EXPECT_EQ(form->AfterVer->text(), QStringLiteral("V2.10"));
    EXPECT_EQ(loader.Image(), contents.image);
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{FlashMessageText(FlashMessage::WriteDone)}));
    EXPECT_TRUE(form->WriteBtn->isEnabled());
    // The same close that was refused during the write succeeds once the write has ended.
    EXPECT_TRUE(form->close()) << "closes once the write has ended";
}

TEST_F(FrmUpFrmTest, FileErrorKeepsWhatTheWindowShows) {
    RomFileSpec contents;
    contents.image = PatternImage(40);
    ASSERT_TRUE(form->OpenRomFile(RomFile(contents)));
    // Dropping the last byte makes the file one byte short, which the check reports as BadSize.
    std::string shortFile = RomFileBytes(contents);
    shortFile.pop_back();
    WriteAll(dir / "short.DAT", shortFile);
    EXPECT_FALSE(form->OpenRomFile(dir / "short.DAT"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("ファイルサイズ異常です"));
    EXPECT_EQ(messages[0].caption, QStringLiteral("ファイルエラー"));
    // The failed open keeps the earlier file's version and gauge maximum.
    EXPECT_EQ(form->AfterVer->text(), QStringLiteral("V2.10"));
    EXPECT_EQ(form->Gauge->maximum(), 3);
}

TEST_F(FrmUpFrmTest, TheAboutItemShowsTheAboutBoxOverTheWindow) {
    int shown = 0;
    // Intercepts the modal about box, checking that it belongs to the window and shows the product
    // name.
    prompts.AnswerDialog<flash::TAboutBox>([&](flash::TAboutBox& box) {
        ++shown;
        EXPECT_EQ(box.parentWidget(), form.get());
        EXPECT_EQ(box.ProductName->text(), QStringLiteral("ファームウェア書込みソフト"));
        return true;
    });
    form->About1->trigger();
    EXPECT_EQ(shown, 1);
}

TEST(FlashAboutBox, ShowsTheProgramAndItsVersionAndClosesWithOk) {
    flash::TAboutBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(box.ProductName->text(), QStringLiteral("ファームウェア書込みソフト"));
    EXPECT_EQ(box.Version->text(), QStringLiteral("バージョン"));
    EXPECT_EQ(box.VersionNo->text(), QStringLiteral("2.0"));
    EXPECT_EQ(box.OKButton->text(), QStringLiteral("Ｏ　Ｋ"));
    box.show();
    // Clicking OK must accept the dialog and hide it.
    QTest::mouseClick(box.OKButton, Qt::LeftButton);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace rk::test
