// How a shape canvas turns its items into pixels: everything is drawn at
// zoom 1 into the off-screen bitmap, which a widget then stretches onto the
// screen and which rendering hands to the printer.
#include "rectobj.h"

#include "components/canvaspainter.h"
#include "components/charspread.h"
#include "platform/cp932.h"
#include "platform/gdi.h"
#include "platform/sjis.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace rk {

// The default paint, for the editor's view, adds the selection's handles.
void TRectObj::Paint() {
    Paint(SelectionMarks::Drawn);
}

// The bitmap is the control's size divided by zoom. It is made anew only when that size changes;
// otherwise it is filled with the background colour.
void TRectObj::Paint(SelectionMarks marks) {
    if (!Offscreen) return;
    const int w = Width / Zoom(), h = Height / Zoom();
    if (Offscreen->Image.width() != w || Offscreen->Image.height() != h)
        Offscreen->Image = NewCanvasImage(w, h, Color);
    else
        Offscreen->Image.fill(ToQColor(Color));
    if (Offscreen->Image.isNull()) return;

    QPainter painter(&Offscreen->Image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The drawing steps below share this painter until PutBack clears it.
    Offscreen->Painter = &painter;

    // The editing state, and the painter that dies with this call, are put
    // back however the drawing ends.
    struct PutBack {
        TRectObj& canvas;
        const std::int32_t selCount;
        const TRect workRect;
        const std::uint8_t workKind;
        ~PutBack() {
            canvas.SelCount = selCount;
            canvas.WorkRect = workRect;
            canvas.WorkKind = workKind;
            canvas.Offscreen->Painter = nullptr;
        }
    } putBack{*this, SelCount, WorkRect, WorkKind};
    talk* lastSelected = nullptr;
    // DrawSelObj picks the shape by WorkKind, so WorkKind is set for each item. Later items are
    // drawn over earlier ones. The last selected item in list order gets the handles.
    for (talk* t = Head; t; t = t->Next) {
        WorkRect = t->Rect;
        WorkKind = t->ObjType;
        DrawSelObj(t, true);
        if (t->Active == 1) lastSelected = t;
    }
    // For a group, WorkKind otNone gives the group rectangle all four corner handles.
    if (Head && marks == SelectionMarks::Drawn) {
        if (JobType == jtSelected && lastSelected) {
            WorkRect = lastSelected->Rect;
            WorkKind = lastSelected->ObjType;
            DrawSelObjPoint(true);
        }
        if (JobType == jtGroup) {
            WorkRect = Drag->GroupRect;
            WorkKind = otNone;
            DrawSelObjPoint(true);
        }
    }
}

// Drawing with draw false uses the background colour, painting the item out. The shape follows
// WorkKind, not the item's own type. Fill 1 fills with the background colour. A picture with Fill
// 1 replaces the pixels; otherwise it is ANDed into them.
void TRectObj::DrawSelObj(talk* item, bool draw) {
    if (!Offscreen) return;
    {
        // Outside a paint this painter must be gone before DrawStr opens its own.
        CanvasPainter canvas(*Offscreen);
        if (!canvas) return;
        QPainter& p = *canvas;
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(GdiPen(draw ? SheipeColor() : Color, item->LineStyle, item->LineWidth));
        p.setBrush(item->Fill == 1 ? QBrush(ToQColor(Color)) : QBrush(Qt::NoBrush));
        const TRect& r = item->Rect;
        const bool insideFrame = item->LineStyle == psInsideFrame;
        switch (WorkKind) {
        case otLine:
            GdiLine(p, r.Left, r.Top, r.Right, r.Bottom);
            break;
        case otRect:
            GdiRectangle(p, r, insideFrame);
            break;
        case otEllipse:
            GdiEllipse(p, r, insideFrame);
            break;
        case otImage:
            if (item->Image && !item->Image->isNull()) {
                p.setCompositionMode(item->Fill == 1 ? QPainter::CompositionMode_Source
                                                     : QPainter::RasterOp_SourceAndDestination);
                p.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), *item->Image);
            }
            break;
        default:
            break;
        }
        p.restore();
    }

    // Rectangles and ellipses carry their text padded by one space on each side, in the shape
    // colour.
    if (WorkKind == otRect || WorkKind == otEllipse || WorkKind == otText) {
        Offscreen->CanvasFont = *item->Font;
        Offscreen->CanvasFont.Color = SheipeColor();
        const std::string text = WorkKind == otText ? item->Text : " " + item->Text + " ";
        DrawStr(WorkRect, text.c_str(), AngleDegrees(item->Angle), item->Vertical != 0);
    }
}

// Nothing is drawn while an item is being created or for kinds past otImage. Handles are 5x5
// squares at the corners; a line has them only at its two ends.
void TRectObj::DrawSelObjPoint(bool draw) {
    if (!Offscreen || JobType == jtCreate || WorkKind > otImage) return;
    CanvasPainter canvas(*Offscreen);
    if (!canvas) return;
    QPainter& p = *canvas;
    const TColor c = draw ? ResizePointColor() : Color;
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(GdiPen(c, psSolid, 1));
    p.setBrush(QBrush(ToQColor(c)));
    const TRect& r = WorkRect;
    const auto handle = [&](int x, int y) { GdiRectangle(p, {x - 2, y - 2, x + 2, y + 2}); };
    handle(r.Left, r.Top);
    handle(r.Right, r.Bottom);
    if (WorkKind != otLine) {
        handle(r.Right, r.Top);
        handle(r.Left, r.Bottom);
    }
    p.restore();
}

// When vertical equals turned, the characters run along the text's own direction and take the
// whole advance; otherwise each takes one line height. Example: "AB" at angle 0, not vertical,
// uses the advance of "AB". For 90, 180 and 270 the origin moves to the cell corner the rotated
// glyph starts from. Text is clipped to the box unless RectOut is set.
void TRectObj::DrawStr(TRect box, const char* text, int angle, bool vertical) {
    if (!Offscreen || !text || !*text) return;
    CanvasPainter canvas(*Offscreen);
    if (!canvas) return;
    const std::string_view original(text);
    const int n = int(SjisCharCount(original));

    // The face and height come from the canvas font, the style from the control's own font.
    TFont face = Offscreen->CanvasFont;
    face.Style = Font.Style;
    const QFont qfont = face.ToQFont();
    const QFontMetrics fm(qfont);

    const bool reverse = angle == 180 || (angle == 90 && vertical) || (angle == 270 && !vertical);
    const std::string working = reverse ? SjisReverse(original) : std::string(original);
    const bool turned = angle == 90 || angle == 270;
    const int textHeight = fm.height();
    const int textWidth = fm.horizontalAdvance(FromCp932(original));

    // The line's length along its direction: the whole text's advance, or
    // a line height for every character.
    const int used = vertical == turned ? textWidth : n * textHeight;

    std::vector<QString> chars;
    std::vector<CellSize> cells;
    for (std::size_t i = 0; i < working.size();) {
        const std::size_t len = SjisCharLen(working, i);
        chars.push_back(FromCp932(std::string_view(working).substr(i, len)));
        i += len;
        const int advance = fm.horizontalAdvance(chars.back());
        cells.push_back(turned ? CellSize{textHeight, advance} : CellSize{advance, textHeight});
    }
    const std::vector<TPoint> corners = SpreadCharacters(box, vertical, cells, used, true);

    QPainter& p = *canvas;
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setFont(qfont);
    p.setPen(ToQColor(SheipeColor()));
    if (!RectOut()) p.setClipRect(QRect(box.Left, box.Top, box.Width(), box.Height()));
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const int x = corners[i].x, y = corners[i].y;
        const int cx = cells[i].Width, cy = cells[i].Height;
        QPoint origin(x, y);
        if (angle == 90)
            origin = {x, y + cy};
        else if (angle == 180)
            origin = {x + cx, y + cy};
        else if (angle == 270)
            origin = {x + cx, y};
        p.save();
        p.translate(origin);
        p.rotate(-angle);
        p.drawText(0, fm.ascent(), chars[i]);
        p.restore();
    }
    p.restore();
}

// The bitmap is stretched to the zoomed size without smoothing, so zoom 2 doubles every pixel. The
// frame is ANDed onto the picture; rounded corners use a quarter of the shorter side, e.g. 25 for
// 200x100.
void TRectObj::PaintOnControl(QPainter& p) const {
    if (!Offscreen || !Visible) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(0, 0, Width, Height), Offscreen->Image);
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(GdiPen(RectColor(), psSolid, 1));
    p.setBrush(Qt::NoBrush);
    if (Style() == rsRound) {
        const int corner = std::min(Width, Height) / 4;
        GdiRoundRect(p, {0, 0, Width, Height}, corner, corner);
    } else {
        GdiRectangle(p, {0, 0, Width, Height});
    }
    p.restore();
}

} // namespace rk
