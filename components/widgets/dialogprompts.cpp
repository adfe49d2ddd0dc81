/*
 * Prompts of a program with a screen, built on Qt dialogs. Messages turn the request's icon and
 * button flags into a QMessageBox and turn the pressed button back into the request's answer code.
 * File choices and the program's own dialogs run modally over the active window. InFront is a
 * scoped guard: it lends the stay-on-top flag to a window about to open while another visible
 * top-level window holds it, and takes the flag back when it leaves scope. On the offscreen
 * platform, Message falls back to the base prompts.
 */
#include "components/widgets/dialogprompts.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>

namespace rk {

namespace {

// While `window` is up it stays on top as well, when it would otherwise open
// behind: gives the flag back afterwards.
class InFront {
public:
    explicit InFront(QWidget& window) : window_(&window) {
        // Raised only if the window is not yet shown, not already on top, and some other visible
        // top-level window stays on top. raised_ records whether the destructor must undo this.
        raised_ = !window.testAttribute(Qt::WA_WState_Visible) &&
                  !(window.windowFlags() & Qt::WindowStaysOnTopHint) && AnotherWindowStaysOnTop(window);
        if (raised_) window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    ~InFront() {
        // A dialog that deletes itself on closing is gone already.
        if (raised_ && window_) window_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    }
    InFront(const InFront&) = delete;
    InFront& operator=(const InFront&) = delete;

private:
    static bool AnotherWindowStaysOnTop(const QWidget& window) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [&](const QWidget* w) {
            return w != &window && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint);
        });
    }

    // A QPointer, so the destructor sees null once the window has been deleted.
    QPointer<QWidget> window_;
    bool raised_ = false;
};

} // namespace

QWidget* MessageBoxParent(const MessageBoxRequest& request) {
    // Over the active window a box would bring that window forward with it,
    // above the window the message is about.
    if (auto* owner = qobject_cast<QWidget*>(request.owner)) return owner->window();
    return QApplication::activeWindow();
}

int DialogPrompts::ShowMessage(const MessageBoxRequest& request) {
    QMessageBox box(MessageBoxParent(request));
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    // Flags with no recognised icon value leave the box without an icon.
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
    // Any unrecognised button set falls back to a single OK.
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
    // A default answer that matches none of the buttons leaves the box's own default in place.
    for (const auto& b : buttons)
        if (b.answer == defaultAnswer) box.setDefaultButton(b.button);
    // A box asked while the splash is up (the port's error at start-up)
    // would open behind it, out of the operator's reach.
    InFront inFront(box);
    // exec returns the standard button pressed, which the loop below maps back to its answer.
    const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& b : buttons)
        if (b.button == chosen) return b.answer;
    // The close box: Cancel where there is one, else the default.
    return request.Buttons() == MB_YESNOCANCEL || request.Buttons() == MB_OKCANCEL ? IDCANCEL : defaultAnswer;
}

int DialogPrompts::Message(const MessageBoxRequest& request) {
    // Without a screen the base prompts answer, so no box blocks the run.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return Prompts::Message(request);
    return ShowMessage(request);
}

std::optional<std::filesystem::path> DialogPrompts::OpenPath(const FileChoice& choice) {
    const QString chosen =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), choice.caption,
                                     QString::fromStdString(choice.startFolder.string()), choice.filter);
    // An empty name means the operator cancelled, reported as no path.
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
    // Custom dialogs take the same stay-on-top guard as message boxes. The result is true only for
    // Accepted.
    InFront inFront(dialog);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace rk
