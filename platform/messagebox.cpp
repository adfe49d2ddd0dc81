/*
 * Picks the answer Enter gives a box from its buttons, and sends every message box to the
 * installed prompts.
 */
#include "messagebox.h"

#include "platform/prompts.h"

namespace rk {

int MessageBoxRequest::DefaultAnswer() const {
    const bool second = (flags & MB_DEFBUTTON2) != 0;
    switch (Buttons()) {
    case MB_OKCANCEL:
        return second ? IDCANCEL : IDOK;
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return second ? IDNO : IDYES;
    // MB_OK and any other button code answer OK.
    default:
        return IDOK;
    }
}

int MessageBox(const QString& text, const QString& caption, unsigned flags, QObject* owner) {
    return CurrentPrompts().Message(MessageBoxRequest{text, caption, flags, owner});
}

} // namespace rk
