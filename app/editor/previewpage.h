#pragma once
// The editor's second page, 印字イメージ: the strip of poles as they will be
// printed, with the margin and information poles, frames and quantities,
// millimetre rulers above and left of it, a scroll bar, the previous and
// next buttons, band selection with the mouse and the drawing tool bar.
#include "app/editor/logic/previewrender.h"
#include "document/editdocument.h"

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

class QScrollBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace rk {

class TPreviewPage : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPage(QWidget* parent = nullptr);

    void SetDocument(EditDocument* document);

    // Draws the strip when this page is the active one (the idle step calls
    // it once per burst of changes).
    void RenderPreview();
    // Show or hide the drawing tool bar (the DrawMode setting).
    void SetDrawToolsVisible(bool visible);

    // Filled in by the editor window.
    std::function<void(const QPoint&)> PopupRequested; // right button on a pole
    std::function<void()> SelectionChanged;            // a band selected poles

    QScrollBar* SBar = nullptr;
    QPushButton* BefoBtn = nullptr;
    QPushButton* NextBtn = nullptr;

    // The drawing tool bar: 選択, 文字, 直線, 四角 and 円形 toggle among
    // themselves; 図形 puts a picture on the current pole.
    QWidget* DrawToolPnl = nullptr;
    QToolButton* ToolSelBtn = nullptr;
    QToolButton* ToolTextBtn = nullptr;
    QToolButton* ToolLineBtn = nullptr;
    QToolButton* ToolRectBtn = nullptr;
    QToolButton* ToolCircleBtn = nullptr;
    QToolButton* ToolImgBtn = nullptr;
    // The rulers, the panel with the picture and the paint box over it that
    // takes the mouse, and the automatic scroll while a band is dragged.
    QWidget* PitchScale = nullptr;
    QWidget* HabaScale = nullptr;
    QWidget* EditPnl = nullptr;
    QWidget* DataImg = nullptr;
    QWidget* DrawPBox = nullptr;
    QTimer* ScrollTimer = nullptr;

    // What DataImg shows.
    const QImage& Picture() const { return picture_; }
    const PreviewBand& Band() const { return band_; }

    void ToolImgBtnClick();
    void ScrollTimerTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildDrawTools();
    void EditPnlResize();
    void SyncScrollBar();
    void SBarValueChanged(int value);
    bool ActivePage() const;
    void EditPnlMouseDown(QMouseEvent* event);
    void EditPnlMouseMove(QMouseEvent* event);
    void EditPnlMouseUp(QMouseEvent* event);
    void FollowTimer();
    void PaintBand();
    void PaintScale(QWidget* scale, bool widthRuler);

    EditDocument* doc_ = nullptr;
    PreviewRenderer renderer_;
    PreviewBand band_;
    QImage picture_;
    bool syncing_ = false;
};

} // namespace rk
