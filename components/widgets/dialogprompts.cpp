#include "components/widgets/dialogprompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace rk {

namespace {

int ShowDialog(const MessageBoxRequest& request) {
    QMessageBox box(MessageBoxParent(request));
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.flags & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Button {
        QMessageBox::StandardButton button;
        int answer;
    };
    std::vector<Button> buttons;
    switch (request.Buttons()) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    for (const auto& b : buttons)
        box.addButton(b.button);
    const int defaultAnswer = request.DefaultAnswer();
    for (const auto& b : buttons)
        if (b.answer == defaultAnswer) box.setDefaultButton(b.button);
    const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& b : buttons)
        if (b.button == chosen) return b.answer;
    // The close box: Cancel where there is one, else the default.
    return request.Buttons() == MB_YESNOCANCEL || request.Buttons() == MB_OKCANCEL ? IDCANCEL : defaultAnswer;
}

} // namespace

QWidget* MessageBoxParent(const MessageBoxRequest& request) {
    // Over the active window a box would bring that window forward with it,
    // above the window the message is about.
    if (auto* owner = qobject_cast<QWidget*>(request.owner)) return owner->window();
    return QApplication::activeWindow();
}

int DialogPrompts::Message(const MessageBoxRequest& request) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return Prompts::Message(request);
    return ShowDialog(request);
}

std::optional<std::filesystem::path> DialogPrompts::OpenPath(const FileChoice& choice) {
    const QString chosen =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), choice.caption,
                                     QString::fromStdString(choice.startFolder.string()), choice.filter);
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

std::optional<std::filesystem::path> DialogPrompts::SavePath(const FileChoice& choice) {
    const QString chosen =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), choice.caption,
                                     QString::fromStdString(choice.startFolder.string()), choice.filter, nullptr,
                                     choice.confirmOverwrite ? QFileDialog::Options{}
                                                             : QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

bool DialogPrompts::RunDialog(QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

} // namespace rk
