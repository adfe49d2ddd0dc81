// The maintenance dialog against the printer emulator through a real
// serial port: the sensor fields, a job that refuses the request, a
// printer that does not answer, no printer at all, the other page in
// front, the port list with and without free serial devices, and the
// settings' port named beside each device.
#include "printer/widgets/adjustdialog.h"

#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "platform/serialports.h"
#include "printer/fakesound.h"
#include "printer/widgets/printform.h"
#include "support/controlnames.h"
#include "support/fakeprompts.h"
#include "support/printeremulator.h"
#include "support/pty.h"
#include "support/pump.h"
#include "support/tempdir.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace rk::test {
namespace {

class AdjustDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emu.ok()) << emu.error();
        SetProgramDirForTesting(dir.path().toStdString());
        settings.Buzzer = settings.EndBuzzer = false;
        prompts.message = [this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return IDOK;
        };
        form = std::make_unique<TPrintForm>(settings, nullptr, sound);
        form->PrinterThread().Link.PollInterval = std::chrono::milliseconds(10);
        ASSERT_EQ(form->OpenPrinterPort(1, 1), 0); // COM2
        form->ResumePrinterThread();
    }
    void TearDown() override {
        form.reset();
        SetProgramDirForTesting({});
    }

    std::unique_ptr<TAdjustDialog> Dialog(bool sensorPage = true) {
        auto d = std::make_unique<TAdjustDialog>([this](SensorBytes& s) { return form->GetSensorBytes(s); });
        d->ListPorts = [] { return std::vector<std::filesystem::path>{}; };
        d->Page->setCurrentWidget(sensorPage ? d->SensorPage : d->WinStatePage);
        return d;
    }

    std::size_t SensorRequests() { return emu.CommandCount('S'); }

    PrinterEmulator emu;
    ScopedComPort com{2, emu.SlavePath()};
    QTemporaryDir dir;
    Settings settings;
    FakeSound sound;
    FakePrompts prompts;
    std::vector<MessageBoxRequest> boxes;
    std::unique_ptr<TPrintForm> form;
};

TEST_F(AdjustDialogTest, EveryControlIsFoundByItsName) {
    auto d = Dialog();
    const TAdjustDialog& f = *d;
    ExpectControlNames(f, {{"Page", f.Page},
                           {"SensorPage", f.SensorPage},
                           {"MahineImg", f.MahineImg},
                           {"SHead", f.Sensors[0]},
                           {"SRibbon", f.Sensors[1]},
                           {"SWork", f.Sensors[2]},
                           {"SSensor", f.Sensors[3]},
                           {"SMPitch", f.Sensors[4]},
                           {"SWinder", f.Sensors[5]},
                           {"SWorkOut", f.Sensors[6]},
                           {"SBtn1", f.Sensors[7]},
                           {"SBtn2", f.Sensors[8]},
                           {"SBtn3", f.Sensors[9]},
                           {"SBtn4", f.Sensors[10]},
                           {"CBtn2", f.CBtn2},
                           {"WinStatePage", f.WinStatePage},
                           {"PortList", f.PortList},
                           {"LblCPUType", f.LblCPUType},
                           {"PgsLoad", f.PgsLoad},
                           {"PgsPhysical", f.PgsPhysical},
                           {"LblPhysical", f.LblPhysical},
                           {"PgsVirtual", f.PgsVirtual},
                           {"LblVirtual", f.LblVirtual},
                           {"PgsPageFile", f.PgsPageFile},
                           {"LblPageFile", f.LblPageFile},
                           {"LblOSType", f.LblOSType},
                           {"LblScreen", f.LblScreen},
                           {"Button1", f.Button1},
                           {"Timer", f.Timer}});
    EXPECT_EQ(f.windowTitle(), QStringLiteral("プリンタのメンテナンス"));
    EXPECT_EQ(f.Timer->interval(), 300);
    for (QLineEdit* e : f.Sensors)
        EXPECT_EQ(e->text(), QStringLiteral("Off"));
}

TEST_F(AdjustDialogTest, SensorFieldsShowThePrintersAnswer) {
    emu.SetSensors(0x41, 0x05);
    auto d = Dialog();
    d->show();
    ASSERT_TRUE(
        PumpUntil([&] { return d->Sensors[0]->text() == QStringLiteral("On"); }, std::chrono::seconds(5)));
    const char* expected[] = {"On", "Off", "Off", "Off", "Off", "Off", "On", "On", "Off", "On", "Off"};
    for (int i = 0; i < kSensorFields; ++i)
        EXPECT_EQ(d->Sensors[std::size_t(i)]->text(), QLatin1String(expected[i])) << i;
    for (int i : {3, 5, 6})
        EXPECT_TRUE(d->Sensors[std::size_t(i)]->isVisible()) << i;
    // The fields follow the printer from tick to tick.
    emu.SetSensors(0x02, 0x08);
    ASSERT_TRUE(
        PumpUntil([&] { return d->Sensors[1]->text() == QStringLiteral("On"); }, std::chrono::seconds(5)));
    EXPECT_EQ(d->Sensors[0]->text(), QStringLiteral("Off"));
    EXPECT_EQ(d->Sensors[10]->text(), QStringLiteral("On"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AdjustDialogTest, RequestDuringAJobFailsOnceAndNothingGoesOnTheLine) {
    form->PrinterThread().Link.JobActive = true;
    auto d = Dialog();
    d->show();
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, std::chrono::seconds(5)));
    PumpFor(std::chrono::milliseconds(800));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("センサー状態の取得に失敗しました"));
    EXPECT_EQ(SensorRequests(), 0u);
    EXPECT_TRUE(d->RefreshEnded());
    EXPECT_FALSE(d->Timer->isActive());
    form->PrinterThread().Link.JobActive = false;
}

// The printer stays silent: one request, one message, and the window
// works on while the request waits.
TEST_F(AdjustDialogTest, UnansweredRequestKeepsTheWindowAliveAndReportsOnce) {
    emu.SilenceLetter('S');
    auto d = Dialog();
    // Beats of another timer that come while the request is on the line
    // and unanswered.
    int beatsWhileWaiting = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        if (SensorRequests() == 1 && boxes.empty()) ++beatsWhileWaiting;
    });
    beat.start(20);
    d->show();
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, std::chrono::seconds(5)));
    EXPECT_GT(beatsWhileWaiting, 5) << "events ran while the request waited";
    EXPECT_EQ(boxes[0].owner, d.get()) << "over the dialog, not the main window";
    PumpFor(std::chrono::milliseconds(900));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(SensorRequests(), 1u);
}

// The operator closes the dialog while the printer leaves a request
// unanswered: once the request gives up, there is no dialog to report to,
// so no box comes (over the main window), and nothing more is asked.
TEST_F(AdjustDialogTest, UnansweredRequestOfAClosedDialogIsDropped) {
    emu.SilenceLetter('S');
    auto d = Dialog();
    bool closedWhileWaiting = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (SensorRequests() == 1 && d->isVisible()) {
            closedWhileWaiting = !d->RefreshEnded();
            d->CBtn2->click();
        }
    });
    closer.start(20);
    d->show();
    ASSERT_TRUE(PumpUntil([&] { return d->RefreshEnded(); }, std::chrono::seconds(5)));
    closer.stop();
    EXPECT_TRUE(closedWhileWaiting);
    EXPECT_FALSE(d->isVisible());
    PumpFor(std::chrono::milliseconds(700));
    EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    EXPECT_EQ(SensorRequests(), 1u);
    EXPECT_FALSE(d->Timer->isActive());
}

TEST_F(AdjustDialogTest, NoPrinterReportsOnce) {
    TAdjustDialog d(nullptr);
    d.ListPorts = [] { return std::vector<std::filesystem::path>{}; };
    d.show();
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, std::chrono::seconds(5)));
    PumpFor(std::chrono::milliseconds(700));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(AdjustDialogTest, OtherPageInFrontAsksNothing) {
    auto d = Dialog(false);
    d->show();
    PumpFor(std::chrono::milliseconds(800));
    EXPECT_EQ(SensorRequests(), 0u);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(d->Timer->isActive()) << "paused, not stopped";
    d->Page->setCurrentWidget(d->SensorPage);
    EXPECT_TRUE(PumpUntil([&] { return SensorRequests() >= 1; }, std::chrono::seconds(5)));
}

TEST_F(AdjustDialogTest, PcStatePageShowsMemoryProcessorSystemAndScreen) {
    TempDir t;
    {
        std::ofstream out(t.path() / "meminfo");
        out << "MemTotal: 4000 kB\nMemAvailable: 1000 kB\nSwapTotal: 2000 kB\nSwapFree: 2000 kB\n"
               "CommitLimit: 4000 kB\nCommitted_AS: 1000 kB\n";
    }
    auto d = Dialog(false);
    d->MeminfoPath = t.path() / "meminfo";
    d->show();
    EXPECT_EQ(d->PgsLoad->value(), 25);
    EXPECT_EQ(d->PgsPhysical->value(), 25);
    EXPECT_EQ(d->LblPhysical->text(), QStringLiteral("1000KBytes"));
    EXPECT_EQ(d->PgsPageFile->value(), 100);
    EXPECT_EQ(d->LblPageFile->text(), QStringLiteral("2000KBytes"));
    EXPECT_EQ(d->PgsVirtual->value(), 75);
    EXPECT_EQ(d->LblVirtual->text(), QStringLiteral("3000KBytes"));
    EXPECT_EQ(d->LblCPUType->text(), ProcessorTypeText());
    EXPECT_NE(d->LblOSType->text(), QString());
    EXPECT_TRUE(d->LblScreen->text().contains(QStringLiteral(" x "))) << d->LblScreen->text().toStdString();
    EXPECT_NE(d->LblScreen->text(), QStringLiteral("? x ?"));
}

// Serial devices in a device folder: a free one is listed, the one the
// printer link holds is not, nor one that cannot be opened; an empty
// folder lists nothing.
TEST_F(AdjustDialogTest, PortListHoldsTheFreePortsOnly) {
    PtyPair free;
    ASSERT_TRUE(free.ok());
    TempDir dev, sys;
    std::filesystem::create_symlink(free.slavePath(), dev.path() / "ttyUSB0");
    std::filesystem::create_symlink(emu.SlavePath(), dev.path() / "ttyUSB1"); // held by the monitor
    std::filesystem::create_symlink("/nonexistent/tty", dev.path() / "ttyACM0");
    auto d = Dialog(false);
    d->ListPorts = [&] { return rk::ListSerialPorts(dev.path(), sys.path()); };
    d->show();
    ASSERT_EQ(d->PortList->count(), 1);
    EXPECT_EQ(d->PortList->item(0)->text().toStdString(), (dev.path() / "ttyUSB0").string());

    TempDir empty;
    auto e = Dialog(false);
    e->ListPorts = [&] { return rk::ListSerialPorts(empty.path(), sys.path()); };
    e->show();
    EXPECT_EQ(e->PortList->count(), 0);
}

// Each listed device carries the settings' ports that reach it: COM2 is the
// emulator's port through RK40_COM2, COM3 a link to a device, COM1 and COM4
// the same ttyS device (COM1's default, COM4 named outright). ttyS1 is not
// COM2 while RK40_COM2 names another device, ttyS4 would be COM5, which the
// settings do not offer, and ttyUSB0 no port names: those show the path only.
TEST_F(AdjustDialogTest, PortListNamesTheSettingsPortsOfEachDevice) {
    TempDir dev;
    std::ofstream(dev.path() / "ttyUSB0").put('\0');
    std::ofstream(dev.path() / "ttyACM0").put('\0');
    std::filesystem::create_symlink(dev.path() / "ttyACM0", dev.path() / "printer");
    ScopedComPort com1{1, ""};
    ScopedComPort com3{3, (dev.path() / "printer").string()};
    ScopedComPort com4{4, "/dev/ttyS0"};
    auto d = Dialog(false);
    d->ListPorts = [&] {
        return std::vector<std::filesystem::path>{"/dev/ttyS0",           "/dev/ttyS1",
                                                  "/dev/ttyS4",           emu.SlavePath(),
                                                  dev.path() / "ttyUSB0", dev.path() / "ttyACM0"};
    };
    d->ProbePort = [](const std::filesystem::path&) { return true; };
    d->show();
    const std::string expected[] = {"COM1, COM4: /dev/ttyS0",
                                    "/dev/ttyS1",
                                    "/dev/ttyS4",
                                    "COM2: " + emu.SlavePath(),
                                    (dev.path() / "ttyUSB0").string(),
                                    "COM3: " + (dev.path() / "ttyACM0").string()};
    ASSERT_EQ(d->PortList->count(), int(std::size(expected)));
    for (int i = 0; i < d->PortList->count(); ++i)
        EXPECT_EQ(d->PortList->item(i)->text().toStdString(), expected[i]) << i;
}

// A serial adapter as the settings reach it, through a link under a folder
// of its own: the list names its port beside the device's own name, and a
// port mapped onto a device the search does not find by name is listed
// under the mapping's name.
TEST_F(AdjustDialogTest, PortListNamesPortsReachedThroughLinksAndListsEveryMappedDevice) {
    PtyPair adapter;
    PtyPair elsewhere;
    ASSERT_TRUE(adapter.ok() && elsewhere.ok());
    TempDir dev;
    std::filesystem::create_directories(dev.path() / "serial" / "by-id");
    const std::filesystem::path link = dev.path() / "serial" / "by-id" / "usb-adapter-if00-port0";
    std::filesystem::create_symlink(adapter.slavePath(), link);
    ScopedComPort com1{1, "/nonexistent/tty"};
    ScopedComPort com3{3, link.string()};
    ScopedComPort com4{4, elsewhere.slavePath()};
    auto d = Dialog(false);
    d->ListPorts = [&] { return std::vector<std::filesystem::path>{adapter.slavePath()}; };
    d->show();
    const std::string expected[] = {"COM3: " + adapter.slavePath(), "COM4: " + elsewhere.slavePath()};
    ASSERT_EQ(d->PortList->count(), int(std::size(expected)));
    for (int i = 0; i < d->PortList->count(); ++i)
        EXPECT_EQ(d->PortList->item(i)->text().toStdString(), expected[i]) << i;
}

} // namespace
} // namespace rk::test
