#include "floatedit.h"

#include "platform/beep.h"
#include "platform/numbers.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace rk {

namespace {

constexpr char16_t kEnter = u'\r';
constexpr char16_t kEsc = 0x1B;
constexpr char16_t kBackspace = 0x08;

bool IsPaste(const QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) return true;
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    return event->key() == Qt::Key_Insert && mods == Qt::ShiftModifier;
}

bool IsCommandChord(const QKeyEvent* event) {
    const auto mods =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier);
}

bool IsPrintable(QChar c) {
    return c.unicode() >= 0x20 && c.unicode() != 0x7F;
}

// The caret or, with a selection, its start.
int CaretOf(const QLineEdit* edit) {
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

} // namespace

TFloatEdit::TFloatEdit(QWidget* parent) : QLineEdit(parent) {
    setText(QStringLiteral("0"));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
}

bool TFloatEdit::InRange(double v) const {
    return (min_ == 0 && max_ == 0) || (min_ <= v && v <= max_);
}

QString TFloatEdit::DisplayText(double v) const {
    return QString::fromStdString(FormatFixed(v, miner_));
}

void TFloatEdit::SetValue(double v) {
    if (!InRange(v)) return;
    value_ = v + 0.0; // no negative zero
    setText(DisplayText(value_));
    update();
}

void TFloatEdit::SetFltMin(double x) {
    if (x == min_) return;
    if (x > max_ && !(min_ == 0 && max_ == 0)) return;
    min_ = x;
    clear();
}

void TFloatEdit::SetFltMax(double x) {
    if (x == max_) return;
    if (!(x >= min_ || (min_ == 0 && max_ == 0))) return;
    max_ = x;
    SetValue(value_);
    update();
}

void TFloatEdit::SetFMajor(int n) {
    if (n == major_ || n <= 0) return;
    major_ = n;
    SetValue(value_);
    update();
}

void TFloatEdit::SetFMiner(int n) {
    if (n == miner_ || n < 0) return;
    miner_ = n;
    clear();
    update();
}

void TFloatEdit::SetShape(int major, int miner, double min, double max) {
    SetFMajor(major);
    SetFMiner(miner);
    // A minimum above the old maximum would be refused: a range wholly above
    // the old one takes its maximum first.
    if (min > max_ && !(min_ == 0 && max_ == 0)) {
        SetFltMax(max);
        SetFltMin(min);
    } else {
        SetFltMin(min);
        SetFltMax(max);
    }
    // The text follows the value the same way whichever setter came last.
    if (InRange(value_))
        SetValue(value_);
    else
        clear();
}

bool TFloatEdit::SetTextToVal(bool force) {
    QString s = text();
    if (s.isEmpty())
        s = DisplayText(value_);
    else
        s += s.contains(u'.') ? QStringLiteral("0") : QStringLiteral(".0"); // "12", "12." and "-" read
    const auto parsed = ParseDouble(s.toStdString());
    bool result = parsed.has_value() && InRange(*parsed);
    const double v = result ? *parsed : value_;
    if (force || result) SetValue(v);
    return result;
}

bool TFloatEdit::AcceptsDigit() const {
    const QString t = text();
    const int caret = CaretOf(this);
    const bool sign = t.startsWith(u'-');
    int d = int(t.indexOf(u'.')) + 1; // 1-based place of the point, 0 without one
    int i = 0;
    int f = 0;
    if (d > 0) {
        i = d - 1;
        f = int(t.size()) - d;
    } else {
        i = int(t.size());
        d = caret + 1; // without a point the caret is always in front of it
    }
    if (sign) --i;
    if (hasSelectedText()) {
        const QString sel = selectedText();
        if (sel.contains(u'.'))
            return i + f - (int(sel.size()) - 1) < major_; // both parts join in front of the digit
        return true;
    }
    if (sign && caret == 0) return false; // in front of the sign the text would be no number
    if (i >= major_ && caret < d) return false;
    if (f >= miner_ && caret >= d) return false;
    return true;
}

bool TFloatEdit::AcceptsMinus() const {
    const QString t = text();
    if (t.isEmpty()) return true;
    if (CaretOf(this) == 0 && !t.startsWith(u'-')) return true;
    // Elsewhere only a selection from the start, which replaces the old sign.
    return hasSelectedText() && selectionStart() == 0;
}

bool TFloatEdit::AcceptsPoint() const {
    if (miner_ == 0) return false;
    const QString t = text();
    const int start = CaretOf(this);
    const int end = hasSelectedText() ? start + int(selectedText().size()) : start;
    const int point = int(t.indexOf(u'.'));
    if (point >= 0 && !(hasSelectedText() && start <= point && point < end)) return false;
    if (start == 0 && end == 0 && t.startsWith(u'-')) return false; // in front of the sign
    // Every digit behind the new point becomes a decimal.
    return int(t.size()) - end <= miner_;
}

bool TFloatEdit::KeyPress(QChar key) {
    const QChar typed = key;
    if (OnKeyPress) OnKeyPress(key);
    if (key.isNull()) return true;

    if (key == QChar(kEnter)) {
        if (SetTextToVal(false)) {
            deselect();
            end(false);
        } else {
            selectAll();
        }
        return false; // then as usual: the box reports Return, the dialog sees the key
    }
    if (key == QChar(kEsc)) {
        SetValue(value_);
        selectAll();
        return true;
    }
    if (!IsPrintable(key)) {
        if (key == typed) return false;
        return true; // a control character the handler made up has nothing to do
    }

    bool accepted = false;
    if (key.isDigit() && key.unicode() < 0x80)
        accepted = AcceptsDigit();
    else if (key == u'-')
        accepted = AcceptsMinus();
    else if (key == u'.')
        accepted = AcceptsPoint();
    if (!accepted) {
        Beep();
        return true;
    }
    if (isReadOnly()) return true; // a read-only box shows its value and takes no typing
    insert(QString(key));
    return true;
}

void TFloatEdit::keyPressEvent(QKeyEvent* event) {
    if (IsPaste(event)) {
        event->accept();
        return;
    }
    bool consumed = true;
    const QString text = event->text();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        consumed = KeyPress(QChar(kEnter));
        break;
    case Qt::Key_Escape:
        consumed = KeyPress(QChar(kEsc));
        break;
    case Qt::Key_Backspace:
        consumed = KeyPress(QChar(kBackspace));
        break;
    default:
        if (IsCommandChord(event)) {
            // Ctrl+letter is the control character of that letter; the edit's
            // own commands (select all, copy, undo) then follow as usual.
            if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
                consumed = KeyPress(QChar(char16_t(event->key() - Qt::Key_A + 1)));
            else
                consumed = false;
        } else if (!text.isEmpty() && IsPrintable(text.front())) {
            // Every typed character goes through the filter, one at a time.
            if (text.size() == 1) {
                consumed = KeyPress(text.front());
            } else {
                for (QChar c : text)
                    KeyPress(c);
            }
        } else if (text.size() == 1 && text.front().unicode() < 0x20) {
            consumed = KeyPress(text.front());
        } else {
            consumed = false; // caret and editing keys without a character
        }
    }
    if (consumed)
        event->accept();
    else
        QLineEdit::keyPressEvent(event);
}

void TFloatEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Entered by the keyboard or by the program, the whole number is
    // selected, so that the next digits replace it; a click places the caret.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        selectAll();
}

void TFloatEdit::focusOutEvent(QFocusEvent* event) {
    // Switching to another window or opening a menu does not leave the box.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        if (OnExit) OnExit();
        SetTextToVal(true);
    }
    QLineEdit::focusOutEvent(event);
}

QMenu* TFloatEdit::CreateContextMenu() {
    QMenu* menu = createStandardContextMenu();
    // The standard menu names its entry with the edit's own translation of
    // "&Paste", whatever the language, followed by a tab and the shortcut.
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste") ||
            action->text().section(u'\t', 0, 0) == paste)
            menu->removeAction(action);
    return menu;
}

void TFloatEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The middle button pastes the X selection in a line edit.
void TFloatEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TFloatEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TFloatEdit::dragEnterEvent(QDragEnterEvent* event) {
    event->ignore();
}
void TFloatEdit::dragMoveEvent(QDragMoveEvent* event) {
    event->ignore();
}
void TFloatEdit::dropEvent(QDropEvent* event) {
    event->ignore();
}

// The input method is off for the box; a composition that arrives anyway
// would bypass the filter.
void TFloatEdit::inputMethodEvent(QInputMethodEvent* event) {
    event->ignore();
}

} // namespace rk
