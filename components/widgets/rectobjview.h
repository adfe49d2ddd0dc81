#pragma once
// The on-screen face of a shape canvas: paints the canvas stretched by its
// zoom, forwards the mouse to the canvas's editing, draws the outlines the
// editing asks for, takes its cursor and hosts its in-place text edit.
//
// The canvas stays the owner of its items and geometry; the view follows
// the canvas's place and size whenever the canvas asks to be repainted.
#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace rk {

class TRectObj;

class TRectObjView : public QWidget {
    Q_OBJECT
public:
    // The canvas must outlive the view or be detached with SetCanvas(nullptr).
    explicit TRectObjView(TRectObj* canvas, QWidget* parent = nullptr);
    ~TRectObjView() override;

    TRectObj* Canvas() const { return canvas_; }
    void SetCanvas(TRectObj* canvas);

    // The in-place edit while the canvas shows it (else hidden or null).
    QLineEdit* InPlaceEdit() const { return edit_; }

    // Moves and sizes the view to the canvas, shows its cursor and its
    // in-place edit, and repaints.
    void Sync();

    // The cursor shown for a canvas cursor code.
    static QCursor CursorFor(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SyncEdit();
    TRectObj* canvas_ = nullptr;
    QPointer<QLineEdit> edit_;
    bool syncing_ = false;
};

} // namespace rk
