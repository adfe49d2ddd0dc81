#pragma once
// A glyph sheet whose cells are blank but for one ink pixel in the cell's
// top-left corner, for the codes asked for: where a glyph lands, and how it
// is turned, can then be read off single dots.
#include <QImage>

#include <initializer_list>

namespace rk::test {

inline QImage MarkerSheet(int cellWidth, int cellHeight, std::initializer_list<int> codes) {
    QImage sheet(12 * cellWidth, 16 * cellHeight, QImage::Format_Mono);
    sheet.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    sheet.fill(1);
    for (int code : codes)
        sheet.setPixel((code / 16 - 2) * cellWidth, (code % 16) * cellHeight, 0);
    return sheet;
}

} // namespace rk::test
