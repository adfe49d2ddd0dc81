#pragma once
// The main window of RK40Win: the MDI frame around the editors, with the
// tool bar, the function buttons, the menus and the status bar. It owns the
// glyph sets, the settings (loaded while it is built, written once when it
// closes) and the list of open data sets, and opens the files that the
// operator picks, drops or hands over from a second start.
#include "app/datasets/datasetlist.h"
#include "app/editor/editframe.h"
#include "document/glyphsetlist.h"
#include "document/pluginhost.h"
#include "document/savedocument.h"
#include "document/settings.h"
#include "printer/printerstatus.h"

#include <QMainWindow>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

namespace rk {

class PropertyTarget;
class TMainForm;

class PoleClipboard;
class TCancelDialog;
class TPrintForm;
class TStartForm;
class TPropertyPanel;
class THojyoPage;

// The print monitor as the main window uses it. The monitor (TPrintForm)
// is made in the constructor's monitor step and fills these in; until then
// every call does nothing.
struct PrintMonitorLink {
    // Opens the serial port: 0, or the port's error code.
    std::function<int(int port, int baudrate)> OpenPrinterPort;
    std::function<void()> ResumePrinterThread;
    // Queued jobs, the printing one included.
    std::function<int()> PrintJobCount;
    // True while the document is queued or printing: the printer thread
    // reads it.
    std::function<bool(const EditDocument&)> DocumentInUse;
    // The document is being handed back by a cancel: `close` runs once it
    // is back, and true; false otherwise.
    std::function<bool(const EditDocument&, std::function<void()> close)> CloseWhenHandedBack;
    std::function<void()> Show;
    std::function<void()> Hide;
    // Stops the printer thread and waits for it, first thing at the end.
    std::function<void()> StopPrinter;
    // The maintenance dialog's sensor request: 0 with the two bytes, else
    // a failure (it may throw the link's error).
    std::function<int(SensorBytes&)> GetSensorBytes;
    // The monitor keeps the screen saver away around a job with
    // ScreenSaverOff and ScreenSaverRestore (platform/screensaver.h), which
    // are safe on the printer thread.
};

// Makes the print monitor in the main window's constructor: the monitor is
// owned by the window and reads the window's settings, which are loaded right
// after. It stores the window in PrintForm and returns its link.
using PrintMonitorMaker = std::function<PrintMonitorLink(TMainForm& owner, const Settings& settings)>;

// What the program puts into the main window as it makes it. A window made
// without them (as tests make most) has no print monitor and no splash.
struct MainFormParts {
    PrintMonitorMaker MakePrintMonitor;
    // The splash shown while the program starts: the window takes it over
    // and lets it go at its first show.
    std::unique_ptr<QWidget> Splash;
};

// Left edges and widths of the twelve function buttons across a panel.
struct ButtonPlace {
    int left;
    int width;
};
std::vector<ButtonPlace> FuncButtonLayout(int panelWidth);

// The status text of the free memory: "空きメモリ : x.x MB".
QString FreeMemoryText(std::uint64_t bytes);

// The window's bounds on a first start (nothing stored yet): room for the
// property panel and an editor with all its input boxes, centred on the
// screen's free area and never larger than it.
QRect FirstStartBounds(const QRect& available);

class TMainForm : public QMainWindow, private DataSetEditors {
    Q_OBJECT
public:
    explicit TMainForm(std::filesystem::path settingsFile = SettingsFilePath(), MainFormParts parts = {},
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    // The six glyph sets every pole points to, from the glyph library beside
    // the program or from the program's own sheets.
    const GlyphsetList& Glyphsets() const { return glyphsets_; }

    Settings& AppSettings() { return settings_; }
    const Settings& AppSettings() const { return settings_; }

    DataSetList& DataSets() { return dataSets_; }
    // The poles cut or copied in any editor.
    PoleClipboard& Clipboard() { return *clipboard_; }
    // The editor of the active data set, when it is in memory.
    TEditFrm* ActiveEditor() const;
    int NewDataNumber = 1;

    void SetPrintMonitor(PrintMonitorLink link) { monitor_ = std::move(link); }

    // The command-line argument, opened at the first show instead of the
    // start menu.
    // A relative path is taken in the current folder of the moment.
    void SetStartFile(const std::filesystem::path& path) { startFile_ = std::filesystem::absolute(path); }
    // Lets the first activation show the start menu when the StartMenu
    // setting asks for it and no file was given. The program offers it;
    // windows made by tests start without the menu unless they ask.
    void OfferStartMenu(bool offer) { offerStartMenu_ = offer; }

    // A file path from a second start or a drop: opened as soon as no modal
    // dialog and no other open is running.
    void QueueOpen(std::filesystem::path path);
    // A second start without a file: come forward.
    void BringForward();

    // Reads a data file into a new editor (one per document an import
    // plug-in delivers): 0, or -1 after the operator was told why not.
    int OpenDataFile(const std::filesystem::path& path);
    // The import plug-ins found beside the program when the window was made.
    const PluginList& Plugins() const { return plugins_; }
    bool Opening() const { return opening_; }

    // The print-start dialog plugs in here: F4 and the editor's print button.
    std::function<void(TEditFrm&)> PrintStart;
    // The work property change of the active editor: the question, the
    // wizard as a property dialog, and the change applied on OK.
    void WorkPropertyChange();

    // Actions.
    QAction* ActionNew;
    QAction* ActionFileOpen;
    QAction* ActionFileSave;
    QAction* ActionFileClose;
    QAction* ActionPrevWin;
    QAction* ActionNextWin;
    QAction* FileSaveAsItem;
    QAction* FilePrintItem;
    QAction* FileExitItem;
    QAction* MenuConfig;
    QAction* MenuShowMenu;
    QAction* MenuClear;
    QAction* MenuSensor;
    QAction* MenuWinState;
    QAction* HelpContentsItem;
    QAction* HelpAboutItem;

    QToolButton* SpeedShowPrinterBtn;
    QToolButton* SpeedCutBtn;
    QToolButton* SpeedCopyBtn;
    QToolButton* SpeedPasteBtn;
    QToolButton* SpeedHelpBtn;

    QWidget* FuncPnl;
    std::vector<QPushButton*> FuncBtns; // Func1Btn-Func12Btn
    QMenu* F1Menu;
    QMenu* F2Menu;
    QMenu* F3Menu;
    QAction* F2MenuShow;
    QAction* F3MenuShow;
    QAction* F3Menu_Copy;
    QAction* F3Menu_Cut;
    QAction* F3Menu_Paste;
    QAction* F3Menu_Group;
    QAction* F3Menu_GroupSplit;

    QLabel* StatusFiles;  // panel 0
    QLabel* StatusMemory; // panel 1
    QLabel* StatusHint;   // panel 2: the long part of the hint under the mouse
    QMdiArea* MdiArea;
    // The property panel of the active editor, with its 補助 page.
    TPropertyPanel* DataPnl;
    THojyoPage* HojyoPage;
    TCancelDialog* CancelDialog;
    // The print monitor, made by the monitor step of the constructor.
    TPrintForm* PrintForm = nullptr;

    // Shows the guide at a section (empty: its start) in a help window owned
    // by `owner`: a modal dialog that asks for help owns its window, which
    // stays usable while the dialog is up. Tests put their own viewer here.
    std::function<void(const std::filesystem::path& file, std::string_view section, QWidget* owner)>
        ShowHelpFile;
    // Help topic `topic` (0: the guide's start) for `owner` (null: this window).
    void ShowHelpTopic(int topic, QWidget* owner = nullptr);

public slots:
    void ActionNewExecute();
    void ActionFileOpenExecute();
    void ActionFileSaveExecute();
    void FileSaveAs();
    void ActionFileCloseExecute();
    void ActionPrevWinExecute();
    void ActionNextWinExecute();
    void Func1BtnClick();
    void Func2BtnClick();
    void Func3BtnClick();
    void Func4BtnClick();
    void FilePrint();
    void FileExit();
    void HelpShow();
    void HelpAbout();
    void SpeedShowPrinterBtnClick();
    void MenuConfigClick();
    void MenuClearClick();
    // The start menu: new data, open, or a recent file.
    void ShowStartMenu();
    void MenuSensorClick();
    void MenuWinStateClick();
    // A symbol button: the symbol goes into the focused input box.
    void SymbolBtnClick(int tag);
    // The idle step: status texts, action states, the window's position,
    // and the files waiting to be opened.
    void OnIdle();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // DataSetEditors.
    DataSetEditor* CreateEditor(std::unique_ptr<EditDocument> document) override;
    void DestroyEditor(DataSetEditor* editor) override;
    bool InUseByPrinter(const EditDocument& document) const override;
    void FocusPrintMonitor() override;
    // Print jobs are queued, the printing one included.
    bool PrintJobsQueued() const;

    // The work-property dialog of the target, with what the panel shows.
    void RunWorkProperties(PropertyTarget& target);
    void BuildActions();
    void ShowMaintenance(bool sensorPage);
    // Makes the window's state the WindowState setting.
    void ApplyWindowState();
    void BuildFunctionButtons();
    void OpenPrinterPort();
    TEditFrm* AddEditor(std::unique_ptr<EditDocument> document);
    // Save and Save As of one editor; true when its document was written.
    bool SaveEditor(TEditFrm& editor);
    bool SaveEditorAs(TEditFrm& editor);
    bool CloseEditor(TEditFrm& editor);
    bool QueryCloseAll();
    void FirstActivation();
    void OpenPending();
    void LayoutFuncButtons();
    void PopupAbove(QMenu* menu, QWidget* button, int up);
    // Brings WindowState and the normal bounds up to date and writes every
    // key; a failure to write does not keep the program from closing.
    void StoreSettings();

    // Declared first: the libraries go last, after everything else.
    PluginList plugins_;
    GlyphsetList glyphsets_;
    std::filesystem::path settingsFile_;
    std::unique_ptr<PoleClipboard> clipboard_;
    Settings settings_;
    // The group dialog's split length, kept only while the program runs.
    int groupCharRet_ = 0;
    DataSetList dataSets_;
    PrintMonitorLink monitor_;
    // The splash while the program starts; the first show lets it go.
    std::unique_ptr<QWidget> splash_;
    std::optional<std::filesystem::path> startFile_;
    bool offerStartMenu_ = false;
    std::deque<std::filesystem::path> pendingOpens_;
    QTimer* idleTimer_;
    // The start menu while it is up.
    TStartForm* startMenu_ = nullptr;
    bool opening_ = false;
    bool firstShown_ = false;
    bool stored_ = false;
};

} // namespace rk
