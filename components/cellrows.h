#pragma once
// Rows of cell texts kept in one buffer: a cell costs its bytes and four
// bytes of offset, a row eight. A grid that shows a whole file (millions of
// short lines, or lines of thousands of fields) would otherwise spend a
// string and a vector per cell and row, many times the file's size.
//
// Rows are built at the end, a cell at a time; a row can be removed, which
// leaves its bytes in the buffer. Texts are CP932 bytes, as the grid keeps
// them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

class CellRows {
public:
    // Room for `bytes` bytes of text, so that the buffer is not moved while
    // it grows; a reading that knows its file's size gives it.
    void ReserveText(std::size_t bytes);
    // Adds a cell to the row being built. False when the store is full (its
    // offsets are 32-bit: 4 GiB of text or 4 G cells); nothing is added then.
    bool AddCell(std::string_view text);
    // Ends the row being built (a row may have no cells).
    void EndRow();

    int Rows() const { return int(rows_.size()); }
    // Cells of a row; 0 for a row the store does not have.
    int CellCount(int row) const;
    // The text of cell `index` of `row`; empty outside the store.
    std::string_view Cell(int row, int index) const;
    // The most cells any row has.
    int MaxCells() const;

    void EraseRow(int row);
    // Keeps the first `rows` rows.
    void Truncate(int rows);
    void Clear();

private:
    struct RowSpan {
        std::uint32_t First = 0; // index of its first cell in ends_
        std::uint32_t Count = 0;
    };
    std::string text_;
    std::vector<std::uint32_t> ends_; // where each cell's text ends; the next one starts there
    std::vector<RowSpan> rows_;
    std::uint32_t open_ = 0; // first cell of the row being built
};

} // namespace rk
