#pragma once
// The new-data wizard's rules without its widgets: the limits and hints of
// each work type, the dividing-line choices it allows, the character-size
// list and the height an entry stands for, the fit check of the lines
// against the work, the total-length pitch and the second paragraph's sizes.
#include "app/properties/logic/panelrules.h"
#include "document/glyphset.h"

#include <string>

namespace rk {

struct WorkTypeLimits {
    double WidthMin, WidthMax;
    int WidthDecimals;
    int WidthDigits; // before the point
    double PitchMin, PitchMax;
    int PitchDecimals;
    bool ElasticShown; // ChkPitchChg
    const char* WidthHint;
    const char* PitchHint;
};

// Work types above 4 are taken as the long label they follow.
const WorkTypeLimits& LimitsOf(int workType);

// Dividing-line buttons KBoundBtn1..7 are 0..6: 0 none, 1-5 the line kinds,
// 6 the cut.
inline constexpr int kDividingNone = 0;
inline constexpr int kDividingCut = 6;
bool DividingEnabled(int workType, int button);
// The button a work-type change leaves checked.
int NormalisedDividing(int workType, int checked);

// Character sizes: entry i of the full list stands for kSizeHeights[i],
// entry 8 (kAutomaticSizeEntry) for automatic (0). The size list switches
// between its full and glyph forms by the panel's rule (RebuildSizeList).
inline constexpr int kSizeHeights[8] = {16, 20, 26, 31, 42, 52, 68, 83};
extern const char* const kWizardSizeNames[9]; // UTF-8
extern const char* const kGlyphSizeNames[3];
extern const char* const kInfoSizeNames[9];
// Height of a full-list entry; 0 for automatic and anything outside.
int EntryHeight(int entry);
// The full-list entry of a height: 0-7, else the automatic entry.
int EntryOfHeight(int height);

// The height the chosen entry gives for the font.
int SelectedFontHeight(const Glyphset* glyphsets, const std::string& name, SizeList list);

struct FitInput {
    int WorkType = 0;
    double Width = 0;
    double Pitch = 0;
    bool Horizontal = true;
    int FontHeight = 0; // 0 automatic
    int Lines = 1;
    int SecondLines = 0;
    int SecondFontHeight = 26;
    bool AutoSize = false; // the size list shows 自動設定
    int LineGap = 2;       // the work type's 行間ドット setting
};
// Dots the lines may fill across the print direction.
int FitCapacity(const FitInput& in);
// True when both paragraphs fit their capacity with 4 dots to spare.
bool FitCheck(const FitInput& in);

// The total-length dialog: total / count, kept within 3 and 100 mm.
double TotalLengthPitch(double total, int count);

// The second-paragraph dialog's size list (no automatic entry).
int SecondSizeEntry(int height);
int SecondSizeHeight(int entry);

// Help for the wizard's guidance line.
inline constexpr char kWorkEditHint[] = "ワークの種類を選択して下さい";

} // namespace rk
