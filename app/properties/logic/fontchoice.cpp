#include "app/properties/logic/fontchoice.h"

#include "platform/cp932.h"

#include <algorithm>
#include <array>

namespace rk {

namespace {

// The heights the dialog recognises in the two glyph families, in entry order.
struct KnownGlyphHeights {
    const char* Family; // UTF-8
    std::array<int, kGlyphSizeEntries> Heights;
};
constexpr std::array<KnownGlyphHeights, 2> kKnownGlyphHeights = {{
    {"端子文字", {12, 24, 40}},
    {"チューブ文字", {16, 20, 26}},
}};

// A pole keeps its size in one byte; anything not a positive height counts as automatic.
std::uint8_t PoleSize(int height) {
    return std::uint8_t(height > 0 ? std::min(height, 255) : 0);
}

// The dialog's gap boxes go from 0 to 20.
std::uint8_t DialogGap(int dots) {
    return std::uint8_t(std::clamp(dots, 0, 20));
}

std::uint8_t Byte(int value) {
    return std::uint8_t(std::clamp(value, 0, 255));
}

talk* TaggedLine(KDat& pole, int tag) {
    if (talk* item = pole.FindItemByTag(tag)) return item;
    talk* item = pole.AddPoleText("");
    item->LineTag = tag;
    return item;
}

} // namespace

int FontLineTag(int line) {
    return line == kWholePole ? tagLine1 : line + '0';
}

int FontLineOfButton(int buttonTag) {
    return buttonTag > 10 ? buttonTag - 11 + (tagPara2Line1 - '0') : buttonTag;
}

int SwitchedSizeEntry(int entry, bool toGlyph) {
    if (!toGlyph) return StandardSizeEntryFrom(entry);
    // Unlike the property panel's list, SS is not shown as S here.
    return entry <= 0 ? -1 : GlyphSizeEntryFrom(entry);
}

int LineSizeEntry(const Glyphset* glyphsets, const std::string& name, int height, int current) {
    if (!IsGlyphFontName(glyphsets, name)) return PoleSizeEntry(nullptr, name, height);
    for (const KnownGlyphHeights& known : kKnownGlyphHeights) {
        if (name != Cp932(known.Family)) continue;
        const auto* at = std::find(known.Heights.begin(), known.Heights.end(), height);
        if (at != known.Heights.end()) return int(at - known.Heights.begin());
    }
    return current;
}

std::optional<int> SampleFontHeight(int entry) {
    if (entry < 0 || entry >= int(SizeClasses.size())) return std::nullopt;
    return SizeClasses[std::size_t(entry)];
}

std::optional<int> ChosenFontHeight(const Glyphset* glyphsets, const FontChoice& choice) {
    // No selection (an SS size switched to the glyph list) keeps the height.
    if (choice.Entry < 0) return std::nullopt;
    // The entry counts on from the family's first set through the list, which
    // keeps a family's sets together; a walk that leaves the family falls
    // back to the size table like an ordinary font.
    if (const Glyphset* set = FindGlyphFamily(glyphsets, choice.Name)) {
        for (int i = 0; i < choice.Entry && set; ++i)
            set = set->Next;
        if (set && set->Name == choice.Name) return set->CellHeight;
    }
    const int entry = choice.EntryCount == kGlyphSizeEntries ? choice.Entry + 1 : choice.Entry;
    return SampleFontHeight(entry);
}

void ApplyFontChoice(talk& item, const Glyphset* glyphsets, const FontChoice& choice) {
    item.Font.SetName(choice.Name);
    if (const std::optional<int> height = ChosenFontHeight(glyphsets, choice)) item.Font.SetHeight(*height);
}

talk* LineItemForEdit(KDat& pole, int line) {
    return TaggedLine(pole, FontLineTag(line));
}

bool ApplyFontDialog(KDat& pole, int line, const Glyphset* glyphsets, const FontChoice& choice) {
    talk* item = pole.FindItemByTag(FontLineTag(line));
    if (!item) {
        if (line != kWholePole) return false;
        item = TaggedLine(pole, tagLine1);
    }
    ApplyFontChoice(*item, glyphsets, choice);
    pole.CharGap = DialogGap(choice.CharGap);
    pole.LineGap = DialogGap(choice.LineGap);
    if (line == kWholePole) {
        // An automatic pole takes the height its first line has now.
        pole.Font.Name = choice.Name;
        pole.Font.Height = item->Font->Height;
        pole.FontHeight = PoleSize(item->Font->Height);
        if (pole.Lines > 1) ApplyFontChoice(*TaggedLine(pole, tagLine2), glyphsets, choice);
        if (pole.Lines > 2) ApplyFontChoice(*TaggedLine(pole, tagLine3), glyphsets, choice);
    }
    pole.LayoutPoleText();
    return true;
}

PoleFont FontOfPole(const KDat& pole) {
    const talk* first = pole.FindItemByTag(tagLine1);
    const TFont& font = first ? *first->Font : pole.Font;
    return {font.Name, PoleSize(font.Height), pole.CharGap, pole.LineGap};
}

int CopyFontToSelection(EditDocument& doc, const PoleFont& font) {
    const int top = std::max(doc.SelectedRows.Top, 1);
    const int count = doc.SelectedRows.Bottom - top + 1;
    int done = 0;
    // The grid lets the selection run past the last pole: the walk ends with the chain.
    for (KDat* p = doc.PoleByNumber(top); p && done < count; p = p->NextPole, ++done) {
        p->Font.Name = font.Name;
        p->FontHeight = PoleSize(font.Height);
        for (const int tag : PoleTags) {
            if (talk* item = p->FindItemByTag(tag)) {
                item->Font.SetName(font.Name);
                if (font.Height != 0) item->Font.SetHeight(font.Height);
            }
        }
        p->CharGap = Byte(font.CharGap);
        p->LineGap = Byte(font.LineGap);
        doc.RelayoutPole(p);
    }
    return done;
}

bool AdoptFirstLineHeight(KDat& pole, int line) {
    if (line != 1) return false;
    const talk* first = pole.FindItemByTag(tagLine1);
    if (!first) return false;
    pole.FontHeight = PoleSize(first->Font->Height);
    return true;
}

} // namespace rk
