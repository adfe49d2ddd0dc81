#include "app/mainwindow.h"

#include "app/dialogs/aboutbox.h"
#include "app/dialogs/helpwindow.h"
#include "app/dialogs/toolbaricons.h"
#include "app/editor/inputpanel.h"
#include "app/editor/logic/poleclipboard.h"
#include "app/editor/logic/polecommands.h"
#include "app/newdata/newdocumentrun.h"
#include "app/newdata/workpropertiesrun.h"
#include "app/properties/hojyopage.h"
#include "app/properties/propertypanel.h"
#include "app/report/reportlibrary.h"
#include "app/settings/configrun.h"
#include "app/startmenu/startform.h"
#include "app/startmenu/startmenu.h"
#include "components/rectobj.h"
#include "components/widgets/canceldialog.h"
#include "document/readerregistry.h"
#include "document/recentfiles.h"
#include "document/savedocument.h"
#include "document/worktexts.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/failuretext.h"
#include "platform/freeheap.h"
#include "platform/help.h"
#include "platform/logging.h"
#include "platform/messagebox.h"
#include "platform/numbers.h"
#include "platform/regularfile.h"
#include "platform/programdir.h"
#include "platform/prompts.h"
#include "platform/screensaver.h"
#include "platform/sysinfo.h"
#include "printer/printerport.h"
#include "printer/widgets/adjustdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace rk {

namespace {

const QString& kTitle = kSolverCaption;
constexpr int kIdleIntervalMs = 250;
constexpr int kFuncButtons = 12;

// A hint "tooltip|status text" as Qt keeps it.
void SetHint(QAction* action, const QString& hint) {
    const int bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

QAction* NewAction(QObject* owner, const QString& caption, const QString& hint = {}) {
    auto* action = new QAction(caption, owner);
    if (!hint.isEmpty()) SetHint(action, hint);
    return action;
}

} // namespace

std::vector<ButtonPlace> FuncButtonLayout(int panelWidth) {
    const int w = (panelWidth - 3) / kFuncButtons;
    const int r = (panelWidth - 3) % kFuncButtons;
    std::vector<ButtonPlace> places;
    int x = 2;
    for (int k = 0; k < kFuncButtons; ++k) {
        const int width = w + (k < r ? 1 : 0);
        places.push_back({x, width});
        x += width;
    }
    return places;
}

QString FreeMemoryText(std::uint64_t bytes) {
    // Not printf: Qt puts the desktop's locale in place, and a German one
    // would show "1,5 MB".
    const std::string mib = FormatFixed(static_cast<double>(bytes) / (1024.0 * 1024.0), 1, 7);
    return QStringLiteral("空きメモリ : ") + QString::fromLatin1(mib.c_str()) + QStringLiteral(" MB");
}

QRect FirstStartBounds(const QRect& available) {
    // The panel at the left, the editor's tool bar, its data list and its
    // input panel (three line boxes, the second paragraph's three and the
    // quantity) one above the other, and the function buttons below.
    constexpr QSize kFirstStartSize(1024, 768);
    if (available.isEmpty()) return QRect(QPoint(0, 0), kFirstStartSize);
    QRect bounds(QPoint(0, 0), kFirstStartSize.boundedTo(available.size()));
    bounds.moveCenter(available.center());
    return bounds;
}

// ---- Construction ----------------------------------------------------------

TMainForm::TMainForm(std::filesystem::path settingsFile, MainFormParts parts, QWidget* parent)
    : QMainWindow(parent), settingsFile_(std::move(settingsFile)),
      clipboard_(std::make_unique<PoleClipboard>()), dataSets_(*this, settings_, nullptr),
      splash_(std::move(parts.Splash)) {
    // The frame, its captions and hints.
    setWindowTitle(kTitle);
    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    auto* centre = new QWidget(this);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The property panel at the left of the editors, shown while a data set
    // is open.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    DataPnl = new TPropertyPanel(centre);
    DataPnl->hide();
    auto* hojyo = new QVBoxLayout(DataPnl->HojyoSheet);
    hojyo->setContentsMargins(0, 0, 0, 0);
    HojyoPage = new THojyoPage(DataPnl->HojyoSheet);
    HojyoPage->setObjectName(QStringLiteral("HojyoPage"));
    hojyo->addWidget(HojyoPage);
    HojyoPage->SymbolClicked = [this](int tag) { SymbolBtnClick(tag); };
    DataPnl->WorkPropertyRefused = [this](PropertyTarget& target) {
        // The printer thread reads the document's poles while it prints or
        // waits in the queue: the work properties stay as they are.
        if (!InUseByPrinter(target.Document())) return false;
        MessageBox(QStringLiteral("印字中のデータは変更できません"), kSolverCaption, MB_ICONWARNING);
        return true;
    };
    DataPnl->WorkPropertyRequested = [this](PropertyTarget& target) { RunWorkProperties(target); };
    row->addWidget(DataPnl);
    row->addWidget(MdiArea, 1);
    column->addLayout(row, 1);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (auto* editor = sub ? qobject_cast<TEditFrm*>(sub->widget()) : nullptr)
            DataPnl->RefreshPropertyPanel(editor);
    });
    BuildActions();
    BuildFunctionButtons();
    column->addWidget(FuncPnl);
    setCentralWidget(centre);

    // The import plug-ins beside the program; they also extend the open
    // dialog's filter.
    plugins_.ScanPlugins();

    // Files dropped from the desktop.
    setAcceptDrops(true);

    // Application handlers: the status tips show the hints' long parts,
    // F1-F4 go to the function buttons before any control sees them, and
    // the idle step runs while nothing else happens.
    StatusFiles = new QLabel(this);
    StatusFiles->setObjectName(QStringLiteral("StatusFiles"));
    StatusFiles->setAlignment(Qt::AlignCenter);
    StatusFiles->setMinimumWidth(120);
    StatusMemory = new QLabel(this);
    StatusMemory->setObjectName(QStringLiteral("StatusMemory"));
    StatusMemory->setAlignment(Qt::AlignCenter);
    StatusMemory->setMinimumWidth(160);
    // The hint stands in a panel of its own: Qt's own status message would
    // cover the other two panels while it shows.
    StatusHint = new QLabel(this);
    StatusHint->setObjectName(QStringLiteral("StatusHint"));
    StatusHint->setMinimumWidth(50);
    statusBar()->addWidget(StatusFiles);
    statusBar()->addWidget(StatusMemory);
    statusBar()->addWidget(StatusHint, 1);
    qApp->installEventFilter(this);
    idleTimer_ = new QTimer(this);
    idleTimer_->setInterval(kIdleIntervalMs);
    connect(idleTimer_, &QTimer::timeout, this, &TMainForm::OnIdle);

    // The data-set list starts empty (its own construction); NewDataNumber 1.

    // The print monitor makes the printer thread, not yet running.
    if (parts.MakePrintMonitor) monitor_ = parts.MakePrintMonitor(*this, settings_);
    CancelDialog = new TCancelDialog(this);
    CancelDialog->setObjectName(QStringLiteral("CancelDialog"));
    CancelDialog->hide();

    // The font boxes fill their lists from the installed families themselves.
    glyphsets_.Load();
    dataSets_.SetGlyphsets(glyphsets_.Head());
    DataPnl->SetGlyphsets(glyphsets_.Head());

    // Keys that are missing keep the window's own bounds: those of a first
    // start.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect g = FirstStartBounds(screen ? screen->availableGeometry() : QRect());
    settings_.NormalBounds = {g.x(), g.y(), g.width(), g.height()};
    LoadSettings(settingsFile_, settings_);
    const auto& b = settings_.NormalBounds;
    setGeometry(b.Left, b.Top, b.Width, b.Height);
    if (settings_.WindowState == 2) setWindowState(windowState() | Qt::WindowMaximized);

    OpenPrinterPort();
    if (monitor_.ResumePrinterThread) monitor_.ResumePrinterThread();

    // The property panel fills its dividing-line list itself, and the screen
    // saver needs nothing saved: its inhibition is simply given back
    // (platform/screensaver.h). Help is the program's own window, made when
    // first asked for: one per owner, found again among its children.
    ShowHelpFile = [](const std::filesystem::path& file, std::string_view section, QWidget* owner) {
        auto* window = owner->findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (!window) window = new THelpWindow(owner);
        int error = 0;
        if (!window->Open(file, section, &error)) {
            qCWarning(lcApp, "help file %s not shown: %s", file.c_str(), OpenFailureLogText(error));
            MessageBox(FileReadFailureText(file, error), kTitle, MB_ICONERROR, owner);
        }
    };
}

TMainForm::~TMainForm() {
    qApp->removeEventFilter(this);
    // The printer thread reads documents and glyph sets: it ends first.
    if (monitor_.StopPrinter) monitor_.StopPrinter();
    // The editors still open go without their close query.
    for (auto& entry : dataSets_.DataSets) {
        if (auto* editor = static_cast<TEditFrm*>(entry.Editor)) {
            editor->Document().Modified = 0;
            entry.Editor = nullptr;
            DestroyEditor(editor);
        }
    }
    // Editor windows closed by their own button wait for a deferred delete;
    // they go now, while the property panel they point at is still there,
    // rather than among the window's children after it.
    delete MdiArea;
    MdiArea = nullptr;
    dataSets_.DeleteSwapFiles();
    ScreenSaverRestore();
    // The editors hold copies only; no plug-in object is left when the
    // libraries go.
    plugins_.FreePlugins();
}

void TMainForm::BuildActions() {
    ActionNew = NewAction(this, QStringLiteral("新規作成(&N)..."),
                          QStringLiteral("新規作成|新しく印字データ作成します"));
    ActionFileOpen = NewAction(this, QStringLiteral("ファイルを開く(&O)..."),
                               QStringLiteral("ファイルを読み込みます|保存されているデータを読み込みます"));
    ActionFileSave = NewAction(this, QStringLiteral("上書き保存(&S)"),
                               QStringLiteral("データを保存します|編集中のデータを上書き保存します"));
    ActionFileClose = NewAction(this, QStringLiteral("ファイルを閉じる(&C)"),
                                QStringLiteral("ファイルを閉じます|編集中のデータを閉じます"));
    ActionPrevWin = NewAction(this, QStringLiteral("前のデータへ"),
                              QStringLiteral("前のデータへ|１つ前のデータを表示します"));
    ActionNextWin = NewAction(this, QStringLiteral("次のデータへ"),
                              QStringLiteral("次のデータへ|次のデータを表示します"));
    FileSaveAsItem = NewAction(this, QStringLiteral("名前を付けて保存(&A)..."),
                               QStringLiteral("ﾌｧｲﾙに別の名前を付けて保存"));
    FilePrintItem = NewAction(this, QStringLiteral("データリスト印刷(&P)"), QStringLiteral("ﾌｧｲﾙを印刷"));
    FileExitItem = NewAction(this, QStringLiteral("終了(&X)"), QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの終了"));
    MenuConfig = NewAction(this, QStringLiteral("環境設定(&O)..."));
    MenuShowMenu = NewAction(this, QStringLiteral("初期メニューの表示(&M)..."));
    MenuClear = NewAction(this, QStringLiteral("最近使ったファイルをクリア(&C)"));
    MenuSensor = NewAction(this, QStringLiteral("センサー状態確認(&S)..."));
    MenuWinState = NewAction(this, QStringLiteral("その他状態確認(&W)..."));
    HelpContentsItem = NewAction(this, QStringLiteral("目次(&C)..."), QStringLiteral("ﾍﾙﾌﾟ目次画面を表示"));
    HelpAboutItem =
        NewAction(this, QStringLiteral("バージョン情報(&A)..."), QStringLiteral("ﾌﾟﾛｸﾞﾗﾑ情報を表示"));

    connect(ActionNew, &QAction::triggered, this, &TMainForm::ActionNewExecute);
    connect(ActionFileOpen, &QAction::triggered, this, &TMainForm::ActionFileOpenExecute);
    connect(ActionFileSave, &QAction::triggered, this, &TMainForm::ActionFileSaveExecute);
    connect(ActionFileClose, &QAction::triggered, this, &TMainForm::ActionFileCloseExecute);
    connect(ActionPrevWin, &QAction::triggered, this, &TMainForm::ActionPrevWinExecute);
    connect(ActionNextWin, &QAction::triggered, this, &TMainForm::ActionNextWinExecute);
    connect(FileSaveAsItem, &QAction::triggered, this, &TMainForm::FileSaveAs);
    connect(FilePrintItem, &QAction::triggered, this, &TMainForm::FilePrint);
    connect(FileExitItem, &QAction::triggered, this, &TMainForm::FileExit);
    connect(MenuConfig, &QAction::triggered, this, &TMainForm::MenuConfigClick);
    connect(MenuClear, &QAction::triggered, this, &TMainForm::MenuClearClick);
    connect(HelpContentsItem, &QAction::triggered, this, &TMainForm::HelpShow);
    connect(HelpAboutItem, &QAction::triggered, this, &TMainForm::HelpAbout);
    connect(MenuShowMenu, &QAction::triggered, this, &TMainForm::ShowStartMenu);
    connect(MenuSensor, &QAction::triggered, this, &TMainForm::MenuSensorClick);
    connect(MenuWinState, &QAction::triggered, this, &TMainForm::MenuWinStateClick);

    QMenu* files = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    files->addActions({ActionNew, ActionFileOpen, ActionFileSave, FileSaveAsItem, ActionFileClose});
    files->addSeparator();
    files->addAction(FilePrintItem);
    files->addSeparator();
    files->addAction(FileExitItem);
    QMenu* options = menuBar()->addMenu(QStringLiteral("オプション(&O)"));
    options->addActions({MenuConfig, MenuShowMenu, MenuClear});
    QMenu* mente = options->addMenu(QStringLiteral("メンテナンス(&M)"));
    mente->addActions({MenuSensor, MenuWinState});
    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addActions({HelpContentsItem, HelpAboutItem});

    // The tool bar's buttons show pictures; their short captions name them
    // in the tooltips (the menu texts carry accelerators).
    ActionNew->setIconText(QStringLiteral("新規"));
    ActionFileOpen->setIconText(QStringLiteral("開く"));
    ActionFileSave->setIconText(QStringLiteral("保存"));
    ActionFileClose->setIconText(QStringLiteral("閉じる"));
    ActionPrevWin->setIconText(QStringLiteral("前へ"));
    ActionNextWin->setIconText(QStringLiteral("次へ"));
    QToolBar* bar = addToolBar(QStringLiteral("MainBar"));
    bar->addActions(
        {ActionNew, ActionFileOpen, ActionFileSave, ActionFileClose, ActionPrevWin, ActionNextWin});
    auto tool = [&](const QString& text, const QString& hint) {
        auto* button = new QToolButton(bar);
        button->setText(text);
        const int b = hint.indexOf(QLatin1Char('|'));
        button->setToolTip(b < 0 ? hint : hint.left(b));
        button->setStatusTip(b < 0 ? hint : hint.mid(b + 1));
        bar->addWidget(button);
        return button;
    };
    SpeedShowPrinterBtn =
        tool(QStringLiteral("印字状態"), QStringLiteral("印字状態の表示|プリンタの印字状態を表示します"));
    SpeedCutBtn = tool(QStringLiteral("切り取り"), QStringLiteral("切り取り"));
    SpeedCopyBtn = tool(QStringLiteral("コピー"), QStringLiteral("コピー"));
    SpeedPasteBtn = tool(QStringLiteral("貼り付け"), QStringLiteral("貼り付け"));
    SpeedHelpBtn = tool(QStringLiteral("ヘルプ"), QStringLiteral("ヘルプの表示"));
    // Pictures on the buttons; the captions stay as the buttons' texts for
    // the screen readers and the tooltips.
    const qreal pixelRatio = devicePixelRatioF();
    ActionNew->setIcon(ToolBarIcon(ToolBarPicture::New, *style(), pixelRatio));
    ActionFileOpen->setIcon(ToolBarIcon(ToolBarPicture::Open, *style(), pixelRatio));
    ActionFileSave->setIcon(ToolBarIcon(ToolBarPicture::Save, *style(), pixelRatio));
    ActionFileClose->setIcon(ToolBarIcon(ToolBarPicture::Close, *style(), pixelRatio));
    ActionPrevWin->setIcon(ToolBarIcon(ToolBarPicture::Previous, *style(), pixelRatio));
    ActionNextWin->setIcon(ToolBarIcon(ToolBarPicture::Next, *style(), pixelRatio));
    SpeedShowPrinterBtn->setIcon(ToolBarIcon(ToolBarPicture::Printer, *style(), pixelRatio));
    SpeedCutBtn->setIcon(ToolBarIcon(ToolBarPicture::Cut, *style(), pixelRatio));
    SpeedCopyBtn->setIcon(ToolBarIcon(ToolBarPicture::Copy, *style(), pixelRatio));
    SpeedPasteBtn->setIcon(ToolBarIcon(ToolBarPicture::Paste, *style(), pixelRatio));
    SpeedHelpBtn->setIcon(ToolBarIcon(ToolBarPicture::Help, *style(), pixelRatio));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(kToolBarIconSize);
    SpeedShowPrinterBtn->setObjectName(QStringLiteral("SpeedShowPrinterBtn"));
    SpeedCutBtn->setObjectName(QStringLiteral("SpeedCutBtn"));
    SpeedCopyBtn->setObjectName(QStringLiteral("SpeedCopyBtn"));
    SpeedPasteBtn->setObjectName(QStringLiteral("SpeedPasteBtn"));
    SpeedHelpBtn->setObjectName(QStringLiteral("SpeedHelpBtn"));
    connect(SpeedShowPrinterBtn, &QToolButton::clicked, this, &TMainForm::SpeedShowPrinterBtnClick);
    connect(SpeedCutBtn, &QToolButton::clicked, this, [this] { F3Menu_Cut->trigger(); });
    connect(SpeedCopyBtn, &QToolButton::clicked, this, [this] { F3Menu_Copy->trigger(); });
    connect(SpeedPasteBtn, &QToolButton::clicked, this, [this] { F3Menu_Paste->trigger(); });
    connect(SpeedHelpBtn, &QToolButton::clicked, this, &TMainForm::HelpShow);
}

void TMainForm::BuildFunctionButtons() {
    FuncPnl = new QWidget(this);
    FuncPnl->setObjectName(QStringLiteral("FuncPnl"));
    FuncPnl->setFixedHeight(32);
    const QString captions[] = {QStringLiteral("ﾒﾆｭｰ"), QStringLiteral("文字"), QStringLiteral("編集"),
                                QStringLiteral("印字")};
    for (int k = 0; k < kFuncButtons; ++k) {
        auto* button = new QPushButton(k < 4 ? captions[k] : QString(), FuncPnl);
        button->setObjectName(QStringLiteral("Func%1Btn").arg(k + 1));
        button->setFocusPolicy(Qt::NoFocus);
        FuncBtns.push_back(button);
    }
    connect(FuncBtns[0], &QPushButton::clicked, this, &TMainForm::Func1BtnClick);
    connect(FuncBtns[1], &QPushButton::clicked, this, &TMainForm::Func2BtnClick);
    connect(FuncBtns[2], &QPushButton::clicked, this, &TMainForm::Func3BtnClick);
    connect(FuncBtns[3], &QPushButton::clicked, this, &TMainForm::Func4BtnClick);

    F1Menu = new QMenu(this);
    F1Menu->addAction(ActionNew);
    QMenu* file = F1Menu->addMenu(QStringLiteral("ファイル"));
    file->addAction(QStringLiteral("開く"), this, &TMainForm::ActionFileOpenExecute);
    file->addAction(QStringLiteral("上書き保存"), this, &TMainForm::ActionFileSaveExecute);
    file->addAction(QStringLiteral("名前を付けて保存"), this, &TMainForm::FileSaveAs);
    F2MenuShow = F1Menu->addAction(QStringLiteral("文字変更メニュー"), this, &TMainForm::Func2BtnClick);
    F3MenuShow = F1Menu->addAction(QStringLiteral("編集メニュー"), this, &TMainForm::Func3BtnClick);
    F1Menu->addAction(QStringLiteral("ヘルプ"), this, &TMainForm::HelpShow);
    // 初期設定の変更 runs the property panel's work-property command.
    F1Menu->addAction(QStringLiteral("初期設定の変更"), this, &TMainForm::WorkPropertyChange);
    F1Menu->addAction(QStringLiteral("アプリケーションの終了"), this, &TMainForm::FileExit);
    connect(F1Menu, &QMenu::aboutToShow, this, [this] {
        F2MenuShow->setVisible(true);
        F3MenuShow->setVisible(true);
    });

    // The items act on the property panel's boxes while it is visible.
    F2Menu = new QMenu(this);
    // Each item shows the pole page and puts the focus on its box.
    const auto poleBox = [this](const char* item, QComboBox* TPropertyPanel::*box) {
        F2Menu->addAction(QString::fromUtf8(item), this, [this, box] {
            if (!DataPnl->isVisible()) return;
            DataPnl->PropertyPage->setCurrentIndex(1);
            (DataPnl->*box)->setFocus();
        });
    };
    poleBox("フォント変更", &TPropertyPanel::P_FontName);
    poleBox("文字サイズ変更", &TPropertyPanel::P_FontSize);
    poleBox("行数変更", &TPropertyPanel::P_DataLine);
    poleBox("印字方向変更", &TPropertyPanel::P_Angle);
    F2Menu->addAction(QStringLiteral("記号入力"), this, [this] {
        if (DataPnl->isVisible()) DataPnl->PropertyPage->setCurrentWidget(DataPnl->HojyoSheet);
    });

    // The items run the active editor's own pole commands. Their
    // Ctrl+Shift shortcuts are bound once, by the editor's menu.
    F3Menu = new QMenu(this);
    F3Menu_Copy = F3Menu->addAction(QStringLiteral("極のコピー"));
    F3Menu_Cut = F3Menu->addAction(QStringLiteral("極の切り取り"));
    F3Menu_Paste = F3Menu->addAction(QStringLiteral("極の貼り付け"));
    QAction* insert = F3Menu->addAction(QStringLiteral("極の挿入"));
    QAction* remove = F3Menu->addAction(QStringLiteral("極の削除"));
    QAction* serial = F3Menu->addAction(QStringLiteral("連番入力"));
    F3Menu_Group = F3Menu->addAction(QStringLiteral("グループ化"));
    F3Menu_GroupSplit = F3Menu->addAction(QStringLiteral("グループ解除"));
    connect(F3Menu, &QMenu::aboutToShow, this, [this] {
        // Without an editor no group item.
        TEditFrm* editor = ActiveEditor();
        const PolePopupState state =
            editor ? PolePopup(editor->Document(), *clipboard_, PoleMenu::F3Menu) : PolePopupState{};
        F3Menu_Group->setVisible(state.GroupVisible);
        F3Menu_GroupSplit->setVisible(state.GroupSplitVisible);
        F3Menu_Paste->setEnabled(EditMenuPasteEnabled(*clipboard_));
    });
    const auto onEditor = [this](QAction* action, void (TEditFrm::*command)()) {
        connect(action, &QAction::triggered, this, [this, command] {
            if (TEditFrm* editor = ActiveEditor(); editor && editor->isEnabled()) (editor->*command)();
        });
    };
    onEditor(F3Menu_Copy, &TEditFrm::PopMenu_CopyClick);
    onEditor(F3Menu_Cut, &TEditFrm::PopMenu_CutClick);
    onEditor(F3Menu_Paste, &TEditFrm::PopMenu_PasteClick);
    onEditor(insert, &TEditFrm::PopMenu_InsClick);
    onEditor(remove, &TEditFrm::PopMenu_DelClick);
    onEditor(serial, &TEditFrm::ToolRenbanBtnClick);
    onEditor(F3Menu_Group, &TEditFrm::MakeGroupClick);
    onEditor(F3Menu_GroupSplit, &TEditFrm::PopMenu_GroupSplitClick);
}

// ---- Editors and the data-set list ------------------------------------------

TEditFrm* TMainForm::ActiveEditor() const {
    if (auto* sub = MdiArea->currentSubWindow())
        if (auto* editor = qobject_cast<TEditFrm*>(sub->widget())) return editor;
    return static_cast<TEditFrm*>(dataSets_.CurrentEditor());
}

TEditFrm* TMainForm::AddEditor(std::unique_ptr<EditDocument> document) {
    auto* editor = new TEditFrm(std::move(document), *clipboard_);
    editor->PropertyPanel = DataPnl;
    editor->QuickEditText = [this] { return HojyoPage->QuickText(); };
    editor->PrintRequested = [this](TEditFrm& e) {
        if (PrintStart) PrintStart(e);
    };
    editor->SaveRequested = [this](TEditFrm& e) { return SaveEditor(e); };
    editor->InUseByPrinter = [this](const EditDocument& doc) { return InUseByPrinter(doc); };
    editor->CloseWhenHandedBack = [this](TEditFrm& e) {
        if (!monitor_.CloseWhenHandedBack) return false;
        // As the close command does it, once the document is back.
        return monitor_.CloseWhenHandedBack(e.Document(), [this, target = QPointer<TEditFrm>(&e)] {
            if (target && CloseEditor(*target)) dataSets_.ActivateCurrent();
        });
    };
    editor->ShowPrintMonitor = [this] { FocusPrintMonitor(); };
    editor->LoadGroupSettings = [this] { return GroupSettings::FromSettings(settings_, groupCharRet_); };
    editor->StoreGroupSettings = [this](const GroupSettings& chosen) {
        chosen.StoreInto(settings_);
        if (chosen.Kind == gkUpperCustom || chosen.Kind == gkLowerCustom) groupCharRet_ = chosen.CharRet;
    };
    editor->Closing = [this](TEditFrm& e) {
        dataSets_.UnregisterDataSet(&e);
        // Closed by its own window button: the next data set comes back as
        // the close command brings it.
        QTimer::singleShot(0, this, [this] {
            if (!ActiveEditor()) dataSets_.ActivateCurrent();
        });
    };
    QMdiSubWindow* sub = MdiArea->addSubWindow(editor);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    return editor;
}

DataSetEditor* TMainForm::CreateEditor(std::unique_ptr<EditDocument> document) {
    return AddEditor(std::move(document));
}

void TMainForm::DestroyEditor(DataSetEditor* editor) {
    auto* frame = static_cast<TEditFrm*>(editor);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget())) {
        MdiArea->removeSubWindow(sub);
        delete sub;
    } else {
        delete frame;
    }
}

bool TMainForm::InUseByPrinter(const EditDocument& document) const {
    return monitor_.DocumentInUse && monitor_.DocumentInUse(document);
}

bool TMainForm::PrintJobsQueued() const {
    return monitor_.PrintJobCount && monitor_.PrintJobCount() > 0;
}

void TMainForm::FocusPrintMonitor() {
    if (monitor_.Show) monitor_.Show();
}

bool TMainForm::SaveEditor(TEditFrm& editor) {
    const SaveStatus status = SaveDocument(editor.Document(), settings_, editor.Page());
    // The name is taken by another file the operator keeps: the document
    // goes under a name of the operator's choosing.
    if (status == SaveStatus::NotReplaced) return SaveEditorAs(editor);
    editor.Refresh();
    return status == SaveStatus::Saved;
}

bool TMainForm::SaveEditorAs(TEditFrm& editor) {
    const SaveAsResult result = rk::FileSaveAs(
        editor.Document(), settings_,
        [](const FileChoice& choice) { return CurrentPrompts().SavePath(choice); }, editor.Page());
    editor.Refresh();
    return result.path && result.status == SaveStatus::Saved;
}

bool TMainForm::CloseEditor(TEditFrm& editor) {
    if (!editor.QueryClose()) return false;
    DestroyEditor(&editor);
    return true;
}

// ---- File actions -------------------------------------------------------------

void TMainForm::ActionNewExecute() {
    std::unique_ptr<EditDocument> doc = RunNewDocument(
        settings_, glyphsets_.Head(), NewDataNumber,
        [this](int topic, QWidget* owner) { ShowHelpTopic(topic, owner); }, this);
    if (!doc) return;
    TEditFrm* editor = AddEditor(std::move(doc));
    dataSets_.RegisterDataSet(editor);
    editor->Focus();
}

void TMainForm::RunWorkProperties(PropertyTarget& target) {
    rk::RunWorkProperties(
        target.Document(), DataPnl->Choice(), settings_, glyphsets_.Head(),
        [this](int topic, QWidget* owner) { ShowHelpTopic(topic, owner); }, this);
}

void TMainForm::WorkPropertyChange() {
    TEditFrm* editor = ActiveEditor();
    if (!editor) return;
    DataPnl->WorkPropertyBtnClick();
}

void TMainForm::ActionFileOpenExecute() {
    FileChoice choice;
    const auto dir = PathFromCp932(settings_.LastOpenDir);
    if (std::filesystem::is_directory(dir)) choice.startFolder = dir;
    choice.filter = QtOpenFilter(plugins_.OpenFilter());
    if (const auto path = CurrentPrompts().OpenPath(choice)) OpenDataFile(*path);
}

int TMainForm::OpenDataFile(const std::filesystem::path& path) {
    // What reading and laying out the file left free goes back to the
    // system once all of it, the read result too, is gone.
    const struct AfterLoad {
        ~AfterLoad() { ReturnFreeHeap(); }
    } afterLoad;
    opening_ = true;
    setEnabled(false);
    ReadResult read = ReaderRegistry(plugins_, settings_, glyphsets_.Head()).Open(path, CancelDialog);
    CancelDialog->Hide();
    setEnabled(true);
    opening_ = false;
    // Files that came while this one was read open next, in their order.
    if (!pendingOpens_.empty()) QTimer::singleShot(0, this, &TMainForm::OpenPending);
    if (!read.Read()) {
        MessageBox(QStringLiteral("ファイル \"") + QString::fromStdString(path.string()) +
                       QStringLiteral("\" の読込に失敗しました。\n\n例外コード：") + FromCp932(read.failure),
                   kTitle, MB_ICONERROR);
        return -1;
    }
    AddRecentFile(settings_, path);
    if (auto folder = PathToCp932(path.parent_path())) settings_.LastOpenDir = *folder;
    for (std::size_t i = 0; i < read.documents.size(); ++i) {
        EditDocument& doc = *read.documents[i];
        doc.Modified = 0;
        doc.SelectPole(doc.CurrentPole ? doc.CurrentPole : doc.HeadPole);
        TEditFrm* editor = AddEditor(std::move(read.documents[i]));
        // A native file shows the page it was saved with.
        if (read.page >= 0) editor->ShowPage(read.page);
        dataSets_.RegisterDataSet(editor);
        editor->Focus();
        if (read.printAfterLoad[i]) editor->ToolPrintBtn->click();
    }
    return 0;
}

void TMainForm::ActionFileSaveExecute() {
    if (TEditFrm* editor = ActiveEditor()) SaveEditor(*editor);
}

void TMainForm::FileSaveAs() {
    if (TEditFrm* editor = ActiveEditor()) SaveEditorAs(*editor);
}

void TMainForm::ActionFileCloseExecute() {
    TEditFrm* editor = ActiveEditor();
    if (!editor || !CloseEditor(*editor)) return;
    dataSets_.ActivateCurrent();
}

void TMainForm::ActionPrevWinExecute() {
    dataSets_.Step(-1, ActiveEditor());
}

void TMainForm::ActionNextWinExecute() {
    dataSets_.Step(+1, ActiveEditor());
}

// ---- Opening what others hand over ------------------------------------------

void TMainForm::QueueOpen(std::filesystem::path path) {
    // A file handed over is the operator's first step: the start menu,
    // which only offers one, gives way to it.
    if (startMenu_) startMenu_->reject();
    pendingOpens_.push_back(std::move(path));
    QTimer::singleShot(0, this, &TMainForm::OpenPending);
}

void TMainForm::OpenPending() {
    // A modal dialog or another open keeps them waiting for the idle step.
    while (!pendingOpens_.empty() && !opening_ && !QApplication::activeModalWidget() && isEnabled()) {
        const auto path = pendingOpens_.front();
        pendingOpens_.pop_front();
        OpenDataFile(path);
    }
}

void TMainForm::BringForward() {
    if (isMinimized()) showNormal();
    if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget()) {
        raise();
        activateWindow();
    }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) QueueOpen(std::filesystem::path(url.toLocalFile().toStdString()));
    event->acceptProposedAction();
}

// ---- Commands -------------------------------------------------------------------

void TMainForm::PopupAbove(QMenu* menu, QWidget* button, int up) {
    // The heights to go up are those of the menus with the Windows item
    // height; the items here are taller, so the menu's own height decides
    // and its bottom sits on the button instead of covering the button row.
    const QPoint top = button->mapToGlobal(QPoint(0, 0));
    menu->popup(top - QPoint(0, up));
    menu->move(top.x(), std::max(0, top.y() - menu->height()));
}

void TMainForm::Func1BtnClick() {
    PopupAbove(F1Menu, FuncBtns[0], 120);
}

void TMainForm::Func2BtnClick() {
    if (dataSets_.Count() > 0 && ActiveEditor()) PopupAbove(F2Menu, FuncBtns[1], 88);
}

void TMainForm::Func3BtnClick() {
    TEditFrm* editor = ActiveEditor();
    if (!editor) return;
    const int type = editor->Document().WorkType;
    const bool tall = GroupsAllowed(type);
    PopupAbove(F3Menu, FuncBtns[2], tall ? 120 : 104);
}

void TMainForm::Func4BtnClick() {
    TEditFrm* editor = ActiveEditor();
    // A disabled editor is being printed or has a series being made.
    if (editor && editor->isEnabled() && PrintStart) PrintStart(*editor);
}

void TMainForm::FilePrint() {
    TEditFrm* editor = ActiveEditor();
    if (editor && editor->Document().HeadPole) {
        ShowPoleReport(this, editor->Document());
        return;
    }
    MessageBox(QStringLiteral("印刷可能なデータがありません"), kTitle, MB_ICONERROR);
}

void TMainForm::FileExit() {
    close();
}

void TMainForm::HelpShow() {
    ShowHelpTopic(0);
}

void TMainForm::ShowHelpTopic(int topic, QWidget* owner) {
    if (ShowHelpFile) ShowHelpFile(HelpFilePath(), HelpSectionOf(topic), owner ? owner : this);
}

void TMainForm::HelpAbout() {
    TAboutBox box(this);
    CurrentPrompts().RunDialog(box);
}

void TMainForm::SpeedShowPrinterBtnClick() {
    if (monitor_.Show) monitor_.Show();
}

void TMainForm::MenuConfigClick() {
    if (PrintJobsQueued()) {
        MessageBox(QStringLiteral("印字中は環境設定を変更できません"), kTitle);
        return;
    }
    // The printer reads the sequential flag of the documents it prints:
    // it changes only while no data set is open.
    if (!RunConfigDialog(settings_, glyphsets_.Head(), plugins_.Head(), dataSets_.Count() == 0, this)) return;
    // The port and speed take effect at once; the result is the monitor's.
    if (monitor_.OpenPrinterPort) monitor_.OpenPrinterPort(settings_.Port, settings_.Baudrate);
}

void TMainForm::ShowStartMenu() {
    const StartChoice choice = RunStartMenu(settings_, this, startMenu_);
    switch (choice.step) {
    case StartChoice::Step::NewData:
        ActionNew->trigger();
        break;
    case StartChoice::Step::OpenFile:
        ActionFileOpen->trigger();
        break;
    case StartChoice::Step::RecentFile:
        OpenDataFile(choice.file);
        break;
    case StartChoice::Step::Nothing:
        break;
    }
}

void TMainForm::ShowMaintenance(bool sensorPage) {
    TAdjustDialog dialog(monitor_.GetSensorBytes, this);
    dialog.Page->setCurrentWidget(sensorPage ? dialog.SensorPage : dialog.WinStatePage);
    CurrentPrompts().RunDialog(dialog);
}

void TMainForm::MenuSensorClick() {
    ShowMaintenance(true);
}

void TMainForm::MenuWinStateClick() {
    ShowMaintenance(false);
}

void TMainForm::MenuClearClick() {
    for (auto& file : settings_.UsedFiles)
        file.clear();
}

void TMainForm::OpenPrinterPort() {
    if (!monitor_.OpenPrinterPort) return;
    const int r = monitor_.OpenPrinterPort(settings_.Port, settings_.Baudrate);
    if (r != 0 && settings_.CommError)
        MessageBox(FromCp932(PortOpenErrorText(r)), QStringLiteral("COMM Error!"), MB_ICONERROR);
}

// ---- Events ---------------------------------------------------------------------

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FuncPnl && event->type() == QEvent::Resize) LayoutFuncButtons();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only for this window: a modal dialog keeps its own keys.
        if (key >= Qt::Key_F1 && key <= Qt::Key_F4 && widget && widget->window() == this &&
            !QApplication::activeModalWidget() && isEnabled()) {
            FuncBtns[key - Qt::Key_F1]->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (firstShown_) return;
    firstShown_ = true;
    // Gone now: a deferred delete posted before the event loop runs may
    // wait for a loop level that never comes, and the splash stays up.
    splash_.reset();
    statusBar()->setVisible(settings_.Hint);
    idleTimer_->start();
    // Activation may never come without a window manager: the first-show
    // step runs once the window is up.
    QTimer::singleShot(0, this, &TMainForm::FirstActivation);
}

void TMainForm::FirstActivation() {
    if (startFile_) {
        QueueOpen(*startFile_);
        startFile_.reset();
    } else if (offerStartMenu_ && settings_.StartMenu) {
        ShowStartMenu();
    }
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (windowState() == Qt::WindowNoState) {
        settings_.NormalBounds.Width = width();
        settings_.NormalBounds.Height = height();
    }
    LayoutFuncButtons();
}

void TMainForm::LayoutFuncButtons() {
    const auto places = FuncButtonLayout(FuncPnl->width());
    for (int k = 0; k < kFuncButtons; ++k)
        FuncBtns[k]->setGeometry(places[k].left, 2, places[k].width, FuncPnl->height() - 4);
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        if (isMaximized())
            settings_.WindowState = 2;
        else if (windowState() == Qt::WindowNoState)
            settings_.WindowState = 0;
    }
    QMainWindow::changeEvent(event);
    // Every activation brings the window back to the stored state: coming
    // back from the task bar it is maximized again when it was.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ApplyWindowState();
}

void TMainForm::ApplyWindowState() {
    if (settings_.WindowState == 2) {
        if (!isMaximized()) showMaximized();
    } else if (isMaximized() || isMinimized()) {
        showNormal();
    }
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        StatusHint->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TMainForm::SymbolBtnClick(int tag) {
    TEditFrm* editor = ActiveEditor();
    if (editor && HojyoPage->PlaceSymbol(tag, *editor->InputPanel)) editor->Document().Modified = 1;
}

void TMainForm::OnIdle() {
    const int n = dataSets_.Count();
    StatusFiles->setText(QStringLiteral("オープンファイル ： %1").arg(n));
    ActionFileSave->setEnabled(n > 0);
    ActionFileClose->setEnabled(n > 0);
    FileSaveAsItem->setEnabled(n > 0);
    ActionPrevWin->setEnabled(n > 1);
    ActionNextWin->setEnabled(n > 1);
    if (windowState() == Qt::WindowNoState && isVisible()) {
        settings_.NormalBounds.Left = x();
        settings_.NormalBounds.Top = y();
    }
    if (statusBar()->isVisible()) StatusMemory->setText(FreeMemoryText(AvailablePhysicalMemory()));
    TEditFrm* active = ActiveEditor();
    if (active) {
        active->Refresh();
        active->RenderPreviewIfDirty();
    }
    if (n > 0 && active && !DataPnl->isVisible()) DataPnl->RefreshPropertyPanel(active);
    if (n == 0 && DataPnl->isVisible()) DataPnl->RefreshPropertyPanel(nullptr);
    OpenPending();
}

// ---- The end ---------------------------------------------------------------------

bool TMainForm::QueryCloseAll() {
    // The editors in memory first, each through its own close query.
    for (int i = dataSets_.Count() - 1; i >= 0; --i) {
        if (i >= dataSets_.Count()) continue;
        if (auto* editor = static_cast<TEditFrm*>(dataSets_.DataSets[i].Editor))
            if (!CloseEditor(*editor)) return false;
    }
    return dataSets_.QueryCloseSwappedOut(
        [this](DataSetEditor& e) {
            auto& editor = static_cast<TEditFrm&>(e);
            editor.Focus();
            return CloseEditor(editor);
        },
        [](TmpFileInfo& entry) {
            const QString text = QStringLiteral("「") + FromCp932(entry.Caption) +
                                 QStringLiteral("」の変更を読み戻せません。\n変更は ") +
                                 QString::fromStdString(entry.SwapPath.string()) +
                                 QStringLiteral(" に残します。\n終了しますか？");
            return MessageBox(text, kTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
        });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A close while a file is read would pull the window from under the reader.
    if (opening_) {
        event->ignore();
        return;
    }
    // The printer thread reads the queued documents: the program stays
    // until their jobs are done or cancelled at the monitor, and says why.
    if (PrintJobsQueued()) {
        event->ignore();
        MessageBox(QStringLiteral("印字中は終了できません"), kTitle);
        FocusPrintMonitor();
        return;
    }
    if (!QueryCloseAll()) {
        event->ignore();
        return;
    }
    StoreSettings();
    if (monitor_.Hide) monitor_.Hide();
    QMainWindow::closeEvent(event);
}

void TMainForm::StoreSettings() {
    if (stored_) return;
    stored_ = true;
    settings_.WindowState = isMaximized() ? 2 : 0;
    // Qt keeps the normal geometry while the window is maximized.
    QRect g = normalGeometry();
    if (!g.isValid()) g = geometry();
    settings_.NormalBounds = {g.x(), g.y(), g.width(), g.height()};
    try {
        SaveSettings(settingsFile_, settings_);
    } catch (const std::exception& e) {
        // Closing must not fail because the settings could not be written,
        // but the operator learns that they were not, and why: the old file
        // stays as it was (it is replaced only by a complete new one).
        MessageBox(ExceptionText(e), kTitle, MB_ICONERROR);
    }
}

} // namespace rk
