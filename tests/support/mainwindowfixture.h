#pragma once
// The running program's main window with its real print monitor, the printer
// emulator on a serial port, and a program folder of its own: what the main
// window's command tests and the print-road tests share. Every message box
// is noted in `boxes` and answered OK; TearDown closes the window.
#include "app/mainwindow.h"
#include "app/printmonitorwiring.h"
#include "document/settings.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "support/fakeprompts.h"
#include "support/printeremulator.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace rk::test {

class MainWindowOnPrinterTest : public ::testing::Test {
protected:
    // The emulator is on port "COMn", n = `comPort`.
    explicit MainWindowOnPrinterTest(int comPort) : com{comPort, emu.SlavePath()} {}

    void SetUp() override {
        ASSERT_TRUE(emu.ok()) << emu.error();
        SetProgramDirForTesting(dir.path());
        prompts.message = [this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return IDOK;
        };
    }
    void TearDown() override {
        window.reset();
        prompts.message = nullptr;
        SetProgramDirForTesting({});
    }

    // The window as the program makes it: with its print monitor.
    static std::unique_ptr<TMainForm> MakeWindow(std::filesystem::path settingsFile) {
        MainFormParts parts;
        parts.MakePrintMonitor = &MakePrintForm;
        return std::make_unique<TMainForm>(std::move(settingsFile), std::move(parts));
    }

    // The settings file in the program folder: port COM1 at 38400, no
    // buzzers, then what `edit` changes.
    std::filesystem::path SettingsFile(const std::function<void(Settings&)>& edit = {}) {
        Settings s;
        s.Port = 0;
        s.Baudrate = 1;
        s.Buzzer = s.EndBuzzer = false;
        if (edit) edit(s);
        const auto path = dir / "RK40Win.INI";
        SaveSettings(path, s);
        return path;
    }

    FakePrompts prompts;
    TempDir dir;
    PrinterEmulator emu;
    ScopedComPort com;
    std::vector<MessageBoxRequest> boxes;
    std::unique_ptr<TMainForm> window;
};

} // namespace rk::test
