/*
 * Holds the settings dialog's rules that need no widgets. They map a stored size class to the size
 * box and back, and pick a radio button for a stored value. They also give the values "初期値に戻す"
 * writes, with the six feed corrections reached by row through `FeedCorrections`.
 */
#include "configrules.h"

#include "platform/cp932.h"

#include <array>

namespace rk {

SizeList StoredSizeList(int defFontSize, bool glyph) {
    // A class outside 0 to kStandardSizeEntries-1, negative or too large, gives index -1, so the
    // list is rebuilt with no selected entry.
    const int index = defFontSize >= 0 && defFontSize < kStandardSizeEntries ? defFontSize : -1;
    return RebuildSizeList({kStandardSizeEntries, index}, glyph);
}

int SizeClassOf(const SizeList& list, int stored) {
    if (list.Index < 0) return stored;
    // A glyph list counts its entries from S, so index 2 stores class 3 there, while on a standard
    // list index 2 stores 2.
    return list.Count == kGlyphSizeEntries ? list.Index + 1 : list.Index;
}

int RadioIndex(int stored, int fallback) {
    return stored >= 0 && stored <= 2 ? stored : fallback;
}

void ApplyConfigDefaults(Settings& s) {
    s.Port = 0;
    s.Baudrate = 1;
    s.HeadPos = 2;
    s.Buzzer = true;
    s.EndBuzzer = true;
    s.Hint = false;
    s.PreviewShow = false;
    s.Quant = false;

    struct PageDefaults {
        double width, pitch;
        const char* font; // UTF-8
    };
    static const std::array<PageDefaults, kWorkSectionCount> pages = {{
        {4, 20, "ＲＫ－４０全角"},
        {12, 10, "ＲＫ－４０半角"},
        {8, 17, "ＲＫ－４０半角"},
        {8, 10, "ＲＫ－４０半角"},
    }};
    for (int i = 0; i < kWorkSectionCount; ++i) {
        WorkTypeSettings& w = s.Work[std::size_t(i)];
        const PageDefaults& d = pages[std::size_t(i)];
        w.DefaultWidth = d.width;
        w.DefaultPitch = d.pitch;
        w.DotPrint = 0;
        w.PrintPos = 1;
        w.FontSplit = 2;
        w.LineSplit = 2;
        w.BetweenLine = false;
        w.DefFont = Cp932(d.font);
        w.SequentinalPrint = false;
        w.ElasticPitch = false;
        w.LoopType = false;
        w.PlateCut = false;
        w.FSpace = 0;
        w.BSpace = 0;
    }
    // In `FeedCorrections` row order: row 0 (2-2.9 mm) gets 102.3 and row 5 (7-7.9 mm) gets 95.9.
    const double corrections[] = {102.3, 100.8, 100.0, 98.2, 97.6, 95.9};
    for (int row = 0; row < 6; ++row)
        *FeedCorrections(s, row) = corrections[row];
}

double* FeedCorrections(Settings& s, int row) {
    switch (row) {
    case 0:
        return &s.ThickRevision2_3;
    case 1:
        return &s.ThickRevision3_4;
    case 2:
        return &s.ThickRevision4_5;
    case 3:
        return &s.ThickRevision5_6;
    case 4:
        return &s.ThickRevision6_7;
    // Any row outside 0-4, negative ones included, reaches the 7-8 correction.
    default:
        return &s.ThickRevision7_8;
    }
}

} // namespace rk
