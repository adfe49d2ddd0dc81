#pragma once
// The input box the editor's lines and the property panel's quick input are
// typed into, and the helpers both the box and the editor's input panel use.
#include <QFont>
#include <QString>
#include <QTextEdit>

#include <functional>
#include <string>

class QFocusEvent;
class QSyntaxHighlighter;

namespace rk {

// The boxes' font, "ＭＳ ゴシック" at 16 pixels.
QFont InputBoxFont();

// A text as CP932 bytes, without the characters CP932 cannot hold.
std::string HeldCp932(const QString& text);

// Return or the keypad's Enter.
bool IsEnter(int key);

// The focus goes to another control of the same window, not to another
// window or a popup.
bool IsLeavingWithinWindow(const QFocusEvent* event);

// One line of rich text, coloured as the printer shows it: blanks red and
// underlined, the frame characters 0x84A0-0x84A5 in the printer font. Line
// breaks never stay in it (Enter is the panel's, pasted breaks are removed),
// and characters that CP932 cannot hold are refused.
class TInputBox : public QTextEdit {
    Q_OBJECT
public:
    explicit TInputBox(int tag, QWidget* parent = nullptr);

    int Tag() const { return tag_; }
    QString Text() const;
    // Shows a text with the caret at its end.
    void SetText(const QString& text);
    // The text as CP932 bytes.
    std::string Cp932Text() const;
    bool CaretAtEnd() const;
    // Colours the text again (after a program inserted into it).
    void ColourInputText();
    // The text was changed since it was shown or committed.
    bool Edited() const { return edited_; }
    void SetEdited(bool edited) { edited_ = edited; }

    // The panel's key handler; true when it used the key. Enter is never
    // passed on, whatever the handler says.
    std::function<bool(QKeyEvent*)> OnKeyDown;
    // The box was left for another control of this window.
    std::function<void()> OnExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void TextEditChange();

    int tag_;
    bool changing_ = false;
    bool edited_ = false;
    QSyntaxHighlighter* colouring_ = nullptr;
};

} // namespace rk
