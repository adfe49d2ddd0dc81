// The editor's search over the poles' text lines, in Shift-JIS, and the
// numbers of its jump command.
#include "app/editor/logic/polesearch.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk::test {
namespace {

// One row of the SjisContains table: text and pattern are raw Shift-JIS bytes, found is the
// expected answer, and name becomes the test's suffix through the naming lambda below.
struct ContainsCase {
    const char* name;
    std::string text;
    std::string pattern;
    bool found;
};

// Holds no state of its own; each row of the Texts table runs the single body below once.
class Contains : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(Contains, MatchesWholeCharactersOnly) {
    const ContainsCase& c = GetParam();
    // The rows cover both sides of each rule: a byte found only as a trail byte is not a match,
    // the same byte as its own character is, and an empty text or pattern, or a pattern longer
    // than the text, gives false.
    EXPECT_EQ(SjisContains(c.text, c.pattern), c.found);
}

// ソ is 0x83 0x5C, 表 0x95 0x5C, ス 0x83 0x58: their second bytes are "\"
// and "X" as single characters.
INSTANTIATE_TEST_SUITE_P(
    Texts, Contains,
    ::testing::Values(ContainsCase{"BackslashNotInSo", Cp932("ソ"), "\\", false},
                      ContainsCase{"BackslashNotInHyo", Cp932("表示"), "\\", false},
                      ContainsCase{"XNotInSu", Cp932("スイッチ"), "X", false},
                      ContainsCase{"RealBackslashAfterSo", Cp932("ソ") + "\\", "\\", true},
                      ContainsCase{"RealXAfterSu", Cp932("ス") + "X1", "X", true},
                      ContainsCase{"AsciiInside", "AB-12", "B-1", true},
                      ContainsCase{"DoubleByteAfterAscii", "a" + Cp932("ソ"), Cp932("ソ"), true},
                      // 0x81 0x83 is one character; the "ソ" bytes after its lead byte are not.
                      ContainsCase{"DoubleByteAcrossACharacter", "\x81\x83\x5C", Cp932("ソ"), false},
                      ContainsCase{"LeadByteAloneNotInACharacter", Cp932("ソ"), "\x83", false},
                      ContainsCase{"MixedText", Cp932("端子台ＴＢ１－３"), Cp932("ＴＢ１"), true},
                      ContainsCase{"EmptyPattern", "abc", "", false},
                      ContainsCase{"EmptyText", "", "a", false},
                      ContainsCase{"LongerPattern", "ab", "abc", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards the table above: if Cp932 gave other bytes for these characters, the "not found" rows
// would pass with no "\" or "X" byte in their texts and so test nothing.
TEST(ContainsBytes, FixtureTextsHaveTheTrailBytesTheCasesRelyOn) {
    EXPECT_EQ(Cp932("ソ"), "\x83\x5C");
    EXPECT_EQ(Cp932("表"), "\x95\x5C");
    EXPECT_EQ(Cp932("ス"), "\x83X");
}

// Each test starts from an empty plate document and appends poles through Add, so the poles are
// numbered 1, 2, 3 in the order of the Add calls.
class PoleSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // settings and glyphs are declared before doc, so they are built before the document and
        // destroyed after it.
        doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->SetWorkType(wtPlate);
        doc->WorkWidth = 8;
        doc->WorkPitch = 10;
    }

    // A pole whose lines hold texts given as (tag, UTF-8 text).
    KDat* Add(std::initializer_list<std::pair<int, const char*>> lines) {
        // Appends at the end of the chain, which keeps the numbering by call order that the
        // expected lists rely on.
        KDat* p = doc->AppendLastPole(false);
        for (const auto& [tag, text] : lines)
            p->AddPoleText(Cp932(text).c_str())->LineTag = tag;
        return p;
    }

    // Every pole FindNext gives from `start` until it gives null.
    std::vector<int> FindAll(const std::string& text, KDat* start) {
        PoleSearch search(text);
        search.SetSearchStart(start);
        std::vector<int> found;
        while (KDat* p = search.FindNext()) {
            found.push_back(doc->PoleNumber(p));
            // Stops a search that keeps returning poles; the expected lists hold at most four
            // numbers, so a correct search never reaches this.
            if (found.size() > 20) break;
        }
        return found;
    }

    Settings settings;
    GlyphList glyphs;
    std::unique_ptr<EditDocument> doc;
};

using Numbers = std::vector<int>;

TEST_F(PoleSearchTest, FindsEveryMatchingPoleInTurn) {
    Add({{'1', "盤A-1"}});
    // Pole 2 matches only through its second line, pole 4 because "A-12" holds "A-1", and pole 3
    // not at all, so the search from the head gives 1, 2, 4.
    Add({{'1', "盤B"}, {'2', "A-1"}});
    Add({{'1', "X"}});
    Add({{'3', "A-12"}});
    EXPECT_EQ(FindAll(Cp932("A-1"), doc->HeadPole), (Numbers{1, 2, 4}));
    EXPECT_EQ(FindAll(Cp932("盤"), doc->HeadPole), (Numbers{1, 2}));
    EXPECT_EQ(FindAll("Z", doc->HeadPole), Numbers{});
}

TEST_F(PoleSearchTest, FindsTextThatOnlyTheSecondParagraphHolds) {
    Add({{'1', "電源"}});
    // Lines tagged 'b' and 'c' are searched as well as '1'; pole 1 has neither and is passed over.
    Add({{'1', "電源"}, {'b', "予備回路"}});
    Add({{'1', "電源"}, {'c', "予備"}});
    EXPECT_EQ(FindAll(Cp932("予備"), doc->HeadPole), (Numbers{2, 3}));
}

TEST_F(PoleSearchTest, StartingAtTheCurrentPoleFindsItFirst) {
    Add({{'1', "K1"}});
    Add({{'1', "K2"}});
    KDat* third = Add({{'a', "K3"}});
    Add({{'1', "K4"}});
    // The search begins at pole 3 itself and stops after pole 4 without going back to poles 1 and
    // 2.
    EXPECT_EQ(FindAll("K", third), (Numbers{3, 4}));
}

TEST_F(PoleSearchTest, DoesNotMatchInsideDoubleByteCharacters) {
    Add({{'1', "ソケット"}, {'2', "表示灯"}});
    Add({{'1', "スイッチ"}});
    Add({{'1', "C:\\X"}});
    // Poles 1 and 2 hold 0x5C and "X" bytes only as trail bytes of ソ, 表 and ス; pole 3 alone has
    // them as characters.
    EXPECT_EQ(FindAll("\\", doc->HeadPole), (Numbers{3}));
    EXPECT_EQ(FindAll("X", doc->HeadPole), (Numbers{3}));
    EXPECT_EQ(FindAll(Cp932("表示"), doc->HeadPole), (Numbers{1}));
}

TEST_F(PoleSearchTest, GroupMembersAreNotSearched) {
    Add({{'1', "T1"}});
    KDat* group = Add({{'1', "G1"}});
    Add({{'1', "T3"}});
    KDat* last = Add({{'1', "G2"}});
    // Each group gets one member whose line would match; the search passes over members but still
    // reads the group pole's own lines.
    for (KDat* g : {group, last}) {
        auto* member = new KDat;
        member->AddPoleText("HIDDEN")->LineTag = tagLine1;
        g->FirstMember = member;
        g->MemberCount = 1;
    }
    EXPECT_EQ(FindAll("HIDDEN", doc->HeadPole), Numbers{});
    EXPECT_EQ(FindAll("G", doc->HeadPole), (Numbers{2, 4})) << "the group poles' own lines are searched";
}

TEST_F(PoleSearchTest, OtherItemsAndEmptyTextMatchNothing) {
    KDat* p = Add({{'1', "A1"}});
    p->AddPoleText("SECRET")->LineTag = tagGroupText; // not a text line
    p->AddPoleText("FREE");                           // the operator's own item, untagged
    EXPECT_EQ(FindAll("SECRET", doc->HeadPole), Numbers{});
    EXPECT_EQ(FindAll("FREE", doc->HeadPole), Numbers{});
    // An empty pattern matches nothing, as in the EmptyPattern row of SjisContains.
    EXPECT_EQ(FindAll("", doc->HeadPole), Numbers{});
}

TEST_F(PoleSearchTest, SearchWithoutStartFindsNothing) {
    Add({{'1', "A"}});
    EXPECT_EQ(FindAll("A", nullptr), Numbers{});
}

TEST_F(PoleSearchTest, JumpRangeIsTheCountAndTheCurrentNumber) {
    // With no poles both numbers are 0; after five poles and a jump to the third, Count is 5 and
    // Current is 3.
    EXPECT_EQ(JumpRange(*doc).Count, 0);
    EXPECT_EQ(JumpRange(*doc).Current, 0);
    for (int i = 0; i < 5; ++i)
        Add({{'1', "P"}});
    doc->JumpToPole(3);
    EXPECT_EQ(JumpRange(*doc).Count, 5);
    EXPECT_EQ(JumpRange(*doc).Current, 3);
}

} // namespace
} // namespace rk::test
