/*
 * Builds the 補助 page: a row with the quick input box, then 24 symbol buttons in a grid of six
 * columns and six special symbols in a grid of three columns beside a note. A click only reports
 * the button's tag through SymbolClicked. PlaceSymbol is what puts that symbol into the focused
 * input box, and it accepts only the quick input or a box under the given editor widget.
 */
#include "app/properties/hojyopage.h"

#include "app/inputbox/inputbox.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace rk {

void InsertSymbol(TInputBox& box, int tag) {
    // A tag outside 0-29 has no symbol, so the call does nothing.
    if (tag < 0 || tag >= int(kSymbols.size())) return;
    // The box holds whole characters, so its caret and selection never
    // stand inside a double-byte character.
    QTextCursor cursor = box.textCursor();
    // insertText replaces the selection when there is one, otherwise it inserts at the caret.
    cursor.insertText(QString::fromUtf8(kSymbols[std::size_t(tag)]));
    box.setTextCursor(cursor);
    box.ensureCursorVisible();
    // The box is coloured again and marked edited, as for typed input.
    box.ColourInputText();
    box.SetEdited(true);
}

bool THojyoPage::PlaceSymbol(int tag, const QWidget& editorInputs) {
    // The symbol buttons take no focus, so the focus widget is still the box the operator was
    // typing in.
    auto* box = qobject_cast<TInputBox*>(QApplication::focusWidget());
    // Any other focused box, or none, gives false and leaves the text unchanged.
    if (!box || !(box == QuickEdit || editorInputs.isAncestorOf(box))) return false;
    InsertSymbol(*box, tag);
    return true;
}

THojyoPage::THojyoPage(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);

    auto* quickRow = new QHBoxLayout;
    quickRow->addWidget(new QLabel(QStringLiteral("「￥」 ="), this));
    QuickEdit = new TInputBox(0, this);
    QuickEdit->setObjectName(QStringLiteral("QuickEdit"));
    // Enter and "\" mean nothing here: the text is what "\" stands for.
    QuickEdit->OnKeyDown = [](QKeyEvent* event) { return event->text() == QStringLiteral("\\"); };
    quickRow->addWidget(QuickEdit, 1);
    column->addLayout(quickRow);

    // Each button is stored in SymbolBtns under its tag, and the tag is captured by value, so
    // every click reports its own symbol.
    const auto button = [this](int tag, QWidget* owner) {
        auto* b = new QToolButton(owner);
        b->setText(QString::fromUtf8(kSymbols[std::size_t(tag)]));
        // The focus stays in the box the symbol goes to.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(28, 28);
        connect(b, &QToolButton::clicked, this, [this, tag] {
            if (SymbolClicked) SymbolClicked(tag);
        });
        SymbolBtns[std::size_t(tag)] = b;
        return b;
    };

    auto* symbols = new QGroupBox(QStringLiteral("記号入力"), this);
    auto* grid = new QGridLayout(symbols);
    // Six per row: tag 13 lands in row 2, column 1.
    for (int tag = 0; tag < 24; ++tag)
        grid->addWidget(button(tag, symbols), tag / 6, tag % 6);
    column->addWidget(symbols);

    auto* special = new QGroupBox(QStringLiteral("特殊記号入力"), this);
    auto* specialRow = new QHBoxLayout(special);
    auto* specialGrid = new QGridLayout;
    for (int tag = 24; tag < 30; ++tag)
        specialGrid->addWidget(button(tag, special), (tag - 24) / 3, (tag - 24) % 3);
    specialRow->addLayout(specialGrid);
    auto* note =
        new QLabel(QStringLiteral("※特殊記号は、\n「ＲＫ４０全角」フォント\n「ＲＫ４０半角」フォント\n"
                                  "以外では正しく印字され\nません。"),
                   special);
    specialRow->addWidget(note, 1);
    column->addWidget(special);
    column->addStretch(1);
}

QString THojyoPage::QuickText() const {
    return QuickEdit->Text();
}

} // namespace rk
