#pragma once
// The window the QN2, RKT and RKL readers show while they read: "Now
// loading..." in blue over a light-blue shadow and a Cancel button. Only its
// close box stops a reader (the reader finds the window hidden); the button
// does nothing, as on the printers' own program.
#include "components/widgets/eventpump.h"
#include "document/readprogress.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace rk {

class TBlinkLabel;

class TImportProgressForm : public QDialog, public ReadProgress {
    Q_OBJECT
public:
    explicit TImportProgressForm(QWidget* owner = nullptr);

    TBlinkLabel* MsgLbl;
    QPushButton* Button1;

    void SetCaption(const QString& caption) override;
    void SetMessage(const QString& message) override;
    void SetBlinkRate(int rate) override;
    void Show() override;
    void Hide() override;
    bool Visible() const override;
    // Lets window events through, at most every few milliseconds (EventPump);
    // the first call after Show always lets them through.
    void ProcessEvents() override;

private:
    EventPump events_;
};

namespace import {

// A progress window when the process has a widget application (inside the
// host), else none: the readers then run without one.
std::unique_ptr<TImportProgressForm> MakeProgressWindow();

// "ファイルを開くことができませんでした" in a plain message box.
void ShowOpenFailure();

} // namespace import
} // namespace rk
