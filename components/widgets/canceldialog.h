#pragma once
// The progress and cancel box that the file readers, the serial-number
// expansion and the import plug-ins show while they work. It stays on top
// without blocking; the worker updates the message, lets window events
// through and stops when it finds the box hidden, which キャンセル, Esc and
// the close box do. The plug-ins give it their own face (a caption, their
// message, colours and sizes) through its public controls.
#include "components/readprogress.h"
#include "components/widgets/eventpump.h"

#include <QDialog>

class QPushButton;

namespace rk {

class TBlinkLabel;

class TCancelDialog : public QDialog, public ReadProgress {
    Q_OBJECT
public:
    explicit TCancelDialog(QWidget* owner = nullptr);

    TBlinkLabel* MsgLbl;
    QPushButton* CancelBtn;

    void SetCaption(const QString& caption) override;
    void SetMessage(const QString& message) override;
    // Blinks per second; 0 keeps the message steady.
    void SetBlinkRate(int rate) override;
    void Show() override;
    void Hide() override;
    bool Visible() const override;
    // Lets window events through, at most every few milliseconds (EventPump);
    // the first call after Show always lets them through.
    void ProcessEvents() override;

public slots:
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    EventPump events_;
};

} // namespace rk
