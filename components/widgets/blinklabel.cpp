/*
 * Paints the caption itself instead of leaving it to QLabel. A timer toggles the blink phase and
 * repaints. paintEvent draws the background, then the shadow, then the caption, or only the
 * background in the hidden phase. Both constructors share Init, which makes shadow changes trigger
 * a repaint and starts the timer.
 */
#include "blinklabel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace rk {

TBlinkLabel::TBlinkLabel(QWidget* parent) : QLabel(parent) {
    Init();
}

TBlinkLabel::TBlinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    Init();
}

void TBlinkLabel::Init() {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    shadow_.OnChange = [this](TShadow*) { update(); };
    timer_ = new QTimer(this);
    timer_->setInterval(int(blinkRate_));
    connect(timer_, &QTimer::timeout, this, &TBlinkLabel::DoBlink);
    timer_->start();
}

void TBlinkLabel::SetBlinkRate(unsigned v) {
    // The shortest half-period is 100 ms: a rate of 40 blinks as 100.
    if (v >= 1 && v <= 99) v = 100;
    // Going steady while hidden shows the caption again, since no timer would be left to bring it
    // back.
    if (v == 0 && blinkPhase_ == 0) {
        blinkPhase_ = 1;
        update();
    }
    blinkRate_ = v;
    // A timer of interval 0 would fire without pause: steady means stopped.
    if (v == 0) {
        timer_->stop();
        return;
    }
    // Restarting only on a changed interval or a stopped timer keeps repeated calls from resetting
    // the blink clock.
    if (timer_->interval() != int(v) || !timer_->isActive()) {
        timer_->setInterval(int(v));
        timer_->start();
    }
}

void TBlinkLabel::DoBlink() {
    blinkPhase_ = blinkPhase_ ? 0 : 1;
    update();
}

void TBlinkLabel::SetShadow(const TShadow& shadow) {
    shadow_.Assign(shadow);
    update();
}

void TBlinkLabel::SetTransparent(bool on) {
    if (transparent_ == on) return;
    transparent_ = on;
    update();
}

void TBlinkLabel::SetShowAccelChar(bool on) {
    if (showAccelChar_ == on) return;
    showAccelChar_ = on;
    update();
}

TBlinkLabel::Placement TBlinkLabel::ShadowPlacement(Qt::Alignment alignment, const TShadow& shadow) {
    const int left = shadow.OffsetLeft();
    const int top = shadow.OffsetTop();
    int dx = 0;
    // Right-aligned with left offset 3, dx is 0: the shadow stays and the caption moves by -3.
    // Left-aligned, dx is 3: the shadow shifts right and the caption stays.
    if (alignment & Qt::AlignHCenter)
        dx = left / 2;
    else if (((alignment & Qt::AlignRight) && left < 0) || (!(alignment & Qt::AlignRight) && left >= 0))
        dx = left;
    int dy = 0;
    if (alignment & Qt::AlignVCenter)
        dy = top / 2;
    else if (((alignment & Qt::AlignBottom) && top < 0) || (!(alignment & Qt::AlignBottom) && top >= 0))
        dy = top;
    return {QPoint(dx, dy), QPoint(dx - left, dy - top)};
}

void TBlinkLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!transparent_) painter.fillRect(event->rect(), palette().color(backgroundRole()));
    if (blinkPhase_ == 0) return; // the hidden phase shows only the background

    const Qt::Alignment align = alignment();
    int flags = Qt::TextExpandTabs | Qt::AlignTop | int(align & Qt::AlignHorizontal_Mask);
    if (showAccelChar_) flags |= Qt::TextShowMnemonic;
    if (wordWrap()) flags |= Qt::TextWordWrap;
    painter.setFont(font());

    QRect rect = contentsRect();
    // The flags align text to the top, so bottom or centre alignment shifts the rectangle by the
    // spare height. With 20 spare pixels it moves 20 down, or 10 when centred.
    if (align & (Qt::AlignVCenter | Qt::AlignBottom)) {
        const int textHeight = painter.boundingRect(rect, flags, text()).height();
        const int room = rect.height() - textHeight;
        rect.translate(0, (align & Qt::AlignBottom) ? room : room / 2);
    }

    if (shadow_.Visible()) {
        const Placement place = ShadowPlacement(align, shadow_);
        painter.setPen(ToQColor(shadow_.Color()));
        painter.drawText(rect.translated(place.shadow), flags, text());
        rect.translate(place.caption);
    }
    if (isEnabled()) {
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(rect, flags, text());
    } else {
        // Disabled text looks embossed: a light copy one pixel down-right lies under the dark one.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(rect.translated(1, 1), flags, text());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawText(rect, flags, text());
    }
}

} // namespace rk
