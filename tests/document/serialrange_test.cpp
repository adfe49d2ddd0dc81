// Serial numbers: the split of two values into prefix, counters and suffix,
// the counters in each mode, and the expansion into a document as exact
// lists of the poles it leaves, with its refusals and the capacity.
#include "document/serialrange.h"
#include "support/glyphfixture.h"
#include "support/polefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk::test {
namespace {

// Failing cases leave the expected parts at their defaults. Ascending defaults to 1, and only the
// downward case sets it to 0.
struct ParseCase {
    const char* start;
    const char* end;
    int mode;
    bool ok;
    const char* prefix = "";
    const char* startCounter = "";
    const char* endCounter = "";
    const char* suffix = "";
    int ascending = 1;
};

TEST(SerialRangeParse, SplitsAndRefuses) {
    // Characters the two values share from the left go to the prefix, so "AB-001" and "AB-005"
    // leave counters "1" and "5". "001" and "010" share only "0", leaving "01" and "10". A shared
    // tail after the counters becomes the suffix, as "Y" in "X10Y".
    const ParseCase cases[] = {
        {"A1", "A10", smDecimal, true, "A", "1", "10"},
        {"001", "010", smDecimal, true, "0", "01", "10"},
        {"09", "10", smDecimal, true, "", "09", "10"},
        {"0", "15", smDecimal, true, "", "0", "15"},
        {"AB-001", "AB-005", smDecimal, true, "AB-00", "1", "5"},
        {"X10Y", "X12Y", smDecimal, true, "X1", "0", "2", "Y"},
        {"10", "1", smDecimal, true, "", "10", "1", "", 0},
        {"0a", "1F", smHexadecimal, true, "", "0a", "1F"},
        {"A", "E", smLetters, true, "", "A", "E"},
        {"A1", "B1", smLetters, true, "", "A", "B", "1"},
        // Refusals.
        {"01", "150", smDecimal, false},
        {"A1", "B1", smDecimal, false},
        {"A1", "A1", smDecimal, false},
        {"", "5", smDecimal, false},
        {"1a", "5b", smDecimal, false}, // the suffixes differ
        {"A", "BC", smLetters, false},  // letters need equal lengths
        {"0G", "1F", smHexadecimal, false},
        // A letter digit of one case cannot count to one of the other.
        {"0a", "0F", smHexadecimal, false},
    };
    for (const ParseCase& c : cases) {
        SerialRange r;
        r.Mode = c.mode;
        SCOPED_TRACE(std::string(c.start) + " .. " + c.end);
        ASSERT_EQ(r.ParseSerialRange(c.start, c.end), c.ok);
        // After a refusal NextSerialValue gives "". A loop that stops at an empty value therefore
        // ends at once.
        if (!c.ok) {
            // Nothing is left behind for a caller that goes on counting.
            EXPECT_EQ(r.NextSerialValue(), "");
            continue;
        }
        EXPECT_EQ(r.Prefix, c.prefix);
        EXPECT_EQ(r.StartCounter, c.startCounter);
        EXPECT_EQ(r.EndCounter, c.endCounter);
        EXPECT_EQ(r.Suffix, c.suffix);
        EXPECT_EQ(r.Ascending, c.ascending);
    }
}

TEST(SerialCounters, IncrementAndCompare) {
    SerialRange r;
    const struct {
        int mode;
        const char* in;
        const char* out;
    } steps[] = {
        {smDecimal, "9", "10"},      {smDecimal, "099", "100"},   {smDecimal, "19", "20"},
        {smHexadecimal, "09", "0A"}, {smHexadecimal, "0F", "10"}, {smHexadecimal, "ff", "100"},
        {smHexadecimal, "a", "b"},   {smLetters, "A", "B"},       {smLetters, "Z", "["},
        {smLetters, "AZ", "BZ"},
    };
    for (const auto& s : steps) {
        r.Mode = s.mode;
        // A carry adds a digit only when every digit carries: "099" becomes "100", "ff" becomes
        // "100". In letters mode the first character advances by one code: "Z" becomes "[" and
        // "AZ" becomes "BZ".
        EXPECT_EQ(r.IncrementCounter(s.in), s.out) << s.in;
    }
    // Counters compare by value, not as strings: "9" is below "10", and "0a" equals "0A".
    EXPECT_EQ(SerialRange::CompareCounters("0a", "0A"), 0);
    EXPECT_EQ(SerialRange::CompareCounters("9", "10"), -1);
    EXPECT_EQ(SerialRange::CompareCounters("1F", "0a"), 1);
    r.Mode = smHexadecimal;
    // CheckCounterText records the letter case in UpperCaseFlag: 1 after "1F", 0 after "0a". A
    // counter that mixes cases, or an empty one, is refused.
    EXPECT_TRUE(r.CheckCounterText("1F", smHexadecimal));
    EXPECT_EQ(r.UpperCaseFlag, 1);
    EXPECT_TRUE(r.CheckCounterText("0a", smHexadecimal));
    EXPECT_EQ(r.UpperCaseFlag, 0);
    EXPECT_FALSE(r.CheckCounterText("0aF", smHexadecimal)) << "one case per counter";
    EXPECT_FALSE(r.CheckCounterText("", smDecimal));
}

// The series NextSerialValue gives after a parse.
std::vector<std::string> Series(const char* start, const char* end, int mode, int step = 1) {
    SerialRange r;
    r.Mode = mode;
    r.Step = step;
    std::vector<std::string> out;
    if (!r.ParseSerialRange(start, end)) return {"refused"};
    for (std::string v = r.NextSerialValue(); !v.empty() && out.size() < 100; v = r.NextSerialValue())
        out.push_back(v);
    return out;
}

TEST(SerialSeries, ValuesInEachMode) {
    using V = std::vector<std::string>;
    // The start value is not part of the series. With step 4 from 1 the series is 5 and 9, since
    // 13 lies past 10.
    EXPECT_EQ(Series("1", "10", smDecimal, 4), (V{"5", "9"}));
    EXPECT_EQ(Series("A", "E", smLetters, 2), (V{"C", "E"}));
    EXPECT_EQ(Series("0a", "0f", smHexadecimal), (V{"0b", "0c", "0d", "0e", "0f"}));
    // The digits past 9 follow the end counter's upper case.
    EXPECT_EQ(Series("09", "0C", smHexadecimal), (V{"0A", "0B", "0C"}));
    // The end counter's case decides.
    EXPECT_EQ(Series("0a", "1B", smHexadecimal).front(), "0B");
    // Downward the series is made from the end value up.
    EXPECT_EQ(Series("5", "1", smDecimal), (V{"2", "3", "4", "5"}));
}

TEST(SerialEstimate, CountsAndRefusesWhatAnIntCannotHold) {
    SerialRange r;
    ASSERT_TRUE(r.ParseSerialRange("1", "10"));
    // There are 9 values after 1 up to 10, and 3 once Step is 4. For hex, 0x1F is 31 and 0x0a is
    // 10, giving 21.
    EXPECT_EQ(r.EstimateCount(), 9);
    r.Step = 4;
    EXPECT_EQ(r.EstimateCount(), 3);
    r.Step = 1;
    r.Mode = smHexadecimal;
    ASSERT_TRUE(r.ParseSerialRange("0a", "1F"));
    EXPECT_EQ(r.EstimateCount(), 21);
    r.Mode = smDecimal;
    // Counters past 2^31 - 1 are refused, not wrapped into a small count.
    ASSERT_TRUE(r.ParseSerialRange("2147483648", "3000000000"));
    EXPECT_EQ(r.EstimateCount(), std::nullopt);
    ASSERT_TRUE(r.ParseSerialRange("1000000000", "2147483647"));
    EXPECT_EQ(r.EstimateCount(), 1147483647);
    r.Mode = smHexadecimal;
    ASSERT_TRUE(r.ParseSerialRange("FFFFFFFF0", "FFFFFFFFF"));
    // The shared "FFFFFFFF" becomes the prefix, leaving counters 0 and F, which is 15.
    // "100000000".."FFFFFFFFF" shares nothing, and nine hex digits exceed an int.
    EXPECT_EQ(r.EstimateCount(), 15) << "the common digits went to the prefix";
    ASSERT_TRUE(r.ParseSerialRange("100000000", "FFFFFFFFF"));
    EXPECT_EQ(r.EstimateCount(), std::nullopt);
}

class SerialExpandTest : public ::testing::Test {
protected:
    GlyphList glyphs;
    Settings settings;

    // A nameplate document whose poles hold `texts` in line 1.
    std::unique_ptr<EditDocument> Make(const std::vector<std::string>& texts, int capacity = 50) {
        // EditMax is set before the document is built from settings. It is the room the NoRoom
        // cases run into.
        settings.EditMax = capacity;
        auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->SetWorkType(wtPlate);
        doc->WorkWidth = 12;
        doc->WorkPitch = 10;
        for (const std::string& t : texts) {
            KDat* p = doc->AppendLastPole(false);
            p->Font.Name = NameplateFamily();
            p->FontHeight = 24;
            talk* item = p->AddPoleText(t.c_str());
            item->LineTag = tagLine1;
            item->Font.SetName(NameplateFamily());
        }
        // The head pole is selected and Modified is reset, so each test can see the expansion set
        // the flag.
        doc->SelectPole(doc->HeadPole);
        doc->Modified = 0;
        return doc;
    }

    // A pole with no line-1 item shows as "", so the list always has one entry per pole.
    static std::vector<std::string> Labels(const EditDocument& doc) {
        std::vector<std::string> out;
        for (const KDat* p = doc.HeadPole; p; p = p->NextPole) {
            const talk* t = p->FindItemByTag(tagLine1);
            out.push_back(t ? t->Text : "");
        }
        return out;
    }

    // The command with one row: the start value stands in the first pole.
    SerialResult Expand(EditDocument& doc, const std::string& last, int mode = smDecimal, int step = 1,
                        KDat** select = nullptr, int* made = nullptr) {
        SerialRange range;
        range.Mode = mode;
        range.Step = step;
        SerialExpansion job;
        // EndPole is left unset here, which is the one-row form of the command.
        job.StartPole = doc.HeadPole;
        job.TopText = doc.HeadPole->FindItemByTag(tagLine1)->Text;
        job.LastText = last;
        return ExpandSerialRange(doc, range, job, made, select);
    }
};

using V = std::vector<std::string>;

TEST_F(SerialExpandTest, OneRowRangesAsTheStripReads) {
    const struct {
        const char* start;
        const char* end;
        int mode, step;
        V strip;
    } cases[] = {
        {"A1", "A10", smDecimal, 1, {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10"}},
        {"001", "010", smDecimal, 1, {"001", "002", "003", "004", "005", "006", "007", "008", "009", "010"}},
        {"09", "10", smDecimal, 1, {"09", "10"}},
        {"0a", "1F", smHexadecimal, 1, {"0a", "0B", "0C", "0D", "0E", "0F", "10", "11", "12", "13", "14",
                                        "15", "16", "17", "18", "19", "1A", "1B", "1C", "1D", "1E", "1F"}},
        {"A", "E", smLetters, 2, {"A", "C", "E"}},
        {"1", "10", smDecimal, 4, {"1", "5", "9"}},
        // Downward: each new pole goes right after the start pole.
        {"10", "1", smDecimal, 1, {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}},
        // The end value compares without regard to case: no extra "1f".
        {"1F", "0a", smHexadecimal, 1, {"1F", "1e", "1d", "1c", "1b", "1a", "19", "18", "17", "16", "15",
                                        "14", "13", "12", "11", "10", "0f", "0e", "0d", "0c", "0b", "0a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " .. " + c.end);
        auto doc = Make({c.start, "Z"});
        KDat* select = nullptr;
        int made = 0;
        // made counts only new poles, which is the strip length minus the start pole.
        ASSERT_EQ(Expand(*doc, c.end, c.mode, c.step, &select, &made), SerialResult::Done);
        V strip = c.strip;
        strip.push_back("Z");
        EXPECT_EQ(Labels(*doc), strip);
        EXPECT_EQ(made, int(c.strip.size()) - 1);
        EXPECT_EQ(doc->Modified, 1);
        // Upward the last pole made is selected, downward the first made:
        // either way the one next to "Z".
        EXPECT_EQ(select, doc->PoleByNumber(int(c.strip.size())));
        // ExpectSoundChain checks the pole links after all the insertions.
        ExpectSoundChain(*doc);
    }
}

// A series that runs marks the document changed even when no pole comes of
// it, or the operator stops it at once.
TEST_F(SerialExpandTest, ASeriesThatRanMarksTheDocumentChangedWithoutAPole) {
    const struct {
        const char* name;
        const char* end;
        int step;
        bool stopAtOnce;
    } cases[] = {
        {"a step past the end", "2", 5, false},
        {"stopped before the first pole", "9", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = Make({"1", "Z"});
        SerialRange range;
        range.Step = c.step;
        SerialExpansion job;
        job.StartPole = doc->HeadPole;
        job.TopText = "1";
        job.LastText = c.end;
        // A KeepGoing that returns false on its first call stops the series before any pole is
        // made.
        if (c.stopAtOnce) job.KeepGoing = [] { return false; };
        int made = -1;
        ExpandSerialRange(*doc, range, job, &made, nullptr);
        // made is set to 0 even when no pole was made, overwriting the -1 it started with.
        EXPECT_EQ(made, 0);
        EXPECT_EQ(Labels(*doc), (V{"1", "Z"}));
        EXPECT_EQ(doc->Modified, 1);
    }
}

TEST_F(SerialExpandTest, TwoSelectedPolesFillTheGapBetweenThem) {
    for (const auto& [start, end, strip] : {std::tuple{"A1", "A5", V{"A1", "A2", "A3", "A4", "A5", "Z"}},
                                            std::tuple{"A5", "A1", V{"A5", "A4", "A3", "A2", "A1", "Z"}}}) {
        auto doc = Make({start, end, "Z"});
        KDat* endPole = doc->HeadPole->NextPole;
        ASSERT_EQ(FindSerialLine(doc->HeadPole, endPole), 1);
        SerialRange range;
        SerialExpansion job;
        job.StartPole = doc->HeadPole;
        job.EndPole = endPole;
        job.TopText = start;
        job.LastText = end;
        KDat* select = nullptr;
        ASSERT_EQ(ExpandSerialRange(*doc, range, job, nullptr, &select), SerialResult::Done);
        EXPECT_EQ(Labels(*doc), strip);
        EXPECT_EQ(select, endPole);
        ExpectSoundChain(*doc);
    }
}

TEST_F(SerialExpandTest, RefusalsMakeNoPole) {
    const struct {
        const char* start;
        const char* end;
        SerialResult result;
        int capacity;
    } cases[] = {
        {"01", "150", SerialResult::NotARange, 50},
        {"A1", "B1", SerialResult::NotARange, 50},
        {"5", "5", SerialResult::NotARange, 50},
        // Two poles and nine more do not fit ten.
        {"1", "10", SerialResult::NoRoom, 10},
        {"2147483648", "3000000000", SerialResult::NoRoom, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " .. " + c.end);
        auto doc = Make({c.start, "Z"}, c.capacity);
        EXPECT_EQ(Expand(*doc, c.end), c.result);
        EXPECT_EQ(Labels(*doc), (V{c.start, "Z"}));
        // A refusal leaves Modified at 0, unlike a series that ran.
        EXPECT_EQ(doc->Modified, 0);
    }
    EXPECT_STREQ(SerialResultMessage(SerialResult::NotARange), "連番を作成できませんでした");
    EXPECT_STREQ(SerialResultMessage(SerialResult::NoRoom), "データが多すぎます");
}

TEST_F(SerialExpandTest, TheCapacityCountsGroupMembers) {
    // Eleven places: two poles, one of them a group of four members (three
    // extra), leave six: 2..7 fit, 2..8 do not.
    auto doc = Make({"1", "Z"}, 11);
    MakeGroupPole(*doc, doc->HeadPole->NextPole, 4);
    // 2..8 needs seven new poles, one more than the six places left.
    EXPECT_EQ(Expand(*doc, "8"), SerialResult::NoRoom);
    EXPECT_EQ(doc->PoleCount, 2);
    ASSERT_EQ(Expand(*doc, "7"), SerialResult::Done);
    // LeafCount counts group members: 2 poles, 3 extra members and 6 new poles make 11.
    EXPECT_EQ(doc->LeafCount(), 11);
    ExpectSoundChain(*doc);
}

TEST_F(SerialExpandTest, ACapacityReachedMidwayEndsWithARefusal) {
    // Something else takes room while the series is made (here: the first
    // time the expansion looks up, a group of three members appears). The
    // estimate of eight new poles fitted ten places; the check at each pole
    // stops it at six.
    auto doc = Make({"1", "Z"}, 10);
    bool grown = false;
    SerialRange range;
    SerialExpansion job;
    job.StartPole = doc->HeadPole;
    job.TopText = "1";
    job.LastText = "9";
    // Only the first call adds a group of three members to the last pole. Those two extra places
    // leave 10 − 4 = 6 for new poles.
    job.KeepGoing = [&] {
        if (!grown) MakeGroupPole(*doc, doc->LastPole(), 3);
        grown = true;
        return true;
    };
    int made = 0;
    EXPECT_EQ(ExpandSerialRange(*doc, range, job, &made, nullptr), SerialResult::NoRoom);
    EXPECT_EQ(made, 6);
    EXPECT_EQ(doc->LeafCount(), 10);
    // The six poles made stay in the document, and "Z" keeps its place at the end.
    EXPECT_EQ(Labels(*doc), (V{"1", "2", "3", "4", "5", "6", "7", "Z"}));
    ExpectSoundChain(*doc);
}

TEST_F(SerialExpandTest, CancelKeepsThePolesMadeSoFar) {
    auto doc = Make({"1", "Z"});
    SerialRange range;
    SerialExpansion job;
    job.StartPole = doc->HeadPole;
    job.TopText = "1";
    job.LastText = "9";
    int asked = 0;
    // KeepGoing answers true for its first three calls. Three poles are made and the fourth call
    // stops the series. The result is Cancelled, the poles are kept, and the last pole made (pole
    // 4) is selected.
    job.KeepGoing = [&] { return ++asked <= 3; };
    int made = 0;
    KDat* select = nullptr;
    EXPECT_EQ(ExpandSerialRange(*doc, range, job, &made, &select), SerialResult::Cancelled);
    EXPECT_EQ(Labels(*doc), (V{"1", "2", "3", "4", "Z"}));
    EXPECT_EQ(made, 3);
    EXPECT_EQ(select, doc->PoleByNumber(4));
    ExpectSoundChain(*doc);
}

TEST_F(SerialExpandTest, FindSerialLine) {
    auto doc = Make({"A1", "A2"});
    KDat* a = doc->HeadPole;
    KDat* b = a->NextPole;
    EXPECT_EQ(FindSerialLine(a, b), 1);
    // An end pole of nullptr gives -1.
    EXPECT_EQ(FindSerialLine(a, nullptr), -1);
    // A second line that differs too.
    talk* x = a->AddPoleText("X");
    x->LineTag = tagPara2Line1;
    // A second line present on only one pole makes the pair unusable, as -1 shows.
    EXPECT_EQ(FindSerialLine(a, b), -1) << "only one pole has a non-empty line a";
    talk* y = b->AddPoleText("Y");
    y->LineTag = tagPara2Line1;
    y->Font.SetName(x->Font->Name);
    y->Font.SetHeight(x->Font->Height);
    EXPECT_EQ(FindSerialLine(a, b), -1) << "two lines differ";
    y->Text = "X";
    EXPECT_EQ(FindSerialLine(a, b), 1);
    y->Font.SetHeight(x->Font->Height + 1);
    EXPECT_EQ(FindSerialLine(a, b), -1) << "a font differs";
    b->FindItemByTag(tagLine1)->Text = "A1";
    y->Font.SetHeight(x->Font->Height);
    // Once both poles match in every line and font, the result is 0.
    EXPECT_EQ(FindSerialLine(a, b), 0);
    b->Lines = 2;
    // A different line count on one pole gives -1 again.
    EXPECT_EQ(FindSerialLine(a, b), -1);
}

TEST_F(SerialExpandTest, LineListFollowsTheStartPole) {
    auto doc = Make({"1"});
    KDat* p = doc->HeadPole;
    p->Lines = 2;
    // Two lines give two names. Adding a second-paragraph line lists three lines and two
    // second-paragraph lines.
    EXPECT_EQ(SerialLineItems(*doc, p), (V{"１行目", "２行目"}));
    p->AddPoleText("")->LineTag = tagPara2Line2;
    EXPECT_EQ(SerialLineItems(*doc, p), (V{"１行目", "２行目", "３行目", "２段落１行目", "２段落２行目"}));
    doc->CustomLayout = 1;
    doc->CustomAreaCount = 3;
    // With CustomLayout set, the list names CustomAreaCount areas instead of lines.
    EXPECT_EQ(SerialLineItems(*doc, p), (V{"データ１", "データ２", "データ３"}));
    // Indexes 0 to 5 map to the tag characters '1', '2', '3', 'a', 'b' and 'c' in that order.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(SerialLineTag(i), "123abc"[i]);
}

} // namespace
} // namespace rk::test
