#pragma once
// The property panel's 補助 page: the quick input, whose text a typed "\"
// stands for in the editor's input boxes, and the symbol buttons, which put
// a full-width symbol into the input box that has the focus.
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QToolButton;

namespace rk {

class TInputBox;

// The symbols of the buttons by their tag 0-29; the last six are the
// line-drawing symbols that only the printer's own fonts print right.
inline constexpr std::array<const char*, 30> kSymbols = {
    "＃", "＆", "？", "！", "／", "～", "（", "）", "，", "．", "￥", "＄", "＋", "－", "×",
    "÷",  "＝", "％", "＊", "φ",  "→",  "←",  "↑",  "↓",  "│",  "┌",  "┐",  "┘",  "└",  "├"};

// Puts a symbol in place of the box's selection, or at its caret, and
// colours the box again.
void InsertSymbol(TInputBox& box, int tag);

class THojyoPage : public QWidget {
    Q_OBJECT
public:
    explicit THojyoPage(QWidget* parent = nullptr);

    // The quick input's text.
    QString QuickText() const;

    // A symbol button was clicked (its tag).
    std::function<void(int tag)> SymbolClicked;

    // Puts the symbol of `tag` into the input box with the focus when that
    // is the quick input or one of the boxes under `editorInputs`: true
    // when it went in.
    bool PlaceSymbol(int tag, const QWidget& editorInputs);

    TInputBox* QuickEdit;
    std::array<QToolButton*, 30> SymbolBtns{};
};

} // namespace rk
