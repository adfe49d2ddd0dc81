#pragma once
// How a work is named to the operator: the work-type name, the width with
// its unit. The print queue's rows, its work-change question and the
// print-start dialog show them. All texts are CP932. Beside them what a work
// type allows: group poles.
#include <string>

namespace rk {

// Tube, nameplate, grid label, long label at the edge and in the centre.
inline constexpr int WorkTypeCount = 5;

// "マークチューブ", "端子記銘板", "マス目ラベル", "長尺ラベル(端)",
// "長尺ラベル(中央)" for 0-4; empty for any other value.
std::string KnownWorkTypeName(int workType);

// The same with "マークチューブ" for any unknown value.
std::string WorkTypeName(int workType);

// The short caption of a work section (document/settings.h: tube, nameplate,
// grid label, long label), where the settings and the CSV import offer one
// choice per section: "チューブ", "記銘板", "マス目ラベル", "長尺ラベル";
// empty for any other value.
std::string WorkSectionCaption(int section);

// "φ" for a tube (a diameter), "mm" otherwise.
std::string WidthUnit(int workType);

// The width fixed-point with one decimal, "4.0".
std::string WorkWidthText(double width);

// Group poles are made on nameplates and long labels, not on tubes or grid
// labels: the editor's group commands, tool button and menu follow it.
bool GroupsAllowed(int workType);

} // namespace rk
