/*
 * A widget that shows a TRectObj canvas and passes the mouse to it. Sync copies the canvas's
 * position, size, visibility and cursor onto the widget and repaints it; the canvas reaches Sync
 * through its OnInvalidate hook, which SetCanvas installs and the destructor clears. Left-button
 * presses, releases and double clicks go to the canvas's WM handlers and are followed by a Sync. A
 * line edit is created the first time the canvas opens its in-place text; Enter, Esc and loss of
 * focus go back to the canvas.
 */
#include "components/widgets/rectobjview.h"

#include "components/rectobj.h"
#include "platform/cp932.h"
#include "platform/gdi.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <utility>
#include <vector>

namespace rk {

namespace {

// Turns Qt's held buttons and modifiers into the canvas's mk flags; on a release Qt no longer
// counts the released button as held.
unsigned KeysOf(const QMouseEvent* event) {
    unsigned keys = 0;
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton) keys |= mkLButton;
    if (buttons & Qt::RightButton) keys |= mkRButton;
    if (buttons & Qt::MiddleButton) keys |= mkMButton;
    if (event->modifiers() & Qt::ShiftModifier) keys |= mkShift;
    if (event->modifiers() & Qt::ControlModifier) keys |= mkControl;
    return keys;
}

// A drawing cursor: a cross whose centre is the hot spot, with a small
// picture of what it draws beside it.
QCursor DrawingCursor(int kind) {
    // A 32 by 32 transparent pixmap: the cross spans 0 to 14 around (7,7), the hot spot given at
    // the end, and the picture sits in the lower right.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Each shape is drawn with a 3-pixel white pen and then a 1-pixel black one, so it stays
    // visible on dark and light backgrounds.
    const auto outlined = [&](const auto& draw) {
        p.setPen(QPen(Qt::white, 3));
        draw();
        p.setPen(QPen(Qt::black, 1));
        draw();
    };
    outlined([&] {
        p.drawLine(7, 0, 7, 14);
        p.drawLine(0, 7, 14, 7);
    });
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case otLine:
        outlined([&] { p.drawLine(16, 28, 28, 16); });
        break;
    case otRect:
        outlined([&] { p.drawRect(16, 18, 12, 9); });
        break;
    case otEllipse:
        outlined([&] { p.drawEllipse(16, 18, 12, 9); });
        break;
    case otText:
        outlined([&] {
            p.drawLine(16, 17, 28, 17);
            p.drawLine(22, 17, 22, 29);
        });
        break;
    case otImage:
        outlined([&] {
            p.drawRect(16, 17, 12, 11);
            p.drawLine(17, 27, 21, 22);
            p.drawLine(21, 22, 24, 25);
            p.drawLine(24, 25, 27, 21);
        });
        break;
    // Other kinds get the cross alone.
    default:
        break;
    }
    p.end();
    return QCursor(pixmap, 7, 7);
}

} // namespace

// Mouse tracking lets moves without a held button reach the canvas, so its cursor can change while
// the pointer hovers.
TRectObjView::TRectObjView(TRectObj* canvas, QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    SetCanvas(canvas);
}

TRectObjView::~TRectObjView() {
    if (canvas_) canvas_->OnInvalidate = nullptr;
    // The edit may be a child of the parent widget, so deleting the view would not take it along.
    delete edit_;
}

void TRectObjView::SetCanvas(TRectObj* canvas) {
    if (canvas_) canvas_->OnInvalidate = nullptr;
    canvas_ = canvas;
    if (canvas_) {
        canvas_->OnInvalidate = [this] { Sync(); };
        Sync();
    }
}

// The drawing cursors are built once, on the first call. Codes from otLine to otImage get them,
// crCross and crDrag get Qt shapes, and any other code gets the arrow.
QCursor TRectObjView::CursorFor(int code) {
    static std::array<QCursor, 6> drawing;
    static bool made = false;
    if (!made) {
        for (int kind = otLine; kind <= otImage; ++kind)
            drawing[kind] = DrawingCursor(kind);
        made = true;
    }
    if (code >= otLine && code <= otImage) return drawing[code];
    if (code == crCross) return QCursor(Qt::CrossCursor);
    if (code == crDrag) return QCursor(Qt::DragMoveCursor);
    return QCursor(Qt::ArrowCursor);
}

void TRectObjView::Sync() {
    // A Sync reached from inside a Sync, through OnInvalidate, returns at once instead of
    // recursing.
    if (!canvas_ || syncing_) return;
    syncing_ = true;
    // Comparing first avoids a move or resize when the geometry is unchanged.
    if (geometry() != QRect(canvas_->Left, canvas_->Top, canvas_->Width, canvas_->Height))
        setGeometry(canvas_->Left, canvas_->Top, canvas_->Width, canvas_->Height);
    setVisible(canvas_->Visible);
    setCursor(CursorFor(canvas_->Cursor));
    SyncEdit();
    update();
    syncing_ = false;
}

void TRectObjView::SyncEdit() {
    const TInEdit& in = *std::as_const(canvas_->InEdit);
    // A hidden in-place text hides the box but keeps it for the next time.
    if (!in.Visible) {
        if (edit_ && edit_->isVisible()) edit_->hide();
        return;
    }
    if (!edit_) {
        // The edit lives on the parent when there is one, in the same coordinates as the canvas's
        // Left and Top.
        QWidget* host = parentWidget() ? parentWidget() : this;
        edit_ = new QLineEdit(host);
        edit_->setObjectName(QStringLiteral("InEdit"));
        edit_->setFrame(false);
        edit_->installEventFilter(this);
        connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (!canvas_) return;
            // A character Shift-JIS cannot hold is taken back out of the box.
            if (auto bytes = ToCp932(text))
                canvas_->InEdit->Text = *bytes;
            else
                edit_->setText(FromCp932(canvas_->InEdit->Text));
        });
    }
    // Once shown, the box is left alone. Later Syncs while typing would otherwise reset its text,
    // font and position.
    if (edit_->isVisible()) return;
    QPoint origin(in.Bounds.Left, in.Bounds.Top);
    // When the box is the view's own child, the canvas offset is subtracted to turn parent
    // coordinates into view coordinates.
    if (edit_->parentWidget() == this) origin -= QPoint(canvas_->Left, canvas_->Top);
    edit_->setGeometry(origin.x(), origin.y(), in.Bounds.Width(), in.Bounds.Height());
    edit_->setFont(in.Font.ToQFont());
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, ToQColor(in.Color));
    edit_->setPalette(palette);
    edit_->setText(FromCp932(in.Text));
    edit_->show();
    edit_->raise();
    // The focus goes to the box; when it leaves while editing, eventFilter ends the edit.
    edit_->setFocus(Qt::OtherFocusReason);
}

bool TRectObjView::eventFilter(QObject* watched, QEvent* event) {
    // The edit sends events while it is being destroyed, when it is no longer
    // a line edit: only a live one is ours to handle.
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (line && line == edit_ && canvas_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            char code = 0;
            // Enter and Esc become the character codes 13 and 27 for InEditPress. They are
            // consumed so neither the edit nor the dialog also acts on them.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) code = 13;
            if (key == Qt::Key_Escape) code = 27;
            if (code) {
                canvas_->InEditPress(code);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // After Enter or Esc the edit is already closed; only a focus
            // that leaves an open edit ends it.
            if (canvas_->Editing) canvas_->InEditExit();
        }
    }
    // All other events pass on unchanged.
    return QWidget::eventFilter(watched, event);
}

void TRectObjView::paintEvent(QPaintEvent*) {
    if (!canvas_) return;
    // The canvas renders first and is then painted onto the view; the drag outlines go on top.
    canvas_->Paint();
    QPainter p(this);
    canvas_->PaintOnControl(p);
    // Read only: a canvas never dragged on has no outlines and gets no
    // drag state from being shown.
    const std::vector<TFeedback>& outlines = std::as_const(*canvas_).Drag->Feedback;
    if (outlines.empty()) return;
    // Dotted yellow outlines, combined with XOR where the paint engine can.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The XOR mode is used only where the engine supports raster operations; elsewhere the
    // outlines are plain yellow dots.
    if (p.paintEngine() && p.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(GdiPen(RGBColor(255, 255, 0), psDot, 1));
    p.setBrush(Qt::NoBrush);
    // Outlines are in canvas units and scaled by Zoom: at zoom 2, (3,4)-(10,8) becomes
    // (6,8)-(20,16).
    const int z = canvas_->Zoom();
    for (const TFeedback& f : outlines) {
        const TRect r{f.Rect.Left * z, f.Rect.Top * z, f.Rect.Right * z, f.Rect.Bottom * z};
        // An outline that has shrunk to a single point is skipped.
        if (r.Left == r.Right && r.Top == r.Bottom) continue;
        // Every kind other than a line or an ellipse is drawn as a rectangle.
        if (f.Kind == otLine)
            GdiLine(p, r.Left, r.Top, r.Right, r.Bottom);
        else if (f.Kind == otEllipse)
            GdiEllipse(p, r);
        else
            GdiRectangle(p, r);
    }
}

void TRectObjView::mousePressEvent(QMouseEvent* event) {
    // Other buttons, or a view without a canvas, get QWidget's default handling.
    if (!canvas_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    canvas_->WMLButtonDown(at.x(), at.y(), KeysOf(event));
    // The Sync lets the geometry, cursor, in-place edit and painting follow what the canvas did
    // with the press.
    Sync();
}

void TRectObjView::mouseMoveEvent(QMouseEvent* event) {
    if (!canvas_) return;
    const QPoint at = event->position().toPoint();
    canvas_->WMMouseMove(at.x(), at.y(), KeysOf(event));
    // A move refreshes only the cursor, not the whole view.
    setCursor(CursorFor(canvas_->Cursor));
}

void TRectObjView::mouseReleaseEvent(QMouseEvent* event) {
    if (!canvas_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    canvas_->WMLButtonUp(at.x(), at.y(), KeysOf(event));
    Sync();
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so the canvas
// gets WMLButtonDblClk in its place.
void TRectObjView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!canvas_ || event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    const QPoint at = event->position().toPoint();
    canvas_->WMLButtonDblClk(at.x(), at.y(), KeysOf(event));
    Sync();
}

} // namespace rk
