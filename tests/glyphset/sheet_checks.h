#pragma once
// Glyph sheets read cell by cell, and what every sheet must hold.
#include <QImage>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace rk::test {

struct SheetSpec {
    const char* name;
    int width, height;         // the whole sheet
    int cellWidth, cellHeight; // one cell
};

inline constexpr SheetSpec kSheetSpecs[6] = {
    {"RF12S", 96, 192, 8, 12},   {"RF12M", 144, 384, 12, 24}, {"RF12L", 240, 640, 20, 40},
    {"RF75S", 192, 256, 16, 16}, {"RF75M", 240, 320, 20, 20}, {"RF75L", 264, 416, 22, 26},
};

// Box-drawing cells and the cell edges each one runs to.
struct BoxCell {
    int code;
    bool up, down, left, right;
};
inline constexpr BoxCell kBoxCells[] = {
    {0x90, true, true, false, false}, // │
    {0x91, false, true, false, true}, // ┌
    {0x92, false, true, true, false}, // ┐
    {0x93, true, false, true, false}, // ┘
    {0x94, true, false, false, true}, // └
    {0x95, true, true, false, true},  // ├
};

inline bool IsBoxCode(int code) {
    return code >= 0x90 && code <= 0x95;
}

// Every code that has a glyph: the printable ASCII range (0x5C being the yen
// sign), the half-width katakana, the symbols double-byte characters map to
// and the box-drawing cells. The space and every other code stay blank.
inline std::set<int> InkedCodes() {
    std::set<int> codes;
    for (int c = 0x21; c <= 0x7E; ++c)
        codes.insert(c);
    for (int c = 0xA1; c <= 0xDF; ++c)
        codes.insert(c);
    for (int c : {0x80, 0x81, 0x85, 0x87, 0x8C, 0x8D, 0x8E, 0x8F})
        codes.insert(c);
    for (const BoxCell& b : kBoxCells)
        codes.insert(b.code);
    return codes;
}

class SheetCells {
public:
    SheetCells(const QImage& sheet, int cellWidth, int cellHeight)
        : sheet_(sheet), cw_(cellWidth), ch_(cellHeight) {}

    int CellWidth() const { return cw_; }
    int CellHeight() const { return ch_; }

    // Code c is in column c / 16 - 2 and row c % 16.
    bool Ink(int code, int x, int y) const {
        return sheet_.pixelIndex((code / 16 - 2) * cw_ + x, (code % 16) * ch_ + y) == 0;
    }

    bool HasInk(int code) const {
        for (int y = 0; y < ch_; ++y)
            for (int x = 0; x < cw_; ++x)
                if (Ink(code, x, y)) return true;
        return false;
    }

    bool SameCell(const SheetCells& other, int code) const {
        for (int y = 0; y < ch_; ++y)
            for (int x = 0; x < cw_; ++x)
                if (Ink(code, x, y) != other.Ink(code, x, y)) return false;
        return true;
    }

    // The inked columns of the top (or bottom) pixel row of a cell.
    std::set<int> EdgeColumns(int code, bool bottom) const {
        std::set<int> cols;
        for (int x = 0; x < cw_; ++x)
            if (Ink(code, x, bottom ? ch_ - 1 : 0)) cols.insert(x);
        return cols;
    }

    // The inked rows of the left (or right) pixel column of a cell.
    std::set<int> EdgeRows(int code, bool right) const {
        std::set<int> rows;
        for (int y = 0; y < ch_; ++y)
            if (Ink(code, right ? cw_ - 1 : 0, y)) rows.insert(y);
        return rows;
    }

private:
    const QImage& sheet_;
    int cw_, ch_;
};

inline bool Intersect(const std::set<int>& a, const std::set<int>& b) {
    for (int v : a)
        if (b.count(v)) return true;
    return false;
}

// Every code in `inked` has ink in its cell; every other cell is blank.
inline void ExpectInkExactlyIn(const SheetCells& cells, const std::set<int>& inked) {
    for (int code = 0x20; code <= 0xDF; ++code)
        EXPECT_EQ(cells.HasInk(code), inked.count(code) == 1) << "code 0x" << std::hex << code;
}

// A glyph keeps off the edges of its cell, so neighbours never run into each
// other; only the box-drawing cells reach the edges, each exactly the ones
// its line leaves by.
inline void ExpectEdgesKept(const SheetCells& cells) {
    for (int code = 0x20; code <= 0xDF; ++code) {
        if (IsBoxCode(code)) continue;
        EXPECT_TRUE(cells.EdgeColumns(code, false).empty() && cells.EdgeColumns(code, true).empty() &&
                    cells.EdgeRows(code, false).empty() && cells.EdgeRows(code, true).empty())
            << "code 0x" << std::hex << code << " touches its cell edge";
    }
    for (const BoxCell& b : kBoxCells) {
        EXPECT_EQ(!cells.EdgeColumns(b.code, false).empty(), b.up) << "box 0x" << std::hex << b.code;
        EXPECT_EQ(!cells.EdgeColumns(b.code, true).empty(), b.down) << "box 0x" << std::hex << b.code;
        EXPECT_EQ(!cells.EdgeRows(b.code, false).empty(), b.left) << "box 0x" << std::hex << b.code;
        EXPECT_EQ(!cells.EdgeRows(b.code, true).empty(), b.right) << "box 0x" << std::hex << b.code;
    }
}

// Box cells join: any cell whose line leaves by the bottom meets any whose
// line enters at the top, and likewise from right to left.
inline void ExpectBoxCellsJoin(const SheetCells& cells) {
    for (const BoxCell& a : kBoxCells)
        for (const BoxCell& b : kBoxCells) {
            if (a.down && b.up) {
                EXPECT_TRUE(Intersect(cells.EdgeColumns(a.code, true), cells.EdgeColumns(b.code, false)))
                    << std::hex << "0x" << a.code << " above 0x" << b.code;
            }
            if (a.right && b.left) {
                EXPECT_TRUE(Intersect(cells.EdgeRows(a.code, true), cells.EdgeRows(b.code, false)))
                    << std::hex << "0x" << a.code << " left of 0x" << b.code;
            }
        }
}

} // namespace rk::test
