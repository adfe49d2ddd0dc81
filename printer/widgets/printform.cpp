#include "printform.h"

#include "components/widgets/blinklabel.h"
#include "components/widgets/controlnames.h"
#include "components/widgets/floatedit.h"
#include "document/editdocument.h"
#include "platform/captions.h"
#include "platform/color.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "printer/printerport.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rk {

namespace {

const QString kPauseCaption = QStringLiteral("一時停止");
const QString kResumeCaption = QStringLiteral("印字再開");

constexpr TColor kSilver = RGBColor(192, 192, 192);
constexpr TColor kMagenta = RGBColor(255, 0, 255);
constexpr unsigned kStatusBlink = 1000;

QWidget* Panel(const QString& title, QWidget* content) {
    auto* panel = new QWidget;
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    layout->addWidget(label);
    layout->addWidget(content, 1);
    return panel;
}

} // namespace

TPrintForm::TPrintForm(const Settings& settings, QWidget* parent, SoundOutput& sound)
    : QMainWindow(parent), settings_(settings) {
    BuildForm();
    packer_.Load();
    queue_.Clear();
    thread_ = std::make_unique<TPrinterThread>(settings_, this, sound);
    thread_->SetPacker(&packer_);
    thread_->Alarm.BuzzerDown = [this] { return BuzzerBtn->isChecked(); };
}

TPrintForm::~TPrintForm() {
    StopPrinter();
    thread_.reset();
}

void TPrintForm::StopPrinter() {
    if (std::exchange(stopped_, true)) return;
    if (!queue_.Empty()) thread_->Link.SendControl(ccReset);
    thread_->Alarm.Stop();
    thread_->Stop();
}

void TPrintForm::BuildForm() {
    setWindowTitle(QStringLiteral("ＲＫモニタ"));
    // A window of its own (its own taskbar entry) that can only be minimized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Status = new TBlinkLabel(QStringLiteral("印字可能"));
    Status->setObjectName(QStringLiteral("Status"));
    Status->setMinimumWidth(240);
    {
        // Large enough to read from beside the printer, with room for the
        // shadow under it.
        QFont font = Status->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.4);
        Status->setFont(font);
        Status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Status->setContentsMargins(6, 2, 6, 2);
        Status->setMinimumHeight(QFontMetrics(font).height() + 10);
    }
    {
        QPalette pal = Status->palette();
        pal.setColor(QPalette::Window, ToQColor(clBlack));
        pal.setColor(QPalette::WindowText, ToQColor(clWhite));
        Status->setPalette(pal);
    }
    Status->Shadow().SetColor(kSilver);
    Status->SetBlinkRate(0);
    layout->addWidget(Panel(QStringLiteral(" 印字状態 "), Status));

    ProgressBar = new QProgressBar;
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    {
        QPalette pal = ProgressBar->palette();
        pal.setColor(QPalette::Highlight, ToQColor(clBlue));
        ProgressBar->setPalette(pal);
    }
    layout->addWidget(Panel(QStringLiteral(" 進行状況 "), ProgressBar));

    Loop = new TFloatEdit;
    Loop->SetShape(4, 0, 0, 9999);
    Loop->SetValue(0);
    Loop->setReadOnly(true);
    layout->addWidget(Panel(QStringLiteral(" 残ループ "), Loop));

    auto* buttons = new QHBoxLayout;
    BuzzerBtn = new QToolButton;
    BuzzerBtn->setText(QStringLiteral("ブザー"));
    BuzzerBtn->setCheckable(true);
    StopBtn = new QPushButton(kPauseCaption);
    StopBtn->setEnabled(false);
    CancelBtn = new QPushButton(kCancelCaption);
    buttons->addWidget(BuzzerBtn);
    buttons->addStretch(1);
    buttons->addWidget(StopBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    layout->addWidget(new QLabel(QStringLiteral("現在印字中のデータ")));
    ListView = new QTreeWidget;
    ListView->setRootIsDecorated(false);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setHeaderLabels({QStringLiteral("ファイル名"), QStringLiteral("ワーク種類"),
                               QStringLiteral("ワーク幅"), QStringLiteral("進行状況"),
                               QStringLiteral("状態")});
    const int widths[] = {96, 96, 64, 64, 64};
    for (int i = 0; i < 5; ++i)
        ListView->setColumnWidth(i, widths[i]);
    ListView->setMinimumWidth(96 + 96 + 64 * 3 + 8);
    // A caption is the file's whole path: its end, the file name, stays in
    // view, and the whole path is the row's tip.
    ListView->setTextElideMode(Qt::ElideLeft);
    layout->addWidget(ListView);
    setCentralWidget(central);

    QMenu* printer = menuBar()->addMenu(QStringLiteral("プリンタ(&P)"));
    PauseMenu = printer->addAction(QStringLiteral("一時停止(&A)"));
    CancelMenu = printer->addAction(QStringLiteral("キャンセル(&S)"));
    printer->addSeparator();
    Close1 = printer->addAction(QStringLiteral("閉じる(&C)"));
    QMenu* data = menuBar()->addMenu(QStringLiteral("データ(&D)"));
    DataCancelMenu = data->addAction(QStringLiteral("キャンセル(&C)"));

    NameControls({{ProgressBar, "ProgressBar"},
                  {Loop, "Loop"},
                  {BuzzerBtn, "BuzzerBtn"},
                  {StopBtn, "StopBtn"},
                  {CancelBtn, "CancelBtn"},
                  {ListView, "ListView"},
                  {Close1, "Close1"}});

    connect(StopBtn, &QPushButton::clicked, this, &TPrintForm::StopBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPrintForm::CancelBtnClick);
    connect(CancelMenu, &QAction::triggered, this, &TPrintForm::CancelBtnClick);
    connect(Close1, &QAction::triggered, this, &TPrintForm::Close1Click);
    connect(BuzzerBtn, &QToolButton::clicked, this, &TPrintForm::BuzzerBtnClick);
}

int TPrintForm::OpenPrinterPort(int portIndex, int speed) {
    return thread_->OpenPort(PrinterPortName(portIndex), PrinterBaudRate(speed));
}

void TPrintForm::ResumePrinterThread() {
    thread_->Resume();
}

int TPrintForm::PrintJobCount() const {
    return ListView->topLevelItemCount();
}

void TPrintForm::SetEditorEnabled(EditDocument* document, bool enabled) {
    if (document && OnEnableEditor) OnEnableEditor(document, enabled);
}

int TPrintForm::AddPrintJob(EditDocument* document) {
    if (!document) return -1;
    // A sequentially printed tube stays editable: the operator appends the
    // poles the thread is to print.
    if (!(document->WorkType == wtTube && settings_.Work[wsTube].SequentinalPrint))
        SetEditorEnabled(document, false);
    const int slot = queue_.Add(document);
    if (slot < 0) {
        SetEditorEnabled(document, true);
        return -1;
    }
    const PrintQueue::Row& row = queue_.RowAt(slot);
    auto* item = new QTreeWidgetItem(QStringList{FromCp932(row.caption), FromCp932(row.workType),
                                                 FromCp932(row.width), QString(), QString()});
    item->setToolTip(0, item->text(0));
    ListView->addTopLevelItem(item);
    if (slot == 0) StartNextJob(document);
    ShowNormal();
    return 0;
}

void TPrintForm::StartNextJob(EditDocument* document) {
    thread_->StartJob(document);
    StopBtn->setText(kPauseCaption);
    StopBtn->setEnabled(true);
}

int TPrintForm::PrintHeldData() {
    return thread_->Link.SendControl(ccPrintHeld);
}

int TPrintForm::GetSensorBytes(SensorBytes& out) {
    out = thread_->Link.RequestSensors();
    return 0;
}

void TPrintForm::EnableDocument(EditDocument* document) {
    released_ = document;
    SetEditorEnabled(document, true);
}

void TPrintForm::PrintJobFinished() {
    // The end of a job that is not the one printing (a second release of a
    // job already taken away) must not drop the next job unprinted.
    EditDocument* released = std::exchange(released_, nullptr);
    if (!released || released != queue_.Slot(0)) return;
    if (cancelling_) {
        // The next job starts once the cancel has reached the printer.
        finishPending_ = true;
        return;
    }
    if (queue_.Count() <= 1) {
        ShowJobState({}, {});
        queue_.Clear();
        ListView->clear();
        showMinimized();
        StopBtn->setText(kPauseCaption);
        StopBtn->setEnabled(false);
    } else {
        // The operator may be asked to change the work: at the printer,
        // where the monitor is (a cancel has just put it away on purpose).
        // Over the monitor, the box leaves the main window where it is; over
        // the window active before the monitor came forward it would bring
        // that window up above the monitor.
        if (!cancelFinish_) ShowMonitor();
        EditDocument* next = queue_.Advance(cancelFinish_ ? nullptr : this);
        StartNextJob(next);
        delete ListView->takeTopLevelItem(0);
    }
    update();
}

void TPrintForm::StopBtnClick() {
    if (cancelling_) return;
    if (thread_->JobHeld()) {
        // The job that failed on the line starts again from the beginning.
        ShowJobState({}, {});
        StopBtn->setText(kPauseCaption);
        thread_->RestartHeldJob();
        return;
    }
    const int result = thread_->Link.SendControl(StopBtn->text() == kPauseCaption ? ccPause : ccResume);
    // The status display shows only what the printer reports; a pause the
    // printer never took would leave the operator waiting at the printer.
    ReportControlFailure(result, this);
}

void TPrintForm::CancelBtnClick() {
    // The link's wait keeps events flowing, so a second click can arrive
    // while the first cancel is still being sent.
    if (cancelling_) return;
    showMinimized();
    thread_->Alarm.Stop();
    cancelling_ = true;
    handingBack_ = thread_->JobDocument();
    if (handingBack_) released_ = nullptr;
    // The printer hears the cancel before the printer thread's reset.
    int result = 0;
    EditDocument* cancelled =
        thread_->CancelJob([this, &result] { result = thread_->Link.SendControl(ccCancel); });
    // The document comes back once the printer thread is done with it: the
    // operator may edit or close it from then on.
    thread_->HandBack(cancelled);
    // Told before the next job asks for a change of work: the printer may
    // still be printing the cancelled one. The monitor has just gone to the
    // taskbar, so the box stands over the window in front.
    ReportControlFailure(result, nullptr);
    cancelling_ = false;
    if (std::exchange(finishPending_, false)) {
        released_ = queue_.Slot(0);
        cancelFinish_ = true;
        PrintJobFinished();
        cancelFinish_ = false;
    }
    // Out of the queue and the operator's again: a close asked for while it
    // came back is carried out now.
    handingBack_ = nullptr;
    if (const auto close = std::exchange(closeWhenBack_, {})) close();
}

bool TPrintForm::CloseWhenHandedBack(const EditDocument& document, std::function<void()> close) {
    if (!handingBack_ || handingBack_ != &document) return false;
    closeWhenBack_ = std::move(close);
    return true;
}

void TPrintForm::ReportControlFailure(int result, QObject* owner) {
    if (result == 0) return;
    MessageBox(kCommErrorCaption, kSolverCaption, MB_OK | MB_ICONERROR, owner);
}

void TPrintForm::BuzzerBtnClick() {
    if (BuzzerBtn->isChecked())
        thread_->Alarm.Stop();
    else
        thread_->Alarm.Play(thread_->Alarm.AlarmType());
}

void TPrintForm::Close1Click() {
    showMinimized();
}

void TPrintForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    showMinimized();
}

void TPrintForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous()) return;
    BuzzerBtn->setVisible(settings_.Buzzer);
    BuzzerBtn->setChecked(false);
    if (!std::exchange(centred_, true)) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

void TPrintForm::ShowNormal() {
    showNormal();
    update();
}

void TPrintForm::ShowMonitor() {
    // The printer needs the operator: in front of the main window, even
    // when that was clicked last.
    ShowNormal();
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
}

void TPrintForm::ShowJobState(const QString& progress, const QString& state) {
    if (QTreeWidgetItem* row = ListView->topLevelItem(0)) {
        row->setText(3, progress);
        row->setText(4, state);
    }
}

void TPrintForm::JobHeld(EditDocument* document, int sent, int total, int code) {
    if (document != queue_.Slot(0)) return;
    ShowJobState(QStringLiteral("%1/%2").arg(sent).arg(total), PrinterStatusText(code));
    // Until the operator acts: "印字再開" starts the job again, "キャンセル"
    // drops it.
    StopBtn->setText(kResumeCaption);
    StopBtn->setEnabled(true);
    ShowMonitor();
}

void TPrintForm::DisplayStatus(int code) {
    if (code < psOtherError || code > psComplete) return;
    if (code != lastDisplayed_) {
        lastDisplayed_ = code;
        Status->setText(PrinterStatusText(code));
    }
    QPalette pal = Status->palette();
    if (code >= 0) {
        pal.setColor(QPalette::WindowText, ToQColor(clWhite));
        Status->setPalette(pal);
        Status->Shadow().SetColor(kSilver);
        Status->SetBlinkRate(code == psSending || code == psCreatingData ? kStatusBlink : 0);
        if (code == psPaused) StopBtn->setText(kResumeCaption);
    } else {
        pal.setColor(QPalette::WindowText, ToQColor(clRed));
        Status->setPalette(pal);
        Status->Shadow().SetColor(kMagenta);
        Status->SetBlinkRate(kStatusBlink);
        if (thread_->JobDocument()) ShowMonitor();
    }
    if (isVisible()) Status->update();
}

void TPrintForm::SetLoopDisplay(int copiesLeft) {
    Loop->SetValue(copiesLeft);
}

void TPrintForm::SetProgress(int percent) {
    ProgressBar->setValue(percent);
}

void TPrintForm::SetPausePrinting(bool printing) {
    StopBtn->setText(printing ? kPauseCaption : kResumeCaption);
}

void TPrintForm::ScreenSaverOff() {
    if (OnScreenSaverOff) OnScreenSaverOff();
}

void TPrintForm::ScreenSaverRestore() {
    if (OnScreenSaverRestore) OnScreenSaverRestore();
}

} // namespace rk
