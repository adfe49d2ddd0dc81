/*
 * Builds and drives the print-start dialog. The constructor builds both tab pages and proposes a
 * range, one copy and the normal direction. Each non-spontaneous show refills the four correction
 * bars and the work description from the settings entry of the document's work type. While the
 * dialog is shown, an application-wide event filter routes Enter and Esc into FormKeyPress, which
 * walks the focus forward or back through the fields. Start and Apply write the bars back into
 * that same settings entry. ToolPrintBtnClick then reads Answers, turns them into the document's
 * PrintJobParams and queues the document on the monitor.
 */
#include "printstartdialog.h"

#include "components/widgets/controlnames.h"
#include "components/widgets/floatedit.h"
#include "components/widgets/grouptitle.h"
#include "document/editdocument.h"
#include "document/worktexts.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/prompts.h"
#include "printer/widgets/printform.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rk {

namespace {

// A slider from 0 to max with one tick per step; a page step of 1 makes a click on the groove move
// a single mark, so Bar(16) offers 17 positions.
QSlider* Bar(int max) {
    auto* bar = new QSlider(Qt::Horizontal);
    bar->setRange(0, max);
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(1);
    return bar;
}

// A bar between the words for its two ends.
QWidget* BarRow(QSlider* bar, const QString& low, const QString& high) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The end words take the room of the widest, so the bars line up.
    auto* lowLabel = new QLabel(low);
    auto* highLabel = new QLabel(high);
    // The width is measured with the low label's font on "手前", the two-character end word; the
    // one-character rows such as "薄"/"濃" are padded to that width too.
    const int room = lowLabel->fontMetrics().horizontalAdvance(QStringLiteral("手前"));
    lowLabel->setMinimumWidth(room);
    highLabel->setMinimumWidth(room);
    layout->addWidget(lowLabel);
    layout->addWidget(bar, 1);
    layout->addWidget(highLabel);
    return row;
}

// The last SetShape argument is the pole count raised to at least 1, so a document with 0 poles
// still gets 1 there; every edit starts at 1.
TFloatEdit* ScopeEdit(int poleCount) {
    auto* edit = new TFloatEdit;
    edit->SetShape(4, 0, 1, std::max(1, poleCount));
    edit->SetValue(1);
    return edit;
}

} // namespace

TPrintStartDialog::TPrintStartDialog(EditDocument& document, Settings& settings,
                                     std::optional<GridSelection> selection, TPrintForm* monitor,
                                     QWidget* parent)
    : QDialog(parent), document_(document), settings_(settings), monitor_(monitor) {
    BuildForm();
    // Runs after BuildForm, since only then do all the group boxes exist as children to be found.
    for (QGroupBox* group : findChildren<QGroupBox*>())
        KeepTitleWhole(*group);
    const PrintRange range = ProposedPrintRange(document_, selection);
    PrintScopeEdit1->SetValue(range.from);
    PrintScopeEdit2->SetValue(range.to);
    LoopEdit->setValue(1);
    PrintAngleBtn1->setChecked(true);
    // The previous-print button is enabled only when the document's PrintJob reports an earlier
    // print; ZenkaiBtnClick reads those stored values.
    ZenkaiBtn->setEnabled(document_.PrintJob.PrintedBefore());
}

TPrintStartDialog::~TPrintStartDialog() {
    // The filter sits on qApp, which outlives the dialog; removing it here covers a dialog
    // destroyed while still shown, so qApp never calls into a dead object.
    if (filtering_) qApp->removeEventFilter(this);
}

void TPrintStartDialog::BuildForm() {
    setWindowTitle(QStringLiteral("印字開始"));
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget;
    layout->addWidget(Pages);

    PrintPage = new QWidget;
    // Print page grid: range (0,0), direction (0,1), copies (1,0), work data (1,1), and the two
    // extra buttons on row 2.
    auto* print = new QGridLayout(PrintPage);
    auto* rangeGrp = new QGroupBox(QStringLiteral("印字範囲"));
    auto* rangeLayout = new QHBoxLayout(rangeGrp);
    PrintScopeEdit1 = ScopeEdit(document_.PoleCount);
    PrintScopeEdit2 = ScopeEdit(document_.PoleCount);
    rangeLayout->addWidget(PrintScopeEdit1);
    rangeLayout->addWidget(new QLabel(QStringLiteral("から")));
    rangeLayout->addWidget(PrintScopeEdit2);
    rangeLayout->addWidget(new QLabel(QStringLiteral("まで")));
    print->addWidget(rangeGrp, 0, 0);

    auto* loopGrp = new QGroupBox(QStringLiteral("印字ループ回数"));
    auto* loopLayout = new QHBoxLayout(loopGrp);
    LoopEdit = new QSpinBox;
    LoopEdit->setRange(1, 9999);
    loopLayout->addWidget(LoopEdit);
    loopLayout->addWidget(new QLabel(QStringLiteral("回 印字を繰り返す")));
    print->addWidget(loopGrp, 1, 0);

    PrintAngleGrp = new QGroupBox(QStringLiteral("印字方向"));
    auto* angleLayout = new QVBoxLayout(PrintAngleGrp);
    PrintAngleBtn1 = new QRadioButton(QStringLiteral("通常"));
    PrintAngleBtn2 = new QRadioButton(QStringLiteral("逆さ方向"));
    angleLayout->addWidget(PrintAngleBtn1);
    angleLayout->addWidget(PrintAngleBtn2);
    print->addWidget(PrintAngleGrp, 0, 1);

    auto* dataGrp = new QGroupBox(QStringLiteral("印字データ"));
    auto* dataLayout = new QGridLayout(dataGrp);
    PrnIndexWk = new QLabel;
    PrnIndexHaba = new QLabel;
    dataLayout->addWidget(new QLabel(QStringLiteral("種類：")), 0, 0);
    dataLayout->addWidget(PrnIndexWk, 0, 1);
    dataLayout->addWidget(new QLabel(QStringLiteral("幅 ：")), 1, 0);
    dataLayout->addWidget(PrnIndexHaba, 1, 1);
    print->addWidget(dataGrp, 1, 1);

    ZenkaiBtn = new QPushButton(QStringLiteral("前回印字時パラメータのセット"));
    print->addWidget(ZenkaiBtn, 2, 0);
    BuffDataBtn = new QPushButton(QStringLiteral("プリンタ内データの印字"));
    // Built hidden, yet its click is still connected below to BuffDataBtnClick.
    BuffDataBtn->setVisible(false);
    print->addWidget(BuffDataBtn, 2, 1);
    Pages->addTab(PrintPage, QStringLiteral("印字設定"));

    DetailPage = new QWidget;
    auto* detail = new QVBoxLayout(DetailPage);
    auto* powerGrp = new QGroupBox(QStringLiteral("印字濃度補正"));
    auto* powerLayout = new QVBoxLayout(powerGrp);
    PrintPowerBar = Bar(16);
    powerLayout->addWidget(BarRow(PrintPowerBar, QStringLiteral("薄"), QStringLiteral("濃")));
    detail->addWidget(powerGrp);

    auto* posGrp =
        new QGroupBox(QStringLiteral("印字位置補正（前、後１メモリ＝0.5mm　　手前、奥１メモリ＝0.25mm）"));
    auto* posLayout = new QVBoxLayout(posGrp);
    // The position bars have 17 and 9 marks; by the group title one mark is 0.5 mm front-back and
    // 0.25 mm near-far.
    PrintPosReviseBar = Bar(16);
    PrintHeadPosReviseBar = Bar(8);
    posLayout->addWidget(BarRow(PrintPosReviseBar, QStringLiteral("前"), QStringLiteral("後")));
    posLayout->addWidget(BarRow(PrintHeadPosReviseBar, QStringLiteral("手前"), QStringLiteral("奥")));
    detail->addWidget(posGrp);

    auto* okuriGrp = new QGroupBox(QStringLiteral("印字ピッチ補正（１メモリ＝0.5％）"));
    auto* okuriLayout = new QVBoxLayout(okuriGrp);
    PrintOkuriReviseBar = Bar(16);
    okuriLayout->addWidget(BarRow(PrintOkuriReviseBar, QStringLiteral("短"), QStringLiteral("長")));
    detail->addWidget(okuriGrp);
    Pages->addTab(DetailPage, QStringLiteral("詳細設定"));

    auto* buttons = new QHBoxLayout;
    StartBtn = new QPushButton(QStringLiteral("印字開始"));
    CancelBtn = new QPushButton(kCancelCaption);
    OpSetBtn = new QPushButton(QStringLiteral("適　用"));
    // Enter on a button presses it; elsewhere Enter belongs to the focus walk.
    for (QPushButton* b : {StartBtn, CancelBtn, OpSetBtn})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    NameControls({{PrintScopeEdit1, "PrintScopeEdit1"},
                  {PrintScopeEdit2, "PrintScopeEdit2"},
                  {LoopEdit, "LoopEdit"},
                  {PrintAngleGrp, "PrintAngleGrp"},
                  {PrintAngleBtn1, "PrintAngleBtn1"},
                  {PrintAngleBtn2, "PrintAngleBtn2"},
                  {PrnIndexWk, "PrnIndexWk"},
                  {PrnIndexHaba, "PrnIndexHaba"},
                  {ZenkaiBtn, "ZenkaiBtn"},
                  {BuffDataBtn, "BuffDataBtn"},
                  {PrintPowerBar, "PrintPowerBar"},
                  {PrintPosReviseBar, "PrintPosReviseBar"},
                  {PrintHeadPosReviseBar, "PrintHeadPosReviseBar"},
                  {PrintOkuriReviseBar, "PrintOkuriReviseBar"},
                  {StartBtn, "StartBtn"},
                  {CancelBtn, "CancelBtn"},
                  {OpSetBtn, "OpSetBtn"}});

    // Start stores the bars and closes accepted, Apply stores them and leaves the dialog open, and
    // Cancel rejects without storing anything.
    connect(StartBtn, &QPushButton::clicked, this, &TPrintStartDialog::StartBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(OpSetBtn, &QPushButton::clicked, this, &TPrintStartDialog::OpSetBtnClick);
    connect(ZenkaiBtn, &QPushButton::clicked, this, &TPrintStartDialog::ZenkaiBtnClick);
    connect(BuffDataBtn, &QPushButton::clicked, this, &TPrintStartDialog::BuffDataBtnClick);
}

void TPrintStartDialog::FormShow() {
    // This is the same work-type entry that StoreBarSettings writes, so bars applied once reappear
    // the next time a document of that type opens the dialog.
    const PrintStartBars& bars = settings_.BarsForWorkType(document_.WorkType);
    PrintPowerBar->setValue(bars.PBarPow);
    PrintPosReviseBar->setValue(bars.PBarPitchPos);
    PrintHeadPosReviseBar->setValue(bars.PBarHeadPos);
    PrintOkuriReviseBar->setValue(bars.PBarOkuri);
    PrnIndexWk->setText(FromCp932(WorkTypeName(document_.WorkType)));
    PrnIndexHaba->setText(
        FromCp932(WorkWidthText(document_.WorkWidth) + " " + WidthUnit(document_.WorkType)));
    // Every show starts on the print page with the first range field focused, even when the detail
    // page was left open last time.
    Pages->setCurrentWidget(PrintPage);
    PrintScopeEdit1->setFocus();
}

void TPrintStartDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows, such as the window system restoring a minimized dialog, skip the refill
    // so unsaved bar moves survive.
    if (event->spontaneous()) return;
    // The guard keeps the filter installed only once across repeated shows.
    if (!filtering_) {
        // The dialog sees Enter and Esc before its controls do.
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    FormShow();
}

void TPrintStartDialog::hideEvent(QHideEvent* event) {
    // A spontaneous hide, such as a minimize, keeps the filter, matching showEvent, which does not
    // reinstall it on a spontaneous show.
    if (filtering_ && !event->spontaneous()) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    QDialog::hideEvent(event);
}

PrintStartAnswers TPrintStartDialog::Answers() const {
    PrintStartAnswers a;
    PrintScopeEdit1->SetTextToVal(true);
    PrintScopeEdit2->SetTextToVal(true);
    a.rangeFrom = PrintScopeEdit1->Value();
    a.rangeTo = PrintScopeEdit2->Value();
    // The reverse direction is read from the second radio button; the bars are taken as raw slider
    // positions.
    a.reverse = PrintAngleBtn2->isChecked();
    a.loops = LoopEdit->value();
    a.bars.PBarPow = PrintPowerBar->value();
    a.bars.PBarPitchPos = PrintPosReviseBar->value();
    a.bars.PBarHeadPos = PrintHeadPosReviseBar->value();
    a.bars.PBarOkuri = PrintOkuriReviseBar->value();
    return a;
}

void TPrintStartDialog::StoreBarSettings() {
    // Writes through the reference into the shared Settings, keyed by work type; other work types
    // keep their own bar values.
    PrintStartBars& bars = settings_.BarsForWorkType(document_.WorkType);
    bars.PBarPow = PrintPowerBar->value();
    bars.PBarPitchPos = PrintPosReviseBar->value();
    bars.PBarHeadPos = PrintHeadPosReviseBar->value();
    bars.PBarOkuri = PrintOkuriReviseBar->value();
}

void TPrintStartDialog::StartBtnClick() {
    StoreBarSettings();
    accept();
}

void TPrintStartDialog::OpSetBtnClick() {
    StoreBarSettings();
}

void TPrintStartDialog::ZenkaiBtnClick() {
    // Only the range, copies and direction come back from the document's last job; the bars stay
    // as they are, since they belong to the work type.
    const PrintJobParams& last = document_.PrintJob;
    PrintScopeEdit1->SetValue(last.RangeFrom);
    PrintScopeEdit2->SetValue(last.RangeTo);
    LoopEdit->setValue(last.Loops);
    if (last.Reverse)
        PrintAngleBtn2->setChecked(true);
    else
        PrintAngleBtn1->setChecked(true);
}

void TPrintStartDialog::BuffDataBtnClick() {
    // A missing monitor, a refusal (1) and a failure (-1) all show the "no data left" message and
    // keep the dialog open; only 0 closes it with kHeldDataResult, which ToolPrintBtnClick passes
    // back.
    if (!monitor_ || monitor_->PrintHeldData() != 0) {
        MessageBox(QStringLiteral("プリンターに印字データは残っていません"), kSolverCaption);
        return;
    }
    done(kHeldDataResult);
}

// Focus lands on whichever radio button is checked, so Enter from the copies field reaches the
// current direction.
void TPrintStartDialog::PrintAngleGrpEnter() {
    (PrintAngleBtn2->isChecked() ? PrintAngleBtn2 : PrintAngleBtn1)->setFocus();
}

void TPrintStartDialog::FocusOnPrintPage(QWidget* widget) {
    // The tab is switched first so the walk leaves the detail page and shows the print page
    // together with the newly focused Start button.
    Pages->setCurrentWidget(PrintPage);
    widget->setFocus();
}

bool TPrintStartDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses while the dialog is visible are examined; everything else goes to QDialog
    // unchanged.
    if (event->type() != QEvent::KeyPress || !isVisible()) return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter is application-wide, so keys aimed at another window, such as a message box
    // opened from this dialog, pass through.
    if (!widget || widget->window() != this) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A true result swallows the key before QDialog's own Enter (default button) or Esc (reject)
    // handling can see it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return FormKeyPress(true);
    if (key == Qt::Key_Escape) return FormKeyPress(false);
    return QDialog::eventFilter(watched, event);
}

bool TPrintStartDialog::FormKeyPress(bool enter) {
    QWidget* focus = focusWidget();
    // The spin box's inner line edit stands for the spin box.
    for (QWidget* w = focus; w && w != this; w = w->parentWidget())
        if (w == LoopEdit) focus = LoopEdit;

    // Enter walks range from → range to → copies → checked direction → Start; on the detail page
    // it walks power → position → head position → pitch → Start on the print page. Esc walks back,
    // and Esc in the first range field cancels the dialog.
    if (focus == PrintScopeEdit1) {
        if (enter)
            PrintScopeEdit2->setFocus();
        else
            reject();
    } else if (focus == PrintScopeEdit2) {
        (enter ? static_cast<QWidget*>(LoopEdit) : PrintScopeEdit1)->setFocus();
    } else if (focus == LoopEdit) {
        if (enter)
            PrintAngleGrpEnter();
        else
            PrintScopeEdit2->setFocus();
    } else if (focus == PrintAngleBtn1 || focus == PrintAngleBtn2) {
        (enter ? static_cast<QWidget*>(StartBtn) : LoopEdit)->setFocus();
    } else if (focus == PrintPowerBar) {
        if (enter)
            PrintPosReviseBar->setFocus();
        else
            FocusOnPrintPage(StartBtn);
    } else if (focus == PrintPosReviseBar) {
        (enter ? PrintHeadPosReviseBar : PrintPowerBar)->setFocus();
    } else if (focus == PrintHeadPosReviseBar) {
        (enter ? PrintOkuriReviseBar : PrintPosReviseBar)->setFocus();
    } else if (focus == PrintOkuriReviseBar) {
        if (enter)
            FocusOnPrintPage(StartBtn);
        else
            PrintHeadPosReviseBar->setFocus();
    } else {
        // Focus on buttons, tabs or anything else is not taken, so Enter presses a focused button
        // and Esc reaches QDialog's reject.
        return false;
    }
    return true;
}

int ToolPrintBtnClick(EditDocument& document, Settings& settings, TPrintForm& monitor,
                      std::optional<GridSelection> selection, QWidget* parent) {
    // A document without poles or without a head pole returns Rejected and shows no dialog.
    if (document.PoleCount <= 0 || !document.HeadPole) return QDialog::Rejected;
    TPrintStartDialog dialog(document, settings, selection, &monitor, parent);
    // A false result covers both Cancel and the held-data button; only the latter's result 4 is
    // passed on, and everything else becomes Rejected.
    if (!CurrentPrompts().RunDialog(dialog))
        return dialog.result() == TPrintStartDialog::kHeldDataResult ? TPrintStartDialog::kHeldDataResult
                                                                     : int(QDialog::Rejected);
    const PrintStartAnswers answers = dialog.Answers();
    // The document's PrintJob is overwritten before the document is queued, so these values are
    // what ZenkaiBtnClick restores next time.
    document.PrintJob = ComputePrintJobParams(document, settings, answers);
    // The display counts the copies after the current one: 3 copies show 2.
    monitor.SetLoopDisplay(answers.loops - 1);
    monitor.AddPrintJob(&document);
    return QDialog::Accepted;
}

} // namespace rk
