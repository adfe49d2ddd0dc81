// A new document from the wizard's values for each work type, and the work
// property change on an open document: every pole takes the new size and
// keeps its texts and quantity, lines above a smaller line count go, and
// only what the operator changed reaches the poles.
#include "app/newdata/logic/newdocument.h"

#include "document/customfile.h"
#include "support/glyphfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rk::test {
namespace {

class NewDocumentTest : public ::testing::Test {
protected:
    // Fresh replaces doc with a new document at fixed preview and panel sizes, destroying any
    // earlier one, so a reference from an earlier call must not be used afterwards.
    EditDocument& Fresh() {
        doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->PreviewWidth = 400;
        doc->PreviewHeight = 200;
        doc->PanelWidth = 400;
        return *doc;
    }
    std::vector<KDat*> Poles() const {
        std::vector<KDat*> out;
        for (KDat* p = doc->HeadPole; p; p = p->NextPole)
            out.push_back(p);
        return out;
    }
    Settings settings;
    GlyphList glyphs;
    std::unique_ptr<EditDocument> doc;
};

// WizardValuesOf copies a stored work style. Dividing 7 or -1 sends dividing and lines to the
// first buttons, 0 and 1, while in-range values pass through; in these cases Vertical is true
// exactly when Horizontal is 0. ElasticPitch 1 becomes Elastic.
TEST(RegisteredSizeTest, ChoicesOutsideTheButtonsBecomeTheFirstButton) {
    struct Case {
        int dividing, lines, horizontal;
        int wantDividing, wantLines;
        bool wantVertical;
    };
    for (const Case c : {Case{3, 2, 1, 3, 2, false}, Case{6, 3, 0, 6, 3, true}, Case{7, 4, 5, 0, 1, false},
                         Case{-1, 0, 0, 0, 1, true}}) {
        // SCOPED_TRACE labels any failure with the case's inputs.
        SCOPED_TRACE(testing::Message() << c.dividing << " " << c.lines << " " << c.horizontal);
        WorkStyleValues entry;
        entry.WorkType = wtPlate;
        entry.Width = 9.5;
        entry.Pitch = 12.25;
        entry.FontName = "Beta Sans";
        entry.SizeIndex = 4;
        entry.Dividing = c.dividing;
        entry.Lines = c.lines;
        entry.Lines2 = 2;
        entry.Font2Height = 31;
        entry.Horizontal = c.horizontal;
        entry.ElasticPitch = 1;
        entry.FrontMargin = 1.5;
        entry.BackMargin = 2.5;
        entry.InfoSize = 6;
        entry.InfoSizeIndex = 3;
        entry.InfoText = "INFO";
        const WizardResult r = WizardValuesOf(entry);
        EXPECT_EQ(r.Dividing, c.wantDividing);
        EXPECT_EQ(r.Lines, c.wantLines);
        EXPECT_EQ(r.Vertical, c.wantVertical);
        EXPECT_EQ(r.WorkType, wtPlate);
        EXPECT_EQ(r.Width, 9.5);
        EXPECT_EQ(r.Pitch, 12.25);
        EXPECT_EQ(r.FontName, "Beta Sans");
        EXPECT_EQ(r.SizeIndex, 4);
        EXPECT_EQ(r.SecondLines, 2);
        EXPECT_EQ(r.SecondFontHeight, 31);
        EXPECT_TRUE(r.Elastic);
        EXPECT_EQ(r.FrontSpace, 1.5);
        EXPECT_EQ(r.BackSpace, 2.5);
        EXPECT_EQ(r.InfoSize, 6);
        EXPECT_EQ(r.InfoSizeIndex, 3);
        EXPECT_EQ(r.InfoText, "INFO");
        EXPECT_FALSE(r.Custom);
    }
}

// Pole width is int(pitch * 8) dots and height follows PoleHeightDots: a 4 mm tube is 32 dots
// times 1.5, so 48; a 7.8 mm plate truncates 62.4 to 62; a 6 mm grid label is 48. Button 6 means
// no dividing line and cut 1, while buttons 1, 5 and 2 give solid, both-ends and dotted.
TEST_F(NewDocumentTest, EachWorkTypeMakesItsFirstPole) {
    struct Case {
        int type;
        double width, pitch;
        int dividing; // wizard button 0-6
        int height;   // expected pole height
        int dividingKind;
        int cut;
    };
    const std::vector<Case> cases = {
        {wtTube, 4.0, 25, 6, 48, dlNone, 1},
        {wtPlate, 7.8, 8, 1, 62, dlSolid, 0},
        {wtGridLabel, 6, 17, 5, 48, dlBothEnds, 0},
        {wtLongLabelEdge, 5.0, 20, 2, 40, dlDotted, 0},
        {wtLongLabelCentre, 10.0, 40, 6, 80, dlNone, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EditDocument& d = Fresh();
        WizardResult r;
        r.WorkType = c.type;
        r.Width = c.width;
        r.Pitch = c.pitch;
        r.FontName = TubeFamily();
        r.FontHeight = 20;
        r.Lines = 2;
        r.Dividing = c.dividing;
        // Elastic is asked for only on the tube, and ElasticPitch must follow it.
        r.Elastic = c.type == wtTube;
        KDat* p = FillNewDocument(d, r);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(d.WorkType, c.type);
        EXPECT_EQ(d.WorkWidth, c.width);
        EXPECT_EQ(d.WorkPitch, c.pitch);
        EXPECT_EQ(d.PoleCount, 1);
        EXPECT_EQ(p->Height, c.height);
        EXPECT_EQ(p->Height, PoleHeightDots(std::uint8_t(c.type), c.width));
        EXPECT_EQ(p->Width, int(c.pitch * 8));
        EXPECT_EQ(p->Lines, 2);
        EXPECT_EQ(p->FontHeight, 20);
        EXPECT_EQ(p->Font.Name, TubeFamily());
        EXPECT_EQ(p->DividingLine, c.dividingKind);
        EXPECT_EQ(p->Cut, c.cut);
        EXPECT_EQ(d.DefaultLines, 2);
        EXPECT_EQ(d.ElasticPitch, c.type == wtTube ? 1 : 0);
    }
}

// Margins go to dots at 8 per mm: 5.5 mm is 44 and 3 mm is 24. The information text lands in the
// info pole's item tagged '1'.
TEST_F(NewDocumentTest, NameplateMarginsAndInformationArea) {
    EditDocument& d = Fresh();
    WizardResult r;
    r.WorkType = wtPlate;
    r.Width = 8;
    r.Pitch = 8;
    r.FontName = NameplateFamily();
    r.FontHeight = 24;
    r.FrontSpace = 5.5;
    r.BackSpace = 3;
    r.InfoSize = 12;
    r.InfoSizeIndex = 2;
    r.InfoText = "INFO";
    FillNewDocument(d, r);
    EXPECT_EQ(d.FrontSpace, 5.5);
    EXPECT_EQ(d.BackSpace, 3);
    EXPECT_EQ(d.InfoSize, 12);
    EXPECT_EQ(d.FrontMarginPole->Width, 44);
    EXPECT_EQ(d.BackMarginPole->Width, 24);
    EXPECT_TRUE(d.InfoPole->Visible);
    EXPECT_EQ(d.InfoPole->FontHeight, 26);
    EXPECT_EQ(d.InfoPole->Height, 64);
    const talk* info = d.InfoPole->FindItemByTag('1');
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Text, "INFO");
}

TEST_F(NewDocumentTest, CentreLineChoiceSplitsTheLines) {
    EditDocument& d = Fresh();
    WizardResult r;
    r.WorkType = wtLongLabelEdge;
    r.Width = 10;
    r.Pitch = 30;
    r.FontName = TubeFamily();
    r.FontHeight = 16;
    r.Lines = 2;
    r.Dividing = dlCentre;
    // Dividing given as dlCentre makes the pole split its lines and keep dlCentre as its dividing
    // line.
    KDat* p = FillNewDocument(d, r);
    EXPECT_EQ(p->SplitLines, 1);
    EXPECT_EQ(p->DividingLine, dlCentre);
}

// Builds a plate document in which every line text is distinct per pole and line and longer than a
// narrow width fits. Its work properties are then read into base, and each test changes from base
// only what it means to change.
class WorkPropertyTest : public NewDocumentTest {
protected:
    // A nameplate document of `count` three-line poles with texts in every
    // line, quantities 1..count.
    void MakePlate(int count) {
        EditDocument& d = Fresh();
        WizardResult r;
        r.WorkType = wtPlate;
        r.Width = 12;
        r.Pitch = 10;
        r.FontName = NameplateFamily();
        r.SizeIndex = 0;
        r.FontHeight = 12;
        r.Lines = 3;
        r.Dividing = dlSolid;
        FillNewDocument(d, r);
        // FillNewDocument makes the first pole, so count - 1 more are appended.
        for (int i = 1; i < count; ++i)
            d.AppendLastPole(false);
        int n = 0;
        for (KDat* p : Poles()) {
            ++n;
            p->Quantity = std::int16_t(n);
            for (int line = 0; line < 3; ++line) {
                talk* t = p->FindItemByTag('1' + line);
                if (!t) {
                    t = p->AddPoleText("");
                    t->LineTag = '1' + line;
                }
                t->Text = "P" + std::to_string(n) + "L" + std::to_string(line + 1) + "-LONGER-TEXT";
            }
            // RebuildPole(0) runs after the texts are set, so the poles are laid out before any
            // change is applied.
            p->RebuildPole(0);
        }
        base = WorkPropertiesOf(d, r.FontName, r.SizeIndex, dlSolid, false);
    }
    WizardResult base;
};

TEST_F(WorkPropertyTest, FiftyPoleNameplateTakesNewWidthAndLineCount) {
    MakePlate(50);
    WizardResult r = base;
    r.Width = 4; // narrower than the texts need
    r.Pitch = 6;
    r.Lines = 2;
    r.LinesChanged = true;
    ApplyWorkProperties(*doc, r);
    ASSERT_EQ(Poles().size(), 50u);
    int n = 0;
    for (KDat* p : Poles()) {
        ++n;
        SCOPED_TRACE(n);
        EXPECT_EQ(p->Height, 32);
        EXPECT_EQ(p->Width, 48);
        EXPECT_EQ(p->Pitch, 6);
        EXPECT_EQ(p->Lines, 2);
        EXPECT_EQ(p->Quantity, n);
        for (int line = 0; line < 2; ++line) {
            const talk* t = p->FindItemByTag('1' + line);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->Text, "P" + std::to_string(n) + "L" + std::to_string(line + 1) + "-LONGER-TEXT");
        }
        // The line above the new count goes, as the question warned.
        EXPECT_EQ(p->FindItemByTag('3'), nullptr);
        // Nothing else changed: the dividing line and the font stay.
        EXPECT_EQ(p->DividingLine, dlSolid);
        EXPECT_EQ(p->Font.Name, NameplateFamily());
    }
    EXPECT_EQ(doc->WorkWidth, 4);
    EXPECT_EQ(doc->WorkPitch, 6);
    EXPECT_EQ(doc->DefaultLines, 2);
}

TEST_F(WorkPropertyTest, OnlyChangedGroupsReachThePoles) {
    MakePlate(5);
    // Pole 2 is given its own dividing line and a single line before the change.
    KDat* second = doc->PoleByNumber(2);
    second->SetDividingLine(dlThick);
    second->Lines = 1;
    second->RebuildPole(0);
    // A pitch change alone keeps the individual dividing line and lines.
    WizardResult r = base;
    r.Pitch = 12;
    r.Lines = 2; // not flagged as changed
    ApplyWorkProperties(*doc, r);
    EXPECT_EQ(second->DividingLine, dlThick);
    EXPECT_EQ(second->Lines, 1);
    EXPECT_EQ(second->Pitch, 12);
    EXPECT_EQ(doc->PoleByNumber(1)->Lines, 3);

    // The cut on every pole, with no dividing line.
    r = base;
    r.WorkType = wtLongLabelEdge;
    // Button 6 with DividingChanged, as in a new document, cuts every pole and removes the
    // dividing line, pole 2's thick line included.
    r.Dividing = 6;
    r.DividingChanged = true;
    ApplyWorkProperties(*doc, r);
    for (KDat* p : Poles()) {
        EXPECT_EQ(p->Cut, 1);
        EXPECT_EQ(p->DividingLine, dlNone);
    }
}

// A flagged font change reaches each pole and its first line's text: the tube family at size index
// 1 is 20 dots. Each text still starts with P<n>L1, n being that pole's number, so texts stay with
// their poles.
TEST_F(WorkPropertyTest, FontChangeReachesEveryPole) {
    MakePlate(3);
    WizardResult r = base;
    r.FontName = TubeFamily();
    r.SizeIndex = 1;
    r.FontChanged = true;
    ApplyWorkProperties(*doc, r);
    for (KDat* p : Poles()) {
        EXPECT_EQ(p->Font.Name, TubeFamily());
        EXPECT_EQ(p->FontHeight, 20);
        EXPECT_EQ(p->FindItemByTag('1')->Font->Height, 20);
        EXPECT_EQ(p->FindItemByTag('1')->Text.substr(0, 4), "P" + std::to_string(doc->PoleNumber(p)) + "L1");
    }
}

// An info size of 10 with index 1 shows the area at font height 20; size 0 hides it but keeps its
// text.
TEST_F(WorkPropertyTest, InformationAreaHiddenKeepsItsText) {
    MakePlate(2);
    WizardResult r = base;
    r.InfoSize = 10;
    r.InfoText = "ABC";
    r.InfoSizeIndex = 1;
    ApplyWorkProperties(*doc, r);
    EXPECT_TRUE(doc->InfoPole->Visible);
    EXPECT_EQ(doc->InfoPole->FontHeight, 20);
    r.InfoSize = 0;
    ApplyWorkProperties(*doc, r);
    EXPECT_FALSE(doc->InfoPole->Visible);
    ASSERT_NE(doc->InfoPole->FindItemByTag('1'), nullptr);
    EXPECT_EQ(doc->InfoPole->FindItemByTag('1')->Text, "ABC");
    // Read back for the dialog.
    const WizardResult shown = WorkPropertiesOf(*doc, NameplateFamily(), 0, 1, false);
    // Hidden, the area reads back with size 0 and no text, while index 1 from the earlier change
    // is kept.
    EXPECT_EQ(shown.InfoSize, 0);
    EXPECT_EQ(shown.InfoText, ""); // no information area shown
    EXPECT_EQ(shown.InfoSizeIndex, 1);
}

// A work property change to a 2.1 mm tube must give the same pole height as a new 2.1 mm tube
// document.
TEST_F(WorkPropertyTest, TubeHeightAgreesWithNewDocuments) {
    MakePlate(2);
    WizardResult r = base;
    r.WorkType = wtTube;
    r.Width = 2.1;
    r.Pitch = 20;
    ApplyWorkProperties(*doc, r);
    EditDocument fresh(settings, glyphs.Head());
    WizardResult n;
    n.WorkType = wtTube;
    n.Width = 2.1;
    n.Pitch = 20;
    KDat* p = FillNewDocument(fresh, n);
    EXPECT_EQ(doc->HeadPole->Height, p->Height);
    EXPECT_EQ(p->Height, 24); // trunc(16.8) = 16, times 1.5
}

} // namespace
} // namespace rk::test
