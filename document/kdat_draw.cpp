// Drawing a pole: text whose font names a glyph family is drawn with the
// printer's own bitmap characters, so the preview and the printed raster
// show exactly what the printer would print.
#include "kdat.h"

#include "components/canvaspainter.h"
#include "components/charspread.h"
#include "document/glyphcodes.h"
#include "platform/sjis.h"

#include <QHash>
#include <QPainter>

#include <mutex>

namespace rk {

namespace {

// One cell of a sheet as an image with black ink on a transparent ground,
// turned as asked; drawing it over the pole is the AND combination: ink
// makes a dot, paper leaves the pole as it was. Cells are kept once made.
QImage GlyphImage(const Glyphset& set, std::uint8_t code, int angle) {
    static std::mutex mutex;
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1/%2/%3/%4/%5")
                            .arg(set.Sheet->cacheKey())
                            .arg(set.CellWidth)
                            .arg(set.CellHeight)
                            .arg(code)
                            .arg(angle);
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    }
    const int cw = set.CellWidth, ch = set.CellHeight;
    const bool turned = angle == 90 || angle == 270;
    QImage glyph(turned ? ch : cw, turned ? cw : ch, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    const QImage& sheet = *set.Sheet;
    const int sx = (code / 16 - 2) * cw, sy = (code % 16) * ch;
    for (int i = 0; i < ch; ++i) {
        for (int j = 0; j < cw; ++j) {
            const int px = sx + j, py = sy + i;
            if (px >= sheet.width() || py >= sheet.height() || sheet.pixelIndex(px, py) != 0) continue;
            if (angle == 90)
                glyph.setPixel(i, cw - 1 - j, qRgb(0, 0, 0));
            else if (angle == 270)
                glyph.setPixel(ch - 1 - i, j, qRgb(0, 0, 0));
            else
                glyph.setPixel(j, i, qRgb(0, 0, 0));
        }
    }
    std::lock_guard lock(mutex);
    cache.insert(key, glyph);
    return glyph;
}

} // namespace

void KDat::DrawSelObj(talk* item, bool draw) {
    if (!Offscreen) return;
    // The item keeps the size it is drawn in.
    const Glyphset* chosen = DrawnGlyphset(Glyphsets, item->Font->Name, item->Font->Height);
    if (chosen) item->Font.SetHeight(chosen->CellHeight);
    if (!chosen || WorkKind != otText) {
        TRectObj::DrawSelObj(item, draw);
        return;
    }
    if (!item->Text.empty())
        DrawGlyphText(item->Text.c_str(), AngleDegrees(item->Angle), chosen, item->Vertical != 0, item->Rect);
}

void KDat::DrawGlyphText(const char* text, int angle, const Glyphset* set, bool vertical, TRect box) {
    if (!Offscreen || !text || !*text || !set || !set->Sheet || set->CellWidth <= 0 || set->CellHeight <= 0)
        return;
    CanvasPainter p(*Offscreen);
    if (!p) return;
    const std::string_view original(text);
    const bool reverse = angle == 180 || (angle == 90 && vertical) || (angle == 270 && !vertical);
    const std::string working = reverse ? SjisReverse(original) : std::string(original);
    const bool turned = angle == 90 || angle == 270;
    // Every character takes one cell, turned with the text.
    const CellSize cell =
        turned ? CellSize{set->CellHeight, set->CellWidth} : CellSize{set->CellWidth, set->CellHeight};

    std::vector<std::uint8_t> codes;
    for (std::size_t i = 0; i < working.size();) {
        const std::size_t len = SjisCharLen(working, i);
        codes.push_back(GlyphCode(std::string_view(working).substr(i, len)));
        i += len;
    }
    const std::vector<CellSize> cells(codes.size(), cell);
    const int used = int(codes.size()) * (vertical ? cell.Height : cell.Width);
    // The printer's own characters leave what does not divide evenly after
    // the last one.
    const std::vector<TPoint> corners = SpreadCharacters(box, vertical, cells, used, false);

    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (std::size_t i = 0; i < codes.size(); ++i)
        p->drawImage(corners[i].x, corners[i].y, GlyphImage(*set, codes[i], angle));
    p->restore();
}

void KDat::FreePoleBitmap() {
    Offscreen.reset();
}

TBitmap* RenderPoleBitmap(KDat* pole, TBitmap* target, SelectionMarks marks) {
    if (!target) {
        pole->Paint(marks);
        return pole->Offscreen.get();
    }
    if (pole->Offscreen) {
        pole->Paint(marks);
        target->Image = pole->Offscreen->Image.copy();
        return nullptr;
    }
    // Lend the target to the pole for one paint; it comes back however the
    // paint ends.
    pole->Offscreen = std::make_unique<TBitmap>(std::move(*target));
    struct GiveBack {
        KDat& pole;
        TBitmap& target;
        ~GiveBack() {
            target = std::move(*pole.Offscreen);
            pole.Offscreen.reset();
        }
    } giveBack{*pole, *target};
    pole->Paint(marks);
    return nullptr;
}

} // namespace rk
