#pragma once
// The print monitor "ＲＫモニタ": owns the printer thread and its port,
// queues up to five print jobs, shows the printer's state, the progress and
// the copies left, and offers pause/resume, cancel and a mute button for
// the alarms. It is made once by the main window and kept to the end; the
// user cannot close it, only minimize it.
#include "document/settings.h"
#include "printer/packer.h"
#include "printer/printerstatus.h"
#include "printer/printerthread.h"
#include "printer/printmonitorsink.h"
#include "printer/printqueue.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace rk {

class EditDocument;
class TBlinkLabel;
class TFloatEdit;

class TPrintForm : public QMainWindow, public PrintMonitorSink {
    Q_OBJECT
public:
    // Loads the packer, makes the printer thread (not yet running) and an
    // empty queue. `sound` plays the alarms.
    explicit TPrintForm(const Settings& settings, QWidget* parent = nullptr,
                        SoundOutput& sound = SystemSound());
    // StopPrinter, when the program has not yet.
    ~TPrintForm() override;

    TBlinkLabel* Status;
    QProgressBar* ProgressBar;
    TFloatEdit* Loop;
    QToolButton* BuzzerBtn;
    QPushButton* StopBtn;
    QPushButton* CancelBtn;
    QTreeWidget* ListView;
    QAction* PauseMenu;      // "一時停止(&A)", no action
    QAction* CancelMenu;     // "キャンセル(&S)", as CancelBtn
    QAction* Close1;         // "閉じる(&C)", minimizes
    QAction* DataCancelMenu; // "キャンセル(&C)" of "データ(&D)", no action

    TPrinterThread& PrinterThread() { return *thread_; }
    const PrintQueue& Queue() const { return queue_; }
    bool PackerAvailable() const { return packer_.Available(); }

    // The editor windows: disable a document's editor while it prints and
    // enable it again. The main window: the screen saver around a job.
    std::function<void(EditDocument* document, bool enabled)> OnEnableEditor;
    std::function<void()> OnScreenSaverOff;
    std::function<void()> OnScreenSaverRestore;

    // Sets port (index 0-3) and speed (index or baud rate) and (re)opens the
    // port, once more when the first try fails: TRSComm::Open's code.
    int OpenPrinterPort(int portIndex, int speed);
    // Starts the printer thread; once, after the port was opened.
    void ResumePrinterThread();
    // The queued jobs, the printing one included.
    int PrintJobCount() const;
    // Queues a print job: 0, or -1 when five are queued already.
    int AddPrintJob(EditDocument* document);
    // Asks the printer to print the data it holds: 0 accepted, 1 refused, -1 failed.
    int PrintHeldData();
    // The sensor bytes; throws the link's failure ("PRINTER_ERROR" while a job runs).
    int GetSensorBytes(SensorBytes& out);
    // The document is queued or printing: the printer thread reads it.
    bool DocumentInUse(const EditDocument& document) const { return queue_.Contains(&document); }
    // A close of `document` asked for while a cancel hands it back to the
    // operator: `close` runs once it is back (a later one replaces it), and
    // true. False when the document is not on its way back.
    bool CloseWhenHandedBack(const EditDocument& document, std::function<void()> close);
    // The program's end: resets a printer that still has jobs, stops the
    // alarm, stops the printer thread and waits for it. Once; the
    // destructor calls it too.
    void StopPrinter();

    // PrintMonitorSink, on the GUI thread.
    void DisplayStatus(int code) override;
    void SetLoopDisplay(int copiesLeft) override;
    void SetProgress(int percent) override;
    void ShowMonitor() override;
    void SetPausePrinting(bool printing) override;
    void JobHeld(EditDocument* document, int sent, int total, int code) override;
    void EnableDocument(EditDocument* document) override;
    void PrintJobFinished() override;
    void ScreenSaverOff() override;
    void ScreenSaverRestore() override;

public slots:
    void StopBtnClick();
    void CancelBtnClick();
    void BuzzerBtnClick();
    void Close1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    void SetEditorEnabled(EditDocument* document, bool enabled);
    void StartNextJob(EditDocument* document);
    void ShowNormal();
    // A pause, resume or cancel the printer refused (1) or never answered
    // (-1) is the operator's to know: the communication error box.
    void ReportControlFailure(int result, QObject* owner);
    // The job row's progress and state columns; empty while all is well.
    void ShowJobState(const QString& progress, const QString& state);

    const Settings& settings_;
    Packer packer_;
    PrintQueue queue_;
    std::unique_ptr<TPrinterThread> thread_;
    int lastDisplayed_ = -9999;
    // The document the last release handed back: the end-of-job step
    // belongs to the job in slot 0 only.
    EditDocument* released_ = nullptr;
    // While a cancel is being sent, the next job waits for it.
    bool cancelling_ = false;
    // The document the cancel hands back, and a close asked for meanwhile.
    const EditDocument* handingBack_ = nullptr;
    std::function<void()> closeWhenBack_;
    bool finishPending_ = false;
    bool cancelFinish_ = false; // the end of a job the operator cancelled
    bool centred_ = false;
    bool stopped_ = false;
};

} // namespace rk
