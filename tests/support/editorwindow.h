#pragma once
// The main window as the operator starts on it: shown, active, with the
// editor of a new data set in front.
#include "app/mainwindow.h"
#include "app/newdata/neweditform.h"
#include "support/fakeprompts.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>

namespace rk::test {

// Answers the new-data wizard with its OK button as it opens, so that New
// makes the document of the settings' defaults. For a fake's dialog hook:
// prompts.AnswerDialog<TNewEditForm>(AcceptWizard).
inline bool AcceptWizard(TNewEditForm& wizard) {
    wizard.OKBtnClick();
    return wizard.result() == QDialog::Accepted;
}

// The window's wizard is answered through `prompts`; the test's own answer
// to dialogs is back in place when the window is returned.
inline std::unique_ptr<TMainForm> MainWindowWithNewEditor(FakePrompts& prompts,
                                                          const std::filesystem::path& settingsFile) {
    auto window = std::make_unique<TMainForm>(settingsFile);
    window->resize(1200, 800);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto theirs = std::exchange(prompts.dialog, nullptr);
    prompts.AnswerDialog<TNewEditForm>(AcceptWizard);
    window->ActionNewExecute();
    prompts.dialog = std::move(theirs);
    EXPECT_NE(window->ActiveEditor(), nullptr);
    window->OnIdle();
    return window;
}

} // namespace rk::test
