#pragma once
// The texts of a CellRows store as a table of rows, for comparing with what
// a test expects.
#include "components/cellrows.h"

#include <string>
#include <vector>

namespace rk::test {

inline std::vector<std::vector<std::string>> CellRowsTable(const CellRows& rows) {
    std::vector<std::vector<std::string>> table;
    for (int r = 0; r < rows.Rows(); ++r) {
        table.emplace_back();
        for (int j = 0; j < rows.CellCount(r); ++j)
            table.back().emplace_back(rows.Cell(r, j));
    }
    return table;
}

} // namespace rk::test
