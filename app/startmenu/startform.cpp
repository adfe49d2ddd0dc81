/*
 * Builds the start menu: a background picture, a speech label, a mascot picture, two drawn buttons
 * for new data and for opening a file, and recent-file panels, with a check box and a close
 * button. `StartEntries` turns stored paths into entries, and `AddEntry` collects them for
 * `showEvent`, which writes them onto the panels when the menu is shown. One `eventFilter` on the
 * children changes the speech text on hover and focus, recolours the panels and turns clicks and
 * keys into choices. Each choice sets `Choice` and accepts, while Esc and 閉じる reject.
 */
#include "startform.h"

#include "components/widgets/picturefile.h"
#include "platform/color.h"
#include "platform/cp932.h"
#include "platform/programdir.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

namespace rk {

namespace {

constexpr int kWidth = 506;
constexpr int kHeight = 353;
constexpr QSize kButtonSize(96, 89);
constexpr TColor kNoPicture = 0xFFFF00; // aqua
constexpr TColor kFocusedPanel = 0xFF00FF;

// Speech texts for `Serifu`; hovering over or focusing a control picks one of them in
// `eventFilter`.
const QString kSpeechMenu = QStringLiteral("メニューから処理を選んで\nください");
const QString kSpeechClose = QStringLiteral("このメニューを閉じます");
const QString kSpeechNew = QStringLiteral("印字データを新しく\n作ります");
const QString kSpeechOpen = QStringLiteral("既存のファイルを\n開きます");
const QString kSpeechMascot = QStringLiteral("ピコ助でピコ♪");
const QString kSpeechStop = QStringLiteral("やめるでピコ >_<)\"");
// Appended to a file panel's name when that panel gets focus.
const QString kSpeechFile = QStringLiteral(" を\n開きます");

// The pictures of the two big buttons: a sheet with a spark for new data,
// an opening folder for a file, each with its caption underneath.
QPixmap ButtonPicture(bool open) {
    // Drawn at full button size and shown as an icon scaled into the icon size the constructor
    // sets, 6 pixels smaller each way.
    QPixmap picture(kButtonSize);
    picture.fill(QColor(236, 244, 252));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 120), 2));
    if (!open) {
        QPainterPath sheet;
        sheet.moveTo(30, 10);
        sheet.lineTo(56, 10);
        sheet.lineTo(68, 22);
        sheet.lineTo(68, 62);
        sheet.lineTo(30, 62);
        sheet.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        p.drawLine(56, 10, 56, 22);
        p.drawLine(56, 22, 68, 22);
        p.setBrush(QColor(250, 200, 40));
        // Ten points alternating between outer and inner corners of a star beside the sheet's
        // folded corner.
        const QPointF star[] = {{70, 8},  {74, 16}, {82, 18}, {76, 24}, {78, 32},
                                {70, 28}, {62, 32}, {64, 24}, {58, 18}, {66, 16}};
        p.drawPolygon(star, 10);
    } else {
        p.setBrush(QColor(240, 196, 90));
        p.drawRect(20, 18, 56, 42);
        p.drawRect(20, 12, 22, 8);
        p.setBrush(QColor(252, 220, 120));
        const QPointF flap[] = {{28, 30}, {84, 30}, {76, 60}, {20, 60}};
        p.drawPolygon(flap, 4);
    }
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 40, 90));
    // The caption fills a 22-pixel strip from y 64 under the drawing, across the whole picture
    // width.
    p.drawText(QRect(0, 64, kButtonSize.width(), 22), Qt::AlignCenter,
               open ? QStringLiteral("ファイルを開く") : QStringLiteral("新規作成"));
    return picture;
}

} // namespace

std::vector<StartEntry> StartEntries(const std::array<std::string, 5>& usedFiles) {
    std::vector<StartEntry> entries;
    for (const std::string& path : usedFiles) {
        // Empty slots are skipped, so there may be fewer than five entries, kept in `usedFiles`
        // order.
        if (path.empty()) continue;
        const std::filesystem::path native = PathFromCp932(path);
        // Written on Windows, a path may still hold backslashes.
        QString name = QString::fromStdString(native.filename().string());
        // `lastIndexOf` gives -1 when there is no backslash, so `mid(0)` keeps the whole name; for
        // `a\b.rk` it keeps `b.rk`.
        name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
        // The stored path stays in its original encoding; only the name is shown.
        entries.push_back({name, path});
    }
    return entries;
}

TStartForm::TStartForm(QWidget* owner) : QDialog(owner) {
    // The title bar gets no system buttons, so the menu ends through Esc, 閉じる or a choice.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kWidth, kHeight);
    setObjectName(QStringLiteral("StartForm"));

    BackImg = new QLabel(this);
    BackImg->setObjectName(QStringLiteral("BackImg"));
    BackImg->setGeometry(0, 0, kWidth, kHeight);
    // Mouse tracking lets plain hover moves, without a pressed button, reach `eventFilter`; the
    // other tracked widgets rely on the same.
    BackImg->setMouseTracking(true);

    Serifu = new QLabel(this);
    Serifu->setObjectName(QStringLiteral("Serifu"));
    Serifu->setGeometry(16, 18, 164, 58);
    Serifu->setAlignment(Qt::AlignCenter);
    Serifu->setWordWrap(true);
    QFont speech = Serifu->font();
    speech.setPixelSize(13);
    speech.setBold(true);
    Serifu->setFont(speech);

    Pikosuke = new QLabel(this);
    Pikosuke->setObjectName(QStringLiteral("Pikosuke"));
    Pikosuke->setGeometry(24, 96, 150, 230);
    Pikosuke->setAttribute(Qt::WA_TranslucentBackground);
    Pikosuke->setMouseTracking(true);

    NewBtn = new QToolButton(this);
    NewBtn->setObjectName(QStringLiteral("NewBtn"));
    OpenBtn = new QToolButton(this);
    OpenBtn->setObjectName(QStringLiteral("OpenBtn"));
    NewBtn->setGeometry(200, 24, kButtonSize.width(), kButtonSize.height());
    OpenBtn->setGeometry(320, 24, kButtonSize.width(), kButtonSize.height());
    for (QToolButton* b : {NewBtn, OpenBtn}) {
        b->setFocusPolicy(Qt::StrongFocus);
        b->setIconSize(kButtonSize - QSize(6, 6));
        b->setMouseTracking(true);
    }
    NewBtn->setToolTip(QStringLiteral("新規作成"));
    OpenBtn->setToolTip(QStringLiteral("ファイルを開く"));
    connect(NewBtn, &QToolButton::clicked, this, &TStartForm::NewBtnClick);
    connect(OpenBtn, &QToolButton::clicked, this, &TStartForm::OpenBtnClick);

    FNamePanel = new QWidget(this);
    FNamePanel->setObjectName(QStringLiteral("FNamePanel"));
    FNamePanel->setGeometry(200, 128, 290, 136);
    FNamePanel->setAutoFillBackground(true);
    QPalette white = FNamePanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    FNamePanel->setPalette(white);
    FNamePanel->setFocusPolicy(Qt::StrongFocus);
    // Panel k sits at y = 4 + 26k inside the white area, so k = 2 lands at 56. Each stays hidden
    // until `showEvent` has a name for it.
    for (int k = 0; k < kMaxEntries; ++k) {
        auto* panel = new QLabel(FNamePanel);
        panel->setObjectName(QStringLiteral("FName%1").arg(k + 1));
        // The tag is the entry index that `FNameClick` adds to `kChoiceFile`.
        panel->setProperty("tag", k);
        panel->setGeometry(4, 4 + k * 26, 282, 24);
        panel->setIndent(6);
        panel->setFocusPolicy(Qt::StrongFocus);
        panel->setAutoFillBackground(true);
        panel->setMouseTracking(true);
        panel->setCursor(Qt::PointingHandCursor);
        panel->hide();
        SetPanelColours(panel, false);
        FName[std::size_t(k)] = panel;
    }

    CheckBox = new QCheckBox(QStringLiteral("次回起動時もこのメニューを表示する"), this);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    CheckBox->setGeometry(200, 276, 290, 22);
    Button1 = new QPushButton(QStringLiteral("閉じる"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(400, 310, 90, 28);
    // Not auto-default, so it does not become the dialog's Enter button when it takes focus.
    Button1->setAutoDefault(false);
    Button1->setMouseTracking(true);
    // Closing only rejects; `Choice` keeps whatever value it had.
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    // Hover, focus, click and key events of these widgets and of every file panel pass through
    // `eventFilter` first.
    for (QWidget* w :
         std::initializer_list<QWidget*>{BackImg, Pikosuke, NewBtn, OpenBtn, FNamePanel, Button1})
        w->installEventFilter(this);
    for (QLabel* panel : FName)
        panel->installEventFilter(this);
    Serifu->raise();
}

TStartForm::~TStartForm() = default;

void TStartForm::AddEntry(const StartEntry& entry) {
    // Once kMaxEntries are held, further entries are dropped, not the older ones.
    if (int(entries_.size()) >= kMaxEntries) return;
    // Insertion at the front puts the entry added last on the first panel.
    entries_.insert(entries_.begin(), entry);
}

QString TStartForm::Speech() const {
    return Serifu->text();
}

void TStartForm::Say(const QString& text) {
    Serifu->setText(text);
}

// A focused panel takes kFocusedPanel with white text, any other white with black text; `FocusIn`
// and `FocusOut` in `eventFilter` switch between them.
void TStartForm::SetPanelColours(QLabel* panel, bool focused) {
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, focused ? ToQColor(kFocusedPanel) : QColor(Qt::white));
    pal.setColor(QPalette::WindowText, focused ? QColor(Qt::white) : QColor(Qt::black));
    panel->setPalette(pal);
}

void TStartForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    NewBtn->setIcon(ButtonPicture(false));
    OpenBtn->setIcon(ButtonPicture(true));
    // The picture is looked up beside the program on every show.
    if (const QPixmap back = LoadPictureFile(FindBesideProgram("START.JPG")); !back.isNull()) {
        BackImg->setPixmap(back);
    } else {
        // Without its picture the menu still works, on a plain colour.
        BackImg->setPixmap({});
        BackImg->setAutoFillBackground(true);
        QPalette pal = BackImg->palette();
        pal.setColor(QPalette::Window, ToQColor(kNoPicture));
        BackImg->setPalette(pal);
    }
    setWindowTitle(QStringLiteral("RK-40 Win"));
    // Only the first `EntryCount` panels are filled and shown: `entries_[k-1]` goes to
    // `FName[k-1]`, and the rest stay hidden.
    for (int k = EntryCount(); k >= 1; --k) {
        QLabel* panel = FName[std::size_t(k - 1)];
        panel->setText(entries_[std::size_t(k - 1)].Name);
        panel->setToolTip(entries_[std::size_t(k - 1)].Name);
        panel->show();
    }
    // The menu opens on the new-data button, with its speech set directly.
    NewBtn->setFocus();
    Say(kSpeechNew);
}

void TStartForm::NewBtnClick() {
    Choice = kChoiceNew;
    accept();
}

void TStartForm::OpenBtnClick() {
    Choice = kChoiceOpen;
    accept();
}

void TStartForm::FNameClick(int tag) {
    // The third panel, tag 2, gives `kChoiceFile + 2`.
    Choice = kChoiceFile + tag;
    accept();
}

void TStartForm::PikosukeDblClick() {
    Say(kSpeechStop);
    // `repaint` draws the new text at once, because the sleep below blocks the event loop that
    // would otherwise paint it.
    Serifu->repaint();
    // The mascot's protest stays a moment: the window stops for it.
    QThread::msleep(1000);
}

void TStartForm::keyPressEvent(QKeyEvent* event) {
    // Esc rejects the dialog just as 閉じる does; other keys get the dialog's usual handling.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TStartForm::eventFilter(QObject* watched, QEvent* event) {
    auto* panel = qobject_cast<QLabel*>(watched);
    // A file panel is a label whose parent is `FNamePanel`, so `BackImg` and `Pikosuke`, also
    // labels, are not panels.
    const bool isPanel = panel && panel->parentWidget() == FNamePanel;
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == BackImg) {
            Say(kSpeechMenu);
        } else if (watched == Button1) {
            Say(kSpeechClose);
        } else if (watched == Pikosuke) {
            Say(kSpeechMascot);
        } else if (watched == NewBtn || watched == OpenBtn) {
            auto* button = static_cast<QWidget*>(watched);
            // The first move over an unfocused button only moves focus to it, and the `FocusIn`
            // case then says its text; a later move over the focused button says it again.
            if (button->hasFocus())
                Say(watched == NewBtn ? kSpeechNew : kSpeechOpen);
            else
                button->setFocus(Qt::MouseFocusReason);
        } else if (isPanel && !panel->hasFocus()) {
            panel->setFocus(Qt::MouseFocusReason);
        }
        break;
    case QEvent::FocusIn:
        if (watched == NewBtn) Say(kSpeechNew);
        if (watched == OpenBtn) Say(kSpeechOpen);
        if (isPanel) {
            Say(panel->text() + kSpeechFile);
            SetPanelColours(panel, true);
        }
        // Focus reaching the panel area, for instance by Tab, passes on to the first file panel
        // when one is shown.
        if (watched == FNamePanel && FName[0]->isVisible()) FName[0]->setFocus(Qt::TabFocusReason);
        break;
    case QEvent::FocusOut:
        if (isPanel) SetPanelColours(panel, false);
        break;
    case QEvent::MouseButtonRelease:
        // A left-button release on a panel chooses that file and ends the dialog; the event is
        // consumed.
        if (isPanel && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            FNameClick(panel->property("tag").toInt());
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == Pikosuke) {
            PikosukeDblClick();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return, Enter or Space on a focused panel chooses it just as a click does.
        if (isPanel && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            FNameClick(panel->property("tag").toInt());
            return true;
        }
        // Return or Enter on a focused big button clicks it, which leads to `NewBtnClick` or
        // `OpenBtnClick`.
        if ((watched == NewBtn || watched == OpenBtn) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            static_cast<QToolButton*>(watched)->click();
            return true;
        }
        break;
    }
    default:
        break;
    }
    // Events not consumed above go on to the watched widget.
    return QDialog::eventFilter(watched, event);
}

} // namespace rk
