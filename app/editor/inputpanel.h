#pragma once
// The editor's input panel (TDataEditPnl): three boxes for the lines of the
// first paragraph, three for the second paragraph and the quantity box.
// Typing changes nothing in the document; Enter, or leaving a box, commits
// the box's text to the current pole after fitting it.
#include "app/editor/logic/textentry.h"
#include "app/inputbox/inputbox.h"
#include "document/editdocument.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QToolButton;

namespace rk {

class TFloatEdit;

class TInputPanel : public QWidget {
    Q_OBJECT
public:
    explicit TInputPanel(QWidget* parent = nullptr);

    void SetDocument(EditDocument* document);

    // The pole became current: fill the boxes, show or hide their panels and,
    // when takeFocus, put the focus into the first box.
    void ShowPole(KDat* pole, bool takeFocus);
    // Title and quantity panel of the document's work type.
    void WorkTypeChanged();
    // Labels for lines (0) or for custom data areas (1).
    void SetLineLabels(int mode);
    // Focus into the first box when it can take it.
    bool FocusFirstBox();
    // A text typed into a line box that its pole refused (it does not fit)
    // as the box was left.
    struct RefusedText {
        int Box = 0; // 0: nothing was refused
        QString Text;
        const KDat* Pole = nullptr;
        bool Beeps = false; // Enter's refusal of it beeps
    };
    // Commits the focused box, if any, to the current pole as leaving it
    // would. For commands that make another pole current while a box has the
    // focus and keep it there. A refused text is returned: filling the boxes
    // again would lose it.
    RefusedText CommitFocusedBox();
    // After the boxes were filled again: a refused text goes back into its
    // box while its pole is current, to be shortened there. Once another
    // pole is current the text is lost, and the operator is told as Enter
    // tells.
    void KeepRefusedText(const RefusedText& refused);

    // Filled in by the editor window.
    std::function<QString()> QuickEditText;   // the main window's quick input
    std::function<bool()> QuantityFixed;      // ToolQuantBtn (数量固定) is pressed
    std::function<void()> DocumentChanged;    // a commit changed a pole: grid and preview
    std::function<void(double)> PitchChanged; // elastic pitch resized the pole (PitchEdit)
    std::function<void(int box)> FontButtonClicked;

    // Boxes by tag: 1-3 first paragraph, 11-13 second paragraph.
    TInputBox* Box(int tag) const;
    TInputBox* TextEdit1 = nullptr;
    TInputBox* TextEdit2 = nullptr;
    TInputBox* TextEdit3 = nullptr;
    TInputBox* TextEdit2_1 = nullptr;
    TInputBox* TextEdit2_2 = nullptr;
    TInputBox* TextEdit2_3 = nullptr;
    TFloatEdit* TextKazuEdit = nullptr;
    QWidget* TDataPnl1 = nullptr;
    QWidget* TDataPnl2 = nullptr;
    QWidget* TextKazuPnl = nullptr;
    QLabel* TDataPnl1Lbl = nullptr;
    QLabel* TDataPnl2Lbl = nullptr;
    QLabel* TKazuPnlLbl = nullptr;

    // Per box, in the order 1, 2, 3, 11, 12, 13: the line panel holding the
    // box (TextEdit1Pnl ... TextEdit2_3Pnl), its label and its font button.
    std::array<QWidget*, 6> LinePanels{};
    std::array<QLabel*, 6> LineLabels{};
    std::array<QToolButton*, 6> FontButtons{};

    // The input method was open when the quantity box took the focus.
    bool ImeWasOpen = false;

    // The key handlers, as the boxes call them; true when the key was used.
    // Leaving a box gives what its commit did.
    bool TextEditKeyDown(TInputBox* box, QKeyEvent* event);
    LineCommit TextEditExit(TInputBox* box);
    bool TextKazuEditKeyDown(QKeyEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Commits a box; Enter shows what went wrong, leaving the box does not.
    LineCommit Commit(TInputBox* box, bool shift, bool enterKey);
    void TellRefusal(bool beep);
    void TextKazuEditKeyPress(QChar& key);
    void TextKazuEditEnter();
    void TextKazuEditExit();
    void TDataEditPnlResize();
    void TDataPnl1Resize();
    // Selects the pole before or after the current one; true when it changed.
    bool MovePole(bool next);
    void Changed();

    EditDocument* doc_ = nullptr;
    // ShowPole is filling the boxes: a box that loses the focus meanwhile
    // holds the last pole's text, which must not reach the new one.
    bool loading_ = false;
};

} // namespace rk
