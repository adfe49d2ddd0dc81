/*
 * Builds the maintenance dialog's two tabs in code. One is a sensor page of read-only On/Off
 * fields beside a picture; the other is a PC page listing serial ports that can be opened, with
 * memory, processor, system and screen figures. The first show loads the picture, fills the PC
 * page, reveals three sensor rows and starts the 300 ms timer. Each TimerTimer stops the timer,
 * lets the SensorRefresh tick, and restarts the timer only while the dialog still exists, is
 * visible and the tick says to go on. The refresh is given the sensor request, a test for the
 * sensor tab being in front, and callbacks that show the bytes or report a failure.
 */
#include "adjustdialog.h"

#include "components/widgets/grouptitle.h"
#include "platform/captions.h"
#include "platform/messagebox.h"
#include "platform/picturefile.h"
#include "platform/programdir.h"
#include "platform/serialports.h"
#include "printer/printerport.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace rk {

namespace {

// Entry i names field i. ReadSensors writes SensorStates(...)[i] into that field, so both tables
// must keep the order of SensorStates.
const char* const kSensorNames[kSensorFields] = {"SHead",   "SRibbon", "SWork",    "SSensor",
                                                 "SMPitch", "SWinder", "SWorkOut", "SBtn1",
                                                 "SBtn2",   "SBtn3",   "SBtn4"};
// Same order as kSensorNames: caption i labels field i.
const char* const kSensorCaptions[kSensorFields] = {
    "ヘッドアップ", "リボン切れ", "ワーク切れ", "マス目センサー収納", "マス目ラベル検出", "ワインダー",
    "ワーク詰まり", "ボタン１",   "ボタン２",   "ボタン３",           "ボタン４"};
// SSensor, SWinder and SWorkOut are shown when the dialog opens.
constexpr int kShownAtOpen[] = {3, 5, 6};

// Every field starts as kOff until the first sensor bytes arrive.
const QString kOn = QStringLiteral("On");
const QString kOff = QStringLiteral("Off");
const QString kSensorFailure = QStringLiteral("センサー状態の取得に失敗しました");

// The bars show percentages. They stay at 0 when the memory figures cannot be read.
QProgressBar* Bar(QWidget* parent, const char* name) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setObjectName(QLatin1String(name));
    return bar;
}

// Returns the label so it can be named and stored in one expression.
QLabel* Named(QLabel* label, const char* name) {
    label->setObjectName(QLatin1String(name));
    return label;
}

// There is no space before the unit: 2048 gives "2048KBytes".
QString KBytes(std::uint64_t kb) {
    return QString::number(kb) + QStringLiteral("KBytes");
}

} // namespace

TAdjustDialog::TAdjustDialog(std::function<int(SensorBytes&)> getSensorBytes, QWidget* owner)
    : QDialog(owner) {
    setWindowTitle(QStringLiteral("プリンタのメンテナンス"));
    setObjectName(QStringLiteral("AdjustDialog"));
    // Defaults a test may replace before the first show; ListSerialPorts calls them each time it
    // runs.
    ListPorts = [] { return rk::ListSerialPorts(); };
    ProbePort = [](const std::filesystem::path& device) { return ProbeSerialPort(device); };

    Page = new QTabWidget(this);
    Page->setObjectName(QStringLiteral("Page"));

    // The sensor page.
    SensorPage = new QWidget(Page);
    SensorPage->setObjectName(QStringLiteral("SensorPage"));
    MahineImg = Named(new QLabel(SensorPage), "MahineImg");
    // The picture is loaded only at the first show and is centred in this fixed box.
    MahineImg->setFixedSize(260, 220);
    MahineImg->setAlignment(Qt::AlignCenter);
    auto* fields = new QGridLayout;
    // Grid row i holds caption i in column 0 and its field in column 1.
    for (int i = 0; i < kSensorFields; ++i) {
        auto* edit = new QLineEdit(kOff, SensorPage);
        edit->setReadOnly(true);
        edit->setObjectName(QLatin1String(kSensorNames[i]));
        edit->setFixedWidth(48);
        edit->setFocusPolicy(Qt::NoFocus);
        auto* label = new QLabel(QString::fromUtf8(kSensorCaptions[i]), SensorPage);
        // For example, field "SHead" gets the label "SHeadLbl".
        label->setObjectName(QLatin1String(kSensorNames[i]) + QStringLiteral("Lbl"));
        Sensors[std::size_t(i)] = edit;
        SensorLabels[std::size_t(i)] = label;
        fields->addWidget(label, i, 0);
        fields->addWidget(edit, i, 1);
    }
    // A hidden widget takes no room in the grid until FormShow shows it.
    for (int i : kShownAtOpen) {
        Sensors[std::size_t(i)]->hide();
        SensorLabels[std::size_t(i)]->hide();
    }
    CBtn2 = new QPushButton(QStringLiteral("閉じる"), SensorPage);
    CBtn2->setObjectName(QStringLiteral("CBtn2"));
    connect(CBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* sensorTop = new QHBoxLayout;
    sensorTop->addWidget(MahineImg, 0, Qt::AlignTop);
    sensorTop->addLayout(fields);
    auto* sensorLayout = new QVBoxLayout(SensorPage);
    sensorLayout->addLayout(sensorTop);
    sensorLayout->addStretch();
    sensorLayout->addWidget(CBtn2, 0, Qt::AlignRight);
    Page->addTab(SensorPage, QStringLiteral("センサー状態"));

    // The PC's state.
    WinStatePage = new QWidget(Page);
    WinStatePage->setObjectName(QStringLiteral("WinStatePage"));
    auto* ports = new QGroupBox(QStringLiteral("選択可能なCOMポート"), WinStatePage);
    PortList = new QListWidget(ports);
    PortList->setObjectName(QStringLiteral("PortList"));
    // Wide enough for a port with its COM numbers and device path.
    minimumPortListWidth_ =
        PortList->fontMetrics().horizontalAdvance(QStringLiteral("COM1, COM2: /dev/ttyUSB0")) + 24;
    // Kept in minimumPortListWidth_ as the floor that ListSerialPorts never goes below.
    PortList->setMinimumWidth(minimumPortListWidth_);
    (new QVBoxLayout(ports))->addWidget(PortList);
    LblCPUType = Named(new QLabel(QStringLiteral("不明"), WinStatePage), "LblCPUType");
    PgsLoad = Bar(WinStatePage, "PgsLoad");
    PgsPhysical = Bar(WinStatePage, "PgsPhysical");
    LblPhysical = Named(new QLabel(QStringLiteral("KBytes"), WinStatePage), "LblPhysical");
    PgsVirtual = Bar(WinStatePage, "PgsVirtual");
    LblVirtual = Named(new QLabel(QStringLiteral("KBytes"), WinStatePage), "LblVirtual");
    PgsPageFile = Bar(WinStatePage, "PgsPageFile");
    LblPageFile = Named(new QLabel(QStringLiteral("KBytes"), WinStatePage), "LblPageFile");
    LblOSType = Named(new QLabel(QStringLiteral("不明"), WinStatePage), "LblOSType");
    LblScreen = Named(new QLabel(QStringLiteral("? x ?"), WinStatePage), "LblScreen");
    auto* state = new QGridLayout;
    int row = 0;
    // Rows are numbered from 0 in call order: the caption goes in column 0, the widget in column 1
    // and the optional figure label in column 2.
    auto addRow = [&](const char* caption, QWidget* a, QWidget* b = nullptr) {
        state->addWidget(new QLabel(QString::fromUtf8(caption), WinStatePage), row, 0);
        state->addWidget(a, row, 1);
        if (b) state->addWidget(b, row, 2);
        ++row;
    };
    addRow("プロセッサタイプ", LblCPUType);
    addRow("メモリ残量", PgsLoad);
    addRow("物理メモリ残量", PgsPhysical, LblPhysical);
    addRow("仮想メモリ残量", PgsVirtual, LblVirtual);
    addRow("ページファイル残量", PgsPageFile, LblPageFile);
    addRow("システム", LblOSType);
    addRow("画面サイズ", LblScreen);
    Button1 = new QPushButton(QStringLiteral("閉じる"), WinStatePage);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    auto* stateTop = new QHBoxLayout;
    stateTop->addWidget(ports);
    // Stretch 1 gives any extra width to the figures, not to the port box.
    stateTop->addLayout(state, 1);
    auto* stateLayout = new QVBoxLayout(WinStatePage);
    stateLayout->addLayout(stateTop);
    stateLayout->addStretch();
    stateLayout->addWidget(Button1, 0, Qt::AlignRight);
    Page->addTab(WinStatePage, QStringLiteral("Windows状態"));
    // The port box is the only group box built here.
    for (QGroupBox* group : Page->findChildren<QGroupBox*>())
        KeepTitleWhole(*group);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Page);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Not single-shot: TimerTimer stops it at every tick, so a tick whose request is still waiting
    // is never overlapped by the next one.
    Timer->setInterval(300);
    connect(Timer, &QTimer::timeout, this, &TAdjustDialog::TimerTimer);

    refresh_.Request = std::move(getSensorBytes);
    // True only while the sensor tab is the current one.
    refresh_.PageActive = [this] { return Page->currentWidget() == SensorPage; };
    refresh_.Show = [this](const SensorBytes& s) { ReadSensors(s); };
    refresh_.Failed = [this] {
        // A request still waiting when the operator closed the dialog ends
        // after its time-out; by then there is nothing left to report on.
        if (isVisible()) MessageBox(kSensorFailure, kSolverCaption, MB_OK, this);
    };
}

TAdjustDialog::~TAdjustDialog() = default;

// showEvent runs on every show; shown_ limits FormShow to the first.
void TAdjustDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TAdjustDialog::FormShow() {
    // Without the picture the label stays empty.
    const QImage picture = ReadPictureFile(FindBesideProgram("SENSOR.BMP"));
    if (!picture.isNull()) MahineImg->setPixmap(QPixmap::fromImage(picture));
    ListSerialPorts();

    // When the figures are not Valid, the bars keep 0 and the labels keep "KBytes".
    const MemoryState m = ReadMemoryState(MeminfoPath);
    if (m.Valid) {
        PgsLoad->setValue(m.FreeLoad);
        PgsPhysical->setValue(m.PhysicalPercent);
        LblPhysical->setText(KBytes(m.PhysicalKB));
        PgsVirtual->setValue(m.VirtualPercent);
        LblVirtual->setText(KBytes(m.VirtualKB));
        PgsPageFile->setValue(m.PageFilePercent);
        LblPageFile->setText(KBytes(m.PageFileKB));
    }
    LblCPUType->setText(ProcessorTypeText());
    LblOSType->setText(SystemTypeText());
    // Uses the dialog's own screen, else the primary screen. With neither, "? x ?" stays.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        LblScreen->setText(
            QStringLiteral("%1 x %2").arg(screen->size().width()).arg(screen->size().height()));
    for (int i : kShownAtOpen) {
        Sensors[std::size_t(i)]->show();
        SensorLabels[std::size_t(i)]->show();
    }
    Timer->start();
}

void TAdjustDialog::ListSerialPorts() {
    // Without a lister the current list is left as it is.
    if (!ListPorts) return;
    PortList->clear();
    // Only the ports free now: one held by another program, or by this
    // program's own printer link, is left out. A port mapped onto a device
    // the search does not know by name is listed as well.
    for (const std::filesystem::path& device : WithMappedSerialDevices(ListPorts(), kPrinterPorts))
        if (!ProbePort || ProbePort(device)) PortList->addItem(PortListText(device));
    // A path through the adapter's stable name ("/dev/serial/by-id/usb-…")
    // is long: the list widens to its longest row, with room for a scroll bar
    // should the rows outgrow its height, and the dialog with it.
    const int rows = PortList->sizeHintForColumn(0) + 2 * PortList->frameWidth() +
                     PortList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, PortList);
    // For example, a content width of 300, a frame of 1 and a scroll bar of 16 give 318, which is
    // used if it exceeds the initial floor.
    PortList->setMinimumWidth(std::max(minimumPortListWidth_, rows));
}

void TAdjustDialog::ReadSensors(const SensorBytes& sensors) {
    // One bool per field, in field order. Every field is rewritten on each call.
    const std::array<bool, kSensorFields> on = SensorStates(sensors);
    for (int i = 0; i < kSensorFields; ++i)
        Sensors[std::size_t(i)]->setText(on[std::size_t(i)] ? kOn : kOff);
}

void TAdjustDialog::TimerTimer() {
    Timer->stop();
    // The request keeps the window alive while it waits, and the dialog may
    // be closed meanwhile: the timer starts again only for a live dialog.
    QPointer<TAdjustDialog> alive(this);
    // The tick decides whether refreshing goes on. While its request waits, the dialog may be
    // closed or deleted.
    const bool goOn = refresh_.Tick();
    // alive is tested first because isVisible must not be called on a deleted dialog. A hidden
    // dialog ends the cycle as well.
    if (alive && goOn && isVisible()) Timer->start();
}

} // namespace rk
