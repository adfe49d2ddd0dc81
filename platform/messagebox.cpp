#include "messagebox.h"

#include <cstdio>
#include <mutex>

namespace rk {

namespace {
std::mutex g_mutex;
MessageBoxHandler g_handler;
} // namespace

int MessageBoxRequest::DefaultAnswer() const {
    const bool second = (flags & MB_DEFBUTTON2) != 0;
    switch (Buttons()) {
    case MB_OKCANCEL:
        return second ? IDCANCEL : IDOK;
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return second ? IDNO : IDYES;
    default:
        return IDOK;
    }
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(g_mutex);
    std::swap(g_handler, handler);
    return handler;
}

int MessageBox(const QString& text, const QString& caption, unsigned flags) {
    MessageBoxRequest request{text, caption, flags};
    MessageBoxHandler handler;
    {
        std::lock_guard lock(g_mutex);
        handler = g_handler;
    }
    if (handler) return handler(request);
    std::fprintf(stderr, "[%s] %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    return request.DefaultAnswer();
}

} // namespace rk
