/*
 * Editor window for one data set. It owns its EditDocument and is the document's view, so the
 * document's callbacks (work type, pole selection, pole count, preview) land here. The frame fans
 * them out to the data list grid, the preview page, the input panel and, when this editor is the
 * panel's target, the property panel. Menu, tool bar and popup commands run the pole helpers on
 * the document, then call DocumentEdited, which repaints the grid and queues one preview render.
 * Dialog commands hold a DialogCommand for their whole run. Closing goes through QueryClose, and
 * keys are previewed by an application-wide event filter.
 */
#include "app/editor/editframe.h"

#include "app/editor/datalistgrid.h"
#include "app/editor/inputpanel.h"
#include "app/editor/jumpdialog.h"
#include "app/editor/logic/poleclipboard.h"
#include "app/editor/logic/polecommands.h"
#include "app/editor/logic/polesearch.h"
#include "app/editor/previewpage.h"
#include "app/editor/searchdialog.h"
#include "app/grouping/groupdialog.h"
#include "app/properties/fontsizedialog.h"
#include "app/properties/logic/fontchoice.h"
#include "app/serialnumbers/renbanform.h"
#include "components/widgets/canceldialog.h"
#include "document/worktexts.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace rk {

namespace {

const QString& kTitle = kSolverCaption;

} // namespace

// BuildToolBar reads the document's settings, so it runs after document_ is set in the initializer
// list. WorkTypeChanged later uses the tool bar's actions, so the bar comes first.
TEditFrm::TEditFrm(std::unique_ptr<EditDocument> document, PoleClipboard& clipboard, QWidget* parent)
    : QWidget(parent), document_(std::move(document)), clipboard_(clipboard) {
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MenuBar = new QMenuBar(this);
    layout->setMenuBar(MenuBar);
    BuildToolBar();
    layout->addWidget(EditToolBar);

    EditPage = new QTabWidget(this);
    TextGrid = new TDataListGrid(EditPage);
    PreviewPage = new TPreviewPage(EditPage);
    EditPage->addTab(TextGrid, QStringLiteral("データ入力"));
    EditPage->addTab(PreviewPage, QStringLiteral("印字イメージ"));
    layout->addWidget(EditPage, 1);

    InputPanel = new TInputPanel(this);
    EditPage->setObjectName(QStringLiteral("EditPage"));
    TextGrid->setObjectName(QStringLiteral("TextGrid"));
    PreviewPage->setObjectName(QStringLiteral("PreviewPage"));
    InputPanel->setObjectName(QStringLiteral("InputPanel"));
    layout->addWidget(InputPanel);

    BuildMenus();

    // A zero-interval single-shot timer merges every PreviewChanged of one event-loop pass into
    // one render.
    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(0);
    connect(previewTimer_, &QTimer::timeout, this, &TEditFrm::RenderPreviewIfDirty);

    TextGrid->PopupRequested = [this](const QPoint& at) { ShowPopup(at); };
    PreviewPage->PopupRequested = [this](const QPoint& at) { ShowPopup(at); };
    PreviewPage->SelectionChanged = [this] {
        TextGrid->ApplyDocumentSelection();
        TextGrid->viewport()->update();
    };
    // The callback is read each time the panel asks, so QuickEditText may be set after
    // construction. It gives an empty string while unset.
    InputPanel->QuickEditText = [this] { return QuickEditText ? QuickEditText() : QString(); };
    InputPanel->QuantityFixed = [this] { return ToolQuantBtn->isChecked(); };
    InputPanel->DocumentChanged = [this] { DocumentEdited(); };
    InputPanel->FontButtonClicked = [this](int tag) { PopupFontChgClick(tag); };
    InputPanel->PitchChanged = [this](double) {
        if (PanelShowsThis() && document_->CurrentPole)
            PropertyPanel->ShowPole(document_->CurrentPole, document_->PoleNumber(document_->CurrentPole));
    };
    connect(EditPage, &QTabWidget::currentChanged, this, [this] { EditPageChange(); });

    const Settings& settings = document_->AppSettings();
    PreviewPage->SetDrawToolsVisible(settings.DrawMode);

    // The document gets its view and each widget its document before WorkTypeChanged sizes the
    // grid's columns and the tool bar for the document's type.
    document_->SetView(this);
    TextGrid->SetDocument(document_.get());
    PreviewPage->SetDocument(document_.get());
    InputPanel->SetDocument(document_.get());
    WorkTypeChanged();
    LineLabelsChanged(document_->LineLabelMode);
    if (document_->CurrentPole)
        PoleSelected(document_->CurrentPole, document_->PoleNumber(document_->CurrentPole));

    // Keys reach the editor form before its controls (its key preview).
    qApp->installEventFilter(this);
    Refresh();
}

// The panel is released only if it shows this editor. The widgets let go of the document before
// the document loses its view, while document_ is still alive.
TEditFrm::~TEditFrm() {
    qApp->removeEventFilter(this);
    // The panel keeps the editor it shows.
    if (PanelShowsThis()) PropertyPanel->RefreshPropertyPanel(nullptr);
    InputPanel->SetDocument(nullptr);
    TextGrid->SetDocument(nullptr);
    PreviewPage->SetDocument(nullptr);
    document_->SetView(nullptr);
}

// ---- Building ---------------------------------------------------------------

void TEditFrm::BuildToolBar() {
    EditToolBar = new QToolBar(this);
    // place receives the QAction the tool bar made for the button; WorkTypeChanged shows and hides
    // the button through it.
    const auto button = [this](const QString& text, bool checkable = false, QAction** place = nullptr) {
        auto* b = new QToolButton(EditToolBar);
        b->setText(text);
        b->setCheckable(checkable);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QAction* action = EditToolBar->addWidget(b);
        if (place) *place = action;
        return b;
    };
    ToolPrintBtn = button(QStringLiteral("   印字開始   "));
    ToolFontBtn = button(QStringLiteral("フォント変更"));
    ToolRenbanBtn = button(QStringLiteral("連番入力"));
    ToolGroupBtn = button(QStringLiteral("グループ入力"), false, &ToolGroupPlace);
    ToolQuantBtn = button(QStringLiteral("数量固定"), true, &ToolQuantPlace);
    EditToolBar->setObjectName(QStringLiteral("EditToolBar"));
    ToolPrintBtn->setObjectName(QStringLiteral("ToolPrintBtn"));
    ToolFontBtn->setObjectName(QStringLiteral("ToolFontBtn"));
    ToolRenbanBtn->setObjectName(QStringLiteral("ToolRenbanBtn"));
    ToolGroupBtn->setObjectName(QStringLiteral("ToolGroupBtn"));
    ToolQuantBtn->setObjectName(QStringLiteral("ToolQuantBtn"));
    connect(ToolRenbanBtn, &QToolButton::clicked, this, &TEditFrm::ToolRenbanBtnClick);
    connect(ToolGroupBtn, &QToolButton::clicked, this, &TEditFrm::MakeGroupClick);
    connect(ToolFontBtn, &QToolButton::clicked, this, &TEditFrm::ToolFontBtnClick);
    connect(ToolPrintBtn, &QToolButton::clicked, this, [this] {
        if (PrintRequested) PrintRequested(*this);
    });
    // The button starts from the Quant setting, and the input panel reads it through
    // QuantityFixed.
    ToolQuantBtn->setChecked(document_->AppSettings().Quant);
}

void TEditFrm::BuildMenus() {
    // Shortcuts are added to the frame with WidgetWithChildrenShortcut, so each editor's
    // Ctrl+Shift keys reach only the editor that holds the focus. Items without keys are only menu
    // entries.
    const auto item = [this](QMenu* menu, const QString& text, void (TEditFrm::*slot)(),
                             const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(text);
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu* edit = MenuBar->addMenu(QStringLiteral("編集(&E)"));
    MenuCut = item(edit, QStringLiteral("極の切り取り(&T)"), &TEditFrm::PopMenu_CutClick,
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
    MenuCopy = item(edit, QStringLiteral("極のコピー(&C)"), &TEditFrm::PopMenu_CopyClick,
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    MenuPaste = item(edit, QStringLiteral("極の貼り付け(&P)"), &TEditFrm::PopMenu_PasteClick,
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    edit->addSeparator();
    MenuAllSel = item(edit, QStringLiteral("全てのデータを選択(&A)"), &TEditFrm::MenuAllSelClick);
    MenuDataAdd = item(edit, QStringLiteral("データの追加(&P)"), &TEditFrm::MenuDataAddClick);
    // Paste is enabled from the clipboard_ state each time the menu opens.
    connect(edit, &QMenu::aboutToShow, this,
            [this] { MenuPaste->setEnabled(EditMenuPasteEnabled(clipboard_)); });

    QMenu* move = MenuBar->addMenu(QStringLiteral("移動(&M)"));
    MenuJmpTop = item(move, QStringLiteral("先頭極に移動(&R)"), &TEditFrm::MenuJmpTopClick);
    MenuJmpLast = item(move, QStringLiteral("最終極に移動(&C)"), &TEditFrm::MenuJmpLastClick);
    move->addSeparator();
    MenuJump = item(move, QStringLiteral("極番を指定して移動(&J)..."), &TEditFrm::MenuJumpClick);
    MenuSearch = item(move, QStringLiteral("データを検索して移動(&S)..."), &TEditFrm::MenuSearchClick);

    QMenu* view = MenuBar->addMenu(QStringLiteral("表示(&V)"));
    MenuDataList = item(view, QStringLiteral("データリスト(&L)"), &TEditFrm::MenuDataListClick);
    MenuPreview = item(view, QStringLiteral("印字イメージ(&I)"), &TEditFrm::MenuPreviewClick);
    view->addSeparator();
    MenuList = item(view, QStringLiteral("表データの縮小表示(&S)"), &TEditFrm::MenuListClick);
    MenuList->setCheckable(true);
    MenuRepaint = item(view, QStringLiteral("再描画(&R)"), &TEditFrm::MenuRepaintClick);
    MenuToolBarShow = item(view, QStringLiteral("ツールバー(&T)"), &TEditFrm::MenuToolBarShowClick);
    MenuToolBarShow->setCheckable(true);
    MenuToolBarShow->setChecked(true);

    TextPopup = new QMenu(this);
    const auto popup = [this](const QString& text, void (TEditFrm::*slot)()) {
        QAction* a = TextPopup->addAction(text);
        if (slot) connect(a, &QAction::triggered, this, slot);
        return a;
    };
    PopMenu_Cut = popup(QStringLiteral("極の切り取り(&T)"), &TEditFrm::PopMenu_CutClick);
    PopMenu_Copy = popup(QStringLiteral("極のコピー(&C)"), &TEditFrm::PopMenu_CopyClick);
    PopMenu_Paste = popup(QStringLiteral("極の貼り付け(&P)"), &TEditFrm::PopMenu_PasteClick);
    TextPopup->addSeparator();
    PopMenu_Ins = popup(QStringLiteral("極の挿入(&I)"), &TEditFrm::PopMenu_InsClick);
    PopMenu_Del = popup(QStringLiteral("極の削除(&D)"), &TEditFrm::PopMenu_DelClick);
    TextPopup->addSeparator();
    PopMenu_Renban = popup(QStringLiteral("連番入力(&S)"), &TEditFrm::ToolRenbanBtnClick);
    PopMenu_Group = popup(QStringLiteral("グループ化(&G)"), &TEditFrm::MakeGroupClick);
    PopMenu_GroupSplit = popup(QStringLiteral("グループ解除(&R)"), &TEditFrm::PopMenu_GroupSplitClick);
    connect(TextPopup, &QMenu::aboutToShow, this, [this] { UpdatePopupItems(); });
}

// PolePopup decides the popup's items from the document and the clipboard. This runs both before
// ShowPopup opens the menu and when the menu is about to show.
void TEditFrm::UpdatePopupItems() {
    const PolePopupState state = PolePopup(*document_, clipboard_, PoleMenu::TextPopup);
    PopMenu_Group->setVisible(state.GroupVisible);
    PopMenu_GroupSplit->setVisible(state.GroupSplitVisible);
    PopMenu_Paste->setEnabled(state.PasteEnabled);
    PopMenu_Renban->setEnabled(state.SerialEnabled);
}

void TEditFrm::ShowPopup(const QPoint& global) {
    UpdatePopupItems();
    TextPopup->popup(global);
}

// ---- The document's view ---------------------------------------------------------

void TEditFrm::WorkTypeChanged() {
    const int type = document_->WorkType;
    const bool plate = type == wtPlate;
    // The tool bar lays out its widgets by their actions: hiding the button
    // itself would leave it to the tool bar to show it again.
    ToolQuantPlace->setVisible(!plate);
    // The group button is shown only for work types that GroupsAllowed accepts.
    ToolGroupPlace->setVisible(GroupsAllowed(type));
    InputPanel->WorkTypeChanged();
    TextGrid->DocumentChanged();
    if (PanelShowsThis()) PropertyPanel->RefreshPropertyPanel(this);
}

void TEditFrm::PoleCountChanged(int count) {
    if (PanelShowsThis()) PropertyPanel->ShowPoleCount(count);
    TextGrid->viewport()->update();
}

void TEditFrm::PoleSelecting(KDat* pole) {
    // A box left with a typed text gives it to the pole it was typed for.
    if (pole != document_->CurrentPole) InputPanel->CommitFocusedBox();
}

void TEditFrm::PoleSelected(KDat* pole, int number) {
    const bool enabled = isEnabled() && isVisible();
    // Focus moves to the pages only when the shown pole changes and the focus is not already
    // inside them, so a click in the grid or preview keeps its focus.
    if (enabled && pole != shownPole_ && !EditPage->isAncestorOf(QApplication::focusWidget()))
        EditPage->setFocus();
    shownPole_ = pole;
    TextGrid->ShowRow(number);
    // Each selection resets the preview's tool to selection.
    PreviewPage->ToolSelBtn->setChecked(true);
    if (PanelShowsThis()) PropertyPanel->ShowPole(pole, number);
    const bool group = pole->MemberCount > 0;
    // A group pole's boxes are shown without input, and the focus goes to the grid when the data
    // list is up.
    InputPanel->ShowPole(pole, enabled && !group);
    if (group && enabled && DataListPageActive()) TextGrid->setFocus();
}

void TEditFrm::GridRowsChanged(int) {
    TextGrid->DocumentChanged();
}

void TEditFrm::AppendRefused() {
    TextGrid->viewport()->update();
}

void TEditFrm::LineLabelsChanged(int mode) {
    InputPanel->SetLineLabels(mode);
    if (PanelShowsThis()) PropertyPanel->SetLineLabels(mode);
}

void TEditFrm::PreviewChanged() {
    // The flag survives while the preview page is hidden; RenderPreviewIfDirty clears it only when
    // it actually renders.
    previewDirty_ = true;
    if (!previewTimer_->isActive()) previewTimer_->start();
}

void TEditFrm::RenderPreviewIfDirty() {
    if (!previewDirty_) return;
    if (!PreviewPageActive()) return; // drawn when its page comes up
    previewDirty_ = false;
    PreviewPage->RenderPreview();
}

void TEditFrm::DocumentEdited() {
    TextGrid->viewport()->update();
    PreviewChanged();
}

void TEditFrm::PropertiesApplied() {
    DocumentEdited();
}

// Construction commits the focused box and keeps whether its text was refused. Destruction shows
// the current pole again without input and gives the refused text back to the panel. Each dialog
// command creates one first, so both happen around the dialog.
TEditFrm::DialogCommand::DialogCommand(TEditFrm& editor)
    : editor_(editor), refused_(editor.InputPanel->CommitFocusedBox()) {}

TEditFrm::DialogCommand::~DialogCommand() {
    editor_.ShowCurrentPole();
    editor_.InputPanel->KeepRefusedText(refused_);
}

void TEditFrm::ShowCurrentPole() {
    if (KDat* pole = document_->CurrentPole) InputPanel->ShowPole(pole, false);
    TextGrid->viewport()->update();
}

bool TEditFrm::PanelShowsThis() const {
    // Only the active editor's document is on the panel; another editor
    // (one being read or swapped in) leaves it alone.
    return PropertyPanel && PropertyPanel->Target() == this;
}

bool TEditFrm::FocusFirstInputBox() {
    return InputPanel->FocusFirstBox();
}

// ---- Window -------------------------------------------------------------------------

void TEditFrm::Refresh() {
    setWindowTitle(FromCp932(document_->Caption));
}

void TEditFrm::Focus() {
    Activate();
    // Selecting the pole put the focus into the first box when it can take
    // it. While another window is active (the dialog that made the data has
    // just closed) the box is only noted as the one to get the focus when
    // this window is active again, and must stay so.
    if (!isAncestorOf(window()->focusWidget())) setFocus();
}

void TEditFrm::Activate() {
    // The caption is refreshed first, then the window is brought forward and maximized. The panel
    // is retargeted at this editor.
    Refresh();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (auto* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        // An editor kept in memory while others came and went (its print
        // job holds it) was restored when they were maximized over it.
        sub->showMaximized();
    }
    if (PropertyPanel) PropertyPanel->RefreshPropertyPanel(this);
    if (PreviewPageActive())
        PreviewChanged();
    else
        TextGrid->viewport()->update();
    // Selecting the current pole again brings the grid, the panel and the input boxes into line
    // with it.
    document_->SelectPole(document_->CurrentPole);
}

void TEditFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // shown_ limits this to the first show, so later shows keep the page the operator chose.
    if (shown_) return;
    shown_ = true;
    const Settings& settings = document_->AppSettings();
    // A page given before the window came up (the one its file was saved
    // with) stays; otherwise the setting chooses.
    if (!pageChosen_) {
        if (settings.PreviewShow)
            EditPage->setCurrentWidget(PreviewPage);
        else
            EditPage->setCurrentWidget(TextGrid);
    }
    // The grid is sized again now that its viewport has its real width.
    TextGrid->DocumentChanged();
    // A tube document printed pole by pole starts printing at once.
    if (document_->WorkType == wtTube && settings.Work[wsTube].SequentinalPrint && PrintRequested)
        QTimer::singleShot(0, this, [this] { ToolPrintBtn->click(); });
}

bool TEditFrm::DataListPageActive() const {
    return EditPage->currentWidget() == TextGrid;
}

bool TEditFrm::PreviewPageActive() const {
    return EditPage->currentWidget() == PreviewPage;
}

int TEditFrm::Page() const {
    return PreviewPageActive() ? npPreviewPage : npTextPage;
}

void TEditFrm::ShowPage(int page) {
    // Unknown page numbers are ignored. pageChosen_ stops showEvent from replacing the given page.
    if (page != npTextPage && page != npPreviewPage) return;
    pageChosen_ = true;
    EditPage->setCurrentWidget(page == npPreviewPage ? static_cast<QWidget*>(PreviewPage) : TextGrid);
}

void TEditFrm::EditPageChange() {
    EditDocument& doc = *document_;
    // The poles of the selected rows after the current one are shown as
    // selected on the print image too.
    int extra = doc.SelectedRows.Bottom - doc.SelectedRows.Top;
    // With rows 3..5 and the current pole at 3, extra is 2, so poles 4 and 5 take the selected
    // colour.
    for (KDat* p = doc.CurrentPole ? doc.CurrentPole->NextPole : nullptr; p && extra > 0;
         p = p->NextPole, --extra)
        p->Color = kPoleSelectedColor;
    if (PreviewPageActive()) {
        // On the preview page, the image scrolls to the current pole and renders at once, not
        // through the timer.
        doc.ScrollToPole(doc.CurrentPole, 1);
        previewDirty_ = true;
        RenderPreviewIfDirty();
    } else {
        TextGrid->viewport()->update();
    }
}

void TEditFrm::MenuPreviewClick() {
    EditPage->setCurrentWidget(PreviewPage);
}

void TEditFrm::MenuDataListClick() {
    EditPage->setCurrentWidget(TextGrid);
}

void TEditFrm::MenuRepaintClick() {
    document_->EditPnlResize();
}

void TEditFrm::MenuListClick() {
    TextGrid->SetCompact(MenuList->isChecked());
    // SetCompact leaves it to this menu to select the current pole again, so the rows and boxes
    // follow the new layout.
    document_->SelectPole(document_->CurrentPole);
}

void TEditFrm::MenuToolBarShowClick() {
    EditToolBar->setVisible(MenuToolBarShow->isChecked());
}

// ---- Keys and the wheel -------------------------------------------------------------

bool TEditFrm::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only events for this frame or its descendants are considered.
    if (!widget || !(widget == this || isAncestorOf(widget))) return false;
    // Keys are previewed once, on their way to the focused control (not
    // again while an unused key travels up to its parents).
    if (event->type() == QEvent::KeyPress && widget == QApplication::focusWidget() &&
        QApplication::activeModalWidget() == nullptr)
        return FormKeyDown(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::Wheel && PreviewPageActive() && PreviewPage->isAncestorOf(widget)) {
        // The wheel moves the print image half its width.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // PreviewWidth 801 gives a step of 400; a width of 0 or 1 still gives 1. The wheel turned
        // toward the operator moves forward.
        const int step = std::max(1, document_->PreviewWidth / 2);
        QScrollBar* bar = PreviewPage->SBar;
        bar->setValue(bar->value() + (wheel->angleDelta().y() < 0 ? step : -step));
        PreviewChanged();
        return true;
    }
    return false;
}

bool TEditFrm::FormKeyDown(QKeyEvent* event) {
    const int key = event->key();
    // Only Up and Down on the data list page of an enabled editor are handled here.
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    if (!DataListPageActive() || !isEnabled()) return false;
    // Shift with either arrow extends the range and is always swallowed.
    if (event->modifiers() & Qt::ShiftModifier) {
        update();
        TextGrid->ExtendSelection(key);
        return true;
    }
    // Ctrl, Alt and other modifiers leave the arrow to the focused control.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) return false;
    // A plain arrow moves the current pole when several rows are selected or the grid has the
    // focus. Otherwise it goes on to the focused control, such as an input box.
    if (document_->SelectedRows.Count() > 1 || TextGrid->hasFocus()) {
        if (key == Qt::Key_Up)
            document_->SelectPreviousPole();
        else
            document_->SelectNextPole();
        return true;
    }
    return false;
}

// ---- Pole commands ---------------------------------------------------------------------

void TEditFrm::ShowPoleEditResult(PoleEdit result) {
    // Only a non-empty message is shown, and only Done counts as an edit.
    if (const char* message = PoleEditMessage(result); message && *message)
        MessageBox(QString::fromUtf8(message), kTitle, MB_ICONERROR);
    if (result == PoleEdit::Done) DocumentEdited();
}

void TEditFrm::PopMenu_DelClick() {
    ShowPoleEditResult(DeleteSelectedPoles(*document_));
}

void TEditFrm::PopMenu_CutClick() {
    ShowPoleEditResult(CutSelectedPoles(*document_, clipboard_));
}

void TEditFrm::PopMenu_CopyClick() {
    ShowPoleEditResult(CopySelectedPoles(*document_, clipboard_));
}

void TEditFrm::PopMenu_PasteClick() {
    ShowPoleEditResult(PasteAtCurrentPole(*document_, clipboard_));
}

void TEditFrm::PopMenu_InsClick() {
    if (InsertAtCurrentPole(*document_)) DocumentEdited();
}

void TEditFrm::MenuAllSelClick() {
    SelectAllPoles(*document_);
    DocumentEdited();
}

void TEditFrm::MenuDataAddClick() {
    if (AddPole(*document_)) DocumentEdited();
}

void TEditFrm::MenuJmpTopClick() {
    document_->SelectPole(document_->HeadPole);
}

void TEditFrm::MenuJmpLastClick() {
    document_->JumpToPole(document_->PoleCount);
}

void TEditFrm::MenuJumpClick() {
    EditDocument& doc = *document_;
    // command lives until the method returns, so its destructor runs after the jump.
    const DialogCommand command(*this);
    const PoleJumpRange range = JumpRange(doc);
    TJumpDialog dialog(window());
    dialog.SetPoleRange(range.Count, range.Current);
    if (CurrentPrompts().RunDialog(dialog)) doc.JumpToPole(dialog.JumpNumber);
}

void TEditFrm::MenuSearchClick() {
    EditDocument& doc = *document_;
    const DialogCommand command(*this);
    TSearchDialog dialog(window());
    if (!CurrentPrompts().RunDialog(dialog)) return;
    // The search starts at the head pole or at the current pole, as the dialog chose.
    PoleSearch search(dialog.SearchBytes());
    search.SetSearchStart(dialog.FromTop() ? doc.HeadPole : doc.CurrentPole);
    while (KDat* found = search.FindNext()) {
        doc.SelectPole(found);
        if (PreviewPageActive()) {
            previewDirty_ = true;
            RenderPreviewIfDirty();
        } else {
            // repaint draws synchronously, so the hit is on screen before the question box opens.
            repaint();
        }
        if (MessageBox(QString::fromUtf8(kSearchAgainQuestion), QString::fromUtf8(kSearchCaption),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    // The not-found message also ends a series of hits when FindNext finds no further one.
    MessageBox(QString::fromUtf8(kSearchNotFound), QString::fromUtf8(kSearchCaption), MB_ICONERROR);
}

// ---- Fonts ---------------------------------------------------------------------------

void TEditFrm::ToolFontBtnClick() {
    EditDocument& doc = *document_;
    KDat* pole = doc.CurrentPole;
    if (!pole) return;
    const DialogCommand command(*this);
    {
        // The dialog is scoped so it is destroyed before the selection is changed.
        TFontSizeDialog dialog(this);
        dialog.Glyphsets = doc.Glyphsets();
        dialog.LoadLineFont(pole, kWholePole);
        CurrentPrompts().RunDialog(dialog);
    }
    // Whatever the answer, the selected poles take the current pole's font.
    const PoleFont font = FontOfPole(*pole);
    // The panel's size list follows whether the pole's font is a glyph-set font.
    if (PanelShowsThis()) PropertyPanel->SetFontSizeList(IsGlyphFontName(doc.Glyphsets(), font.Name));
    CopyFontToSelection(doc, font);
    doc.SelectPole(pole);
    DocumentEdited();
    // The document is marked changed even when the dialog was cancelled, because the font is
    // copied to the selection either way.
    doc.Modified = 1;
    InputPanel->FocusFirstBox();
}

void TEditFrm::PopupFontChgClick(int buttonTag) {
    EditDocument& doc = *document_;
    KDat* pole = doc.CurrentPole;
    if (!pole) return;
    const DialogCommand command(*this);
    const int line = FontLineOfButton(buttonTag);
    {
        TFontSizeDialog dialog(this);
        dialog.Glyphsets = doc.Glyphsets();
        dialog.LoadLineFont(pole, line);
        CurrentPrompts().RunDialog(dialog);
    }
    // The pole is selected again only when AdoptFirstLineHeight reports a change.
    if (AdoptFirstLineHeight(*pole, line)) doc.SelectPole(pole);
    DocumentEdited();
    doc.Modified = 1;
}

// ---- Groups and serial numbers -----------------------------------------------------------

bool TEditFrm::RefusedWhilePrinted() {
    // With no InUseByPrinter callback, nothing is refused.
    if (!(InUseByPrinter && InUseByPrinter(*document_))) return false;
    MessageBox(QStringLiteral("印字中のデータは変更できません"), kTitle, MB_ICONWARNING);
    return true;
}

void TEditFrm::MakeGroupClick() {
    EditDocument& doc = *document_;
    // Nothing happens with no poles, while a series is being expanded, or while the printer uses
    // the document.
    if (!doc.HeadPole || expanding_ || RefusedWhilePrinted()) return;
    const DialogCommand command(*this);
    const int first = doc.SelectedRows.Top;
    GroupSettings settings =
        LoadGroupSettings ? LoadGroupSettings() : GroupSettings::FromSettings(doc.AppSettings());
    int count = 0;
    {
        TGroupDialog dialog(this);
        dialog.SetScope(first, doc.PoleCount, doc.SelectedRows.Count());
        dialog.LoadSettings(settings);
        if (!CurrentPrompts().RunDialog(dialog)) return;
        const GroupSettings chosen = dialog.Settings();
        // The plain kinds fix their details: only the kind is kept from them.
        if (chosen.Kind == gkUpperCustom || chosen.Kind == gkLowerCustom)
            settings = chosen;
        else
            settings.Kind = chosen.Kind;
        if (StoreGroupSettings) StoreGroupSettings(settings);
        count = dialog.Count();
    }
    GroupBuilder builder(settings);
    const GroupResult result = MakeGroup(doc, first, count, builder);
    // Any message ends the command, and only Done goes on to redraw.
    if (const char* message = GroupResultMessage(result); *message) {
        MessageBox(QString::fromUtf8(message), kTitle);
        return;
    }
    if (result != GroupResult::Done) return;
    TextGrid->DocumentChanged();
    DocumentEdited();
}

void TEditFrm::PopMenu_GroupSplitClick() {
    EditDocument& doc = *document_;
    KDat* group = doc.CurrentPole;
    if (!group || group->MemberCount == 0 || expanding_ || RefusedWhilePrinted()) return;
    if (!DissolveGroup(doc, group)) return;
    TextGrid->DocumentChanged();
    DocumentEdited();
}

void TEditFrm::ToolRenbanBtnClick() {
    EditDocument& doc = *document_;
    if (!doc.HeadPole || expanding_ || RefusedWhilePrinted()) return;
    const DialogCommand command(*this);
    auto form = std::make_unique<TRenbanForm>(this);
    KDat* start = doc.PoleByNumber(doc.SelectedRows.Top);
    if (!start) start = doc.CurrentPole;
    form->StartPole = start;
    // rows is Bottom minus Top: 0 for one selected row, 1 for two. A difference of 2 or more is
    // refused.
    const int rows = doc.SelectedRows.Bottom - doc.SelectedRows.Top;
    form->SetLines(SerialLineItems(doc, start));
    const auto refuse = [this](SerialResult result) {
        MessageBox(QString::fromUtf8(SerialResultMessage(result)), kTitle);
    };
    if (rows >= 2) return refuse(SerialResult::TooManyRows);
    int line = 1;
    if (rows == 1) {
        // With rows 4..5 selected, pole 5 becomes the end pole, and the series line is the one
        // FindSerialLine finds between the pair.
        form->EndPole = start->NextPole;
        line = FindSerialLine(start, form->EndPole);
        if (line < 1) return refuse(SerialResult::NotSerial);
    }
    // With two rows, the last value is not typed in.
    form->LastStr->setReadOnly(rows == 1);
    form->RenModeSel->setCurrentIndex(smDecimal);
    form->RenDanSel->setCurrentIndex(line - 1);
    InputPanel->FocusFirstBox();
    if (!CurrentPrompts().RunDialog(*form)) return;
    form->ReadModeAndStep();
    // The dialog's OK has put a typed start value into the start pole: it
    // is a change, whatever the series makes of it.
    if (!form->TopStr->isReadOnly()) doc.Modified = 1;

    SerialExpansion job;
    job.StartPole = start;
    job.EndPole = form->EndPole;
    job.LineTag = form->LineTag();
    job.TopText = form->TopText();
    job.LastText = form->LastText();

    // The box belongs to the main window: the editor is disabled while the
    // series is made, so that it cannot be closed, swapped out or printed.
    expanding_ = true;
    setEnabled(false);
    doc.PreviewEnabled = false;
    TCancelDialog box(window());
    box.SetMessage(QStringLiteral("連番データを展開中．．．"));
    box.Show();
    box.ProcessEvents();
    // The expansion goes on while the box is visible. Events are processed at each check so the
    // box can respond.
    job.KeepGoing = [&box] {
        box.ProcessEvents();
        return box.Visible();
    };
    KDat* select = nullptr;
    const SerialResult result = ExpandSerialRange(doc, form->Range, job, nullptr, &select);
    box.Hide();
    // The flags are restored in the reverse order of setting.
    doc.PreviewEnabled = true;
    setEnabled(true);
    expanding_ = false;
    // The form is destroyed before the messages and redraws.
    form.reset();

    if (const char* message = SerialResultMessage(result); *message)
        MessageBox(QString::fromUtf8(message), kTitle);
    TextGrid->DocumentChanged();
    doc.EditPnlResize();
    // select is the pole the expansion asked to have selected, if any.
    if (select) doc.SelectPole(select);
    DocumentEdited();
}

// ---- Closing ----------------------------------------------------------------------------

bool TEditFrm::QueryClose() {
    // A queued job's editor is disabled: it is asked about first, so that
    // the close command says why nothing happens.
    if (InUseByPrinter && InUseByPrinter(*document_)) {
        // When CloseWhenHandedBack takes the request, the close is refused without a message.
        if (CloseWhenHandedBack && CloseWhenHandedBack(*this)) return false;
        MessageBox(QStringLiteral("印字中のデータは閉じることができません"), kTitle, MB_ICONWARNING);
        if (ShowPrintMonitor) ShowPrintMonitor();
        return false;
    }
    if (!isEnabled()) return false;
    // Only a Modified value of 1 counts as unsaved.
    if (document_->AppSettings().SaveConfirms && document_->Modified == 1) {
        // The editor is maximized, so the operator sees the document being asked about.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMaximized();
        const int answer = MessageBox(FromCp932(document_->Caption) + QStringLiteral(" を保存しますか？"),
                                      kTitle, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return false;
        // A save that failed has said so; the changes must stay open.
        if (answer == IDYES && !(SaveRequested && SaveRequested(*this))) return false;
    }
    if (Closing) Closing(*this);
    // With Modified at 0, a later close query does not ask again.
    document_->Modified = 0;
    return true;
}

// A window close is accepted only when QueryClose allows it.
void TEditFrm::closeEvent(QCloseEvent* event) {
    if (QueryClose())
        event->accept();
    else
        event->ignore();
}

} // namespace rk
