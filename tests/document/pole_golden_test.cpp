// Whole poles rendered with the program's own glyph sheets and compared bit
// for bit with golden rasters in tests/data/poles: both glyph families in
// all three sizes, horizontal, stacked and turned vertical text, every
// dividing-line kind, split lines and the position dot.
#include "document/glyphsetlist.h"
#include "document/kdat.h"
#include "platform/cp932.h"
#include "platform/programdir.h"
#include "support/golden.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rk::test {
namespace {

struct GoldenPole {
    const char* name;
    int width, height;
    const char* family; // UTF-8
    int sizeIndex;      // step within the family
    int lines;
    const char* texts[3]; // UTF-8, first paragraph
    const char* second;   // UTF-8 second-paragraph line 'a', or null
    std::uint8_t position, vertical, rotateVertical, splitLines, dividing, dot;
};

const GoldenPole kPoles[] = {
    {"plate_s_split_solid", 80, 96, "端子文字", 0, 3, {"TB-1", "AC200V", "(1)φ5"}, nullptr, 1, 0, 0, 1, 1, 0},
    {"plate_m_dotted_dot_front", 120, 96, "端子文字", 1, 2, {"R1ｱｲｳ", "×÷→"}, nullptr, 0, 0, 0, 0, 2, 1},
    {"plate_l_thick_back", 160, 96, "端子文字", 2, 1, {"MC12", nullptr, nullptr}, nullptr, 2, 0, 0, 0, 3, 0},
    {"plate_m_stacked", 96, 160, "端子文字", 1, 3, {"ABC", "12", "ｱｲ"}, nullptr, 1, 1, 0, 0, 1, 0},
    {"tube_s_turned_centre_dot",
     160,
     48,
     "チューブ文字",
     0,
     1,
     {"L1-23", nullptr, nullptr},
     nullptr,
     1,
     1,
     1,
     0,
     4,
     2},
    {"tube_m_stacked_both_ends", 80, 160, "チューブ文字", 1, 2, {"U1", "V2"}, nullptr, 0, 1, 0, 0, 5, 0},
    {"tube_l_second_paragraph",
     200,
     64,
     "チューブ文字",
     2,
     1,
     {"X9", nullptr, nullptr},
     "K%",
     1,
     0,
     0,
     0,
     6,
     0},
    {"tube_m_turned_two_lines", 160, 64, "チューブ文字", 1, 2, {"AB", "CD"}, nullptr, 2, 1, 1, 0, 1, 1},
};

class PoleGoldenTest : public ::testing::TestWithParam<GoldenPole> {
protected:
    static void SetUpTestSuite() {
        // A program folder without the glyph library: the program's own sheets.
        dir_ = new QTemporaryDir;
        SetProgramDirForTesting(dir_->path().toStdString());
        glyphs_ = new GlyphsetList;
        ASSERT_EQ(glyphs_->Load(), GlyphSource::OwnSheets);
    }
    static void TearDownTestSuite() {
        delete glyphs_;
        SetProgramDirForTesting({});
        delete dir_;
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline GlyphsetList* glyphs_ = nullptr;
};

TEST_P(PoleGoldenTest, RendersBitForBit) {
    const GoldenPole& g = GetParam();
    KDat pole;
    pole.Width = g.width;
    pole.Height = g.height;
    pole.Glyphsets = glyphs_->Head();
    pole.Lines = g.lines;
    pole.Position = g.position;
    pole.RotateVertical = g.rotateVertical;
    pole.Vertical = g.vertical;
    pole.SplitLines = g.splitLines;
    pole.DividingLine = g.dividing;
    pole.PositionDot = g.dot;
    const std::string family = Cp932(g.family);
    pole.Font.Name = family;
    for (int i = 0; i < g.lines; ++i)
        pole.AddPoleText(Cp932(g.texts[i]).c_str())->LineTag = '1' + i;
    if (g.second) pole.AddPoleText(Cp932(g.second).c_str())->LineTag = 'a';
    pole.SetPoleFont(family.c_str(), g.sizeIndex);
    pole.FreePoleBitmap();

    TBitmap target;
    target.Image = QImage(g.width, g.height, QImage::Format_RGB32);
    target.Image.fill(Qt::white);
    RenderPoleBitmap(&pole, &target);
    EXPECT_TRUE(MatchesGolden(std::string("poles/") + g.name, DotsOf(target.Image)));
}

INSTANTIATE_TEST_SUITE_P(Poles, PoleGoldenTest, ::testing::ValuesIn(kPoles));

} // namespace
} // namespace rk::test
