/*
 * Stores cells as running end offsets into one text buffer and rows as spans of those offsets, so
 * a cell's text lies between the previous cell's end and its own; 32-bit offsets bound both the
 * buffer and the cell count.
 */
#include "cellrows.h"

#include <algorithm>
#include <limits>

namespace rk {

namespace {
constexpr std::size_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();
}

void CellRows::ReserveText(std::size_t bytes) {
    text_.reserve(std::min(bytes, kMaxOffset));
}

bool CellRows::AddCell(std::string_view text) {
    // The size test is written as a subtraction so the sum cannot overflow; text_ never grows past
    // kMaxOffset, so the subtraction cannot go below zero either.
    if (text.size() > kMaxOffset - text_.size() || ends_.size() >= kMaxOffset) return false;
    text_.append(text);
    ends_.push_back(std::uint32_t(text_.size()));
    return true;
}

void CellRows::EndRow() {
    const auto cells = std::uint32_t(ends_.size());
    // Example: after five cells with open_ at 2, the row is {2, 3} and the next row starts at cell
    // 5.
    rows_.push_back({open_, cells - open_});
    open_ = cells;
}

int CellRows::CellCount(int row) const {
    if (row < 0 || row >= Rows()) return 0;
    return int(rows_[std::size_t(row)].Count);
}

std::string_view CellRows::Cell(int row, int index) const {
    if (row < 0 || row >= Rows()) return {};
    const RowSpan span = rows_[std::size_t(row)];
    if (index < 0 || std::uint32_t(index) >= span.Count) return {};
    const std::size_t cell = span.First + std::size_t(index);
    const std::size_t begin = cell == 0 ? 0 : ends_[cell - 1];
    return std::string_view(text_).substr(begin, ends_[cell] - begin);
}

int CellRows::MaxCells() const {
    std::uint32_t most = 0;
    for (const RowSpan& span : rows_)
        most = std::max(most, span.Count);
    return int(most);
}

void CellRows::EraseRow(int row) {
    if (row < 0 || row >= Rows()) return;
    rows_.erase(rows_.begin() + row);
}

void CellRows::Truncate(int rows) {
    if (rows >= 0 && rows < Rows()) rows_.resize(std::size_t(rows));
}

void CellRows::Clear() {
    text_.clear();
    text_.shrink_to_fit();
    ends_ = {};
    rows_ = {};
    open_ = 0;
}

} // namespace rk
