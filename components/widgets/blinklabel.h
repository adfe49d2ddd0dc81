#pragma once
// A label whose caption can blink (shown and hidden in turn every BlinkRate
// milliseconds) and is drawn over a drop shadow. The print monitor's status
// line and the progress and cancel windows use it.
#include "components/widgets/shadow.h"

#include <QLabel>
#include <QPoint>

class QTimer;

namespace rk {

class TBlinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TBlinkLabel(QWidget* parent = nullptr);
    explicit TBlinkLabel(const QString& caption, QWidget* parent = nullptr);

    // Half-period of the blinking in milliseconds; 0 keeps the caption
    // steady, 1 to 99 are raised to 100.
    unsigned BlinkRate() const { return blinkRate_; }
    void SetBlinkRate(unsigned v);

    // 1 while the caption is shown, 0 while it is hidden.
    int BlinkPhase() const { return blinkPhase_; }

    TShadow& Shadow() { return shadow_; }
    const TShadow& Shadow() const { return shadow_; }
    // Copies the given settings into the label's own shadow.
    void SetShadow(const TShadow& shadow);

    // A transparent label paints no background of its own.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

    // "&" marks the accelerator (underlined) when on, and is shown as it is
    // when off.
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on);

    const QTimer* BlinkTimer() const { return timer_; }

    // Where shadow and caption go relative to the unshifted text for the
    // given alignment: the shadow takes the offset where there is room on the
    // aligned side, and the caption moves back by the whole offset.
    struct Placement {
        QPoint shadow;
        QPoint caption;
    };
    static Placement ShadowPlacement(Qt::Alignment alignment, const TShadow& shadow);

public slots:
    // Shows or hides the caption; the timer calls it.
    void DoBlink();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Init();

    QTimer* timer_ = nullptr;
    TShadow shadow_;
    unsigned blinkRate_ = 500;
    int blinkPhase_ = 1;
    bool transparent_ = false;
    bool showAccelChar_ = true;
};

} // namespace rk
