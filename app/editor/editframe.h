#pragma once
// The editor window of one data set, an MDI child of the main window. It
// owns its document and shows it three ways: the data list (one row per
// pole), the print image (the strip as it will be printed) and the input
// panel for the current pole. The pole commands, the jump and the search
// live in its menus and its pop-up; the property panel of the main window
// works on it through PropertyTarget.
#include "app/datasets/datasetlist.h"
#include "app/editor/inputpanel.h"
#include "app/editor/logic/polecommands.h"
#include "app/properties/propertypanel.h"
#include "document/groupbuilder.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace rk {

class PoleClipboard;
class TDataListGrid;
class TFontSizeDialog;
class TGroupDialog;
class TRenbanForm;
class TPreviewPage;

class TEditFrm : public QWidget, public DataSetEditor, public PropertyTarget, private DocumentView {
    Q_OBJECT
public:
    // The clipboard is the main window's, shared by every editor.
    TEditFrm(std::unique_ptr<EditDocument> document, PoleClipboard& clipboard, QWidget* parent = nullptr);
    ~TEditFrm() override;

    // DataSetEditor and PropertyTarget.
    EditDocument& Document() override { return *document_; }
    bool Enabled() const override { return isEnabled(); }
    void Focus() override;
    void Activate() override;
    void PropertiesApplied() override;
    bool FocusFirstInputBox() override;
    // The page shown: the data list (npTextPage) or the print image
    // (npPreviewPage). A page chosen before the first show (the one a file
    // was saved with) is the one shown, whatever the PreviewShow setting.
    int Page() const override;
    void ShowPage(int page) override;

    // The window caption follows the document's (CP932) caption.
    void Refresh();

    // The close query: an editor whose document the printer still reads
    // (InUseByPrinter) cannot close, and the operator is told why and
    // brought to the print monitor (ShowPrintMonitor), where the job can be
    // cancelled; this holds for the disabled editor of a queued job too. A
    // job just cancelled is on its way back: its close is left to
    // CloseWhenHandedBack, which carries it out once it is back. An
    // editor disabled for another reason (a file read into it, a series
    // being made) cannot close either, silently. An unsaved document
    // is asked about when the SaveConfirms setting is on: Cancel keeps the
    // window, Yes saves this document through SaveRequested and closes only
    // when that worked, No closes. When the editor may close, Closing runs
    // (it leaves the data-set list) and Modified becomes 0.
    bool QueryClose();
    std::function<bool(TEditFrm&)> SaveRequested;
    std::function<bool(const EditDocument&)> InUseByPrinter;
    std::function<bool(TEditFrm&)> CloseWhenHandedBack;
    std::function<void()> ShowPrintMonitor;
    std::function<void(TEditFrm&)> Closing;
    // The print button: the main window's print start.
    std::function<void(TEditFrm&)> PrintRequested;
    // The main window's quick input, put in for "\" on Enter.
    std::function<QString()> QuickEditText;
    // The main window's property panel, when it has one. The panel belongs to
    // the main window and may go first; the pointer then reads null.
    QPointer<TPropertyPanel> PropertyPanel;

    // Draws the print image when something changed since the last time (the
    // idle step; also run on its own once a burst of changes is over).
    void RenderPreviewIfDirty();
    bool PreviewDirty() const { return previewDirty_; }

    // Pole commands on the selected rows.
    void PopMenu_DelClick();
    void PopMenu_CutClick();
    void PopMenu_CopyClick();
    void PopMenu_PasteClick();
    void PopMenu_InsClick();
    void MenuAllSelClick();
    void MenuDataAddClick();
    void MenuJmpTopClick();
    void MenuJmpLastClick();
    // Jump to a pole number and search the poles' texts.
    void MenuJumpClick();
    void MenuSearchClick();
    // Pages.
    void MenuPreviewClick();  // 印字イメージ: the print-image page
    void MenuDataListClick(); // データリスト: the data-list page
    void MenuRepaintClick();
    void MenuListClick();
    void MenuToolBarShowClick();
    // The font-size dialog: the whole current pole, then its font copied to
    // every selected pole; or one line, from an input box's font button (1-3, 11-13).
    void ToolFontBtnClick();
    void PopupFontChgClick(int buttonTag);
    // Grouping the selected rows, ungrouping the current pole, and serial
    // numbers from the selected pole (or between the two selected ones).
    void MakeGroupClick();
    void PopMenu_GroupSplitClick();
    void ToolRenbanBtnClick();
    // While a serial expansion runs the editor is disabled: the document can
    // then be neither closed, swapped out nor printed.
    bool Expanding() const { return expanding_; }

    QMenuBar* MenuBar;
    QToolBar* EditToolBar;
    QToolButton* ToolPrintBtn;
    QToolButton* ToolFontBtn;
    QToolButton* ToolRenbanBtn;
    QToolButton* ToolGroupBtn;
    QToolButton* ToolQuantBtn;
    // The tool bar's places of the two buttons that follow the work type;
    // a button on a tool bar is shown and hidden through its place.
    QAction* ToolGroupPlace;
    QAction* ToolQuantPlace;
    QTabWidget* EditPage;
    TDataListGrid* TextGrid;
    TPreviewPage* PreviewPage;
    TInputPanel* InputPanel;

    QMenu* TextPopup;
    QAction* PopMenu_Cut;
    QAction* PopMenu_Copy;
    QAction* PopMenu_Paste;
    QAction* PopMenu_Ins;
    QAction* PopMenu_Del;
    QAction* PopMenu_Renban;
    QAction* PopMenu_Group;
    QAction* PopMenu_GroupSplit;
    QAction* MenuCut;
    QAction* MenuCopy;
    QAction* MenuPaste;
    QAction* MenuAllSel;
    QAction* MenuDataAdd;
    QAction* MenuJmpTop;
    QAction* MenuJmpLast;
    QAction* MenuJump;
    QAction* MenuSearch;
    QAction* MenuPreview;
    QAction* MenuDataList;
    QAction* MenuRepaint;
    QAction* MenuToolBarShow;
    QAction* MenuList;

    // The main window's group settings and the split length it keeps for
    // the session: read when the group dialog opens, stored after OK.
    std::function<GroupSettings()> LoadGroupSettings;
    std::function<void(const GroupSettings&)> StoreGroupSettings;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // DocumentView.
    void WorkTypeChanged() override;
    void PoleCountChanged(int count) override;
    void PoleSelecting(KDat* pole) override;
    void PoleSelected(KDat* pole, int number) override;
    void GridRowsChanged(int rows) override;
    void AppendRefused() override;
    void LineLabelsChanged(int mode) override;
    void PreviewChanged() override;

    // Held for the run of a command that asks through a dialog. Text typed
    // in a line box reaches its pole first, as leaving the box would; when
    // the command ends, whatever its result, the boxes show the current
    // pole again: a dialog may change the pole (a start value typed for a
    // series that is then refused) without another pole being selected.
    // A typed text too long for its pole is not lost on the way: it is back
    // in its box while that pole is current, and told as Enter tells when
    // the command has left the pole.
    class DialogCommand {
    public:
        explicit DialogCommand(TEditFrm& editor);
        ~DialogCommand();
        DialogCommand(const DialogCommand&) = delete;
        DialogCommand& operator=(const DialogCommand&) = delete;

    private:
        TEditFrm& editor_;
        const TInputPanel::RefusedText refused_;
    };
    void ShowCurrentPole();

    void BuildMenus();
    void BuildToolBar();
    void ShowPopup(const QPoint& global);
    void UpdatePopupItems();
    void ShowPoleEditResult(PoleEdit result);
    // A document the printer reads is never changed under it; true (and
    // the operator told) when that is so.
    bool RefusedWhilePrinted();
    void EditPageChange();
    void DocumentEdited();
    bool FormKeyDown(QKeyEvent* event);
    bool DataListPageActive() const;
    bool PreviewPageActive() const;
    bool PanelShowsThis() const;

    std::unique_ptr<EditDocument> document_;
    PoleClipboard& clipboard_;
    QTimer* previewTimer_;
    bool previewDirty_ = true;
    bool shown_ = false;
    bool pageChosen_ = false;
    bool expanding_ = false;
    const KDat* shownPole_ = nullptr;
};

} // namespace rk
