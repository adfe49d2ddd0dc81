/*
 * Builds the cutter window by hand with fixed pixel geometry and serves as the session's
 * CutterView. The session reads the three inputs through DiameterValue, LengthValue and
 * QuantityValue, and drives the state panel, the start button's caption, the inputs' enabled state
 * and the focus. The constructor builds every widget before it makes the session and calls Create
 * on it. The first show centres the window, fills the inputs from the settings and then calls the
 * session's Show. Both the close and the destructor go through FormCloseQuery.
 */
#include "mainform.h"

#include "components/widgets/floatedit.h"
#include "cutter/widgets/tubepicture.h"
#include "platform/captions.h"
#include "platform/font.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

namespace rk::cutter {

namespace {

// The client area's size includes the status bar. The central widget gets 247 - 20 = 227 pixels of
// height, and the bar takes the rest.
constexpr int kClientWidth = 425;
constexpr int kClientHeight = 247;
constexpr int kStatusBarHeight = 20;

// Sizes are in pixels rather than points, so the text keeps to the form's fixed pixel positions.
QFont PixelFont(const QFont& base, int pixels, bool bold) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The label is moved to (x, y) and sized to its text. The parent owns it.
QLabel* Caption(const QString& text, QWidget* parent, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// The shape, with its range, is set before the value.
TFloatEdit* NumberEdit(const char* name, QWidget* parent, int major, int miner, double min, double max,
                       double value) {
    auto* edit = new TFloatEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetShape(major, miner, min, max);
    edit->SetValue(value);
    return edit;
}

} // namespace

// BuildForm runs first, so every widget pointer exists before the session is given this form as
// its view and Create runs.
TMainForm::TMainForm(const std::filesystem::path& programDir, SoundOutput& sound, std::ostream& log,
                     QWidget* parent)
    : QMainWindow(parent) {
    BuildForm();
    session_ = std::make_unique<CutterSession>(*this, programDir, sound, log);
    session_->Create();
}

TMainForm::~TMainForm() {
    // A window destroyed without being closed still saves its counter and
    // lets the printer go.
    session_->FormCloseQuery();
}

// Each enumerator has its text. The empty string after the switch is returned only for a value
// outside the enumeration.
QString TMainForm::RunTextCaption(RunText text) {
    switch (text) {
    case RunText::Waiting:
        return QStringLiteral("待機中");
    case RunText::Running:
        return QStringLiteral("動作中");
    case RunText::Paused:
        return QStringLiteral("一時停止中");
    case RunText::CommError:
        return kCommErrorCaption;
    case RunText::StockerError:
        return QStringLiteral("ストッカーエラー");
    case RunText::WorkJam:
        return QStringLiteral("ワーク詰まり");
    case RunText::CutterError:
        return QStringLiteral("カッターエラー");
    case RunText::WorkOut:
        return QStringLiteral("ワーク切れ");
    case RunText::Error:
        return QStringLiteral("エラー");
    case RunText::Finished:
        return QStringLiteral("終　了");
    }
    return {};
}

// Start falls through to the default text, and so does any value outside the enumeration.
QString TMainForm::StartCaptionText(StartCaption caption) {
    switch (caption) {
    case StartCaption::Pause:
        return QStringLiteral("一時停止");
    case StartCaption::Resume:
        return QStringLiteral("再　開");
    case StartCaption::Start:
        break;
    }
    return QStringLiteral("スタート");
}

void TMainForm::BuildForm() {
    setWindowTitle(QStringLiteral("チューブの定寸カット"));
    // A fixed window with the system menu and the minimize box only.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(PixelFont(QFont(SubstituteFontFamily(QStringLiteral("ＭＳ Ｐゴシック"))), 12, false));

    auto* menu = menuBar()->addMenu(QStringLiteral("メニュー(&O)"));
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    Exit1 = menu->addAction(QStringLiteral("終了(&Q)"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });

    auto* client = new QWidget(this);
    // The client is fixed at 425 x 227, which leaves room for the 20-pixel status bar under it.
    client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    setCentralWidget(client);

    using L = TubePictureLayout;
    WorkGrp = new QGroupBox(QStringLiteral("チューブ設定"), client);
    WorkGrp->setObjectName(QStringLiteral("WorkGrp"));
    // 425 - 16 = 409 pixels wide, with an 8-pixel margin on each side.
    WorkGrp->setGeometry(8, 2, kClientWidth - 16, 141);
    const int top = 18; // the picture's place in the group
    Image1 = new QLabel(WorkGrp);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setGeometry(8, top, L::Width, L::Height);
    Image1->setPixmap(TubePicture());

    // Each input sits where the drawing marks its measure.
    const int midY = top + (L::TubeTop + L::TubeBottom) / 2 - 10;
    // midY = 18 + (22 + 58) / 2 - 10 = 48. A 20-pixel edit placed there is centred at 58, which is
    // the tube's middle in group coordinates. The φ caption sits 3 pixels lower so it aligns with
    // the edit's text.
    Caption(QStringLiteral("φ"), WorkGrp, 10, midY + 3);
    HabaEdit = NumberEdit("HabaEdit", WorkGrp, 1, 1, 2, 8, 4);
    HabaEdit->setGeometry(22, midY, 36, 20);
    PitchEdit = NumberEdit("PitchEdit", WorkGrp, 4, 0, 4, 1000, 20);
    // pitchX = 8 + (112 + 292) / 2 - 28 = 182. The 48-pixel edit then spans 182 to 230, centred
    // near the tube's middle at 206, and it sits 10 pixels below the length line at y 94.
    const int pitchX = 8 + (L::TubeLeft + L::TubeRight) / 2 - 28;
    PitchEdit->setGeometry(pitchX, top + L::LengthLineY + 10, 48, 20);
    Caption(QStringLiteral("mm"), WorkGrp, pitchX + 52, top + L::LengthLineY + 13);
    // The quantity caption, edit and unit sit right of the tube's right end at x 300. The caption
    // is 18 pixels above the edit's row.
    Caption(QStringLiteral("数量"), WorkGrp, 8 + L::TubeRight + 66, midY - 18);
    KazuEdit = NumberEdit("KazuEdit", WorkGrp, 4, 0, 1, 9999, 1);
    KazuEdit->setGeometry(8 + L::TubeRight + 48, midY, 42, 20);
    Caption(QStringLiteral("個"), WorkGrp, 8 + L::TubeRight + 94, midY + 3);
    // The picture is pushed beneath the captions and edits that overlap it, so they are drawn and
    // clicked on top of it.
    Image1->lower();

    StateGrp = new QGroupBox(QStringLiteral("通信ステータス"), client);
    StateGrp->setObjectName(QStringLiteral("StateGrp"));
    StateGrp->setGeometry(8, 148, 288, 74);
    State = new QLabel(StateGrp);
    State->setObjectName(QStringLiteral("State"));
    State->setGeometry(10, 20, 268, 44);
    State->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    State->setAlignment(Qt::AlignCenter);
    State->setAutoFillBackground(true);
    State->setFont(PixelFont(font(), 21, true));
    // Sets the panel's first text with its white background.
    ShowRunText(RunText::Waiting);

    StartBtn = new QPushButton(StartCaptionText(StartCaption::Start), client);
    StartBtn->setObjectName(QStringLiteral("StartBtn"));
    // The button's right edge lands at 425 - 8 = 417, matching the group box's margin.
    StartBtn->setGeometry(kClientWidth - 8 - 117, 153, 117, 69);
    StartBtn->setFont(PixelFont(font(), 16, true));
    {
        QPalette pal = StartBtn->palette();
        pal.setColor(QPalette::ButtonText, Qt::blue);
        StartBtn->setPalette(pal);
    }
    connect(StartBtn, &QPushButton::clicked, this, [this] { StartBtnClick(); });

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setFixedHeight(kStatusBarHeight);
    setStatusBar(StatusBar);

    // Tab order runs diameter, length, quantity, start.
    setTabOrder(HabaEdit, PitchEdit);
    setTabOrder(PitchEdit, KazuEdit);
    setTabOrder(KazuEdit, StartBtn);
    // Each of these four gets the form as its event filter, so focusing it puts its hint in the
    // status bar.
    for (QWidget* w : {static_cast<QWidget*>(HabaEdit), static_cast<QWidget*>(PitchEdit),
                       static_cast<QWidget*>(KazuEdit), static_cast<QWidget*>(StartBtn)})
        w->installEventFilter(this);
    // Enter in an input goes on to the next control, as the tab key does.
    connect(HabaEdit, &QLineEdit::returnPressed, this, [this] { PitchEdit->setFocus(Qt::TabFocusReason); });
    connect(PitchEdit, &QLineEdit::returnPressed, this, [this] { KazuEdit->setFocus(Qt::TabFocusReason); });
    connect(KazuEdit, &QLineEdit::returnPressed, this, [this] { StartBtn->setFocus(Qt::TabFocusReason); });

    // The window takes its contents' fixed size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// A FocusIn on one of the four filtered widgets shows its hint. Every event is passed on and none
// is consumed.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == HabaEdit)
            StatusBar->showMessage(QStringLiteral("チューブ径を入力して下さい"));
        else if (watched == PitchEdit)
            StatusBar->showMessage(QStringLiteral("カットサイズを入力して下さい"));
        else if (watched == KazuEdit)
            StatusBar->showMessage(QStringLiteral("カット数量を入力して下さい"));
        else if (watched == StartBtn)
            StatusBar->showMessage(QStringLiteral("カットを開始します"));
    }
    return QMainWindow::eventFilter(watched, event);
}

// std::exchange returns the previous flag. Centring and FormShow therefore run only on the first
// show, and a later show, such as after a hide, keeps the place and the inputs.
void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (std::exchange(shown_, true)) return;
    // The frame, not only the client, is centred on the primary screen's available area. With no
    // screen the window stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    FormShow();
}

// The inputs get their defaults before the session's Show, and the diameter gets the focus after
// it.
void TMainForm::FormShow() {
    // A default outside an input's range leaves its initial value.
    HabaEdit->SetValue(session_->Settings().DefaultWidth);
    PitchEdit->SetValue(session_->Settings().DefaultPitch);
    session_->Show();
    HabaEdit->setFocus(Qt::OtherFocusReason);
}

// The close is never refused. The destructor calls FormCloseQuery again after a close.
void TMainForm::closeEvent(QCloseEvent* event) {
    session_->FormCloseQuery();
    event->accept();
}

double TMainForm::DiameterValue() const {
    return HabaEdit->Value();
}

double TMainForm::LengthValue() const {
    return PitchEdit->Value();
}

double TMainForm::QuantityValue() const {
    return KazuEdit->Value();
}

// States for which IsRed holds get a red background, the rest white. The text is black in both
// cases.
void TMainForm::ShowRunText(RunText text) {
    State->setText(RunTextCaption(text));
    QPalette pal = State->palette();
    pal.setColor(QPalette::Window, IsRed(text) ? Qt::red : Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    State->setPalette(pal);
}

void TMainForm::SetStartCaption(StartCaption caption) {
    StartBtn->setText(StartCaptionText(caption));
}

// Only the three edits change. The start button stays usable, since it also pauses and resumes a
// run.
void TMainForm::EnableInputs(bool enabled) {
    HabaEdit->setEnabled(enabled);
    PitchEdit->setEnabled(enabled);
    KazuEdit->setEnabled(enabled);
}

void TMainForm::FocusDiameter() {
    HabaEdit->setFocus(Qt::OtherFocusReason);
}

// Only hides the window; FormCloseQuery is not run here.
void TMainForm::HideWindow() {
    hide();
}

} // namespace rk::cutter
