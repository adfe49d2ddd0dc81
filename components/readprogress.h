#pragma once
// What a file reader needs of the progress and cancel dialog: a caption, a
// message that can stop blinking, show and hide, and whether the operator
// has closed it (Cancel hides it). Reading processes pending window events
// once per pole through ProcessEvents so that the Cancel button works.
#include <QString>

namespace rk {

class ReadProgress {
public:
    virtual ~ReadProgress() = default;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetMessage(const QString& message) = 0;
    // The message's blink half-period in ms, as the blinking label takes it;
    // 0 shows it steadily.
    virtual void SetBlinkRate(int rate) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    virtual void ProcessEvents() = 0;
};

} // namespace rk
