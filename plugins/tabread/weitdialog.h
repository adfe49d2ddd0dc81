#pragma once
// The small window the CSV import shows while it builds the poles: a
// blinking "しばらくお待ちください" over a white shadow and a gauge of the
// rows done. The run cannot be cancelled: after each row it lets through
// only what draws the window (its showing, painting and blinking), never the
// operator's input, at most every few milliseconds.
#include "components/widgets/eventpump.h"

#include <QDialog>

class QProgressBar;

namespace rk {

class TBlinkLabel;

class TWeitDialog : public QDialog {
    Q_OBJECT
public:
    explicit TWeitDialog(QWidget* owner = nullptr);

    TBlinkLabel* WeitMsg;
    QProgressBar* Gauge;

    // The grid rows to import, inclusive; the gauge runs over them.
    int FirstRow = 1;
    int LastRow = 1;

    // Takes the range from the import dialog's two row edits, in either order.
    void SetRange(double a, double b);
    // Shows the window and draws it before the first row is built: that row
    // may take a while, the fonts being looked up for it.
    void ShowAndDraw();
    // Shows row `row` done; the window is drawn when it is time to.
    void ShowRow(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    EventPump events_{QEventLoop::ExcludeUserInputEvents};
};

} // namespace rk
