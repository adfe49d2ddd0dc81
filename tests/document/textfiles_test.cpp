// Reading the printer's text data files and the line-text files from files
// built byte by byte here, and the conversion of the old one-byte codes.
#include "components/readprogress.h"
#include "document/glyphcodes.h"
#include "document/oldcodes.h"
#include "document/textfiles.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace rk::test {
namespace {

using namespace std::string_literals;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Writes the given bytes to an anonymous temporary file and rewinds it, so each reader starts at
// the first byte. If tmpfile fails, the null File is returned as it is, and callers check it.
File FileOf(const std::string& bytes) {
    File f(std::tmpfile(), &std::fclose);
    if (!f) return f;
    std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    std::rewind(f.get());
    return f;
}

const std::string& FullWidth() {
    // A function-local static, so the conversion runs once and the reference stays valid; SizeCase
    // keeps pointers to these names and needs that stable address. This name is expected for size
    // codes '0' to '2' and for line-text tube and grid-label poles.
    static const std::string name = Cp932("ＲＫ－４０全角");
    return name;
}

const std::string& HalfWidth() {
    // Expected for size codes '3' to '5' and for line-text nameplate poles.
    static const std::string name = Cp932("ＲＫ－４０半角");
    return name;
}

// ---- Printer text file builder ----------------------------------------------

std::string Crlf(const std::string& line) {
    // Every printer-file line is built with CR LF; a file with bare LF only is read as holding no
    // lines at all.
    return line + "\r\n";
}

// A keyword line with its value line.
std::string Key(const std::string& keyword, const std::string& value) {
    return Crlf(keyword) + Crlf(value);
}

// A "[ data ]" block: the size line holds the size code third and the line
// count fifth.
std::string Data(char code, char lines, const std::vector<std::string>& texts,
                 const std::optional<std::string>& quantity) {
    // The size line is "s=<code>,<lines>", so the code sits at index 2 and the line-count digit at
    // index 4. The count is a digit character and is not checked against texts here, so a caller
    // can build a block whose size line is wrong. A missing quantity gives the nameplate form.
    std::string b = Crlf("[ data ]") + Crlf("s="s + code + "," + lines);
    for (const std::string& t : texts)
        b += Crlf(t);
    if (quantity) b += Crlf(*quantity);
    return b;
}

// What a test compares of a pole.
struct PoleView {
    // Filled in tag order 1, 2, 3, and a tag the pole lacks adds no entry, so the size shows how
    // many text items the pole holds.
    std::vector<std::pair<int, std::string>> lines; // tag and text of '1', '2', '3'
    int quantity = 0;
    int lineCount = 0;
    std::string font;
    int fontHeight = 0;
    int vertical = 0;
    int dividing = 0;
    friend bool operator==(const PoleView&, const PoleView&) = default;
};

// Copies only the fields the tests compare, so PoleView equality ignores colour, gaps and pitch,
// which tests check directly on the KDat.
PoleView View(const KDat& pole) {
    PoleView v;
    for (const int tag : {tagLine1, tagLine2, tagLine3})
        if (const talk* t = pole.FindItemByTag(tag)) v.lines.emplace_back(tag, t->Text);
    v.quantity = pole.Quantity;
    v.lineCount = pole.Lines;
    v.font = pole.Font.Name;
    v.fontHeight = pole.FontHeight;
    v.vertical = pole.Vertical;
    v.dividing = pole.DividingLine;
    return v;
}

// Records what a reader sends to its progress window. ProcessEvents counts its calls and hides the
// window on call number cancelAtStep; tests use that hidden state as the user's cancel and expect
// the read to stop and fail.
class FakeProgress : public ReadProgress {
public:
    void SetCaption(const QString& c) override { caption = c; }
    void SetMessage(const QString& m) override { messages.push_back(m); }
    void SetBlinkRate(int r) override { blinkRate = r; }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    bool Visible() const override { return visible; }
    void ProcessEvents() override {
        // The counter rises before the compare, so the first call is step 1 and the default of -1
        // never matches.
        if (++steps == cancelAtStep) visible = false;
    }

    QString caption;
    std::vector<QString> messages;
    // Starts at -1 so a test can see that the reader set it, for example to 0.
    int blinkRate = -1;
    bool visible = false;
    int steps = 0;
    int cancelAtStep = -1;
};

class TextFileTest : public ::testing::Test {
protected:
    // Each call builds a fresh document with the same preview and panel sizes, so results differ
    // only by work type and settings; tests change settings before this call.
    std::unique_ptr<EditDocument> NewDocument(int workType) {
        auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->PreviewWidth = 600;
        doc->PreviewHeight = 200;
        doc->PanelWidth = 600;
        doc->SetWorkType(std::uint8_t(workType));
        return doc;
    }

    // Reads bytes as the open command does: a new document of the work type.
    std::unique_ptr<EditDocument> Printer(const std::string& bytes, int workType, bool expectOk = true,
                                          ReadProgress* progress = nullptr) {
        auto doc = NewDocument(workType);
        File f = FileOf(bytes);
        // EXPECT rather than ASSERT, so the document still comes back when the read result differs
        // and a test can look at what was kept.
        EXPECT_TRUE(f);
        // expectOk is the result the read must return; failing cases still get their document
        // back, as the cancel tests use to count the poles read before the stop.
        EXPECT_EQ(ReadPrinterTextFile(f.get(), *doc, progress), expectOk);
        return doc;
    }

    std::unique_ptr<EditDocument> LineText(const std::string& bytes, int workType, bool expectOk = true,
                                           ReadProgress* progress = nullptr) {
        auto doc = NewDocument(workType);
        File f = FileOf(bytes);
        EXPECT_TRUE(f);
        EXPECT_EQ(ReadLineTextFile(f.get(), *doc, progress), expectOk);
        return doc;
    }

    // Follows NextPole from HeadPole until null, which gives the poles in the order their blocks
    // stood in the file.
    static std::vector<KDat*> Chain(const EditDocument& doc) {
        std::vector<KDat*> poles;
        for (KDat* p = doc.HeadPole; p; p = p->NextPole)
            poles.push_back(p);
        return poles;
    }

    static std::vector<PoleView> Views(const EditDocument& doc) {
        std::vector<PoleView> v;
        for (const KDat* p : Chain(doc))
            v.push_back(View(*p));
        return v;
    }

    Settings settings;
    GlyphList glyphs;
};

// ---- Old character codes ----------------------------------------------------

struct CodeCase {
    const char* what;
    std::string in;
    std::string out;
    // Makes gtest name each table row by its description instead of printing its bytes.
    friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.what; }
};

class OldCodesTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(OldCodesTest, ConvertsByteByByte) {
    EXPECT_EQ(ConvertOldCodes(GetParam().in), GetParam().out) << GetParam().what;
}

// The rows show the conversion works one byte at a time with no regard for double-byte pairs:
// bytes 0x01 to 0x1F and 0xE0 to 0xFF each become one space, '@' and '~' become the same two
// bytes, six listed high bytes each become a two-byte pair, ASCII and half-width katakana pass as
// they are, other 0x80-range bytes pass too, a trail byte 0x40 is replaced like '@', and a NUL
// ends the output.
INSTANTIATE_TEST_SUITE_P(
    Table, OldCodesTest,
    ::testing::Values(
        CodeCase{"at sign between letters", "A@B",
                 "A\x84\xA0"
                 "B"},
        CodeCase{"tilde", "~", "\x84\xA0"},
        CodeCase{"two bars in a row, scanning goes on behind each pair", "@~@", "\x84\xA0\x84\xA0\x84\xA0"},
        CodeCase{"mu", "\x85", "\x83\xCA"}, CodeCase{"phi", "\x87", "\x83\xD3"},
        CodeCase{"right and down arrows", "\x8C\x8F", "\x81\xA8\x81\xAB"},
        CodeCase{"left and up arrows", "\x8D\x8E", "\x81\xA9\x81\xAA"}, CodeCase{"control byte", "\x01", " "},
        CodeCase{"last control byte", "\x1F", " "}, CodeCase{"a lone CR", "A\rB", "A B"},
        CodeCase{"first high byte", "\xE0", " "}, CodeCase{"0xFF", "\xFF", " "},
        CodeCase{"space and plain ASCII", " Az09[]", " Az09[]"}, CodeCase{"0x7F", "\x7F", "\x7F"},
        CodeCase{"half-width katakana", "\xB1\xDF", "\xB1\xDF"},
        CodeCase{"old codes without a replacement", "\x80\x84\x86\x90", "\x80\x84\x86\x90"},
        CodeCase{"double-byte text outside the old codes", "\x82\xA0\x88\x9F", "\x82\xA0\x88\x9F"},
        CodeCase{"double-byte trail 0x40 is taken as an old bar", "\x81\x40", "\x81\x84\xA0"},
        CodeCase{"double-byte lead 0xE0 and above becomes a space", "\xE0\x40", " \x84\xA0"},
        CodeCase{"a NUL ends the text", "AB\0@D"s, "AB"}, CodeCase{"empty", "", ""}));

TEST(OldCodes, EverySpecialByteOfAFullLineDoublesTheLength) {
    // kTextFileLineMax bytes of a byte with a two-byte replacement; the expected output is twice
    // that long, so the conversion itself never cuts at the line maximum.
    const std::string line(kTextFileLineMax, '\x8C');
    std::string expected;
    for (std::size_t i = 0; i < kTextFileLineMax; ++i)
        expected += "\x81\xA8";
    EXPECT_EQ(ConvertOldCodes(line), expected);
}

TEST(OldCodes, SymbolsComeBackToThePrinterCellsTheyHadOnTheOldPrinters) {
    // The glyph map draws the replacement with the old one-byte cell.
    for (const unsigned char code : {0x85, 0x87, 0x8C, 0x8D, 0x8E, 0x8F}) {
        const std::string converted = ConvertOldCodes(std::string(1, char(code)));
        // Checked first, so GlyphCode is only asked about a two-byte string.
        ASSERT_EQ(converted.size(), 2u);
        // Each replacement maps back to the one-byte code it came from, so converting the text and
        // drawing it keep the same printer cell.
        EXPECT_EQ(GlyphCode(converted), code) << int(code);
    }
}

// ---- Text record lines --------------------------------------------------------

struct RecordCase {
    const char* what;
    std::string bytes;
    // std::nullopt stands for no line at all, as distinct from an empty line.
    std::optional<std::string> text;
    int next; // the byte read after the line, EOF when none
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.what; }
};

class RecordLineTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordLineTest, EndsAtItsTerminator) {
    const RecordCase& c = GetParam();
    File f = FileOf(c.bytes);
    ASSERT_TRUE(f);
    EXPECT_EQ(ReadTextRecordLine(f.get()), c.text) << c.what;
    // The next byte read shows where the reader stopped, that is, how much of the terminator, or
    // of the cut-off rest of the line, it consumed.
    EXPECT_EQ(std::fgetc(f.get()), c.next) << c.what;
}

// NUL and 0xFF end the line after consuming only that one byte, so "CD" stays for the next read. A
// CR without LF, or a bare LF, stays in the text and then becomes a space. A 300-byte line keeps
// kTextFileLineMax bytes and skips the rest through its CR LF, so the next byte is 'X'. The end of
// the file ends a line. "\r" alone gives an empty line, while an empty file gives none.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordLineTest,
    ::testing::Values(RecordCase{"CR LF", "ABC\r\nX", "ABC", 'X'}, RecordCase{"empty line", "\r\nX", "", 'X'},
                      RecordCase{"NUL", "AB\0CD"s, "AB", 'C'},
                      RecordCase{"0xFF",
                                 "AB\xFF"
                                 "CD",
                                 "AB", 'C'},
                      RecordCase{"a CR without LF stays and becomes a space", "A\rB\r\n", "A B", EOF},
                      RecordCase{"a bare LF is text and becomes a space", "A\nB\r\n", "A B", EOF},
                      RecordCase{"old codes converted", "1@2\x8E\r\n",
                                 "1\x84\xA0"
                                 "2\x81\xAA",
                                 EOF},
                      RecordCase{"longer line cut, rest skipped", std::string(300, 'A') + "\r\nX",
                                 std::string(kTextFileLineMax, 'A'), 'X'},
                      RecordCase{"the end of the file ends the line", "ABC", "ABC", EOF},
                      RecordCase{"the file ends between CR and LF", "AB\r", "AB", EOF},
                      RecordCase{"a lone CR at the end", "\r", "", EOF},
                      RecordCase{"the file ends behind old codes", "1@", "1\x84\xA0", EOF},
                      RecordCase{"nothing left: the line is missing", "", std::nullopt, EOF}));

// ---- Printer text files -------------------------------------------------------

std::string TubeFile() {
    // Two blocks with the direction and dividing-line keywords changed between them, so the second
    // pole shows that later keyword values replace earlier ones. Block one uses code '4' (half
    // width, height 26) and the padded quantity " 3 "; block two uses code '1' (full width, 26)
    // and a special byte to show that data lines are converted.
    return Key("[ haba ]", "6.5") + Key("[ nagasa ]", "15.25") + Key("[ moji pitch ]", "00005") +
           Key("[ line pitch ]", "00004") + Key("[ houkou ]", "V") + Key("[ shikiri ]", "1") +
           Data('4', '2', {"AB", "C@D"}, " 3 ") + Key("[ houkou ]", "H") + Key("[ shikiri ]", "2") +
           Data('1', '1', {"\x8CX"}, "12");
}

TEST_F(TextFileTest, PrinterTubeFileGivesItsPoles) {
    // A tube setting is turned on before the read; the first pole's SplitLines is still expected
    // to be 0.
    settings.Work[wsTube].BetweenLine = true;
    auto doc = Printer(TubeFile(), wtTube);
    EXPECT_DOUBLE_EQ(doc->WorkWidth, 6.5);
    EXPECT_DOUBLE_EQ(doc->WorkPitch, 15.25);
    EXPECT_EQ(doc->DefaultCharGap, 5);
    EXPECT_EQ(doc->DefaultLineGap, 4);
    ASSERT_EQ(doc->PoleCount, 2);
    const auto poles = Chain(*doc);
    ASSERT_EQ(poles.size(), 2u);

    // The expected Vertical of 1 comes from "V" and dlDotted from "1"; the second pole's 0 and
    // dlSolid come from "H" and "2".
    const PoleView first{{{tagLine1, "AB"},
                          {tagLine2, "C\x84\xA0"
                                     "D"}},
                         3,
                         2,
                         HalfWidth(),
                         26,
                         1,
                         dlDotted};
    const PoleView second{{{tagLine1, "\x81\xA8X"}}, 12, 1, FullWidth(), 26, 0, dlSolid};
    EXPECT_EQ(View(*poles[0]), first);
    EXPECT_EQ(View(*poles[1]), second);
    // The first pole takes the document's gaps and never splits lines.
    EXPECT_EQ(poles[0]->CharGap, 5);
    EXPECT_EQ(poles[0]->LineGap, 4);
    EXPECT_EQ(poles[0]->SplitLines, 0);
    EXPECT_EQ(poles[0]->Font.Height, 26);
    EXPECT_EQ(poles[0]->FindItemByTag(tagLine2)->Font->Height, 26);
    EXPECT_EQ(poles[0]->FindItemByTag(tagLine1)->Font->Name, HalfWidth());
    EXPECT_DOUBLE_EQ(poles[0]->Pitch, 15.25);
    // The pole read last is the one selected.
    EXPECT_EQ(doc->CurrentPole, poles[1]);
    // Only the selected pole gets kPoleSelectedColor; every other pole keeps kPoleColor.
    EXPECT_EQ(poles[1]->Color, kPoleSelectedColor);
    EXPECT_EQ(poles[0]->Color, kPoleColor);
}

TEST_F(TextFileTest, PrinterKeywordsInCapitalLettersAreRecognised) {
    // Keyword lines match in capital letters too. "s=3,1" gives half width at height 20, and with
    // no direction or dividing-line keyword the pole gets 0 and dlNone.
    const std::string file = Key("[ HABA ]", "9") + Crlf("[ DATA ]") + Crlf("s=3,1") + Crlf("X") + Crlf("2");
    auto doc = Printer(file, wtGridLabel);
    EXPECT_DOUBLE_EQ(doc->WorkWidth, 9);
    ASSERT_EQ(doc->PoleCount, 1);
    EXPECT_EQ(View(*doc->HeadPole), (PoleView{{{tagLine1, "X"}}, 2, 1, HalfWidth(), 20, 0, dlNone}));
}

TEST_F(TextFileTest, PrinterFileWithBareLineFeedsIsReadAsEmpty) {
    // With no CR LF anywhere, no line ever matches a keyword, yet the read still succeeds and
    // leaves the new document as it was; WorkWidth stays at its starting 0.
    const std::string file = "[ haba ]\n6\n[ data ]\ns=1,1\nABC\n3\n";
    auto doc = Printer(file, wtTube);
    EXPECT_EQ(doc->PoleCount, 0);
    EXPECT_EQ(doc->HeadPole, nullptr);
    EXPECT_DOUBLE_EQ(doc->WorkWidth, 0);
}

TEST_F(TextFileTest, EmptyFilesGiveEmptyDocuments) {
    // For both readers and every work type, an empty file is a successful read with no poles.
    for (const int type : {wtTube, wtPlate, wtGridLabel}) {
        EXPECT_EQ(Printer("", type)->PoleCount, 0);
        EXPECT_EQ(LineText("", type)->PoleCount, 0);
    }
}

TEST_F(TextFileTest, OtherLinesAndKeywordsWithExtraCharactersAreSkipped) {
    // Each of these lines holds "[ data ]" with something more, so none starts a block; if one
    // did, the line after it would be taken as a size line and fail the read. The 400-byte line is
    // cut before its keyword, and the rest of it is skipped.
    const std::string file = Crlf("comment") + Crlf("[ data ] ") + Crlf(" [ data ]") + Crlf("[ data ]x") +
                             Crlf(std::string(400, 'z') + "[ data ]") + Data('0', '1', {"Q"}, "1");
    auto doc = Printer(file, wtTube);
    ASSERT_EQ(doc->PoleCount, 1);
    EXPECT_EQ(doc->HeadPole->FindItemByTag(tagLine1)->Text, "Q");
}

struct MeasureCase {
    const char* keyword;
    std::string value;
    // For -1 the test compares with 0, the value a new document starts with.
    double expected; // -1: the document keeps its width and pitch
    friend void PrintTo(const MeasureCase& c, std::ostream* os) {
        *os << c.keyword << " '" << c.value << "'";
    }
};

class PrinterMeasureTest : public TextFileTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(PrinterMeasureTest, ReadsOnlyTheFirstCharactersOfTheValue) {
    const MeasureCase& c = GetParam();
    // The rest of the value line is met as a line of its own and skipped, so
    // the block behind it is still read.
    auto doc = Printer(Key(c.keyword, c.value) + Data('1', '1', {"A"}, "1"), wtTube);
    // Selects the field by keyword: "[ haba ]" sets WorkWidth, and the other keyword sets
    // WorkPitch.
    const bool width = std::string(c.keyword) == "[ haba ]";
    const double got = width ? doc->WorkWidth : doc->WorkPitch;
    EXPECT_DOUBLE_EQ(got, c.expected < 0 ? 0 : c.expected) << c.value;
    EXPECT_EQ(doc->PoleCount, 1);
}

// "[ haba ]" reads five characters: "   8.5" gives "   8." and so 8, while " 12.5 " gives " 12.5".
// "[ nagasa ]" reads six: "  20.5" gives 20.5, but "   20.55" gives "   20." and so 20. Width
// values of "-3", "0" and "999" are rejected like text that does not parse.
INSTANTIATE_TEST_SUITE_P(
    Table, PrinterMeasureTest,
    ::testing::Values(MeasureCase{"[ haba ]", "8.5", 8.5}, MeasureCase{"[ haba ]", " 12.5 ", 12.5},
                      MeasureCase{"[ haba ]", "12.75", 12.75}, MeasureCase{"[ haba ]", "   8.5", 8},
                      MeasureCase{"[ haba ]", "abc", -1}, MeasureCase{"[ haba ]", "", -1},
                      MeasureCase{"[ haba ]", "-3", -1}, MeasureCase{"[ haba ]", "0", -1},
                      MeasureCase{"[ haba ]", "999", -1}, MeasureCase{"[ nagasa ]", "123.45", 123.45},
                      MeasureCase{"[ nagasa ]", "  20.5", 20.5}, MeasureCase{"[ nagasa ]", "   20.55", 20},
                      MeasureCase{"[ nagasa ]", "x", -1}));

struct StyleCase {
    std::string houkou;
    std::string shikiri;
    int vertical;
    int dividing;
    friend void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.houkou << "/" << c.shikiri; }
};

class PrinterStyleTest : public TextFileTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(PrinterStyleTest, DirectionAndDividingLineHoldForTheFollowingPoles) {
    const StyleCase& c = GetParam();
    const std::string file = Key("[ houkou ]", c.houkou) + Key("[ shikiri ]", c.shikiri) +
                             Data('1', '1', {"A"}, "1") + Data('1', '1', {"B"}, "1");
    auto doc = Printer(file, wtTube);
    ASSERT_EQ(doc->PoleCount, 2);
    for (const KDat* p : Chain(*doc)) {
        EXPECT_EQ(p->Vertical, c.vertical) << c.houkou;
        EXPECT_EQ(p->DividingLine, c.dividing) << c.shikiri;
    }
}

// "V" and "VERT" give vertical, while lowercase "v", a leading space or an empty value give 0. For
// the dividing line, "1" gives dotted and "2" solid; "0", "3", "", and " 1" give none.
INSTANTIATE_TEST_SUITE_P(Table, PrinterStyleTest,
                         ::testing::Values(StyleCase{"V", "1", 1, dlDotted},
                                           StyleCase{"VERT", "2", 1, dlSolid}, StyleCase{"v", "3", 0, dlNone},
                                           StyleCase{"H", "0", 0, dlNone}, StyleCase{"", "", 0, dlNone},
                                           StyleCase{" V", " 1", 0, dlNone}));

TEST_F(TextFileTest, GapValuesThatAreNotDigitsAreIgnored) {
    // A separate fresh document of the same type gives the defaults to compare with.
    auto doc = NewDocument(wtTube);
    const int charGap = doc->DefaultCharGap;
    const int lineGap = doc->DefaultLineGap;
    const auto read = Printer(
        Key("[ moji pitch ]", "0000x") + Key("[ line pitch ]", "12") + Data('1', '1', {"A"}, "1"), wtTube);
    EXPECT_EQ(read->DefaultCharGap, charGap);
    EXPECT_EQ(read->DefaultLineGap, lineGap);
    // The pole takes the document's gap, so an ignored value also leaves the pole at the default.
    EXPECT_EQ(read->HeadPole->CharGap, charGap);
}

struct SizeCase {
    char code;
    char lines;
    bool ok;
    int height;
    // Points at the static names; it is null only for failing rows, which return before it is
    // dereferenced.
    const std::string* font;
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.code << "," << c.lines; }
};

class PrinterSizeTest : public TextFileTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PrinterSizeTest, SizeLineGivesFontHeightAndLines) {
    const SizeCase& c = GetParam();
    const std::vector<std::string> texts = {"L1", "L2", "L3"};
    // The line digit '1' to '3' gives the number of texts; any other digit still gets one text, so
    // only the size line is at fault in those rows.
    const int n = c.lines >= '1' && c.lines <= '3' ? c.lines - '0' : 1;
    const std::string file =
        Data(c.code, c.lines, std::vector<std::string>(texts.begin(), texts.begin() + n), "4");
    auto doc = Printer(file, wtTube, c.ok);
    if (!c.ok) return;
    ASSERT_EQ(doc->PoleCount, 1);
    // The quantity 4 comes from the "4" passed to Data, and the two zeros are the defaults with no
    // direction or dividing-line keyword.
    PoleView expected{{}, 4, n, *c.font, c.height, 0, dlNone};
    for (int i = 0; i < n; ++i)
        expected.lines.emplace_back(tagLine1 + i, texts[std::size_t(i)]);
    EXPECT_EQ(View(*doc->HeadPole), expected);
    for (const auto& [tag, text] : expected.lines)
        EXPECT_EQ(doc->HeadPole->FindItemByTag(tag)->Font->Height, c.height);
}

// Codes '0' to '2' give full width at heights 20, 26 and 31, and codes '3' to '5' give half width
// at 20, 26 and 42. Codes '6', '7' and 'a', and line digits '0', '4' and 'x', fail the whole read.
INSTANTIATE_TEST_SUITE_P(
    Table, PrinterSizeTest,
    ::testing::Values(SizeCase{'0', '1', true, 20, &FullWidth()}, SizeCase{'1', '3', true, 26, &FullWidth()},
                      SizeCase{'2', '2', true, 31, &FullWidth()}, SizeCase{'3', '1', true, 20, &HalfWidth()},
                      SizeCase{'4', '2', true, 26, &HalfWidth()}, SizeCase{'5', '3', true, 42, &HalfWidth()},
                      SizeCase{'6', '1', false, 0, nullptr}, SizeCase{'7', '1', false, 0, nullptr},
                      SizeCase{'a', '1', false, 0, nullptr}, SizeCase{'1', '0', false, 0, nullptr},
                      SizeCase{'1', '4', false, 0, nullptr}, SizeCase{'1', 'x', false, 0, nullptr}));

TEST_F(TextFileTest, SizeLineTooShortFailsTheRead) {
    // Each size line ends before index 4, where the line digit belongs, and the whole read fails.
    for (const std::string size : {"", "s=1", "s=1,"}) {
        const std::string file = Crlf("[ data ]") + Crlf(size) + Crlf("A") + Crlf("1");
        Printer(file, wtTube, false);
    }
}

TEST_F(TextFileTest, NameplateBlocksHaveNoQuantityLine) {
    // Nameplate blocks end after their texts, and each pole gets quantity 1.
    const std::string file = Data('4', '2', {"A", "B"}, std::nullopt) + Data('3', '1', {"C"}, std::nullopt);
    auto doc = Printer(file, wtPlate);
    const std::vector<PoleView> expected{
        {{{tagLine1, "A"}, {tagLine2, "B"}}, 1, 2, HalfWidth(), 26, 0, dlNone},
        {{{tagLine1, "C"}}, 1, 1, HalfWidth(), 20, 0, dlNone}};
    EXPECT_EQ(Views(*doc), expected);
}

TEST_F(TextFileTest, QuantityThatIsNotACountGivesOne) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"abc", 1}, {" 12 ", 12}, {"", 1}, {"0", 0}, {"32767", 32767}, {"32768", 1}, {"-5", 1}, {"7x", 1}};
    for (const auto& [text, quantity] : cases) {
        auto doc = Printer(Data('1', '1', {"A"}, text), wtTube);
        ASSERT_EQ(doc->PoleCount, 1) << text;
        EXPECT_EQ(doc->HeadPole->Quantity, quantity) << text;
    }
}

TEST_F(TextFileTest, OverLongTextLineIsCutAndTheBlockStaysAligned) {
    // The cut keeps the first 255 source bytes, 200 'A' and 55 '@', and only then is each '@'
    // doubled. This is why the expected text is 200 + 2 × 55 = 310 bytes long.
    const std::string longText = std::string(200, 'A') + std::string(200, '@');
    auto doc = Printer(Data('1', '2', {longText, "B"}, "6") + Data('1', '1', {"C"}, "7"), wtTube);
    ASSERT_EQ(doc->PoleCount, 2);
    std::string expected(200, 'A');
    for (int i = 0; i < 55; ++i)
        expected += "\x84\xA0";
    const auto poles = Chain(*doc);
    EXPECT_EQ(poles[0]->FindItemByTag(tagLine1)->Text, expected);
    EXPECT_EQ(poles[0]->FindItemByTag(tagLine2)->Text, "B");
    EXPECT_EQ(poles[0]->Quantity, 6);
    EXPECT_EQ(poles[1]->FindItemByTag(tagLine1)->Text, "C");
    EXPECT_EQ(poles[1]->Quantity, 7);
}

TEST_F(TextFileTest, TextLineEndedByNulOrFFLeavesTheRestOfItsLine) {
    // What follows the terminator is the next line of the block.
    auto doc = Printer(Crlf("[ data ]") + Crlf("s=1,2") + "AB"s + '\0' + "CD\r\n5\r\n", wtTube);
    ASSERT_EQ(doc->PoleCount, 1);
    EXPECT_EQ(doc->HeadPole->FindItemByTag(tagLine1)->Text, "AB");
    EXPECT_EQ(doc->HeadPole->FindItemByTag(tagLine2)->Text, "CD");
    EXPECT_EQ(doc->HeadPole->Quantity, 5);
}

TEST_F(TextFileTest, ElasticPitchOnlyForTubesWithTheSetting) {
    for (const bool setting : {false, true}) {
        settings.Work[wsTube].ElasticPitch = setting;
        // The grid-label setting is on throughout, yet only tubes are expected to keep elastic
        // pitch.
        settings.Work[wsLLabel].ElasticPitch = true;
        for (const int type : {wtTube, wtPlate, wtGridLabel}) {
            auto doc = NewDocument(type);
            // Preset to 1 so the test sees the reader set the value, and not just leave it.
            doc->ElasticPitch = 1;
            File f = FileOf(Data('1', '1', {"A"}, type == wtPlate ? std::nullopt : std::optional("1"s)));
            ASSERT_TRUE(ReadPrinterTextFile(f.get(), *doc));
            EXPECT_EQ(doc->ElasticPitch, setting && type == wtTube ? 1 : 0) << type;
        }
    }
}

// Every prefix of a good file: no crash, and a read that succeeds holds the
// poles of the whole file up to the cut. The end of the file ends the line
// it cuts, so only the last pole read can differ from the whole file's, and
// only in how much of its last value line it got.
class PrinterPrefixTest : public TextFileTest, public ::testing::WithParamInterface<int> {};

// True when whole starts with part, and so always true for an empty part.
bool IsPrefix(const std::string& part, const std::string& whole) {
    return whole.compare(0, part.size(), part) == 0;
}

TEST_P(PrinterPrefixTest, CutFileGivesThePolesUpToTheCut) {
    const int type = GetParam();
    const bool plate = type == wtPlate;
    // Nameplates have no quantity line, so their blocks get none.
    const auto q = [&](const char* v) { return plate ? std::nullopt : std::optional<std::string>(v); };
    const std::string file = Key("[ haba ]", "6") + Key("[ nagasa ]", "12.5") + Key("[ houkou ]", "V") +
                             Data('2', '3', {"ABC", "D@", "E"}, q("15")) + Key("[ shikiri ]", "2") +
                             Data('5', '1', {"\x85XYZ"}, q("123"));
    const std::vector<PoleView> full = Views(*Printer(file, type));
    ASSERT_EQ(full.size(), 2u);
    std::size_t failures = 0;
    // Every cut from 0 bytes up to one short of the whole file.
    for (std::size_t n = 0; n < file.size(); ++n) {
        auto doc = NewDocument(type);
        File f = FileOf(file.substr(0, n));
        ASSERT_TRUE(f);
        // A cut inside a value line that has not begun fails the read; such cuts are only counted.
        if (!ReadPrinterTextFile(f.get(), *doc)) {
            ++failures;
            continue;
        }
        const std::vector<PoleView> got = Views(*doc);
        ASSERT_LE(got.size(), full.size()) << n;
        for (std::size_t i = 0; i + 1 < got.size(); ++i)
            EXPECT_EQ(got[i], full[i]) << "prefix " << n << " pole " << i;
        if (got.empty()) continue;
        // The last pole read: every value line but the last it has is whole.
        const PoleView& last = got.back();
        const PoleView& whole = full[got.size() - 1];
        EXPECT_EQ(last.lineCount, whole.lineCount) << n;
        EXPECT_EQ(last.font, whole.font) << n;
        EXPECT_EQ(last.fontHeight, whole.fontHeight) << n;
        ASSERT_EQ(last.lines.size(), whole.lines.size()) << n;
        // For tubes and grid labels the quantity is the last value line, so it is the one a cut
        // can shorten.
        const bool quantityCut = !plate && last.quantity != whole.quantity;
        for (std::size_t k = 0; k < last.lines.size(); ++k) {
            // Only on a nameplate is a text line the last value line; elsewhere every text line
            // read must be whole.
            const bool lastLine = k + 1 == last.lines.size() && plate;
            if (lastLine)
                EXPECT_TRUE(IsPrefix(last.lines[k].second, whole.lines[k].second)) << n;
            else
                EXPECT_EQ(last.lines[k], whole.lines[k]) << n;
        }
        if (quantityCut) {
            // Compared as decimal text: a cut of "123" to "12" gives 12, and of "15" to "1" gives
            // 1.
            EXPECT_TRUE(IsPrefix(std::to_string(last.quantity), std::to_string(whole.quantity))) << n;
        }
    }
    // A cut before a value line of a block has begun fails: the size line,
    // each text line and the quantity line of the first block, and the
    // value lines of the keywords, each have one such cut.
    EXPECT_GE(failures, std::size_t(plate ? 7 : 8));
}

// Each work type runs the whole prefix check with its own block form.
INSTANTIATE_TEST_SUITE_P(WorkTypes, PrinterPrefixTest, ::testing::Values(wtTube, wtPlate, wtGridLabel));

// The end of the file ends the last line as it ends a block: a value line
// without its CR LF is read. A value line of which nothing is there fails.
struct FileEndCase {
    const char* what;
    std::string bytes;
    bool ok;
};

TEST_F(TextFileTest, EndOfFileEndsTheLastLine) {
    const std::vector<FileEndCase> cases = {
        {"quantity without CR LF", Crlf("[ data ]") + Crlf("s=1,1") + Crlf("AB") + "7", true},
        {"quantity cut between CR and LF", Crlf("[ data ]") + Crlf("s=1,1") + Crlf("AB") + "7\r", true},
        {"last text line without CR LF, quantity missing",
         Crlf("[ data ]") + Crlf("s=1,2") + Crlf("AB") + "CD", false},
        {"width without CR LF", Crlf("[ haba ]") + "12", true},
        {"style without CR LF", Crlf("[ houkou ]") + "V", true},
        {"gap without CR LF", Crlf("[ moji pitch ]") + "00003", true},
        {"quantity missing", Crlf("[ data ]") + Crlf("s=1,1") + Crlf("AB"), false},
        {"second text line missing", Crlf("[ data ]") + Crlf("s=1,2") + Crlf("AB"), false},
        {"size line missing", Crlf("[ data ]"), false},
        {"size line cut", Crlf("[ data ]") + "s=1,1", false},
        {"width missing", Crlf("[ haba ]"), false},
        {"pitch missing", Crlf("[ nagasa ]"), false},
        {"style missing", Crlf("[ shikiri ]"), false},
        {"gap missing", Crlf("[ line pitch ]"), false},
        {"keyword without CR LF, value missing", "[ haba ]"s, false},
        {"keyword cut between CR and LF, value missing", "[ data ]\r"s, false},
    };
    for (const FileEndCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A line-pitch keyword comes first, so no case starts the file; only the read result is
        // checked here.
        auto doc = Printer(Key("[ line pitch ]", "00001") + c.bytes, wtTube, c.ok);
    }
    // What the last lines held arrives whole.
    auto doc = Printer(Crlf("[ data ]") + Crlf("s=4,2") + Crlf("AB") + Crlf("C@") + "12", wtTube);
    ASSERT_EQ(doc->PoleCount, 1);
    EXPECT_EQ(View(*doc->HeadPole),
              (PoleView{{{tagLine1, "AB"}, {tagLine2, "C\x84\xA0"}}, 12, 2, HalfWidth(), 26, 0, dlNone}));
    // On a nameplate the last text line, without CR LF, ends the block.
    doc = Printer(Crlf("[ data ]") + Crlf("s=3,2") + Crlf("AB") + "XY", wtPlate);
    ASSERT_EQ(doc->PoleCount, 1);
    EXPECT_EQ(View(*doc->HeadPole),
              (PoleView{{{tagLine1, "AB"}, {tagLine2, "XY"}}, 1, 2, HalfWidth(), 20, 0, dlNone}));
    doc = Printer(Crlf("[ nagasa ]") + "15.25", wtTube);
    EXPECT_DOUBLE_EQ(doc->WorkPitch, 15.25);
    // A dividing line with no block after it reads fine and makes no pole.
    doc = Printer(Crlf("[ shikiri ]") + "2", wtTube);
    EXPECT_EQ(doc->PoleCount, 0);
    // The file ends between CR and LF of the quantity line, and the value 3 is still taken.
    doc = Printer(Crlf("[ shikiri ]") + Crlf("2") + Crlf("[ data ]") + Crlf("s=1,1") + Crlf("A") + "3\r",
                  wtTube);
    ASSERT_EQ(doc->PoleCount, 1);
    EXPECT_EQ(doc->HeadPole->DividingLine, dlSolid);
    EXPECT_EQ(doc->HeadPole->Quantity, 3);
}

TEST_F(TextFileTest, PrinterReadFailsWhenTheDocumentIsFull) {
    // With EditMax of 2, two poles fit and a third fails the whole read.
    settings.EditMax = 2;
    const std::string two = Data('1', '1', {"A"}, "1") + Data('1', '1', {"B"}, "1");
    EXPECT_EQ(Printer(two, wtTube)->PoleCount, 2);
    Printer(two + Data('1', '1', {"C"}, "1"), wtTube, false);
}

TEST_F(TextFileTest, PrinterProgressCountsPolesAndCancelStopsTheRead) {
    const std::string file = Key("[ haba ]", "6") + Data('1', '1', {"A"}, "1") + Data('1', '1', {"B"}, "1");
    auto doc = NewDocument(wtTube);
    // The progress caption is built from the document's caption.
    doc->Caption = Cp932("データ.40T");
    FakeProgress progress;
    File f = FileOf(file);
    ASSERT_TRUE(ReadPrinterTextFile(f.get(), *doc, &progress));
    EXPECT_EQ(progress.caption, QStringLiteral("データ.40T を読込中．．．"));
    // The reader sets the blink rate to 0, and the window ends hidden.
    EXPECT_EQ(progress.blinkRate, 0);
    EXPECT_FALSE(progress.visible);
    // One message for each line the main loop meets: the count moves on
    // with each pole only.
    const std::vector<QString> expected = {"1 個読込完了", "1 個読込完了", "2 個読込完了"};
    EXPECT_EQ(progress.messages, expected);

    FakeProgress cancel;
    // The third ProcessEvents call hides the window, and the read returns false with the one pole
    // read before it kept.
    cancel.cancelAtStep = 3;
    auto cancelled = Printer(file, wtTube, false, &cancel);
    EXPECT_EQ(cancelled->PoleCount, 1);
    EXPECT_FALSE(cancel.visible);
}

// ---- Line-text files ----------------------------------------------------------

TEST_F(TextFileTest, LineTextTubeFile) {
    // Turned off, yet a line-text tube document still gets ElasticPitch 1, unlike the printer
    // read.
    settings.Work[wsTube].ElasticPitch = false;
    // Tube lines alternate text and quantity. Leading spaces and tabs are stripped from text but
    // trailing ones stay ("DE F "). An empty or unparsable quantity line gives 1.
    const std::string file = "  ABC\n 5 \n\tDE F \n\n" + Cp932("あいう") + "\nabc\n";
    auto doc = LineText(file, wtTube);
    // The line-text reader sets width 4 and pitch 20 for a tube, since no keyword lines exist.
    EXPECT_DOUBLE_EQ(doc->WorkWidth, 4.0);
    EXPECT_DOUBLE_EQ(doc->WorkPitch, 20.0);
    EXPECT_EQ(doc->ElasticPitch, 1);
    const std::vector<PoleView> expected{{{{tagLine1, "ABC"}}, 5, 1, FullWidth(), 26, 0, dlNone},
                                         {{{tagLine1, "DE F "}}, 1, 1, FullWidth(), 26, 0, dlNone},
                                         {{{tagLine1, Cp932("あいう")}}, 1, 1, FullWidth(), 26, 0, dlNone}};
    EXPECT_EQ(Views(*doc), expected);
    EXPECT_EQ(doc->CurrentPole, doc->LastPole());
    EXPECT_EQ(doc->HeadPole->Color, kPoleColor);
    EXPECT_DOUBLE_EQ(doc->HeadPole->Pitch, 20.0);
}

TEST_F(TextFileTest, LineTextNameplateKeepsItsSecondLine) {
    const std::string file = "AB\n  CD\nE\n\nF\n \n";
    auto doc = LineText(file, wtPlate);
    EXPECT_DOUBLE_EQ(doc->WorkWidth, 12.0);
    EXPECT_EQ(doc->ElasticPitch, 0);
    const std::vector<PoleView> expected{
        {{{tagLine1, "AB"}, {tagLine2, "CD"}}, 1, 2, HalfWidth(), 26, 0, dlNone},
        {{{tagLine1, "E"}}, 1, 1, HalfWidth(), 26, 0, dlNone},
        {{{tagLine1, "F"}}, 1, 1, HalfWidth(), 26, 0, dlNone}};
    EXPECT_EQ(Views(*doc), expected);
}

TEST_F(TextFileTest, LineTextGridLabel) {
    // Grid labels take text and quantity pairs like tubes, with full width and width 12.
    auto doc = LineText("X\n2\n", wtGridLabel);
    EXPECT_DOUBLE_EQ(doc->WorkWidth, 12.0);
    EXPECT_EQ(doc->ElasticPitch, 0);
    const std::vector<PoleView> expected{{{{tagLine1, "X"}}, 2, 1, FullWidth(), 26, 0, dlNone}};
    EXPECT_EQ(Views(*doc), expected);
}

struct LineEndCase {
    const char* what;
    int workType;
    std::string file;
    std::vector<PoleView> poles;
    friend void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.what; }
};

class LineTextEndTest : public TextFileTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(LineTextEndTest, LinesEndWithOrWithoutTheirLineFeed) {
    const LineEndCase& c = GetParam();
    EXPECT_EQ(Views(*LineText(c.file, c.workType)), c.poles) << c.what;
}

PoleView Tube(const std::string& text, int quantity) {
    // A one-line line-text tube pole: full width, height 26, default style.
    return {{{tagLine1, text}}, quantity, 1, FullWidth(), 26, 0, dlNone};
}

PoleView Plate(const std::string& a, const std::string& b) {
    PoleView v{{{tagLine1, a}}, 1, 1, HalfWidth(), 26, 0, dlNone};
    // An empty second text gives a one-line pole, as the reader does for an empty second line.
    if (!b.empty()) {
        v.lines.emplace_back(tagLine2, b);
        v.lineCount = 2;
    }
    return v;
}

// Ctrl-Z ends the file wherever it stands: in "B\x1AC" the text is "B" and nothing after it is
// read, and as the quantity line it leaves quantity 1. A leading CR is stripped like a leading
// space. A NUL ends the text, and the rest of that line is not taken as the quantity.
INSTANTIATE_TEST_SUITE_P(
    Table, LineTextEndTest,
    ::testing::Values(
        LineEndCase{"last line without line feed", wtTube, "AB\n17", {Tube("AB", 17)}},
        LineEndCase{"nameplate last line without line feed", wtPlate, "AB\nCDE", {Plate("AB", "CDE")}},
        LineEndCase{"file ends after the first line", wtTube, "ABC", {Tube("ABC", 1)}},
        LineEndCase{"file ends after the first line's LF", wtPlate, "ABC\n", {Plate("ABC", "")}},
        LineEndCase{"CR LF line ends", wtTube, "AB \r\n12\r\nC\r\n3\r\n", {Tube("AB ", 12), Tube("C", 3)}},
        LineEndCase{"CR LF on a nameplate", wtPlate, "A\r\nB\r\n", {Plate("A", "B")}},
        LineEndCase{"a CR inside a line is a control character in front", wtTube, "\rA\n1\n", {Tube("A", 1)}},
        LineEndCase{"quantity that does not parse", wtTube, "A\nx1\nB\n-4\n", {Tube("A", 1), Tube("B", 1)}},
        LineEndCase{"a NUL ends the text", wtTube, "AB\0CD\n2\n"s, {Tube("AB", 2)}},
        LineEndCase{"empty first line is an empty pole", wtTube, "\n4\n", {Tube("", 4)}},
        LineEndCase{"Ctrl-Z after the last line ends the file", wtTube, "A\n1\n\x1A", {Tube("A", 1)}},
        LineEndCase{"Ctrl-Z inside a line ends the file",
                    wtPlate,
                    "A\nB\x1A"
                    "C\nD\nE\n",
                    {Plate("A", "B")}},
        LineEndCase{"Ctrl-Z on a first line's own",
                    wtTube,
                    "A\n\x1A"
                    "2\n",
                    {Tube("A", 1)}}));

TEST_F(TextFileTest, LineTextOverLongLineIsCutOnACharacterBoundary) {
    const std::string a = Cp932("あ");
    // 254 + 2 = 256 bytes would pass 255, so the cut falls before the double-byte character and
    // "BBBB" is lost; the next line is still the quantity 7.
    const std::string first = std::string(254, 'A') + a + "BBBB";
    const std::string second = std::string(300, 'C');
    auto doc = LineText(first + "\n7\n" + "X\n8\n", wtTube);
    EXPECT_EQ(Views(*doc), (std::vector<PoleView>{Tube(std::string(254, 'A'), 7), Tube("X", 8)}));
    auto plate = LineText(first + "\n" + second + "\r\n", wtPlate);
    // A 300-byte single-byte line keeps 255 bytes.
    EXPECT_EQ(Views(*plate), (std::vector<PoleView>{Plate(std::string(254, 'A'), std::string(255, 'C'))}));
    // A line of exactly the longest length keeps every byte, with or without CR.
    const std::string exact = std::string(253, 'D') + a;
    EXPECT_EQ(Views(*LineText(exact + "\r\n1\r\n", wtTube)), (std::vector<PoleView>{Tube(exact, 1)}));
}

class LineTextPrefixTest : public TextFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(LineTextPrefixTest, CutFileKeepsThePolesBeforeTheCut) {
    const int type = GetParam();
    const std::string file = "ABC\r\n12\r\n" + Cp932("漢字") + "\r\nXY\r\n";
    const std::vector<PoleView> full = Views(*LineText(file, type));
    ASSERT_EQ(full.size(), 2u);
    // Unlike the printer read, every cut, up to and including the whole file, must read
    // successfully.
    for (std::size_t n = 0; n <= file.size(); ++n) {
        auto doc = NewDocument(type);
        File f = FileOf(file.substr(0, n));
        ASSERT_TRUE(ReadLineTextFile(f.get(), *doc)) << n;
        const std::vector<PoleView> got = Views(*doc);
        ASSERT_LE(got.size(), full.size()) << n;
        // Every pole but the last is whole; the last one's first text is a
        // start of the full one, never a byte that is not in the file.
        for (std::size_t i = 0; i + 1 < got.size(); ++i)
            EXPECT_EQ(got[i], full[i]) << n;
        if (!got.empty()) {
            const std::string& text = got.back().lines.front().second;
            const std::string& whole = full[got.size() - 1].lines.front().second;
            EXPECT_EQ(whole.compare(0, text.size(), text), 0) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WorkTypes, LineTextPrefixTest, ::testing::Values(wtTube, wtPlate, wtGridLabel));

TEST_F(TextFileTest, LineTextReadFailsWhenTheDocumentIsFull) {
    // With EditMax of 3, three poles fit and a fourth fails the read.
    settings.EditMax = 3;
    EXPECT_EQ(LineText("A\n1\nB\n1\nC\n1\n", wtTube)->PoleCount, 3);
    LineText("A\n1\nB\n1\nC\n1\nD\n1\n", wtTube, false);
}

TEST_F(TextFileTest, LineTextProgressCountsPolesAndCancelStopsTheRead) {
    auto doc = NewDocument(wtPlate);
    doc->Caption = "A.MTK";
    FakeProgress progress;
    File f = FileOf("A\nB\nC\nD\nE\n");
    ASSERT_TRUE(ReadLineTextFile(f.get(), *doc, &progress));
    EXPECT_EQ(progress.caption, QStringLiteral("A.MTK を読込中．．．"));
    // Five nameplate lines pair into three poles (A/B, C/D, E), one message each, with the count
    // moving on by one each time.
    EXPECT_EQ(progress.messages, (std::vector<QString>{"1 個読込完了", "2 個読込完了", "3 個読込完了"}));
    EXPECT_FALSE(progress.visible);

    FakeProgress cancel;
    // Cancelled on the second step, the read fails and keeps one pole.
    cancel.cancelAtStep = 2;
    auto cancelled = LineText("A\nB\nC\nD\nE\n", wtPlate, false, &cancel);
    EXPECT_EQ(cancelled->PoleCount, 1);
    EXPECT_FALSE(cancel.visible);
}

} // namespace
} // namespace rk::test
