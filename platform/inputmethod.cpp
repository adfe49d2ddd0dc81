/*
 * Reads and sets whether the input method is open through the installed handler, falling back to
 * Qt for each function the handler leaves empty.
 */
#include "platform/inputmethod.h"

#include <QGuiApplication>
#include <QInputMethod>

#include <utility>

namespace rk {

namespace {

InputMethodHandler& Installed() {
    static InputMethodHandler handler;
    return handler;
}

} // namespace

InputMethodHandler SetInputMethodHandler(InputMethodHandler handler) {
    return std::exchange(Installed(), std::move(handler));
}

bool InputMethodOpen() {
    if (Installed().IsOpen) return Installed().IsOpen();
    // Without a QGuiApplication nothing is asked and the answer is closed.
    return qGuiApp && QGuiApplication::inputMethod()->isVisible();
}

void SetInputMethodOpen(bool open) {
    if (Installed().SetOpen) return Installed().SetOpen(open);
    if (!qGuiApp) return;
    QInputMethod* im = QGuiApplication::inputMethod();
    if (open)
        im->show();
    else
        im->hide();
}

} // namespace rk
