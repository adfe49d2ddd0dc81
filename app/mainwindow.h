#pragma once
// The main window of RK40Win. It owns the glyph sets and the settings: both
// are loaded while the window is built, the settings written once when it
// closes.
#include "document/glyphsetlist.h"
#include "document/settings.h"

#include <QMainWindow>

#include <filesystem>

namespace rk {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(std::filesystem::path settingsFile = SettingsFilePath(), QWidget* parent = nullptr);

    // The six glyph sets every pole points to, from the glyph library beside
    // the program or from the program's own sheets.
    const GlyphsetList& Glyphsets() const { return glyphsets_; }

    Settings& AppSettings() { return settings_; }
    const Settings& AppSettings() const { return settings_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Brings WindowState and the normal bounds up to date and writes every
    // key; a failure to write does not keep the program from closing.
    void StoreSettings();

    GlyphsetList glyphsets_;
    std::filesystem::path settingsFile_;
    Settings settings_;
    bool stored_ = false;
};

} // namespace rk
