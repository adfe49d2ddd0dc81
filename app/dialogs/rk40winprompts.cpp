/*
 * Runs the jump and search dialogs modally over the active window, giving std::nullopt when the
 * dialog is not accepted and the entered values when it is.
 */
#include "app/dialogs/rk40winprompts.h"

#include "app/editor/jumpdialog.h"
#include "app/editor/searchdialog.h"

#include <QApplication>

namespace rk {

std::optional<int> RK40WinPrompts::JumpNumber(int count, int current) {
    TJumpDialog dialog(QApplication::activeWindow());
    dialog.SetPoleRange(count, current);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.JumpNumber;
}

std::optional<SearchAnswer> RK40WinPrompts::SearchText() {
    TSearchDialog dialog(QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return SearchAnswer{dialog.SearchBytes(), dialog.FromTop()};
}

} // namespace rk
