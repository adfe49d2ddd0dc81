#include "weitdialog.h"

#include "components/widgets/blinklabel.h"
#include "components/widgets/controlnames.h"
#include "platform/font.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace rk {

TWeitDialog::TWeitDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("WeitDialog"));
    setWindowTitle(QStringLiteral("CSVファイルのインポート中..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(false);

    WeitMsg = new TBlinkLabel(QStringLiteral("しばらくお待ちください"), this);
    QFont font(SubstituteFontFamily(QStringLiteral("ＭＳ Ｐゴシック")));
    font.setPixelSize(21);
    font.setBold(true);
    WeitMsg->setFont(font);
    QPalette palette = WeitMsg->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    WeitMsg->setPalette(palette);
    WeitMsg->Shadow().SetColor(clWhite);
    WeitMsg->setAlignment(Qt::AlignCenter);
    WeitMsg->setMinimumSize(280, 32);

    Gauge = new QProgressBar(this);
    Gauge->setTextVisible(true);
    NameControls({{WeitMsg, "WeitMsg"}, {Gauge, "Gauge"}});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WeitMsg);
    layout->addWidget(Gauge);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TWeitDialog::SetRange(double a, double b) {
    const int first = int(std::trunc(a));
    const int last = int(std::trunc(b));
    FirstRow = std::min(first, last);
    LastRow = std::max(first, last);
    Gauge->setRange(FirstRow, LastRow);
    Gauge->setValue(FirstRow);
}

void TWeitDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    events_.Restart();
}

void TWeitDialog::ShowAndDraw() {
    show();
    events_.Pump();
}

void TWeitDialog::ShowRow(int row) {
    // The bar repaints at once on every value it takes: it takes the row only
    // as often as the window's events are let through, and the last row
    // always, so a long import draws it some fifty times a second at most.
    if (row == LastRow || events_.Due()) Gauge->setValue(row);
    if (isVisible()) events_.Pump();
}

} // namespace rk
