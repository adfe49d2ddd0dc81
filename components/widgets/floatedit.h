#pragma once
// A single-line edit for a fixed-point decimal number: at most Major digits
// before the point and Miner after it, optionally limited to Min..Max. Typed
// keys are filtered so that only a number of that size can be typed (refused
// keys beep), the text is read into Value on Enter and when the box is left,
// and Value is always shown with Miner decimals. Esc drops the typed text and
// stays in the box; Enter goes on to the dialog after it is read. Nothing can
// be pasted.
#include <QLineEdit>

#include <functional>

class QMenu;

namespace rk {

class TFloatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFloatEdit(QWidget* parent = nullptr);

    int Major() const { return major_; }
    int Miner() const { return miner_; }
    double Min() const { return min_; }
    double Max() const { return max_; }
    double Value() const { return value_; }

    // A value outside the range is ignored.
    void SetValue(double v);
    // Min above Max is refused unless there is no range yet (both 0); the text
    // is emptied until the next SetValue or SetFltMax.
    void SetFltMin(double x);
    // Max below Min is refused unless there is no range yet; the value is
    // shown again when it lies in the new range.
    void SetFltMax(double x);
    void SetFMajor(int n);
    // Empties the text until a value is set.
    void SetFMiner(int n);
    // Digits before and after the point, then the range, wherever it lies
    // from the old one: the value is shown again, with the new decimals,
    // when it lies in the new range; otherwise the text is empty. The value
    // itself stays as it was until the next SetValue.
    void SetShape(int major, int miner, double min, double max);

    // Reads the text into Value. False when the text is not a number or out
    // of range; with force the old value's text then replaces it.
    bool SetTextToVal(bool force);

    bool InRange(double v) const;
    // The text Value is shown with.
    QString DisplayText(double v) const;

    // The box's own key handler: runs before the filter and may change the
    // key or clear it (a null QChar).
    std::function<void(QChar& key)> OnKeyPress;
    // Runs when the box is left, before the text is read, so it still sees
    // the old Value.
    std::function<void()> OnExit;

    // The context menu the box shows: the standard one without Paste.
    QMenu* CreateContextMenu();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The filter for one typed character; false when it is refused.
    bool AcceptsDigit() const;
    bool AcceptsMinus() const;
    bool AcceptsPoint() const;
    // Runs one character through the box's handler and the filter; true when
    // the key event was consumed.
    bool KeyPress(QChar key);

    int major_ = 2;
    int miner_ = 0;
    double min_ = 0;
    double max_ = 0;
    double value_ = 0;
};

} // namespace rk
