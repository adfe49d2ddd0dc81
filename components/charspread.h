#pragma once
// How a line of text is spread over its box: along the line the characters
// follow one another and the box's free length is shared by the gaps
// between them; across it each character is centred. The canvas's own text
// and a pole's bitmap characters are both laid out this way.
#include "platform/geometry.h"

#include <span>
#include <vector>

namespace rk {

// A character's extent as drawn (turned when the text is turned).
struct CellSize {
    int Width = 0;
    int Height = 0;
};

// Where the line's characters start (their top-left corners), in order.
// `used` is the length the whole line takes along its direction; the box's
// length less `used` is shared by the gaps, and a line longer than its box
// gets gaps below zero. What does not divide evenly goes, a dot each, to
// the first gaps when `restToFirstGaps`, else stays after the last character.
std::vector<TPoint> SpreadCharacters(const TRect& box, bool vertical, std::span<const CellSize> cells,
                                     int used, bool restToFirstGaps);

} // namespace rk
