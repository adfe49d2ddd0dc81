// The pole-list report's rows and page layout, without a printer.
#include "app/report/logic/reportlayout.h"

#include "platform/cp932.h"
#include "support/glyphfixture.h"
#include "support/polefixture.h"

#include <gtest/gtest.h>

namespace rk::test {
namespace {

// Builds edit documents with poles and reads them back through ReportRows, with no printer
// involved.
class ReportRowsTest : public ::testing::Test {
protected:
    // Appends a pole to the end of the document's chain and sets its line count and quantity. Each
    // non-null text is converted to Cp932 and tagged '1', '2' or '3' by its position, so passing
    // l3 without l2 gives a pole with no second item.
    KDat* Pole(EditDocument& doc, int lines, const char* l1, const char* l2 = nullptr,
               const char* l3 = nullptr, int quantity = 1) {
        KDat* p = doc.AppendLastPole(false);
        p->Lines = lines;
        p->Quantity = std::int16_t(quantity);
        const char* texts[] = {l1, l2, l3};
        for (int k = 0; k < 3; ++k)
            if (texts[k]) p->AddPoleText(Cp932(texts[k]).c_str())->LineTag = std::uint8_t('1' + k);
        return p;
    }
    // The document shares the fixture's settings and glyph list, so both must outlive it.
    std::unique_ptr<EditDocument> Document(std::uint8_t workType) {
        auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->SetWorkType(workType);
        return doc;
    }

    Settings settings;
    GlyphList glyphs;
};

TEST_F(ReportRowsTest, RowsFollowTheChainWithTheirLines) {
    auto doc = Document(wtTube);
    // With Lines at 1, the second text is present but must not reach the row: the line count
    // limits what prints, not the texts the pole holds.
    Pole(*doc, 1, "一行", "hidden second", nullptr, 3);
    Pole(*doc, 3, "A", nullptr, "C", 12);
    KDat* p = Pole(*doc, 2, "X", "Y");
    // The 'a' tag is none of '1' to '3', so the row below has no third line from it.
    p->AddPoleText("second paragraph")->LineTag = 'a';
    ReportRows rows(doc.get());
    const std::vector<ReportRow> all = rows.All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], (ReportRow{1, Cp932("一行"), std::nullopt, std::nullopt, 3}))
        << "a one-line pole prints no second or third line";
    EXPECT_EQ(all[1], (ReportRow{2, "A", std::string(), std::string("C"), 12})) << "a missing item is empty";
    EXPECT_EQ(all[2], (ReportRow{3, "X", std::string("Y"), std::nullopt, 1})) << "no second paragraph";
}

TEST_F(ReportRowsTest, NameplatesHaveNoQuantity) {
    // Of these work types, only wtPlate is expected to drop the quantity, both from the flag and
    // from each row.
    for (std::uint8_t type : {wtTube, wtPlate, wtGridLabel, wtLongLabelEdge, wtLongLabelCentre}) {
        auto doc = Document(type);
        Pole(*doc, 1, "P", nullptr, nullptr, 7);
        ReportRows rows(doc.get());
        EXPECT_EQ(rows.ShowsQuantity(), type != wtPlate) << int(type);
        EXPECT_EQ(rows.All().at(0).Quantity.has_value(), type != wtPlate) << int(type);
    }
}

TEST_F(ReportRowsTest, GroupPoleIsOneRowAndEveryRunStartsAtOne) {
    auto doc = Document(wtTube);
    for (int i = 0; i < 100; ++i)
        Pole(*doc, 1, ("P" + std::to_string(i + 1)).c_str());
    // After grouping from the second pole, the list still has 100 rows numbered 1 to 100, and each
    // row's first line is that pole's own text.
    MakeGroupPole(*doc, doc->HeadPole->NextPole, 4);
    ReportRows rows(doc.get());
    const auto first = rows.All();
    ASSERT_EQ(first.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(first[std::size_t(i)].Number, i + 1);
        EXPECT_EQ(first[std::size_t(i)].Line1, "P" + std::to_string(i + 1)) << "members are not listed";
    }
    // A print from the preview numbers from 1 again.
    rows.BeforePrint();
    ReportRow row;
    ASSERT_TRUE(rows.NeedData(row));
    EXPECT_EQ(row.Number, 1);
    EXPECT_EQ(row.Line1, "P1");
}

TEST_F(ReportRowsTest, NoDocumentGivesNoRows) {
    // There is no document here, and after that an empty one: both give an empty list rather than
    // a failure.
    ReportRows rows;
    EXPECT_TRUE(rows.All().empty());
    auto doc = Document(wtTube);
    rows.SetDocument(doc.get());
    EXPECT_TRUE(rows.All().empty());
}

TEST(ReportLayout, PagesHoldTheirBands) {
    const double page = ReportPageHeight();
    // These are millimetres at 96 pixels per inch: 277 / 25.4 * 96 is about 1046.9 and 190 / 25.4
    // * 96 is about 718.1.
    EXPECT_NEAR(page, 277 / 25.4 * 96, 0.01);
    EXPECT_NEAR(ReportPageWidth(), 190 / 25.4 * 96, 0.01);

    const auto empty = LayoutReport(0);
    ASSERT_EQ(empty.size(), 1u) << "printed even when empty";
    // The bands stack with no gap: 0 + 35 = 35 and 35 + 24 = 59, which leaves 83 pixels of headers
    // on page 1.
    EXPECT_EQ(empty[0], (ReportPage{{ReportBand::PageHeader, 0, 35},
                                    {ReportBand::Title, 35, 24},
                                    {ReportBand::ColumnHeader, 59, 24}}));

    // Page 1 has room below 83 pixels of headers, the others below 59.
    const int firstRows = int((page - 83) / 58), laterRows = int((page - 59) / 58);
    // With 58-pixel rows, firstRows is int(963.9 / 58) = 16 and laterRows is int(987.9 / 58) = 17.
    // So 34 rows fill two pages and leave exactly one row for page 3.
    const int total = firstRows + laterRows + 1;
    const auto pages = LayoutReport(total);
    ASSERT_EQ(pages.size(), 3u);
    int next = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const ReportPage& p = pages[i];
        EXPECT_EQ(p[0].kind, ReportBand::PageHeader);
        // Later pages have no title, so their column header follows the page header directly.
        EXPECT_EQ(p[1].kind, i == 0 ? ReportBand::Title : ReportBand::ColumnHeader);
        int details = 0;
        for (const ReportBand& b : p) {
            EXPECT_LE(b.top + b.height, page);
            if (b.kind == ReportBand::Detail) {
                EXPECT_EQ(b.row, next++) << "rows in order, none twice";
                ++details;
            }
        }
        EXPECT_EQ(details, i == 0 ? firstRows : i == 1 ? laterRows : 1);
    }
    EXPECT_EQ(next, total);
    // A page too short for any row still takes one.
    EXPECT_EQ(LayoutReport(3, 50).size(), 3u);
}

} // namespace
} // namespace rk::test
