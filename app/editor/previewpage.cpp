/*
 * Builds the preview page and passes the operator's actions to the document and the rk preview
 * functions, then repaints whatever those report as changed. Mouse events on the paint box go to
 * the band logic in band_, and its TimerRunning flag starts and stops the scroll timer. The scroll
 * bar mirrors the document's ScrollPos and ScrollMax, and syncing_ keeps that mirroring from
 * writing back. renderer_ renders the strip into picture_, which DataImg paints; eventFilter
 * paints the rulers and band. Until SetDocument gives a document, each handler returns early.
 */
#include "app/editor/previewpage.h"

#include "app/editor/drawtoolrow.h"
#include "app/editor/picturetool.h"

#include "components/widgets/controlnames.h"
#include "platform/gdi.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace rk {

namespace {

// The rulers' ticks reach 14 pixels across.
constexpr int kScaleThickness = 15;
// Interval of the timer that calls rk::ScrollTimerTimer while band_.TimerRunning is set.
constexpr int kScrollTimerInterval = 10; // ms

// A plain widget filled through its palette's Window role; autoFillBackground is what makes that
// colour show.
QWidget* ColouredPanel(QWidget* parent, TColor colour) {
    auto* panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, ToQColor(colour));
    panel->setPalette(palette);
    return panel;
}

} // namespace

TPreviewPage::TPreviewPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // BuildDrawTools must run before DrawToolPnl is added, since it creates the panel; the page
    // then stacks tool bar, ruler row, panel row and button row top to bottom.
    BuildDrawTools();
    layout->addWidget(DrawToolPnl);

    // The ruler row: a corner over the width ruler, then the pitch ruler,
    // which starts where the paint box starts.
    auto* scaleRow = new QHBoxLayout;
    scaleRow->setSpacing(0);
    QWidget* corner = ColouredPanel(this, kScaleColor);
    corner->setFixedSize(kScaleThickness, kScaleThickness);
    PitchScale = ColouredPanel(this, kScaleColor);
    PitchScale->setFixedHeight(kScaleThickness);
    scaleRow->addWidget(corner);
    scaleRow->addWidget(PitchScale, 1);
    layout->addLayout(scaleRow);

    // The width ruler sits left of EditPnl; DataImg shows the rendered picture and DrawPBox,
    // raised above it, covers the whole panel to take the mouse and paint the band.
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    HabaScale = ColouredPanel(this, kScaleColor);
    HabaScale->setFixedWidth(kScaleThickness);
    EditPnl = ColouredPanel(this, kEditPanelColor);
    EditPnl->setMinimumSize(16, 16);
    DataImg = new QWidget(EditPnl);
    // DataImg lets the mouse through, so only DrawPBox sees presses and moves.
    DataImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    DrawPBox = new QWidget(EditPnl);
    // DrawPBox paints only the band, so without a system background the picture in DataImg stays
    // visible beneath it.
    DrawPBox->setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, moves arrive only while a button is held, which is when a band can be
    // dragged.
    DrawPBox->setMouseTracking(false);
    DrawPBox->raise();
    middle->addWidget(HabaScale);
    middle->addWidget(EditPnl, 1);
    layout->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(2);
    BefoBtn = new QPushButton(QStringLiteral("前へ"), this);
    NextBtn = new QPushButton(QStringLiteral("次へ"), this);
    SBar = new QScrollBar(Qt::Horizontal, this);
    // An arrow click scrolls 80 and a page 160; the range starts empty until SyncScrollBar copies
    // it from the document.
    SBar->setSingleStep(80);
    SBar->setPageStep(160);
    SBar->setRange(0, 0);
    bottom->addWidget(BefoBtn);
    bottom->addWidget(NextBtn);
    bottom->addWidget(SBar, 1);
    layout->addLayout(bottom);

    ScrollTimer = new QTimer(this);
    ScrollTimer->setInterval(kScrollTimerInterval);
    connect(ScrollTimer, &QTimer::timeout, this, &TPreviewPage::ScrollTimerTimer);

    // With no document both buttons do nothing.
    connect(BefoBtn, &QPushButton::clicked, this, [this] {
        if (doc_) doc_->SelectPreviousPole();
    });
    connect(NextBtn, &QPushButton::clicked, this, [this] {
        if (doc_) doc_->SelectNextPole();
    });
    connect(SBar, &QScrollBar::valueChanged, this, &TPreviewPage::SBarValueChanged);
    // Dragging the thumb redraws once, at the end.
    connect(SBar, &QScrollBar::sliderReleased, this, [this] {
        if (doc_) doc_->MarkPreviewDirty();
    });

    // Resizes of EditPnl and the mouse and paint events of the others are handled in eventFilter.
    for (QWidget* w : {EditPnl, DataImg, DrawPBox, PitchScale, HabaScale})
        w->installEventFilter(this);
    NameControls({{SBar, "SBar"},
                  {BefoBtn, "BefoBtn"},
                  {NextBtn, "NextBtn"},
                  {DrawToolPnl, "DrawToolPnl"},
                  {ToolSelBtn, "ToolSelBtn"},
                  {ToolTextBtn, "ToolTextBtn"},
                  {ToolLineBtn, "ToolLineBtn"},
                  {ToolRectBtn, "ToolRectBtn"},
                  {ToolCircleBtn, "ToolCircleBtn"},
                  {ToolImgBtn, "ToolImgBtn"},
                  {PitchScale, "PitchScale"},
                  {HabaScale, "HabaScale"},
                  {EditPnl, "EditPnl"},
                  {DataImg, "DataImg"},
                  {DrawPBox, "DrawPBox"}});
}

// Builds the tool bar from the shared tool row; only 図形 is connected here, to ToolImgBtnClick.
void TPreviewPage::BuildDrawTools() {
    DrawToolPnl = new QWidget(this);
    auto* row = new QHBoxLayout(DrawToolPnl);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    const DrawToolRow tools = MakeDrawToolRow(DrawToolPnl);
    ToolSelBtn = tools.Select;
    ToolTextBtn = tools.Text;
    ToolLineBtn = tools.Line;
    ToolRectBtn = tools.Rect;
    ToolCircleBtn = tools.Ellipse;
    ToolImgBtn = tools.Picture;
    for (QToolButton* button : tools.Buttons())
        row->addWidget(button);
    row->addStretch(1);
    connect(ToolImgBtn, &QToolButton::clicked, this, &TPreviewPage::ToolImgBtnClick);
    // Hidden until SetDrawToolsVisible shows it.
    DrawToolPnl->hide();
}

void TPreviewPage::SetDrawToolsVisible(bool visible) {
    DrawToolPnl->setVisible(visible);
}

// Switching documents drops any band in progress, stops its scroll timer and clears the old
// picture, then pushes this page's sizes into the new document; a null document leaves the page
// doing nothing.
void TPreviewPage::SetDocument(EditDocument* document) {
    doc_ = document;
    band_ = {};
    ScrollTimer->stop();
    picture_ = QImage();
    EditPnlResize();
}

// DrawPBox is kept the size of EditPnl; the document gets the paint-box and panel sizes before its
// own EditPnlResize, and the scroll bar is then refreshed from the document's values.
void TPreviewPage::EditPnlResize() {
    DrawPBox->setGeometry(EditPnl->rect());
    PitchScale->update();
    HabaScale->update();
    if (!doc_) return;
    doc_->PreviewWidth = DrawPBox->width();
    doc_->PreviewHeight = DrawPBox->height();
    doc_->PanelWidth = EditPnl->width();
    doc_->EditPnlResize();
    SyncScrollBar();
}

void TPreviewPage::SyncScrollBar() {
    if (!doc_) return;
    // setValue emits valueChanged, so syncing_ is raised around the calls to keep SBarValueChanged
    // from writing the value back or marking a redraw; a negative ScrollMax gives the range 0 to
    // 0.
    syncing_ = true;
    SBar->setRange(0, std::max(0, doc_->ScrollMax));
    SBar->setValue(doc_->ScrollPos);
    syncing_ = false;
}

void TPreviewPage::SBarValueChanged(int value) {
    // While the thumb is held only ScrollPos follows; the redraw waits for sliderReleased.
    if (syncing_ || !doc_) return;
    doc_->ScrollPos = value;
    if (!SBar->isSliderDown()) doc_->MarkPreviewDirty();
}

bool TPreviewPage::ActivePage() const {
    // In the editor's page control only the page on top is drawn.
    if (auto* stack = qobject_cast<QStackedWidget*>(parentWidget())) return stack->currentWidget() == this;
    // Outside a stacked widget the page always counts as active.
    return true;
}

// The scroll bar and width ruler are refreshed even when drawing is skipped; the strip itself is
// rendered only when the document allows previews, the paint box is enabled and the page is on
// top. DataImg is moved and sized to the picture's rectangle, so the image is drawn at its own
// offset inside EditPnl.
void TPreviewPage::RenderPreview() {
    if (!doc_) return;
    SyncScrollBar();
    HabaScale->update();
    if (!doc_->PreviewEnabled || !DrawPBox->isEnabled() || !ActivePage()) return;
    PreviewPicture picture = renderer_.Render(*doc_);
    picture_ = std::move(picture.Image);
    DataImg->setGeometry(picture.Left, picture.Top, picture.Width, picture.Height);
    DataImg->update();
}

// With a current pole, asks for a BMP and adds it, reporting a failure; cancelling adds nothing.
// Either way the pole's pending NewKind goes back to otNone and the preview is marked dirty. The
// selection tool is checked afterwards even with no document or pole.
void TPreviewPage::ToolImgBtnClick() {
    if (doc_ && doc_->CurrentPole) {
        if (const auto path = AskPictureFile()) ReportPictureResult(AddPolePicture(*doc_, *path));
        doc_->CurrentPole->NewKind = otNone;
        doc_->MarkPreviewDirty();
    }
    ToolSelBtn->setChecked(true);
}

// ---- Mouse ----------------------------------------------------------------------------

void TPreviewPage::EditPnlMouseDown(QMouseEvent* event) {
    if (!doc_) return;
    const QPoint at = event->position().toPoint();
    // Buttons other than left and right are passed as Other; double clicks arrive here too, from
    // eventFilter.
    const PreviewButton button = event->button() == Qt::LeftButton    ? PreviewButton::Left
                                 : event->button() == Qt::RightButton ? PreviewButton::Right
                                                                      : PreviewButton::Other;
    // The press may scroll, so the bar is synced; a popup is asked for at the pointer's screen
    // position only when PopupRequested is set, and a started band needs the paint box repainted.
    const PreviewMouseDown down = rk::EditPnlMouseDown(*doc_, band_, button, at.x(), at.y());
    SyncScrollBar();
    if (down.Popup && PopupRequested) PopupRequested(event->globalPosition().toPoint());
    if (down.BandStarted) DrawPBox->update();
}

void TPreviewPage::EditPnlMouseMove(QMouseEvent* event) {
    if (!doc_) return;
    const QPoint at = event->position().toPoint();
    // Repaints only when the logic reports the band changed; FollowTimer then starts or stops the
    // automatic scroll as the band now says.
    if (rk::EditPnlMouseMove(*doc_, band_, at.x(), at.y())) DrawPBox->update();
    FollowTimer();
}

void TPreviewPage::EditPnlMouseUp(QMouseEvent* event) {
    if (!doc_) return;
    const QPoint at = event->position().toPoint();
    // Dragging is read before the call, because the mouse-up ends the band and the old frame must
    // still be erased.
    const bool dragging = band_.Dragging;
    const int selected = rk::EditPnlMouseUp(*doc_, band_, at.x(), at.y());
    FollowTimer();
    if (dragging) DrawPBox->update(); // the band disappears
    SyncScrollBar();
    // SelectionChanged fires only when a positive count of poles came back selected.
    if (selected > 0 && SelectionChanged) SelectionChanged();
}

// Mirrors band_.TimerRunning onto the timer; a running timer is not started again, because
// QTimer::start would restart its interval on every mouse move.
void TPreviewPage::FollowTimer() {
    if (band_.TimerRunning && !ScrollTimer->isActive())
        ScrollTimer->start();
    else if (!band_.TimerRunning)
        ScrollTimer->stop();
}

void TPreviewPage::ScrollTimerTimer() {
    if (!doc_) return;
    // Each tick lets the logic scroll; a positive result means it moved, so the bar and band
    // follow.
    if (rk::ScrollTimerTimer(*doc_, band_) > 0) {
        SyncScrollBar();
        DrawPBox->update();
    }
}

// ---- Painting -------------------------------------------------------------------------

void TPreviewPage::PaintBand() {
    // Draws the band as a dotted black rectangle between its corners in paint-box pixels; nothing
    // while no drag is in progress.
    if (!band_.Dragging) return;
    QPainter p(DrawPBox);
    QPen pen(Qt::black, 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const TRect& r = band_.BandRect;
    p.drawRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)));
}

// Fills the ruler and draws the ticks RulerTicks gives for its length; the width ruler runs down
// the side, so its ticks are horizontal lines at each Pos, while the pitch ruler's are vertical.
// Without a document the step is 8.
void TPreviewPage::PaintScale(QWidget* scale, bool widthRuler) {
    QPainter p(scale);
    p.fillRect(scale->rect(), ToQColor(kScaleColor));
    p.setPen(GdiPen(clBlack, psSolid, 1));
    const int step = doc_ ? RulerStep(*doc_, widthRuler) : 8;
    const int length = widthRuler ? scale->height() : scale->width();
    for (const RulerTick& tick : RulerTicks(length, step)) {
        if (widthRuler)
            GdiLine(p, tick.From, tick.Pos, tick.To, tick.Pos);
        else
            GdiLine(p, tick.Pos, tick.From, tick.Pos, tick.To);
    }
}

// Returning true consumes the event, so DrawPBox never handles its own mouse or paint events and
// DataImg and the rulers are drawn here instead of by themselves; the EditPnl resize is passed on
// to the base after the sizes are synced.
bool TPreviewPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == EditPnl && type == QEvent::Resize) {
        EditPnlResize();
    } else if (watched == DrawPBox) {
        switch (type) {
        case QEvent::MouseButtonPress:
        // A double click is handled as a press.
        case QEvent::MouseButtonDblClick:
            EditPnlMouseDown(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            EditPnlMouseMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            EditPnlMouseUp(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::Paint:
            PaintBand();
            return true;
        default:
            break;
        }
    } else if (watched == DataImg && type == QEvent::Paint) {
        QPainter p(DataImg);
        p.drawImage(0, 0, picture_);
        return true;
    } else if (watched == PitchScale && type == QEvent::Paint) {
        PaintScale(PitchScale, false);
        return true;
    } else if (watched == HabaScale && type == QEvent::Paint) {
        PaintScale(HabaScale, true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rk
