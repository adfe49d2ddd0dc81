// The frame the binary readers share: the fraction bytes, the text fields,
// how the poles start out and are chained, and the record's name and info.
#include "plugins/common/importframe.h"

#include "document/kdat.h"
#include "document/nativebytes.h"
#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace rk::import {
namespace {

TEST(ImportFrameTest, FractionBytesDivideByTenUntilBelowOne) {
    const struct {
        std::uint8_t byte;
        double value;
    } cases[] = {{0, 0.0}, {5, 0.5}, {7, 0.7}, {10, 0.1}, {25, 0.25}, {100, 0.1}, {125, 0.125}, {255, 0.255}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Fraction(c.byte), c.value) << int(c.byte);
    EXPECT_DOUBLE_EQ(Measure(12, 5), 12.5);
    EXPECT_DOUBLE_EQ(Measure(20, 0), 20.0);
    EXPECT_DOUBLE_EQ(Measure(9, 25), 9.25);
}

TEST(ImportFrameTest, TheOpeningIsTheHeaderThenTheSettingsRecordOrNothing) {
    // A five-byte header, the settings record, and two bytes of the first
    // pole record.
    std::string bytes = "HEADR";
    std::string settings(SettingsRecord::kSize, '\0');
    settings[21] = 12;
    settings[22] = 5;
    settings[23] = 9;
    settings[24] = 25;
    settings[29] = 'V';
    bytes += settings + "P1";
    {
        ByteReader in(bytes);
        std::array<std::uint8_t, 5> header{};
        SettingsRecord read;
        ASSERT_TRUE(ReadOpening(in, nullptr, header, read));
        EXPECT_EQ(std::string(header.begin(), header.end()), "HEADR");
        EXPECT_DOUBLE_EQ(read.Width(), 12.5);
        EXPECT_DOUBLE_EQ(read.Pitch(), 9.25);
        EXPECT_EQ(read.Vertical(), 1);
        EXPECT_EQ(in.Remaining(), 2u); // the records start behind it
    }
    // A file that ends in the header or in the settings has no opening.
    for (const std::size_t size : {std::size_t(0), std::size_t(4), std::size_t(5), std::size_t(5 + 30)}) {
        ByteReader in(std::string_view(bytes).substr(0, size));
        std::array<std::uint8_t, 5> header{};
        SettingsRecord read;
        EXPECT_FALSE(ReadOpening(in, nullptr, header, read)) << size;
    }
    SettingsRecord horizontal;
    horizontal.bytes[29] = 'H';
    EXPECT_EQ(horizontal.Vertical(), 0);
}

TEST(ImportFrameTest, TextFieldsStopAtTheirFirstNulOrTheirWidth) {
    using namespace std::string_literals;
    EXPECT_TRUE(FieldIsEmpty("\0ABCDEFGH"s));
    EXPECT_EQ(FieldText("\0ABCDEFGH"s), "");
    EXPECT_EQ(FieldText("ABCDEFGHI"s), "ABCDEFGHI");
    EXPECT_EQ(FieldText("AB\0CDEFGH"s), "AB");
    // The older printers' single-byte symbols become their Shift-JIS forms;
    // a full field of them doubles in length.
    EXPECT_EQ(FieldText("A@\x87\0"s), "A\x84\xA0\x83\xD3");
    EXPECT_EQ(FieldText(std::string(9, '\x8C')).size(), 18u);

    KDat pole;
    SetImportFont(pole, TerminalFontName(), 24);
    AddFieldLine(pole, "\0XYZ"s, tagLine1, 24);
    EXPECT_EQ(pole.FindItemByTag(tagLine1), nullptr);
    AddFieldLine(pole, "AB~\0\0"s, tagLine2, 24);
    const talk* line = pole.FindItemByTag(tagLine2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Text, "AB\x84\xA0");
    EXPECT_EQ(line->Font->Height, 24);
    EXPECT_EQ(line->Font->Name, Cp932("端子文字"));
}

TEST(ImportFrameTest, FirstPoleTakesTheRecordAndLaterOnesTheirPredecessor) {
    PluginData record;
    record.Width = 12.5;
    record.Pitch = 9.25;
    record.CharGap = 0x103; // only the low byte reaches the pole
    record.LineGap = 4;
    PoleChain chain(record, {});
    KDat* first = chain.Append();
    ASSERT_EQ(record.FirstPole, first);
    EXPECT_EQ(first->Height, 100);
    EXPECT_EQ(first->Width, 74);
    EXPECT_DOUBLE_EQ(first->Pitch, 9.25);
    EXPECT_EQ(first->CharGap, 3);
    EXPECT_EQ(first->LineGap, 4);
    EXPECT_EQ(first->Position, 1);
    EXPECT_EQ(first->Quantity, 1);
    EXPECT_EQ(first->Cut, 0);
    EXPECT_FALSE(first->EditEnabled());

    // A later pole copies its predecessor's height and gaps, not the record's.
    first->Height = 77;
    record.LineGap = 9;
    KDat* second = chain.Append();
    EXPECT_EQ(first->NextPole, second);
    EXPECT_EQ(second->PrevPole, first);
    EXPECT_EQ(second->Height, 77);
    EXPECT_EQ(second->LineGap, 4);
    EXPECT_EQ(chain.Last(), second);

    KDat* between = chain.InsertAfter(first);
    EXPECT_EQ(first->NextPole, between);
    EXPECT_EQ(between->NextPole, second);
    EXPECT_EQ(second->PrevPole, between);
    EXPECT_EQ(chain.Last(), second);
    FreeImportedPoles(&record);
    EXPECT_EQ(record.FirstPole, nullptr);
}

TEST(ImportFrameTest, TubePolesAreOneAndAHalfTimesTheWidthAndCut) {
    PluginData record;
    record.Width = 2.1; // 2.1 * 8 * 1.5 = 25.2, where trunc(trunc(16.8) * 1.5) would give 24
    PoleChain chain(record, {1.5, 1, true});
    KDat* pole = chain.InsertAfter(nullptr);
    ASSERT_EQ(record.FirstPole, pole);
    EXPECT_EQ(pole->Height, 25);
    EXPECT_EQ(pole->Cut, 1);
    EXPECT_EQ(chain.InsertAfter(nullptr), nullptr); // only an empty chain takes a new head
    FreeImportedPoles(&record);
}

TEST(ImportFrameTest, FreeingTakesGroupMembersAlongAndAcceptsNull) {
    PluginData record;
    PoleChain chain(record, {});
    KDat* group = chain.Append();
    chain.Append();
    auto* a = new KDat;
    auto* b = new KDat;
    a->NextPole = b;
    b->PrevPole = a;
    group->FirstMember = a;
    group->MemberCount = 2;
    record.InfoPole = new KDat;
    FreeImportedPoles(&record); // ASan reports what stays behind
    EXPECT_EQ(record.FirstPole, nullptr);
    EXPECT_EQ(record.InfoPole, nullptr);
    FreeImportedPoles(nullptr);
}

TEST(ImportFrameTest, InfoAndNameFillTheirFieldsOnACharacterBoundary) {
    EXPECT_EQ(FillPluginInfo(nullptr, "*.QN2", "x"), -1);
    ImportInfo info;
    std::memset(info.Description, 'x', sizeof info.Description);
    ASSERT_EQ(FillPluginInfo(&info, "*.QN2", "RK-12V,RK-75GH記銘板(*.qn2)"), 0);
    EXPECT_STREQ(info.Mask, "*.QN2");
    EXPECT_EQ(std::string(info.Description), Cp932("RK-12V,RK-75GH記銘板(*.qn2)"));
    EXPECT_EQ(info.HasOptions, 0);

    PluginData record;
    EXPECT_TRUE(SetDocumentName(record, "/data/old/PLATE.QN2"));
    EXPECT_STREQ(record.Name, "PLATE.QN2");
    // 50 double-byte characters: 79 bytes would split the 40th.
    std::string longName;
    for (int i = 0; i < 50; ++i)
        longName += "あ";
    ASSERT_TRUE(SetDocumentName(record, "/data/" + longName + ".QN2"));
    EXPECT_EQ(std::strlen(record.Name), 78u);
    EXPECT_EQ(std::string(record.Name), Cp932(longName).substr(0, 78));
    // A name Shift-JIS cannot hold is not mangled: the host keeps its caption.
    EXPECT_FALSE(SetDocumentName(record, "/data/\xF0\x9F\x98\x80.QN2"));
    EXPECT_STREQ(record.Name, "");
}

} // namespace
} // namespace rk::import
