/*
 * Holds the wizard's per-work-type limits and the small rules that turn its choices into heights,
 * dividing-line states and fit results. Each function is a lookup or calculation over its
 * arguments and the constant tables, keeping no state between calls.
 */
#include "app/newdata/logic/wizardrules.h"

#include <algorithm>
#include <cmath>

namespace rk {

namespace {

// One row per work type 0-4, in WorkTypeLimits field order: width range, decimals and digits,
// pitch range and decimals, whether the elastic pitch box shows, then the two hints.
const WorkTypeLimits kLimits[5] = {
    {2.0, 8.0, 1, 2, 6, 100, 0, true, "チューブ幅を入力してください(2.0～8.0φ)",
     "ピッチを入力してください(6～100mm)"},
    {4.0, 12.0, 1, 2, 3.00, 100.00, 2, false, "記銘板幅を入力してください(4.0～12.0mm)",
     "ピッチを入力してください(3.00～100.00mm)"},
    {5, 12, 0, 2, 8, 90, 0, false, "マス目ラベル幅を入力してください(5～12mm)",
     "ピッチを入力してください(8～90mm)"},
    {2.5, 13.0, 1, 2, 2.50, 100.00, 2, true, "ラベル幅を入力してください(2.5～13.0mm)",
     "ピッチを入力してください(2.50～100.00mm)"},
    {2.5, 13.0, 1, 2, 2.50, 100.00, 2, true, "ラベル幅を入力してください(2.5～13.0mm)",
     "ピッチを入力してください(2.50～100.00mm)"},
};

} // namespace

const char* const kWizardSizeNames[9] = {"SS文字(高さ約 1.5mm)", "S文字(高さ約 2mm)",  "M文字(高さ約 2.5mm)",
                                         "L文字(高さ約 3mm)",    "2L文字(高さ約 4mm)", "3L文字(高さ約 5mm)",
                                         "4L文字(高さ約 6.5mm)", "5L文字(高さ約 8mm)", "自動設定"};
const char* const kGlyphSizeNames[3] = {"Ｓ文字", "Ｍ文字", "Ｌ文字"};
const char* const kInfoSizeNames[9] = {
    "ＳＳ文字 (高さ約 1.5mm)", "Ｓ文字 (高さ約 2mm)",   "Ｍ文字 (高さ約 2.5mm)",
    "Ｌ文字 (高さ約 3mm)",     "２Ｌ文字 (高さ約 4mm)", "３Ｌ文字 (高さ約 5mm)",
    "４Ｌ文字 (高さ約 6.5mm)", "５Ｌ文字 (高さ約 8mm)", "自動設定"};

const WorkTypeLimits& LimitsOf(int workType) {
    // A negative type uses row 0 and any type above 4 row 4.
    return kLimits[std::clamp(workType, 0, 4)];
}

bool DividingEnabled(int workType, int button) {
    if (button == kDividingNone) return true;
    // The line kinds 1-5 are off for work type 0, and the cut, with anything above it, for types 1
    // and 2.
    if (button < kDividingCut) return workType != 0;
    return workType != 1 && workType != 2;
}

int NormalisedDividing(int workType, int checked) {
    // Type 0 allows only none or the cut, so a line kind checked there becomes the cut: button 3
    // gives 6.
    if (workType == 0 && checked != kDividingNone) return kDividingCut;
    if ((workType == 1 || workType == 2) && checked == kDividingCut) return kDividingNone;
    return checked;
}

int EntryHeight(int entry) {
    return entry >= 0 && entry < 8 ? kSizeHeights[entry] : 0;
}

int EntryOfHeight(int height) {
    for (int i = 0; i < 8; ++i)
        if (kSizeHeights[i] == height) return i;
    return kAutomaticSizeEntry;
}

int SelectedFontHeight(const Glyphset* glyphsets, const std::string& name, SizeList list) {
    int index = list.Index;
    // In the glyph form the index counts nodes forward from the first glyphset of that name; the
    // height is used only if that node has the same name, keeping the low byte of CellHeight.
    if (list.Count == kGlyphSizeEntries && glyphsets) {
        const Glyphset* g = glyphsets;
        while (g && g->Name != name)
            g = g->Next;
        for (int i = 0; g && i < index; ++i)
            g = g->Next;
        if (g && g->Name == name) return g->CellHeight & 0xFF;
    }
    // Otherwise glyph entries 0-2 map to full entries 1-3: index 1 gives entry 2, 26 dots.
    if (list.Count == kGlyphSizeEntries) ++index;
    return EntryHeight(index);
}

int FitCapacity(const FitInput& in) {
    int capacity = static_cast<int>(std::trunc((in.Horizontal ? in.Width : in.Pitch) * 8));
    // Type 0 across gets half again: a width of 4.0 gives 32 dots, then 48.
    if (in.WorkType == 0 && in.Horizontal) capacity = capacity * 3 / 2;
    return capacity;
}

bool FitCheck(const FitInput& in) {
    const int capacity = FitCapacity(in);
    // n lines of height h with gap g need h·n + (n-1)·g: two 26-dot lines with gap 2 need 54,
    // which with the 4 spare fits a capacity of 58 or more.
    const auto need = [&](int h, int n) { return n == 1 ? h : h * n + (n - 1) * in.LineGap; };
    if (need(in.FontHeight, in.Lines) + 4 > capacity) return false;
    if (in.SecondLines > 0) {
        // With automatic size the second paragraph is checked at 16 dots, the smallest entry.
        const int h2 = in.AutoSize ? 16 : in.SecondFontHeight;
        if (need(h2, in.SecondLines) + 4 > capacity) return false;
    }
    return true;
}

double TotalLengthPitch(double total, int count) {
    if (count <= 0) return 100.0;
    // 1000 mm over 8 is 125 mm, kept at 100; a count of 0 or less gives 100.
    return std::clamp(total / count, 3.0, 100.0);
}

int SecondSizeEntry(int height) {
    // The search starts at entry 1, so an unknown height and 16 both give entry 0.
    for (int i = 1; i < 8; ++i)
        if (kSizeHeights[i] == height) return i;
    return 0;
}

int SecondSizeHeight(int entry) {
    return kSizeHeights[std::clamp(entry, 0, 7)];
}

} // namespace rk
