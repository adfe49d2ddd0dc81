#pragma once
// What the printer thread reports to the print monitor and the main
// window. Every call runs on the GUI thread; each has an empty default.
namespace rk {

class EditDocument;

class PrintMonitorSink {
public:
    virtual ~PrintMonitorSink() = default;
    // Text, colours and blinking of a display code; showing the monitor.
    virtual void DisplayStatus(int /*code*/) {}
    virtual void SetLoopDisplay(int /*copiesLeft*/) {}
    virtual void SetProgress(int /*percent*/) {}
    virtual void ShowMonitor() {}
    // The pause button: "一時停止" while the printer prints, else "印字再開".
    virtual void SetPausePrinting(bool /*printing*/) {}
    // The document's editor may be used again.
    virtual void EnableDocument(EditDocument* /*document*/) {}
    // A job failed on the line and waits for the operator to start it again
    // or cancel it: `sent` of the copy's `total` poles reached the printer,
    // `code` is the failure shown.
    virtual void JobHeld(EditDocument* /*document*/, int /*sent*/, int /*total*/, int /*code*/) {}
    // The end of a job: the monitor starts the next queued one.
    virtual void PrintJobFinished() {}
    virtual void ScreenSaverOff() {}
    virtual void ScreenSaverRestore() {}
};

} // namespace rk
