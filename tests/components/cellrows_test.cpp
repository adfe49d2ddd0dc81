// The compact store of a grid's cell texts: rows built a cell at a time, read
// back by row and index, rows removed and cut off.
#include "components/cellrows.h"
#include "support/cellrowstable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk {
namespace {

using Table = std::vector<std::vector<std::string>>;

CellRows Build(const Table& table) {
    CellRows rows;
    for (const auto& row : table) {
        for (const auto& cell : row)
            EXPECT_TRUE(rows.AddCell(cell));
        rows.EndRow();
    }
    return rows;
}

TEST(CellRowsTest, RowsReadBackAsBuiltWithEmptyCellsAndRows) {
    const Table table = {{"a", "", "ccc"}, {}, {""}, {"x,y", "longer text than a short string holds"}, {"z"}};
    const CellRows rows = Build(table);
    EXPECT_EQ(rows.Rows(), 5);
    EXPECT_EQ(test::CellRowsTable(rows), table);
    EXPECT_EQ(rows.MaxCells(), 3);
}

TEST(CellRowsTest, OutsideTheStoreIsEmpty) {
    const CellRows rows = Build({{"a", "b"}, {"c"}});
    for (const auto& [row, index] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {0, 2}, {1, 1}, {2, 0}})
        EXPECT_TRUE(rows.Cell(row, index).empty()) << row << "," << index;
    EXPECT_EQ(rows.CellCount(2), 0);
    EXPECT_EQ(rows.CellCount(-1), 0);
}

TEST(CellRowsTest, ErasedAndCutRowsGoTheOthersKeepTheirTexts) {
    CellRows rows = Build({{"r0"}, {"r1a", "r1b"}, {"r2"}, {"r3"}, {"r4"}});
    rows.EraseRow(1);
    EXPECT_EQ(test::CellRowsTable(rows), (Table{{"r0"}, {"r2"}, {"r3"}, {"r4"}}));
    rows.EraseRow(0);
    rows.EraseRow(7); // none such
    EXPECT_EQ(test::CellRowsTable(rows), (Table{{"r2"}, {"r3"}, {"r4"}}));
    rows.Truncate(2);
    EXPECT_EQ(test::CellRowsTable(rows), (Table{{"r2"}, {"r3"}}));
    rows.Truncate(5); // longer than it is: nothing
    EXPECT_EQ(rows.Rows(), 2);
    // Rows built after the changes follow on.
    rows.AddCell("new");
    rows.EndRow();
    EXPECT_EQ(test::CellRowsTable(rows), (Table{{"r2"}, {"r3"}, {"new"}}));
    rows.Clear();
    EXPECT_EQ(rows.Rows(), 0);
    EXPECT_TRUE(rows.Cell(0, 0).empty());
}

} // namespace
} // namespace rk
