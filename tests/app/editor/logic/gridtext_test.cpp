// What the data list writes into its cells and how its row range moves:
// the size labels per font family, the joined lines of a group pole, where
// the lines sit in a cell, and the range arithmetic of Shift+Up/Down, the
// right button and the wheel.
#include "app/editor/logic/gridtext.h"
#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <memory>

namespace rk::test {
namespace {

const std::string kGothic = Cp932("ＭＳ ゴシック");
const std::string kNameplate = Cp932("端子文字");
const std::string kTube = Cp932("チューブ文字");

constexpr int kStep = 23;

talk* AddLine(KDat& pole, int tag, const std::string& text, const std::string& font = {}, int height = 0) {
    talk* t = pole.AddPoleText(text.c_str());
    t->LineTag = tag;
    if (!font.empty()) t->Font.SetName(font);
    if (height) t->Font.SetHeight(height);
    return t;
}

std::vector<std::string> Texts(const std::vector<CellLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(FromCp932(l.Text).toStdString());
    return out;
}

std::vector<int> Ys(const std::vector<CellLine>& lines) {
    std::vector<int> out;
    for (const auto& l : lines)
        out.push_back(l.Y);
    return out;
}

struct LabelCase {
    const std::string* font;
    int height;
    const char* above; // UTF-8
    const char* label; // UTF-8
};

TEST(SizeLabelTest, EachFamilyHasItsOwnTable) {
    const LabelCase cases[] = {
        {&kNameplate, 12, "", "Ｓ"},    {&kNameplate, 24, "", "Ｍ"}, {&kNameplate, 40, "", "Ｌ"},
        {&kNameplate, 20, "Ｓ", "???"}, // never the line above
        {&kTube, 16, "", "Ｓ"},         {&kTube, 20, "", "Ｍ"},      {&kTube, 26, "", "Ｌ"},
        {&kTube, 24, "Ｓ", "Ｓ"}, // an unknown height repeats the line above
        {&kTube, 24, "", ""},     // ... which line 1 does not have
        {&kGothic, 16, "", "SS"},       {&kGothic, 20, "", "Ｓ"},    {&kGothic, 26, "", "Ｍ"},
        {&kGothic, 31, "", "Ｌ"},       {&kGothic, 42, "", "2L"},    {&kGothic, 52, "", "3L"},
        {&kGothic, 68, "", "4L"},       {&kGothic, 83, "", "5L"},    {&kGothic, 25, "Ｍ", "？"},
        {&kGothic, 12, "", "？"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeLabel(*c.font, c.height, Cp932(c.above)), Cp932(c.label))
            << FromCp932(*c.font).toStdString() << " " << c.height;
}

TEST(SizeColumnTest, AutomaticSizeShowsOneLabelWhateverTheLines) {
    KDat pole;
    pole.FontHeight = 0;
    pole.Lines = 3;
    AddLine(pole, '1', "A", kGothic, 26);
    for (bool compact : {false, true}) {
        const SizeColumn col = PoleSizeColumn(pole, compact ? 14 : 23, compact);
        EXPECT_TRUE(col.Automatic);
        ASSERT_EQ(col.Labels.size(), 1u);
        EXPECT_EQ(col.Labels[0].Text, Cp932("自動"));
        EXPECT_EQ(col.Labels[0].Y, compact ? 17 : 28);
    }
}

TEST(SizeColumnTest, LinesWithoutItemsRepeatTheLineAbove) {
    KDat pole;
    pole.Font.Name = kGothic;
    pole.FontHeight = 31;
    pole.Lines = 3;
    // Line 1 has no item: the pole's own size. Line 2 has one in the tube
    // family; line 3 has none and repeats line 2.
    AddLine(pole, '2', "B", kTube, 20);
    const SizeColumn col = PoleSizeColumn(pole, kStep, false);
    EXPECT_FALSE(col.Automatic);
    EXPECT_EQ(Texts(col.Labels), (std::vector<std::string>{"Ｌ", "Ｍ", "Ｍ"}));
    // Three lines step from one line above the middle (4 + step) downwards.
    EXPECT_EQ(Ys(col.Labels), (std::vector<int>{4, 27, 50}));
}

TEST(SizeColumnTest, TwoLinesSitHalfAStepAroundTheMiddle) {
    KDat pole;
    pole.Font.Name = kGothic;
    pole.FontHeight = 20;
    pole.Lines = 2;
    AddLine(pole, '1', "A", kTube, 16);
    AddLine(pole, '2', "B", kTube, 24); // unknown tube height: line 1's label
    const SizeColumn col = PoleSizeColumn(pole, 14, true);
    EXPECT_EQ(Texts(col.Labels), (std::vector<std::string>{"Ｓ", "Ｓ"}));
    EXPECT_EQ(Ys(col.Labels), (std::vector<int>{18 - 7, 18 + 7}));
}

TEST(SizeColumnTest, OneLineSitsInTheMiddle) {
    KDat pole;
    pole.Font.Name = kNameplate;
    pole.FontHeight = 24;
    pole.Lines = 1;
    const SizeColumn col = PoleSizeColumn(pole, kStep, false);
    EXPECT_EQ(Texts(col.Labels), (std::vector<std::string>{"Ｍ"}));
    EXPECT_EQ(Ys(col.Labels), (std::vector<int>{27}));
}

// A group pole of three members, built as grouping leaves it: the members
// keep their items, the group pole carries the kind in its 'g' item.
std::unique_ptr<KDat> Group(int kind, int lines) {
    auto group = std::make_unique<KDat>();
    group->Lines = lines;
    AddLine(*group, tagGroupKind, "")->Rect = TRect{kind, 0, 0, 0};
    KDat* members[3] = {new KDat, new KDat, new KDat};
    AddLine(*members[0], '1', "A");
    AddLine(*members[0], '2', "X");
    AddLine(*members[1], '1', "B");
    AddLine(*members[1], '2', "");  // empty
    AddLine(*members[2], '1', "C"); // no line 2
    members[0]->NextPole = members[1];
    members[1]->PrevPole = members[0];
    members[1]->NextPole = members[2];
    members[2]->PrevPole = members[1];
    group->FirstMember = members[0];
    group->MemberCount = 3;
    return group;
}

TEST(GroupTextTest, MembersLineIsSetOffByDotsAndBlanks) {
    const struct {
        int kind, lines;
        std::array<const char*, 3> texts;
    } cases[] = {
        // Upper kinds: the members keep line 2.
        {0, 2, {"ABC", "X・ ・ ", ""}},
        {2, 2, {"ABC", "X・ ・ ", ""}},
        // Lower kinds, and any group of three lines: lines 1 and 3.
        {1, 2, {"A・B・C", "X", " ・ ・ "}},
        {3, 2, {"A・B・C", "X", " ・ ・ "}},
        {0, 3, {"A・B・C", "X", " ・ ・ "}},
    };
    for (const auto& c : cases) {
        const auto group = Group(c.kind, c.lines);
        const auto texts = GroupLineTexts(*group);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(texts[std::size_t(i)], Cp932(c.texts[std::size_t(i)]))
                << "kind " << c.kind << " lines " << c.lines << " line " << i + 1;
    }
}

TEST(GroupTextTest, GroupLinesAreCentredUnlessThereAreThree) {
    auto two = Group(0, 2);
    const TextColumn a = PoleTextColumn(*two, kStep);
    EXPECT_EQ(Ys(a.First), (std::vector<int>{4 + 11, 4 + 23 + 11}));
    EXPECT_TRUE(a.Second.empty());
    auto three = Group(1, 3);
    EXPECT_EQ(Ys(PoleTextColumn(*three, kStep).First), (std::vector<int>{4, 27, 50}));
}

TEST(TextColumnTest, LinesAndSecondParagraphPlacement) {
    const struct {
        int lines;
        const char* first;  // tags present
        const char* second; // tags present
        std::vector<int> firstY, secondY;
    } cases[] = {
        {1, "1", "", {27}, {}},      {2, "12", "", {15, 38}, {}},    {3, "123", "", {4, 27, 50}, {}},
        {1, "12", "", {27, 27}, {}}, // a stale line 2 is still shown
        {1, "1", "a", {27}, {27}},   {1, "1", "ab", {27}, {15, 38}}, {1, "1", "abc", {27}, {4, 27, 50}},
    };
    for (const auto& c : cases) {
        KDat pole;
        pole.Lines = c.lines;
        for (const char* t = c.first; *t; ++t)
            AddLine(pole, *t, std::string(1, *t));
        for (const char* t = c.second; *t; ++t)
            AddLine(pole, *t, std::string(1, *t));
        const TextColumn col = PoleTextColumn(pole, kStep);
        EXPECT_EQ(Ys(col.First), c.firstY) << c.lines << c.first << c.second;
        EXPECT_EQ(Ys(col.Second), c.secondY) << c.lines << c.first << c.second;
    }
}

TEST(TextColumnTest, QuantityIsDecimalOneStepDown) {
    KDat pole;
    pole.Quantity = 250;
    const CellLine q = QuantityText(pole, 14);
    EXPECT_EQ(q.Text, "250");
    EXPECT_EQ(q.Y, 18);
}

TEST(RangeTest, ShiftDownTwiceThenUpFromRowThree) {
    RangeView v{{3, 3}, 1};
    v = ExtendRange(v, 10, 100, 3, true);
    v = ExtendRange(v, 10, 100, 3, true);
    EXPECT_EQ(v, (RangeView{{3, 5}, 1}));
    v = ExtendRange(v, 10, 100, 3, false);
    EXPECT_EQ(v, (RangeView{{3, 4}, 1}));
}

TEST(RangeTest, TheFreeEndMovesAndTheTopRowFollows) {
    const struct {
        RangeView from;
        int anchor;
        bool down;
        RangeView to;
    } cases[] = {
        // Growing downwards past the view scrolls so the bottom is the last row in view.
        {{{3, 4}, 1}, 3, true, {{3, 5}, 2}},
        // Growing upwards above the top row makes it the top row.
        {{{5, 7}, 5}, 7, false, {{4, 7}, 4}},
        // The current pole at the top: Up shrinks the range from below.
        {{{5, 7}, 5}, 5, false, {{5, 6}, 5}},
        // The current pole at the bottom: Down shrinks it from above.
        {{{2, 6}, 2}, 6, true, {{3, 6}, 2}},
        // Nothing above row 1, nothing past the grid's last row (row 9 of 10).
        {{{1, 1}, 1}, 1, false, {{1, 1}, 1}},
        {{{9, 9}, 6}, 9, true, {{9, 9}, 6}},
    };
    for (const auto& c : cases) {
        const RangeView got = ExtendRange(c.from, 4, 10, c.anchor, c.down);
        EXPECT_EQ(got, c.to) << c.from.Rows.Top << "-" << c.from.Rows.Bottom << (c.down ? " down" : " up")
                             << " -> " << got.Rows.Top << "-" << got.Rows.Bottom << " top " << got.TopRow;
    }
}

TEST(RangeTest, RightClickCutsTheRangeBackToTheLastPole) {
    const auto cut = ClampRangeToPoles({{3, 9}, 5}, 6, 4);
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, (RangeView{{3, 6}, 2}));
    EXPECT_EQ(ClampRangeToPoles({{3, 6}, 5}, 6, 4), std::nullopt) << "within the poles: left alone";
    EXPECT_EQ(ClampRangeToPoles({{1, 3}, 1}, 0, 4), std::nullopt) << "no poles: nothing to cut to";
    EXPECT_EQ(ClampRangeToPoles({{2, 9}, 5}, 2, 4), (RangeView{{2, 2}, 1}));
}

TEST(RangeTest, ClickPastTheLastPoleShowsTheLastPole) {
    EXPECT_EQ(TopRowForLastPole(10, 4), 7);
    EXPECT_EQ(TopRowForLastPole(2, 4), 1);
}

TEST(RangeTest, WheelMovesOnePageWithinTheRows) {
    EXPECT_EQ(WheelTopRow(1, 5, 21, true), 6);
    EXPECT_EQ(WheelTopRow(18, 5, 21, true), 20);
    EXPECT_EQ(WheelTopRow(8, 5, 21, false), 3);
    EXPECT_EQ(WheelTopRow(3, 5, 21, false), 1);
}

} // namespace
} // namespace rk::test
