// Spreading a line's characters over its box: the gaps share the free
// length, a remainder goes to the first gaps or stays at the end, and each
// character is centred across the line.
#include "components/charspread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk {
namespace {

struct SpreadCase {
    std::string name;
    TRect box;
    bool vertical;
    std::vector<CellSize> cells;
    int used;
    bool restToFirstGaps;
    std::vector<TPoint> corners;
};

class SpreadCharactersTest : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadCharactersTest, Corners) {
    const SpreadCase& c = GetParam();
    const std::vector<TPoint> corners =
        SpreadCharacters(c.box, c.vertical, c.cells, c.used, c.restToFirstGaps);
    ASSERT_EQ(corners.size(), c.corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_EQ(corners[i].x, c.corners[i].x) << "character " << i;
        EXPECT_EQ(corners[i].y, c.corners[i].y) << "character " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadCharactersTest,
    ::testing::Values(
        // One character: at the start along the line, centred across it.
        SpreadCase{"one", {0, 0, 40, 20}, false, {{10, 16}}, 10, true, {{0, 2}}},
        // 60 dots, three of 10: two gaps of 15.
        SpreadCase{"even",
                   {10, 5, 70, 25},
                   false,
                   {{10, 12}, {10, 12}, {10, 12}},
                   30,
                   true,
                   {{10, 9}, {35, 9}, {60, 9}}},
        // 20 free dots over three gaps: 6 each and 2 over, to the first two gaps.
        SpreadCase{"rest to the first gaps",
                   {0, 0, 60, 12},
                   false,
                   {{10, 12}, {10, 12}, {10, 12}, {10, 12}},
                   40,
                   true,
                   {{0, 0}, {17, 0}, {34, 0}, {50, 0}}},
        // The same with the remainder left after the last character.
        SpreadCase{"rest at the end",
                   {0, 0, 60, 12},
                   false,
                   {{10, 12}, {10, 12}, {10, 12}, {10, 12}},
                   40,
                   false,
                   {{0, 0}, {16, 0}, {32, 0}, {48, 0}}},
        // Down the box, each centred across it.
        SpreadCase{"vertical",
                   {0, 0, 20, 100},
                   true,
                   {{12, 20}, {12, 20}, {12, 20}},
                   60,
                   true,
                   {{4, 0}, {4, 40}, {4, 80}}},
        // Narrow and wide characters keep their own widths; only the gaps are equal.
        SpreadCase{"proportional", {0, 0, 30, 16}, false, {{8, 16}, {12, 16}}, 20, true, {{0, 0}, {18, 0}}},
        // 11 dots too many over two gaps: they overlap by 5, and nothing is
        // given back for the dot that does not divide.
        SpreadCase{"too long",
                   {0, 0, 19, 10},
                   false,
                   {{10, 10}, {10, 10}, {10, 10}},
                   30,
                   true,
                   {{0, 0}, {5, 0}, {10, 0}}},
        SpreadCase{"nothing", {0, 0, 10, 10}, false, {}, 0, true, {}}),
    [](const ::testing::TestParamInfo<SpreadCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

} // namespace
} // namespace rk
