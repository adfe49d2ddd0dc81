/*
 * Turns work-type and work-section numbers into the operator's CP932 texts, taken from two fixed
 * tables and converted by Cp932 on each call. It also answers which work types take group poles. A
 * number outside a table gives an empty text, except in WorkTypeName, which falls back to the
 * tube's name.
 */
#include "document/worktexts.h"

#include "document/editdocument.h"
#include "document/settings.h"
#include "platform/cp932.h"
#include "platform/numbers.h"

#include <string_view>

namespace rk {

namespace {

// In work-type order; the one place the names are written.
constexpr std::string_view kWorkTypeNames[WorkTypeCount] = {"マークチューブ", "端子記銘板", "マス目ラベル",
                                                            "長尺ラベル(端)", "長尺ラベル(中央)"};

// In work-section order; the one place the short captions are written.
constexpr std::string_view kWorkSectionCaptions[kWorkSectionCount] = {"チューブ", "記銘板", "マス目ラベル",
                                                                      "長尺ラベル"};

} // namespace

// The bounds check comes before the index, so a value such as -1 or 5 never reads outside the
// table.
std::string KnownWorkTypeName(int workType) {
    return workType >= 0 && workType < WorkTypeCount ? Cp932(kWorkTypeNames[workType]) : std::string();
}

// An unknown value, such as 7, is replaced by wtTube before the lookup, so this text is never
// empty.
std::string WorkTypeName(int workType) {
    return KnownWorkTypeName(workType >= 0 && workType < WorkTypeCount ? workType : wtTube);
}

std::string WorkSectionCaption(int section) {
    return section >= 0 && section < kWorkSectionCount ? Cp932(kWorkSectionCaptions[section]) : std::string();
}

// Only wtTube gets the CP932 diameter sign; every other value, unknown ones included, gets the
// plain "mm".
std::string WidthUnit(int workType) {
    return workType == wtTube ? Cp932("φ") : std::string("mm");
}

std::string WorkWidthText(double width) {
    return FormatFixed(width, 1);
}

bool GroupsAllowed(int workType) {
    return workType == wtPlate || workType == wtLongLabelEdge || workType == wtLongLabelCentre;
}

} // namespace rk
