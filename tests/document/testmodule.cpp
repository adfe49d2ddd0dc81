// Stand-ins for glyph libraries that are there but do not work, one per
// compile definition, and a plain export for the library loader's tests.
#include "document/glyphset.h"

#include <QImage>

#include <stdexcept>

#define RK_EXPORT extern "C" __attribute__((visibility("default")))

RK_EXPORT int rk_testmodule_answer() {
    return 42;
}

#ifndef RK_TESTMOD_NO_EXPORT

namespace {

// A plausible sheet of the right geometry, all ink, so that a caller that
// kept it would be caught.
void FillBlack(rk::Glyphset* record, int index) {
    static const int cells[6][2] = {{8, 12}, {12, 24}, {20, 40}, {16, 16}, {20, 20}, {22, 26}};
    QImage sheet(cells[index][0] * 12, cells[index][1] * 16, QImage::Format_Mono);
    sheet.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    sheet.fill(0);
    *record->Sheet = sheet;
    record->CellWidth = cells[index][0];
    record->CellHeight = cells[index][1];
}

} // namespace

RK_EXPORT int SetGlyphset(rk::Glyphset* record, int index) {
    if (index < 0 || index > 5) return 1;
#if defined(RK_TESTMOD_FAIL_AT)
    if (index == RK_TESTMOD_FAIL_AT) return 2;
    FillBlack(record, index);
#elif defined(RK_TESTMOD_THROW)
    if (index == 2) throw std::runtime_error("no sheet");
    FillBlack(record, index);
#elif defined(RK_TESTMOD_BAD_GEOMETRY)
    FillBlack(record, index);
    if (index == 4) record->CellWidth *= 2; // the sheet is too small for the cells it claims
#else
#error "choose a variant"
#endif
    return 0;
}

#endif
