#include "app/inputbox/inputbox.h"

#include "app/inputbox/logic/markedtext.h"
#include "platform/beep.h"
#include "platform/color.h"
#include "platform/cp932.h"
#include "platform/font.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSyntaxHighlighter>
#include <QTextCursor>

#include <algorithm>
#include <vector>

namespace rk {

namespace {

const QString kBoxFont = QStringLiteral("ＭＳ ゴシック");
const QString kPrinterFont = QStringLiteral("ＲＫ－４０全角");
constexpr int kBoxPixels = 16;

// The kind of a coloured run, kept in its format.
constexpr int kRunKindProperty = QTextFormat::UserProperty + 1;

QFont BoxFont(const QString& windowsName) {
    QFont font(SubstituteFontFamily(windowsName));
    font.setPixelSize(kBoxPixels);
    return font;
}

// Colours a box as the printer shows its text. The formats lie over the text
// and are not part of it, so colouring never counts as a change of the text.
class BoxColouring : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override {
        // Each character's CP932 bytes, and for each byte the character it
        // belongs to, so the runs over the bytes map back onto the text.
        std::string bytes;
        std::vector<int> at;
        for (int i = 0; i < text.size();) {
            const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const std::string one = ToCp932(text.mid(i, n)).value_or("?");
            bytes += one;
            at.insert(at.end(), one.size(), i);
            i += n;
        }
        at.push_back(int(text.size()));
        for (const MarkedRun& run : SplitMarkedRuns(bytes)) {
            const int from = at[run.Begin];
            setFormat(from, at[run.Begin + run.Length] - from, FormatOf(run.Kind));
        }
    }

private:
    static QTextCharFormat FormatOf(MarkedKind kind) {
        QTextCharFormat format;
        format.setFont(BoxFont(kind == MarkedKind::PrinterFont ? kPrinterFont : kBoxFont),
                       QTextCharFormat::FontPropertiesAll);
        format.setForeground(ToQColor(kind == MarkedKind::Blank ? clRed : clBlack));
        format.setFontUnderline(kind == MarkedKind::Blank);
        format.setProperty(kRunKindProperty, int(kind));
        return format;
    }
};

} // namespace

bool IsLeavingWithinWindow(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A text as CP932 bytes, without the characters CP932 cannot hold.
std::string HeldCp932(const QString& text) {
    if (auto whole = ToCp932(text)) return *std::move(whole);
    std::string out;
    for (int i = 0; i < text.size();) {
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (auto one = ToCp932(text.mid(i, n))) out += *one;
        i += n;
    }
    return out;
}

QFont InputBoxFont() {
    return BoxFont(kBoxFont);
}

// ---------------------------------------------------------------- TInputBox

TInputBox::TInputBox(int tag, QWidget* parent) : QTextEdit(parent), tag_(tag) {
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    const QFont font = BoxFont(kBoxFont);
    setFont(font);
    document()->setDefaultFont(font);
    document()->setDocumentMargin(2);
    setFixedHeight(QFontMetrics(font).height() + 4 + 2 * frameWidth());
    colouring_ = new BoxColouring(document());
    connect(this, &QTextEdit::textChanged, this, &TInputBox::TextEditChange);
}

QString TInputBox::Text() const {
    return toPlainText();
}

void TInputBox::SetText(const QString& text) {
    setPlainText(text);
    moveCursor(QTextCursor::End);
    edited_ = false;
}

std::string TInputBox::Cp932Text() const {
    return HeldCp932(Text());
}

bool TInputBox::CaretAtEnd() const {
    const QTextCursor cursor = textCursor();
    return !cursor.hasSelection() && cursor.atEnd();
}

void TInputBox::ColourInputText() {
    colouring_->rehighlight();
}

// Line breaks go, then characters CP932 cannot hold (refused with a beep);
// the caret stays on the character it was on.
void TInputBox::TextEditChange() {
    if (changing_) return;
    edited_ = true;
    const QString text = toPlainText();
    if (!text.contains(u'\n') && !text.contains(u'\r') && ToCp932(text)) return;

    const int caret = textCursor().position();
    QString held;
    int heldCaret = caret;
    bool refused = false;
    for (int i = 0; i < text.size();) {
        const int n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, n);
        if (one == u"\n" || one == u"\r" || ToCp932(one)) {
            held += one;
        } else {
            refused = true;
            if (i < caret) heldCaret -= n;
        }
        i += n;
    }
    // Every character left has one CP932 form and one UTF-16 unit, so the
    // caret counts the same on both sides.
    std::string bytes = ToCp932(held).value_or(std::string());
    std::size_t caretChars = std::size_t(std::max(0, heldCaret));
    StripLineBreaks(bytes, caretChars);

    changing_ = true;
    setPlainText(FromCp932(bytes));
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(int(caretChars), int(document()->characterCount()) - 1));
    setTextCursor(cursor);
    changing_ = false;
    if (refused) Beep();
}

void TInputBox::keyPressEvent(QKeyEvent* event) {
    const bool used = OnKeyDown && OnKeyDown(event);
    if (used || IsEnter(event->key())) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TInputBox::focusOutEvent(QFocusEvent* event) {
    if (IsLeavingWithinWindow(event) && OnExit) OnExit();
    QTextEdit::focusOutEvent(event);
}

bool TInputBox::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

// Only the plain text is taken; its line breaks go in the change handler.
void TInputBox::insertFromMimeData(const QMimeData* source) {
    if (source->hasText()) textCursor().insertText(source->text());
}
} // namespace rk
