// Shift-JIS text: conversion to and from Unicode, and the byte walkers that
// must never split a double-byte character.
#include "platform/cp932.h"
#include "platform/sjis.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace rk {
namespace {

// U+FFFD is the Unicode replacement character; the decode tests expect it in place of each byte
// sequence that cannot be mapped.
const QChar kReplacement(0xFFFD);

// --- CP932 <-> Unicode ---------------------------------------------------------

TEST(Cp932Test, BackslashAndTildeStayAsciiBesideDoubleByteCharacters) {
    // ソ and 表 end in the byte 0x5C, the classic trap for a byte-wise walker.
    const std::string bytes = Cp932("ソ表\\~");
    EXPECT_EQ(bytes, std::string("\x83\x5C\x95\x5C\x5C\x7E"));
    const QString text = FromCp932(bytes);
    EXPECT_EQ(text, QStringLiteral(u"ソ表\\~"));
    // Four QChars show that each double-byte character decodes to one character and that its 0x5C
    // trail byte is not also read as a backslash.
    ASSERT_EQ(text.size(), 4);
    EXPECT_EQ(text[2].unicode(), 0x5C); // not U+00A5 yen
    EXPECT_EQ(text[3].unicode(), 0x7E); // not U+203E overline
    // Encoding the decoded text must give back the exact original bytes.
    EXPECT_EQ(ToCp932(text), bytes);
}

// Each mapping is checked both ways, so decoding and encoding agree on the same code points.
TEST(Cp932Test, WaveDashAndHalfWidthKanaUseTheWindowsMapping) {
    EXPECT_EQ(FromCp932("\x81\x60"), QString(QChar(0xFF5E)));
    EXPECT_EQ(FromCp932("\xB1"), QString(QChar(0xFF71)));
    EXPECT_EQ(ToCp932(QString(QChar(0xFF5E))), std::string("\x81\x60"));
    EXPECT_EQ(ToCp932(QString(QChar(0xFF71))), std::string("\xB1"));
}

struct DecodeCase {
    std::string name;
    std::string bytes;
    QString expected;
};

// Lets gtest print only the case name in failure output rather than raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

// Wraps one replacement character as a QString so expected texts can be built with +.
QString R() {
    return QString(kReplacement);
}

// Trace of two rows: "\x81 X" gives R() then " X", so a lead byte followed by a space yields one
// replacement and the space survives; "\xFD\xFE\xFF!" gives one replacement per byte, then "!".
const std::vector<DecodeCase> kDecodes = {
    {"Empty", "", ""},
    {"Ascii", "RK-40 \\ ~", "RK-40 \\ ~"},
    {"Lone80", "\x80", R()},
    {"LoneA0", "\xA0", R()},
    {"Lone80BetweenText",
     "A\x80"
     "B",
     "A" + R() + "B"},
    {"LoneA0BeforeKanji", "\xA0\x95\x5C", R() + QStringLiteral(u"表")},
    {"LoneLeadAtEnd", "AB\x81", "AB" + R()},
    {"LoneLeadAlone", "\x95", R()},
    {"LeadWithoutATrailKeepsTheNextByte", "\x81 X", R() + " X"},
    {"LeadBeforeNewline", "\x88\n", R() + "\n"},
    {"UnassignedPairIsOneCharacter", "\x85\x40Z", R() + "Z"},
    {"BytesAboveFC", "\xFD\xFE\xFF!", R() + R() + R() + "!"},
    {"SeveralBadPlaces", "\x80\x95\x5C\xA0\x83\x5C\x81",
     R() + QStringLiteral(u"表") + R() + QStringLiteral(u"ソ") + R()},
};

class Cp932Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Cp932Decode, ShowsUnmappedBytesAsReplacementAndKeepsTheRest) {
    EXPECT_EQ(FromCp932(GetParam().bytes), GetParam().expected);
}

// Each instantiated test is named after its case, so names must be unique valid identifiers.
INSTANTIATE_TEST_SUITE_P(Bytes, Cp932Decode, ::testing::ValuesIn(kDecodes),
                         [](const auto& info) { return info.param.name; });

// 3000 two-byte characters on each side of one bad byte: 12001 bytes in, 3000 + 1 + 3000 = 6001
// characters out.
TEST(Cp932Test, ABadByteInALongTextLosesNothingAroundIt) {
    // Longer than one conversion buffer on both sides of the bad byte.
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += "\x82\xA0"; // あ
    bytes += '\x80';
    for (int i = 0; i < 3000; ++i)
        bytes += "\x82\xA2"; // い
    const QString text = FromCp932(bytes);
    ASSERT_EQ(text.size(), 6001);
    EXPECT_EQ(text[0], QChar(u'あ'));
    EXPECT_EQ(text[2999], QChar(u'あ'));
    EXPECT_EQ(text[3000], kReplacement);
    EXPECT_EQ(text[3001], QChar(u'い'));
    EXPECT_EQ(text[6000], QChar(u'い'));
}

TEST(Cp932Test, ALongTextRoundTrips) {
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral(u"表示ｱ\\~");
    const auto bytes = ToCp932(text);
    ASSERT_TRUE(bytes.has_value());
    // Each repeat is 表 and 示 at two bytes each plus three single bytes (ｱ, backslash, tilde): 7
    // bytes, so 2000 repeats give 14000.
    EXPECT_EQ(bytes->size(), 2000u * 7);
    EXPECT_EQ(FromCp932(*bytes), text);
}

TEST(Cp932Test, TextWithoutACp932FormIsRefused) {
    for (const QString& text : {QStringLiteral(u"é"), QStringLiteral(u"abcé"), QStringLiteral(u"😀"),
                                QStringLiteral(u"表\u00A6"), QStringLiteral(u"ñx")}) {
        // A text that cannot be fully converted gives nullopt, even when a prefix such as "abc"
        // would convert.
        EXPECT_EQ(ToCp932(text), std::nullopt) << text.toStdString();
    }
    // An empty text converts to an empty string, which is distinct from the nullopt refusal.
    EXPECT_EQ(ToCp932(QString()), std::string());
    // The Cp932 helper throws instead of returning nullopt, so the test tables fail loudly on bad
    // literals.
    EXPECT_THROW(Cp932("é"), std::invalid_argument);
}

// A path goes into a Shift-JIS field only when it comes back as the same
// path; otherwise it must be refused, never stored as a different name.
TEST(Cp932Test, PathsAreStoredOnlyWhenTheyComeBackUnchanged) {
    const std::filesystem::path good = "/home/operator/表示/データ~1.RVF";
    const auto stored = PathToCp932(good);
    ASSERT_TRUE(stored.has_value());
    // The ASCII part of the path stays byte-for-byte; only the non-ASCII components take their
    // CP932 form.
    EXPECT_EQ(*stored, "/home/operator/" + Cp932("表示/データ~1.RVF"));
    EXPECT_EQ(PathFromCp932(*stored), good);

    EXPECT_EQ(PathToCp932("/tmp/café.RVF"), std::nullopt);
    EXPECT_EQ(PathToCp932("/tmp/\xFF\xFE.RVF"), std::nullopt); // not even UTF-8
    // Characters that iconv folds onto another CP932 code: the yen sign onto
    // the backslash, the overline onto the tilde, and so on.
    for (const char* name : {"/tmp/a¥b.RVF", "/tmp/a‾b.RVF", "/tmp/〜.RVF", "/tmp/−1.RVF", "/tmp/∥.RVF"}) {
        // Each of these may be refused, but if one is stored it must decode back to the very same
        // path.
        const auto bytes = PathToCp932(name);
        if (bytes) {
            EXPECT_EQ(PathFromCp932(*bytes), std::filesystem::path(name)) << name;
        }
    }
    // The yen sign in particular has to be refused.
    EXPECT_EQ(PathToCp932("/tmp/a¥b.RVF"), std::nullopt);
}

// --- Shift-JIS walkers ------------------------------------------------------------

struct WalkCase {
    std::string name;
    std::string text;
    std::size_t count;
    std::string reversed;
    // A lone lead byte moved to the front pairs with the byte after it, so
    // only well-formed text keeps its count when reversed.
    bool wellFormed = true;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

// Trace for "LeadTakesAnyNextByte": the first 0x81 takes the second as its trail, the third is a
// lone lead at the end, so the count is 2.
const std::vector<WalkCase> kWalks = {
    {"Empty", "", 0, ""},
    {"Ascii", "ABC", 3, "CBA"},
    {"KanjiWithBackslashTrail",
     "\x95\x5C"
     "A",
     2, "A\x95\x5C"},
    {"KanaThenBackslash", "\x83\x5C\x5C", 2, "\x5C\x83\x5C"},
    {"Hiragana", "\x82\xA0\x82\xA2\x82\xA4", 3, "\x82\xA4\x82\xA2\x82\xA0"},
    {"HalfWidthKanaAreSingle", "\xB1\xB2", 2, "\xB2\xB1"},
    {"LoneLeadAtEnd", "A\x81", 2,
     "\x81"
     "A",
     false},
    {"LoneLeadAlone", "\x81", 1, "\x81"},
    {"LeadTakesAnyNextByte", "\x81\x81\x81", 2, "\x81\x81\x81", false},
    {"Mixed",
     "1\x95\x5C"
     "2\x83\x5C",
     4,
     "\x83\x5C"
     "2\x95\x5C"
     "1"},
};

class SjisWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(SjisWalk, CountsAndReversesWholeCharacters) {
    const WalkCase& c = GetParam();
    EXPECT_EQ(SjisCharCount(c.text), c.count);
    EXPECT_EQ(SjisReverse(c.text), c.reversed);
    // For well-formed text, reversal keeps the count and reversing twice restores the original
    // bytes.
    if (c.wellFormed) {
        EXPECT_EQ(SjisCharCount(c.reversed), c.count);
        EXPECT_EQ(SjisReverse(c.reversed), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, SjisWalk, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return info.param.name; });

// In s, index 1 starts a two-byte character; index 3 is a lead byte with nothing after it, so its
// length is 1 and nothing past the end is read.
TEST(SjisTest, CharLenChecksTheEndBeforeTakingATrailByte) {
    const std::string s = "A\x95\x5C\x81";
    EXPECT_EQ(SjisCharLen(s, 0), 1u);
    EXPECT_EQ(SjisCharLen(s, 1), 2u);
    EXPECT_EQ(SjisCharLen(s, 3), 1u);
}

struct CutCase {
    std::string text;
    std::size_t maxBytes;
    std::string expected;
};

// 表示A is 2 + 2 + 1 bytes: a limit of 3 keeps only 表, because 示 would end at byte 4; "AB\x81" with
// a limit of 3 keeps the lone lead as one byte.
TEST(SjisTest, CutKeepsWholeCharactersOnly) {
    const std::string hyoji = "\x95\x5C\x8E\xA6"
                              "A"; // 表示A
    const CutCase cases[] = {
        {hyoji, 0, ""},
        {hyoji, 1, ""},
        {hyoji, 2, "\x95\x5C"},
        {hyoji, 3, "\x95\x5C"},
        {hyoji, 4, "\x95\x5C\x8E\xA6"},
        {hyoji, 5, hyoji},
        {hyoji, 100, hyoji},
        {"A\x95\x5C", 2, "A"},
        {"AB\x81", 3, "AB\x81"},
        {"AB\x81", 2, "AB"},
        {"", 5, ""},
    };
    for (const CutCase& c : cases)
        EXPECT_EQ(SjisCut(c.text, c.maxBytes), c.expected) << c.maxBytes;
}

TEST(SjisTest, EveryCutEndsOnACharacterBoundary) {
    const std::string text = Cp932("品番ABC-１２３ｱｲ\\表~ソ");
    // Walking with SjisCharLen collects every character boundary, from 0 to the full length.
    std::vector<std::size_t> boundaries = {0};
    for (std::size_t i = 0; i < text.size();) {
        i += SjisCharLen(text, i);
        boundaries.push_back(i);
    }
    // Tries every limit from 0 to one past the length; each cut must be a prefix no longer than
    // the limit, end at the largest boundary that fits, and decode without a replacement
    // character.
    for (std::size_t max = 0; max <= text.size() + 1; ++max) {
        const std::string_view cut = SjisCut(text, max);
        EXPECT_LE(cut.size(), max);
        EXPECT_EQ(text.compare(0, cut.size(), cut), 0);
        // the longest boundary that fits
        std::size_t best = 0;
        for (std::size_t b : boundaries)
            if (b <= max) best = b;
        EXPECT_EQ(cut.size(), best) << max;
        EXPECT_FALSE(FromCp932(cut).contains(kReplacement)) << max;
    }
}

} // namespace
} // namespace rk
