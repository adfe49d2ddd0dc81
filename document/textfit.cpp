#include "textfit.h"

#include "platform/font.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cmath>

namespace rk {

namespace {

constexpr int kMaxElasticWidth = 800;

bool IsLongLabel(std::uint8_t type) {
    return type == wtLongLabelEdge || type == wtLongLabelCentre;
}

// The widest stored line among `tags`, leaving out `skip`.
int WidestLine(EditDocument& doc, std::initializer_list<int> tags, int skip = 0) {
    int widest = 0;
    for (const int tag : tags)
        if (tag != 0 && tag != skip) widest = std::max(widest, MeasureLine(doc, tag));
    return widest;
}

} // namespace

int ItemTagOfBox(int box) {
    if (box >= 1 && box <= 3) return '0' + box;
    if (box >= 11 && box <= 13) return box + 86;
    return 0;
}

int MeasureLine(EditDocument& doc, int tag, const std::string* text) {
    KDat* pole = doc.CurrentPole;
    if (!pole) return 0;
    talk* item = pole->FindItemByTag(tag);
    if (!item) return 0;
    if (!text) return pole->PoleTextWidth(item);
    // Measure through the pole's own rule, so a fit and the later layout agree.
    std::string stored = std::move(item->Text);
    item->Text = *text;
    const int width = pole->PoleTextWidth(item);
    item->Text = std::move(stored);
    return width;
}

FitResult FitLineText(EditDocument& doc, talk* item, int box, const std::string& text) {
    FitResult result;
    KDat* pole = doc.CurrentPole;
    const int tag = ItemTagOfBox(box);
    if (!pole || !item || tag == 0) return result;

    const bool stacked = pole->Vertical != 0 && pole->RotateVertical == 0;
    const bool elastic = doc.ElasticPitch == 1 && !stacked;
    const bool firstParagraph = box <= 3;

    const int w = MeasureLine(doc, tag, &text);
    const int lines = pole->Lines;
    const std::initializer_list<int> first = {'1', lines >= 2 ? '2' : 0, lines >= 3 ? '3' : 0};
    const std::initializer_list<int> second = {'a', 'b', 'c'};
    const int c = WidestLine(doc, first);
    int e = WidestLine(doc, second);
    if (e > 0) e += 8;

    const int zoom = doc.Zoom > 0 ? doc.Zoom : 1;
    int available = (stacked ? pole->Height : pole->Width) / zoom;

    // The needed length covers the pole's lines as they will be after the
    // change. With elastic pitch the pole is sized to it, so the other lines
    // of the typed line's paragraph count, with their own text; the typed
    // line's old text does not.
    int needed = w;
    if (elastic) needed = std::max(w, WidestLine(doc, firstParagraph ? first : second, tag));
    if (doc.SecondLines > 0 || e > 0) needed += firstParagraph ? e : c;
    const bool tube = doc.WorkType == wtTube;
    needed += (tube || doc.WorkType == wtGridLabel) ? 16 : 4;

    int newWidth = 0;
    const bool resizes = elastic && (tube || IsLongLabel(doc.WorkType));
    if (elastic) {
        const int pitchWidth = static_cast<int>(std::trunc(doc.WorkPitch * 8));
        if (needed < pitchWidth) {
            newWidth = pitchWidth;
        } else {
            newWidth = std::min(tube ? needed + 24 : needed, kMaxElasticWidth);
            if (tube) needed = needed - needed % 8 + 8;
        }
        if (resizes) available = newWidth;
    }

    if (needed > available && !doc.AppSettings().OverCheck) {
        // A refused line leaves the pole as it was, its width included.
        result.Beep = true;
        return result;
    }

    item->Text = text;
    result.Stored = true;
    if (resizes) {
        pole->Width = newWidth;
        pole->Pitch = newWidth / 8.0; // a fractional pitch stays exact for the feed
        doc.EditPnlResize();
        pole->RebuildPole(0);
        result.Resized = true;
        result.NewPitch = pole->Pitch;
    }
    return result;
}

FitResult FitTableText(EditDocument& doc, talk* item, int box, const std::string& text) {
    FitResult result;
    KDat* pole = doc.CurrentPole;
    const int area = box >= 1 && box <= 3 ? box : box >= 11 && box <= 13 ? box - 7 : 0;
    if (!pole || !item || area == 0) return result;
    const auto k = std::size_t(area - 1);

    TFont font = *item->Font;
    font.Height = doc.CustomAreaFontHeights[k];
    font.Name = doc.CustomAreaFontNames[k];
    item->Font = font;

    // A glyph family is never a system font: its width is its cells'.
    const int n = int(SjisCharCount(text));
    int w;
    if (const Glyphset* set = FindGlyphset(pole->Glyphsets, font.Name, font.Height))
        w = n * set->CellWidth;
    else
        w = TextWidth(font, text);
    if (n > 1) w += (n - 1) * pole->CharGap;

    const TRect& r = doc.CustomAreaRects[k];
    item->Rect.Top = r.Top;
    item->Rect.Bottom = r.Bottom;
    const int length = r.Right - r.Left;
    if (w > length) return result;

    const int left = pole->Position == 0   ? r.Left
                     : pole->Position == 1 ? r.Left + (length - w) / 2
                                           : r.Left + length - w;
    item->Rect.Left = left;
    item->Rect.Right = left + w;
    item->Text = text;
    result.Stored = true;
    return result;
}

} // namespace rk
