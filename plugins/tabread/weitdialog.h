#pragma once
// The small window the CSV import shows while it builds the poles: a
// blinking "しばらくお待ちください" over a white shadow and a gauge of the
// rows done. The run does not process window messages and cannot be
// cancelled; the window is only repainted after each row.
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
    // Shows row `row` done and repaints at once.
    void ShowRow(int row);
};

} // namespace rk
