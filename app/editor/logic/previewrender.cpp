#include "app/editor/logic/previewrender.h"

#include "platform/gdi.h"

#include <QPainter>

#include <algorithm>
#include <string>

namespace rk {

namespace {

constexpr int kScrollStep = 20;

// The face the quantities are written in: the canvas's default, 8 points.
const QFont& QuantityFont() {
    static const QFont font = [] {
        TFont face;
        face.SetSize(8);
        return face.ToQFont();
    }();
    return font;
}

void FramePole(QPainter& p, const TRect& r, bool rounded, int corner) {
    p.save();
    // The pen is combined with AND: the frame tints what lies under it.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(GdiPen(kPoleFrameColor, psSolid, 1));
    p.setBrush(Qt::NoBrush);
    if (rounded)
        GdiRoundRect(p, r, corner, corner);
    else
        GdiRectangle(p, r);
    p.restore();
}

void DrawQuantity(QPainter& p, const TRect& r, int quantity) {
    const QRect box(r.Left + 2, r.Bottom + 4, r.Right - 2 - (r.Left + 2), 10);
    if (box.width() <= 0) return;
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setClipRect(box);
    p.setFont(QuantityFont());
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
               QStringLiteral("x%1").arg(quantity));
    p.restore();
}

void CopyPicture(QPainter& p, int left, const QImage& picture, QPainter::CompositionMode mode) {
    if (picture.isNull()) return;
    p.setCompositionMode(mode);
    p.drawImage(left, 0, picture);
}

} // namespace

PreviewPicture PreviewRenderer::Render(EditDocument& doc) {
    PreviewPicture out;
    const int poleHeight = doc.HeadPole ? doc.HeadPole->Height : kEmptyPreviewHeight;
    out.Width = std::max(0, doc.PreviewWidth);
    out.Top = (doc.PreviewHeight - poleHeight) / 2;
    out.Height = poleHeight + kQuantityRoom;
    out.Image = NewCanvasImage(out.Width, out.Height, kEditPanelColor);
    // Without poles nothing has a place on the strip yet.
    if (out.Image.isNull() || !doc.HeadPole) return out;

    const int off = doc.ScrollPos;
    const int viewWidth = doc.PanelWidth;
    QPainter p(&out.Image);
    p.setRenderHint(QPainter::Antialiasing, false);

    for (KDat* aux : {doc.InfoPole, doc.FrontMarginPole, doc.BackMarginPole}) {
        if (!aux || !aux->Visible) continue;
        const TRect r{aux->StripPos.x - off, 0, aux->StripPos.x + aux->Width - off, poleHeight};
        if (r.Right < 0 || r.Left > viewWidth) continue;
        RenderPoleBitmap(aux, &poleBitmap_);
        CopyPicture(p, r.Left, poleBitmap_.Image, QPainter::CompositionMode_Source);
        FramePole(p, r, false, 0);
    }

    // The pole under the strip's left edge comes first.
    KDat* pole = doc.HeadPole;
    while (pole->NextPole && pole->NextPole->StripPos.x <= off)
        pole = pole->NextPole;

    const bool custom = doc.CustomLayout == 1 && doc.CustomTemplate;
    const bool rounded = doc.WorkType == wtGridLabel;
    for (; pole; pole = pole->NextPole) {
        const int right = pole->StripPos.x + pole->Width - off;
        if (right >= 0) {
            const TRect r{pole->StripPos.x - off, 0, right, poleHeight};
            QPainter::CompositionMode mode = QPainter::CompositionMode_Source;
            if (custom) {
                // The template on the pole's colour, then the pole's drawing
                // combined with it.
                KDat* tmpl = doc.CustomTemplate;
                const TColor own = tmpl->Color;
                tmpl->Color = pole->Color;
                RenderPoleBitmap(tmpl, &templateBitmap_);
                tmpl->Color = own;
                CopyPicture(p, r.Left, templateBitmap_.Image, QPainter::CompositionMode_Source);
                mode = QPainter::RasterOp_SourceAndDestination;
            }
            RenderPoleBitmap(pole, &poleBitmap_);
            CopyPicture(p, r.Left, poleBitmap_.Image, mode);
            FramePole(p, r, rounded, std::min(pole->Width, pole->Height) / 4);
            if (pole->ShowQuantity == 1) DrawQuantity(p, r, pole->Quantity);
            out.Drawn.push_back(pole);
        }
        if (right > viewWidth) break;
    }
    return out;
}

PreviewPicture RenderPreview(EditDocument& doc) {
    PreviewRenderer renderer;
    return renderer.Render(doc);
}

int RulerStep(const EditDocument& doc, bool widthRuler) {
    return (widthRuler && doc.WorkType == wtTube ? 12 : 8) * doc.Zoom;
}

std::vector<RulerTick> RulerTicks(int length, int step) {
    std::vector<RulerTick> ticks;
    if (step <= 0) return ticks;
    for (int k = 0, p = 0; p < length; ++k, p += step)
        ticks.push_back({p, k % 5 == 0 ? 4 : 10, 14});
    return ticks;
}

PreviewMouseDown EditPnlMouseDown(EditDocument& doc, PreviewBand& band, PreviewButton button, int x, int y) {
    PreviewMouseDown out;
    out.Hit = doc.PoleAt(x, y + 2);
    if (button == PreviewButton::Right) {
        if (out.Hit) {
            if (out.Hit != doc.CurrentPole && out.Hit->Color != kPoleSelectedColor) doc.SelectPole(out.Hit);
            out.Popup = true;
        }
        return out;
    }
    if (button != PreviewButton::Left) return out;
    if (out.Hit) doc.SelectPole(out.Hit);
    band.Dragging = true;
    band.BandAnchor = {x, y};
    band.BandRect = {x, y, x, y};
    out.BandStarted = true;
    return out;
}

bool EditPnlMouseMove(EditDocument& doc, PreviewBand& band, int x, int y) {
    if (!band.Dragging) return false;
    // While the strip scrolls, the pointer beyond that edge leaves the band to the timer.
    if (band.TimerRunning && ((x < 0 && band.ScrollLeft) || (x > doc.PreviewWidth && !band.ScrollLeft)))
        return false;
    band.BandRect = {std::min(band.BandAnchor.x, x), std::min(band.BandAnchor.y, y),
                     std::max(band.BandAnchor.x, x), std::max(band.BandAnchor.y, y)};
    if (x < 0 && doc.ScrollPos > 0) {
        band.ScrollLeft = true;
        band.TimerRunning = true;
    } else if (x > doc.PreviewWidth && doc.ScrollPos < doc.ScrollMax) {
        band.ScrollLeft = false;
        band.TimerRunning = true;
    } else {
        band.TimerRunning = false;
    }
    return true;
}

int ScrollTimerTimer(EditDocument& doc, PreviewBand& band) {
    int d = 0;
    if (band.ScrollLeft) {
        if (doc.ScrollPos > 0) {
            d = std::min(doc.ScrollPos, kScrollStep);
            doc.ScrollPos -= d;
            band.BandAnchor.x += d;
            band.BandRect.Right += d;
        }
    } else if (doc.ScrollPos < doc.ScrollMax) {
        d = std::min(doc.ScrollMax - doc.ScrollPos, kScrollStep);
        doc.ScrollPos += d;
        band.BandAnchor.x -= d;
        band.BandRect.Left -= d;
    }
    if (d > 0) doc.MarkPreviewDirty();
    return d;
}

int EditPnlMouseUp(EditDocument& doc, PreviewBand& band, int x, int y) {
    // The drag ends even on an empty strip, or the band would follow the
    // pointer after the button is up.
    band.TimerRunning = false;
    if (!band.Dragging) return 0;
    band.Dragging = false;
    if (!doc.HeadPole) return 0;

    // The band is trimmed by a column on each side, so that a neighbour it
    // merely touches stays out, whichever way it was dragged; a click (or a
    // band too narrow to trim) takes the poles under it.
    const int off = doc.ScrollPos;
    const int from = std::min(band.BandAnchor.x, x) + off, to = std::max(band.BandAnchor.x, x) + off;
    int left = from + 1, right = to - 1;
    if (left > right) left = from, right = to;
    const int top = std::min(band.BandAnchor.y, y) + 2, bottom = std::max(band.BandAnchor.y, y) + 2;
    const int rowTop = doc.HeadPole->StripPos.y, rowBottom = rowTop + doc.HeadPole->Height;
    if (top >= rowBottom || rowTop >= bottom) return 0;

    int count = 0;
    KDat* last = nullptr;
    for (KDat* p = doc.HeadPole; p && p->StripPos.x <= right; p = p->NextPole) {
        if (p->StripPos.x + p->Width - 1 < left) continue; // its last column is before the band
        if (count == 0 && p != doc.CurrentPole) {
            // No drawing in between: the band's colours come right after.
            const bool enabled = doc.PreviewEnabled;
            doc.PreviewEnabled = false;
            doc.SelectPole(p);
            doc.PreviewEnabled = enabled;
        }
        p->Color = kPoleSelectedColor;
        ++count;
        last = p;
    }
    if (count == 0) return 0;
    for (KDat* p = last->NextPole; p && p->Color != kPoleColor; p = p->NextPole)
        p->Color = kPoleColor;
    const int n = doc.PoleNumber(doc.CurrentPole);
    doc.SelectedRows = {n, n + count - 1};
    doc.MarkPreviewDirty();
    return count;
}

PictureResult AddPolePicture(EditDocument& doc, const std::filesystem::path& path) {
    PictureResult out;
    KDat* pole = doc.CurrentPole;
    if (!pole) return out;
    out = AddPicture(*pole, path);
    if (out.Added) {
        // The one-bit mask is kept at 8 bits per pixel, black and white.
        *out.Item->Image = out.Item->Image->convertToFormat(QImage::Format_Indexed8);
        doc.Modified = 1;
    }
    pole->NewKind = otNone;
    doc.MarkPreviewDirty();
    return out;
}

} // namespace rk
