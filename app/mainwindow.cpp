#include "mainwindow.h"

#include <QCloseEvent>

namespace rk {

MainWindow::MainWindow(std::filesystem::path settingsFile, QWidget* parent)
    : QMainWindow(parent), settingsFile_(std::move(settingsFile)) {
    setWindowTitle(QStringLiteral("ソルヴァ"));
    glyphsets_.Load();

    // Keys that are missing keep the window's own bounds.
    const QRect g = geometry();
    settings_.NormalBounds = {g.x(), g.y(), g.width(), g.height()};
    LoadSettings(settingsFile_, settings_);

    const auto& b = settings_.NormalBounds;
    setGeometry(b.Left, b.Top, b.Width, b.Height);
    if (settings_.WindowState == 2) setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    StoreSettings();
    QMainWindow::closeEvent(event);
}

void MainWindow::StoreSettings() {
    if (stored_) return;
    stored_ = true;
    settings_.WindowState = isMaximized() ? 2 : 0;
    // Qt keeps the normal geometry while the window is maximized.
    QRect g = normalGeometry();
    if (!g.isValid()) g = geometry();
    settings_.NormalBounds = {g.x(), g.y(), g.width(), g.height()};
    try {
        SaveSettings(settingsFile_, settings_);
    } catch (...) {
        // Closing must not fail because the settings could not be written.
    }
}

} // namespace rk
