// Fonts: Windows sizes and heights, the face names mapped onto installed
// fonts, and a positive height that is exactly the line box.
#include "platform/cp932.h"
#include "platform/font.h"
#include "platform/textwidths.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include <thread>
#include <vector>

namespace rk {
namespace {

TEST(FontTest, SizeAndHeightConvertAtNinetySixDotsPerInch) {
    struct Case {
        int height;
        int size;
    };
    // Size = -Height * 72 / 96, rounded half away from zero.
    for (const Case c : {Case{-13, 10}, Case{-12, 9}, Case{-16, 12}, Case{26, -20}, Case{16, -12},
                         Case{-11, 8}, Case{0, 0}}) {
        TFont f;
        f.Height = c.height;
        EXPECT_EQ(f.Size(), c.size) << c.height;
    }
    for (const Case c : {Case{-13, 10}, Case{-12, 9}, Case{-16, 12}, Case{-11, 8}, Case{-32, 24}}) {
        TFont f;
        f.SetSize(c.size);
        EXPECT_EQ(f.Height, c.height) << c.size;
    }
}

TEST(FontTest, DefaultIsTheProportionalGothicInBlack) {
    TFont f;
    EXPECT_EQ(f.Name, Cp932("ＭＳ Ｐゴシック"));
    EXPECT_EQ(f.Style, 0);
    EXPECT_EQ(f.Color, clBlack);
}

TEST(FontTest, WindowsFaceNamesLandOnTheInstalledFonts) {
    struct Case {
        const char* windows;
        const char* installed;
    };
    for (const Case c : {Case{"ＭＳ ゴシック", "IPAGothic"}, Case{"ＭＳ Ｐゴシック", "IPAPGothic"},
                         Case{"ＭＳ 明朝", "IPAMincho"}, Case{"ＲＫ－４０全角", "IPAGothic"}}) {
        TFont f;
        f.Name = Cp932(c.windows);
        f.Height = 26;
        EXPECT_EQ(QFontInfo(f.ToQFont()).family(), QString::fromLatin1(c.installed)) << c.windows;
    }
}

TEST(FontTest, APositiveHeightIsExactlyTheLineBoxOfTheUsualSizes) {
    for (int height : {16, 20, 26, 42, 83}) {
        TFont f;
        f.Name = Cp932("ＭＳ ゴシック");
        f.Height = height;
        EXPECT_EQ(QFontMetrics(f.ToQFont()).height(), height);
        f.Style = fsBold;
        EXPECT_EQ(QFontMetrics(f.ToQFont()).height(), height) << "bold";
    }
}

// Some line boxes do not exist in a font at any whole pixel size (IPA Gothic
// jumps from 30 to 32 dots): then the text takes the largest box that fits,
// so it never spills over the line it was laid out for.
class CellHeight : public ::testing::TestWithParam<int> {};

TEST_P(CellHeight, APositiveHeightGivesTheLargestLineBoxThatFits) {
    const int height = GetParam();
    for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ Ｐゴシック"}) {
        SCOPED_TRACE(face);
        TFont f;
        f.Name = Cp932(face);
        f.Height = height;
        const QFont q = f.ToQFont();
        const int got = QFontMetrics(q).height();
        EXPECT_LE(got, height);
        QFont bigger(q);
        bigger.setPixelSize(q.pixelSize() + 1);
        EXPECT_GT(QFontMetrics(bigger).height(), height);
        bool exists = false;
        for (int px = 1; px <= 2 * height && !exists; ++px) {
            QFont probe(q);
            probe.setPixelSize(px);
            exists = QFontMetrics(probe).height() == height;
        }
        if (exists) {
            EXPECT_EQ(got, height);
        }
    }
}

// The size classes of the poles.
INSTANTIATE_TEST_SUITE_P(SizeClasses, CellHeight, ::testing::Values(16, 20, 26, 31, 42, 52, 68, 83));

// The plain walk the size search must agree with: every pixel size from 1
// up, the first whose line box is the cell, else the last one short of it.
// The heights are measured once per size and kept, so the walk over every
// cell height stays cheap.
class SteppedPixelSizes {
public:
    explicit SteppedPixelSizes(const QFont& font) : probe_(font) {}

    int For(int cellHeight) {
        if (cellHeight <= 1) return 1;
        int best = 1;
        for (int px = 1; px <= cellHeight * 2; ++px) {
            const int h = HeightAt(px);
            if (h <= cellHeight) best = px;
            if (h >= cellHeight) break;
        }
        return best;
    }

private:
    int HeightAt(int px) {
        while (int(heights_.size()) < px) {
            probe_.setPixelSize(int(heights_.size()) + 1);
            heights_.push_back(QFontMetrics(probe_).height());
        }
        return heights_[std::size_t(px - 1)];
    }

    QFont probe_;
    std::vector<int> heights_;
};

// Every cell height a layout can ask for (a pole's font height is one byte;
// the size classes, the glyph cells and the automatic sizes all lie below
// it) and one a damaged file could carry, in each bundled face (and the
// fallback for a name none stands for), plain and in the heaviest style.
TEST(FontTest, ThePredictedPixelSizeIsTheOneSteppingUpFindsForEveryCellHeight) {
    std::vector<int> heights;
    for (int h = 1; h <= 256; ++h)
        heights.push_back(h);
    heights.push_back(300);
    for (const char* face : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝", "Arial"}) {
        for (const std::uint8_t style : {std::uint8_t(0), std::uint8_t(fsBold | fsItalic)}) {
            TFont f;
            f.Name = Cp932(face);
            f.Height = -10; // an em size: no search yet
            f.Style = style;
            const QFont font = f.ToQFont();
            SteppedPixelSizes stepped(font);
            for (const int h : heights)
                ASSERT_EQ(PixelSizeForCellHeight(font, h), stepped.For(h))
                    << face << " style " << int(style) << " cell height " << h;
        }
    }
}

TEST(FontTest, ANegativeHeightIsTheEmHeightInDots) {
    TFont f;
    f.Name = Cp932("ＭＳ ゴシック");
    f.Height = -13;
    EXPECT_EQ(f.ToQFont().pixelSize(), 13);
    f.Height = -40;
    EXPECT_EQ(f.ToQFont().pixelSize(), 40);
}

TEST(FontTest, TextIsDrawnWithoutAntialiasingAndWithItsStyle) {
    TFont f;
    f.Style = fsBold | fsItalic | fsUnderline | fsStrikeOut;
    const QFont q = f.ToQFont();
    EXPECT_TRUE(q.styleStrategy() & QFont::NoAntialias);
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.underline());
    EXPECT_TRUE(q.strikeOut());
}

TEST(FontTest, TextWidthMeasuresShiftJisText) {
    TFont f;
    f.Name = Cp932("ＭＳ ゴシック");
    f.Height = 26;
    EXPECT_EQ(TextWidth(f, ""), 0);
    const int one = TextWidth(f, Cp932("表"));
    EXPECT_GT(one, 0);
    EXPECT_GT(TextWidth(f, Cp932("表示")), one);
    // Same text, bigger font, wider.
    TFont big = f;
    big.Height = 52;
    EXPECT_GT(TextWidth(big, Cp932("表示")), TextWidth(f, Cp932("表示")));
}

// The program's thread keeps the fonts it measured with; every face, height
// and style keeps its own, and another thread, measuring without them,
// gets what a fresh font gives.
TEST(FontTest, TextWidthKeepsEachFontApartAndAgreesOnEveryThread) {
    const std::string text = Cp932("端子台 TB-12");
    std::vector<TFont> fonts;
    for (const char* name : {"ＭＳ ゴシック", "ＭＳ 明朝"}) {
        for (const int height : {16, 26, 52}) {
            for (const std::uint8_t style : {std::uint8_t(0), std::uint8_t(fsBold | fsItalic)}) {
                TFont f;
                f.Name = Cp932(name);
                f.Height = height;
                f.Style = style;
                fonts.push_back(f);
            }
        }
    }
    std::vector<int> fresh, first, again, elsewhere(fonts.size());
    for (const TFont& f : fonts)
        fresh.push_back(QFontMetrics(f.ToQFont()).horizontalAdvance(FromCp932(text)));
    for (const TFont& f : fonts)
        first.push_back(TextWidth(f, text));
    for (const TFont& f : fonts)
        again.push_back(TextWidth(f, text));
    std::thread([&] {
        for (std::size_t i = 0; i < fonts.size(); ++i)
            elsewhere[i] = TextWidth(fonts[i], text);
    }).join();
    EXPECT_EQ(first, fresh);
    EXPECT_EQ(again, fresh);
    EXPECT_EQ(elsewhere, fresh);
    EXPECT_NE(fresh[0], fresh[2]) << "the heights must tell the fonts apart";
}

// A layout keeps the widths it measured until it ends: a text measured
// again there, in any font that differs in name, height or style, or after
// more texts than it keeps, gets what a fresh font gives; so do nested
// layouts and a layout on another thread. Each text is shaped once a layout.
TEST(FontTest, ALayoutMeasuresEachTextOnceAndEveryFontApart) {
    std::vector<TFont> fonts;
    for (const char* name : {"ＭＳ ゴシック", "ＭＳ Ｐ明朝"}) {
        for (const int height : {20, 26}) {
            for (const std::uint8_t style : {std::uint8_t(0), std::uint8_t(fsBold)}) {
                TFont f;
                f.Name = Cp932(name);
                f.Height = height;
                f.Style = style;
                fonts.push_back(f);
            }
        }
    }
    std::vector<std::string> texts = {Cp932("端子台"), Cp932("端子台 TB-12"), "", "WWW", "iii"};
    for (int i = 0; i < 40; ++i)
        texts.push_back("R" + std::to_string(i));
    const auto fresh = [](const TFont& f, const std::string& text) {
        return QFontMetrics(f.ToQFont()).horizontalAdvance(FromCp932(text));
    };
    const auto measureAll = [&](std::vector<std::string>& failures) {
        for (int round = 0; round < 2; ++round)
            for (const TFont& f : fonts)
                for (const std::string& text : texts)
                    if (TextWidth(f, text) != fresh(f, text))
                        failures.push_back(FromCp932(f.Name).toStdString() + "/" + std::to_string(f.Height) + "/" +
                                           std::to_string(f.Style) + ": " + FromCp932(text).toStdString());
    };
    std::vector<std::string> failures;
    {
        const TextWidthScope layout;
        measureAll(failures);
        {
            const TextWidthScope inner;
            measureAll(failures);
        }
        measureAll(failures);
        std::vector<std::string> elsewhere;
        std::thread([&] {
            const TextWidthScope own;
            measureAll(elsewhere);
        }).join();
        failures.insert(failures.end(), elsewhere.begin(), elsewhere.end());
    }
    measureAll(failures);
    EXPECT_TRUE(failures.empty()) << failures.size() << " wrong widths, the first " << failures.front();

    // A thread other than the program's keeps no widths but its layout's:
    // there a layout of a few lines shapes each text in each font once,
    // however often it and the layouts inside it ask; after it, every
    // question is a shaping again.
    const std::vector<TFont> few(fonts.begin(), fonts.begin() + 4);
    const std::vector<std::string> lines(texts.begin(), texts.begin() + 5);
    std::uint64_t inLayout = 0, afterLayout = 0;
    std::thread([&] {
        const auto askAll = [&] {
            for (const TFont& f : few)
                for (const std::string& text : lines)
                    TextWidth(f, text);
        };
        std::uint64_t start = TextShapings();
        {
            const TextWidthScope layout;
            askAll();
            {
                const TextWidthScope inner;
                askAll();
            }
            askAll();
        }
        inLayout = TextShapings() - start;
        start = TextShapings();
        askAll();
        afterLayout = TextShapings() - start;
    }).join();
    EXPECT_EQ(inLayout, few.size() * lines.size());
    EXPECT_EQ(afterLayout, few.size() * lines.size());
    ASSERT_NE(fresh(fonts[0], texts[1]), fresh(fonts[2], texts[1])) << "the heights must tell the fonts apart";
    ASSERT_NE(fresh(fonts[0], texts[3]), fresh(fonts[4], texts[3])) << "the faces must tell the fonts apart";
}

TEST(FontTest, OfferedWindowsNamesAllStandForAnInstalledFamily) {
    const QStringList names = SubstitutedFontNames();
    ASSERT_TRUE(names.contains(QStringLiteral("ＭＳ ゴシック")));
    for (const QString& name : names) {
        const QString family = SubstituteFontFamily(name);
        EXPECT_NE(family, name) << name.toStdString();
        // Each name can be stored in a file as Shift-JIS.
        EXPECT_TRUE(ToCp932(name).has_value()) << name.toStdString();
    }
    EXPECT_FALSE(names.contains(QStringLiteral("MS Gothic"))) << "only the names the operator knows";
}

} // namespace
} // namespace rk
