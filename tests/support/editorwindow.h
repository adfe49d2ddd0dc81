#pragma once
// The main window as the operator starts on it: shown, active, with the
// editor of a new data set in front.
#include "app/mainwindow.h"
#include "app/newdata/neweditform.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace rk::test {

// Answers the new-data wizard with its OK button as it opens, so that New
// makes the document of the settings' defaults.
inline int AcceptWizard(TNewEditForm& wizard) {
    wizard.OKBtnClick();
    return wizard.result();
}

inline std::unique_ptr<TMainForm> MainWindowWithNewEditor(const std::filesystem::path& settingsFile) {
    auto window = std::make_unique<TMainForm>(settingsFile);
    window->RunNewWizard = AcceptWizard;
    window->resize(1200, 800);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->ActionNewExecute();
    EXPECT_NE(window->ActiveEditor(), nullptr);
    window->OnIdle();
    return window;
}

} // namespace rk::test
