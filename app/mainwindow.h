#pragma once
// The main window of RK40Win. It owns the settings: they are read while the
// window is built and written once when it closes.
#include "document/settings.h"

#include <QMainWindow>

#include <filesystem>

namespace rk {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(std::filesystem::path settingsFile = SettingsFilePath(), QWidget* parent = nullptr);

    Settings& AppSettings() { return settings_; }
    const Settings& AppSettings() const { return settings_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Brings WindowState and the normal bounds up to date and writes every
    // key; a failure to write does not keep the program from closing.
    void StoreSettings();

    std::filesystem::path settingsFile_;
    Settings settings_;
    bool stored_ = false;
};

} // namespace rk
