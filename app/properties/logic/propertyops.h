#pragma once
// The property panel's operations on the active editor's selected poles:
// the grid's selected rows, walked from the top row and ending at the last
// pole of the chain. Each changes the poles, lays them out again and leaves
// the document modified with its preview to be redrawn; the panel repaints
// the grid. A refusal is decided on the current pole alone and changes
// nothing; the panel shows its message and puts its box back.
#include "document/editdocument.h"

#include <string>

namespace rk {

enum class PropertyRefusal { None, OneLineWithSplitLines, VerticalWithSplitLines, CutNotForWorkType };

// The message of a refusal (UTF-8; empty for None and CutNotForWorkType, which is silent):
// "一行印字と行間ラインは両立できません", "縦方向印字と行間ラインは両立できません".
const char* PropertyRefusalMessage(PropertyRefusal refusal);

void ApplyFontName(EditDocument& doc, const std::string& name); // CP932
// Dots, 0 = automatic. A negative height stands for a size box with no
// entry (it shows "？"): the poles keep their sizes.
void ApplyFontSize(EditDocument& doc, int height);
PropertyRefusal ApplyLineCount(EditDocument& doc, int lines); // 1-3
PropertyRefusal ApplySplitLine(EditDocument& doc, bool on);
PropertyRefusal ApplyVertical(EditDocument& doc, bool on);
void ApplyPosition(EditDocument& doc, int position); // 0 front, 1 centre, 2 back
// kind 0-5; cut = the box shows カット, which nameplates and grid labels refuse.
PropertyRefusal ApplyDividingLine(EditDocument& doc, int kind, bool cut);
// Grid labels take the pitch on every pole, other work types on the selection.
void ApplyPitch(EditDocument& doc, double mm);

} // namespace rk
