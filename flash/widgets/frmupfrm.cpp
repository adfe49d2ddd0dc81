/*
 * Builds RkFlash's main window in code and wires it both ways to its FlashWriter. Buttons and menu
 * items call the writer's CheckVersions, LoadRomFile, Write and SetPortName. The writer reports
 * back through the FlashView callbacks set in the constructor; these fill the version fields, set
 * the gauge, move focus and lock controls while it is busy. The window starts narrow, and the N4
 * menu item widens it to show the instruction memo. Closing is refused while the writer is busy.
 */
#include "flash/widgets/frmupfrm.h"

#include "flash/widgets/flashaboutbox.h"
#include "platform/color.h"
#include "platform/cp932.h"
#include "platform/prompts.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace rk {

namespace {

// Height of the client area; the window's height adds the menu bar to it at the end of the
// constructor.
constexpr int kClientHeight = 290;
constexpr TColor kGreen = RGBColor(0, 128, 0);

// Instruction lines in UTF-8, joined with line breaks into the memo; the empty strings give the
// blank lines between steps.
const char* const kInstructions[] = {
    "１．プリンタの電源をＯＦＦにします。",
    "",
    "２．[STOP]ボタンを押しながら",
    "プリンタの電源をＯＮにします。",
    "",
    "３．「バージョンチェック」ボタンをクリックして",
    "現在書込まれているファームウェアバージョン",
    "を取得します。",
    "",
    "４．「ＲＯＭファイル読込み」ボタンをクリックして",
    "新しく書込むＲＯＭファイルを指定します。",
    "",
    "５．「ＲＯＭデータの書き込み開始」ボタンを",
    "クリックするとＲＯＭデータの転送が開始",
    "されます。",
    "",
    "※書き込みが終了するまでプリンタ及び",
    "本ソフトを終了させないで下さい。",
};

// Sets the object name and hands the same object back, so creating and naming fit in one
// expression; it serves widgets and QActions alike.
template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* Caption(QWidget* parent, const QString& text, QRect bounds) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(bounds);
    return label;
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name, QRect bounds) {
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setReadOnly(true);
    edit->setGeometry(bounds);
    return edit;
}

// Only WindowText changes, the role a QLabel draws its text in; the rest of the palette is kept.
void SetTextColour(QWidget* widget, TColor colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, ToQColor(colour));
    widget->setPalette(pal);
}

} // namespace

TFrmUpFrm::TFrmUpFrm(QWidget* parent) : QMainWindow(parent), writer_(std::make_unique<FlashWriter>()) {
    setObjectName(QStringLiteral("FrmUpFrm"));
    setWindowTitle(QStringLiteral("ファームウェア書込みソフト"));
    // A single border with the system menu and minimize: no maximize, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The client is always the wide size; the window's own fixed width decides how much of it
    // shows, so widening needs no relayout.
    auto* client = new QWidget(this);
    client->setFixedSize(kWideWidth, kClientHeight);
    setCentralWidget(client);

    Caption(client, QStringLiteral("現在のバージョン"), {10, 8, 180, 20});
    NowVer = ReadOnlyEdit(client, "NowVer", {10, 30, 180, 26});
    GetVerBtn = Named(new QPushButton(QStringLiteral("バージョンチェック"), client), "GetVerBtn");
    GetVerBtn->setGeometry(200, 29, 160, 28);

    Caption(client, QStringLiteral("新しく書込むバージョン"), {10, 64, 180, 20});
    AfterVer = ReadOnlyEdit(client, "AfterVer", {10, 86, 180, 26});
    FileOpenBtn = Named(new QPushButton(QStringLiteral("ＲＯＭファイル読込み"), client), "FileOpenBtn");
    FileOpenBtn->setGeometry(200, 85, 160, 28);

    GroupBox1 = Named(new QGroupBox(QStringLiteral("スタートアップバージョン"), client), "GroupBox1");
    GroupBox1->setGeometry(10, 122, 350, 78);
    Caption(GroupBox1, QStringLiteral("現在のスタートアップバージョン"), {12, 24, 230, 20});
    StVer1 = Named(new QLabel(QStringLiteral("?.??"), GroupBox1), "StVer1");
    StVer1->setGeometry(250, 24, 90, 20);
    Caption(GroupBox1, QStringLiteral("書き込みに必要なバージョン"), {12, 48, 230, 20});
    StVer2 = Named(new QLabel(QStringLiteral("?.??"), GroupBox1), "StVer2");
    StVer2->setGeometry(250, 48, 90, 20);
    SetTextColour(StVer1, kGreen);
    SetTextColour(StVer2, kGreen);

    Gauge = Named(new QProgressBar(client), "Gauge");
    Gauge->setGeometry(10, 210, 350, 22);
    // A percentage range until a ROM file is loaded; ShowRomData then replaces it with a range
    // taken from the file's hex lines.
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    Gauge->setTextVisible(true);
    {
        QPalette pal = Gauge->palette();
        pal.setColor(QPalette::Highlight, ToQColor(clBlue));
        Gauge->setPalette(pal);
    }
    WriteBtn = Named(new QPushButton(QStringLiteral("ＲＯＭデータの書き込み開始"), client), "WriteBtn");
    WriteBtn->setGeometry(10, 242, 350, 36);

    Memo = Named(new QPlainTextEdit(client), "Memo");
    Memo->setReadOnly(true);
    // The instructions keep their own line breaks; a slightly smaller face
    // lets the longest line fit the panel.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    {
        QFont font = Memo->font();
        font.setPixelSize(11);
        Memo->setFont(font);
    }
    // The memo starts at the narrow width's x, in the part only the wide window shows: 660 − 372 −
    // 10 gives 278 pixels wide, and 290 − 16 gives 274 high.
    Memo->setGeometry(kNarrowWidth, 8, kWideWidth - kNarrowWidth - 10, kClientHeight - 16);
    QStringList lines;
    for (const char* line : kInstructions)
        lines << QString::fromUtf8(line);
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    Memo->hide();

    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("File1"));
    FileOpenItem = Named(file->addAction(QStringLiteral("ＲＯＭファイルの読込み(&R)")), "FileOpenItem");
    file->addSeparator();
    Exit1 = Named(file->addAction(QStringLiteral("終了(&Q)")), "Exit1");

    QMenu* other = menuBar()->addMenu(QStringLiteral("その他(&O)"));
    other->setObjectName(QStringLiteral("Other1"));
    N4 = Named(other->addAction(QStringLiteral("説明の表示(&H)")), "N4");
    N4->setCheckable(true);
    QMenu* ports = other->addMenu(QStringLiteral("通信ポートの選択(&C)"));
    ports->setObjectName(QStringLiteral("ComPort1"));
    // Exclusive group: checking one COM item unchecks the others.
    comGroup_ = new QActionGroup(this);
    comGroup_->setExclusive(true);
    static const char* const kComCaptions[] = {"ＣＯＭ１", "ＣＯＭ２", "ＣＯＭ３", "ＣＯＭ４"};
    for (int i = 0; i < 4; ++i) {
        QAction* item = ports->addAction(QString::fromUtf8(kComCaptions[i]));
        item->setObjectName(QStringLiteral("MenuCom%1").arg(i + 1));
        item->setCheckable(true);
        comGroup_->addAction(item);
        MenuCom[std::size_t(i)] = item;
        // Each item passes its one-based number, so index 0 calls MenuComClick(1) for COM1.
        connect(item, &QAction::triggered, this, [this, i] { MenuComClick(i + 1); });
    }
    MenuCom[0]->setChecked(true);
    other->addSeparator();
    About1 = Named(other->addAction(QStringLiteral("バージョン情報(&A)")), "About1");

    connect(GetVerBtn, &QPushButton::clicked, this, &TFrmUpFrm::GetVerBtnClick);
    connect(FileOpenBtn, &QPushButton::clicked, this, &TFrmUpFrm::FileOpenBtnClick);
    connect(FileOpenItem, &QAction::triggered, this, &TFrmUpFrm::FileOpenBtnClick);
    connect(WriteBtn, &QPushButton::clicked, this, &TFrmUpFrm::WriteBtnClick);
    connect(N4, &QAction::triggered, this, &TFrmUpFrm::N4Click);
    // Exit goes through close(), so closeEvent's busy check holds for it too.
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    connect(About1, &QAction::triggered, this, &TFrmUpFrm::About1Click);

    // Each callback captures this; the writer, and with it its View, is owned through writer_ and
    // dies with the window.
    FlashView& view = writer_->View;
    view.ShowFirmwareVersion = [this](const std::string& version) { NowVer->setText(FromCp932(version)); };
    view.ShowStartupVersion = [this](const std::string& version, bool recentEnough) {
        ShowStartupVersion(version, recentEnough);
    };
    view.ShowRomData = [this](const RomData& data) { ShowRomData(data); };
    view.SetGauge = [this](int value) { Gauge->setValue(value); };
    // Any target other than FileOpenBtn gets GetVerBtn.
    view.Focus = [this](FlashFocus control) {
        (control == FlashFocus::FileOpenBtn ? FileOpenBtn : GetVerBtn)->setFocus();
    };
    view.SetBusy = [this](bool busy) { SetBusy(busy); };

    // Narrow at start: the 372-pixel width hides the memo, and the height adds the menu bar's
    // preferred height to the 290-pixel client.
    setFixedSize(kNarrowWidth, kClientHeight + menuBar()->sizeHint().height());
}

TFrmUpFrm::~TFrmUpFrm() = default;

void TFrmUpFrm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent can run again whenever the window is shown anew; shown_ limits FormShow to the
    // first showing.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TFrmUpFrm::FormShow() {
    setFixedWidth(kNarrowWidth);
    NowVer->setText(QStringLiteral("不明"));
    AfterVer->setText(QStringLiteral("未設定"));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Centres on the screen's available area; with no screen, the position stays as it is.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    FileOpenBtn->setFocus();
}

void TFrmUpFrm::closeEvent(QCloseEvent* event) {
    // A check or a write waits for the loader inside this very event loop:
    // closing now would free what it works on, or leave the printer with half
    // its firmware.
    if (writer_->Busy()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Disables whatever starts a check, load, write, port change or exit; the instructions toggle and
// About stay usable while busy.
void TFrmUpFrm::SetBusy(bool busy) {
    for (QWidget* control : {static_cast<QWidget*>(GetVerBtn), static_cast<QWidget*>(FileOpenBtn),
                             static_cast<QWidget*>(WriteBtn)})
        control->setEnabled(!busy);
    FileOpenItem->setEnabled(!busy);
    Exit1->setEnabled(!busy);
    comGroup_->setEnabled(!busy);
}

void TFrmUpFrm::ShowStartupVersion(const std::string& version, bool recentEnough) {
    StVer1->setText(FromCp932(version));
    // The comparison that yields recentEnough belongs to the writer; this only paints the result
    // green or red.
    SetTextColour(StVer1, recentEnough ? kGreen : clRed);
}

// For example, 120 hex lines give a gauge of 0 to 119, while 0 or 1 line give 0 to 1.
void TFrmUpFrm::ShowRomData(const RomData& data) {
    AfterVer->setText(FromCp932(data.romVersion));
    StVer2->setText(FromCp932(data.startupVersion));
    // A gauge of 0 to 0 would show Qt's busy animation instead of an empty bar.
    Gauge->setRange(0, std::max(1, int(data.hexLines.size()) - 1));
}

FileChoice TFrmUpFrm::RomFileChoice() {
    FileChoice choice;
    // File names on Linux keep their letter case: the lower-case extension too.
    choice.filter = QStringLiteral("ＲＫ－４０ＷｉｎＲＯＭデータ(*.DAT *.dat)");
    return choice;
}

void TFrmUpFrm::FileOpenBtnClick() {
    // Guard ahead of the dialog; a cancelled dialog yields no path and leaves everything as it
    // was.
    if (writer_->Busy()) return;
    if (const auto path = CurrentPrompts().OpenPath(RomFileChoice())) OpenRomFile(*path);
}

// Returns whatever the writer's LoadRomFile returns; the window itself changes nothing here.
bool TFrmUpFrm::OpenRomFile(const std::filesystem::path& path) {
    return writer_->LoadRomFile(path);
}

void TFrmUpFrm::GetVerBtnClick() {
    writer_->CheckVersions();
}

void TFrmUpFrm::WriteBtnClick() {
    writer_->Write();
}

void TFrmUpFrm::N4Click() {
    // The item's checked state after the toggle sets both the width and the memo's visibility, so
    // the two stay in step.
    const bool show = N4->isChecked();
    setFixedWidth(show ? kWideWidth : kNarrowWidth);
    Memo->setVisible(show);
}

void TFrmUpFrm::MenuComClick(int port) {
    // Port 3, for example, gives "COM3" and then checks MenuCom[2], but only once the writer has
    // accepted the name.
    if (!writer_->SetPortName("COM" + std::to_string(port))) return;
    MenuCom[std::size_t(port - 1)]->setChecked(true);
}

void TFrmUpFrm::About1Click() {
    // Lives on the stack and is run through the prompts' RunDialog, so it is gone once the dialog
    // returns.
    flash::TAboutBox box(this);
    CurrentPrompts().RunDialog(box);
}

} // namespace rk
