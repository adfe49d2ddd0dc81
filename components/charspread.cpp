/*
 * Advances each character by its own extent plus an even share of the box's free length, and
 * centres it across the line.
 */
#include "charspread.h"

namespace rk {

std::vector<TPoint> SpreadCharacters(const TRect& box, bool vertical, std::span<const CellSize> cells,
                                     int used, bool restToFirstGaps) {
    std::vector<TPoint> corners;
    corners.reserve(cells.size());
    const int n = int(cells.size());
    const int W = box.Width(), H = box.Height();
    int gap = 0, rest = 0;
    if (n > 1) {
        const int free = (vertical ? H : W) - used;
        // Example: width 100, used 90, four characters: free 10, gap 3, rest 1, so the first gap
        // is 4 dots; a lone character gets no gap.
        gap = free / (n - 1);
        if (restToFirstGaps) rest = free - (n - 1) * gap;
    }
    int x = box.Left, y = box.Top;
    for (const CellSize& cell : cells) {
        if (vertical)
            x = box.Left + (W - cell.Width) / 2;
        else
            y = box.Top + (H - cell.Height) / 2;
        corners.push_back({x, y});
        int step = (vertical ? cell.Height : cell.Width) + gap;
        if (rest > 0) {
            ++step;
            --rest;
        }
        (vertical ? y : x) += step;
    }
    return corners;
}

} // namespace rk
