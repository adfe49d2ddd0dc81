// The pole as an object: adding and finding its text lines, choosing a font
// and size, copying a pole, and the chain it lives in.
#include "kdat_fixture.h"

namespace rk::test {
namespace {

TEST_F(PoleTest, ConstructorDefaults) {
    KDat pole;
    EXPECT_EQ(pole.FontHeight, 26);
    EXPECT_EQ(pole.Lines, 1);
    EXPECT_EQ(pole.Position, 1);
    EXPECT_EQ(pole.Quantity, 1);
    EXPECT_EQ(pole.CharGap, 2);
    EXPECT_EQ(pole.LineGap, 2);
    EXPECT_EQ(pole.RectColor(), clAqua);
    EXPECT_EQ(pole.GetFastTalk(), nullptr);
}

// Each new text item takes the pole's family and FontHeight, becomes the active item, fires
// OnSelectShape once and leaves the pole's outline shown. With Vertical alone the item is stacked
// (Vertical 1); with RotateVertical also set it is turned to ang90 instead, and its own Vertical
// stays 0.
TEST_F(PoleTest, AddPoleTextTakesThePoleFontAndDirection) {
    auto pole = MakePole(160, 96, 40);
    int selected = 0;
    pole->OnSelectShape = [&](TRectObj*) { ++selected; };
    talk* horizontal = pole->AddPoleText("A");
    EXPECT_EQ(horizontal->Font->Name, NameplateFamily());
    EXPECT_EQ(horizontal->Font->Height, 40);
    EXPECT_EQ(horizontal->Active, 1);
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(pole->RectOut());

    pole->Vertical = 1;
    EXPECT_EQ(pole->AddPoleText("B")->Vertical, 1);
    pole->RotateVertical = 1;
    talk* turned = pole->AddPoleText("C");
    EXPECT_EQ(turned->Vertical, 0);
    EXPECT_EQ(turned->Angle, ang90);

    pole->FontHeight = 0; // automatic: the item keeps the height it was created with
    EXPECT_EQ(pole->AddPoleText("D")->Font->Height, pole->Font.Height);
}

// SetVertical reaches only the digit-tagged lines: the 'a' line of the second paragraph keeps ang0
// when turning on. Turning off restores both Vertical 0 and ang0 on the first-paragraph line.
TEST_F(PoleTest, SetVerticalTurnsOnlyFirstParagraphLines) {
    auto pole = MakePole(160, 96);
    talk* l1 = AddLine(*pole, '1', "A");
    talk* la = AddLine(*pole, 'a', "B");
    pole->SetVertical(1);
    EXPECT_EQ(l1->Vertical, 1);
    EXPECT_EQ(l1->Angle, ang90);
    EXPECT_EQ(la->Angle, ang0);
    pole->SetVertical(0);
    EXPECT_EQ(l1->Vertical, 0);
    EXPECT_EQ(l1->Angle, ang0);
}

// Both items carry tag '1', and the one added later is returned, so the search starts at the most
// recently added item.
TEST_F(PoleTest, FindItemByTagSearchesFromTheTop) {
    auto pole = MakePole(160, 96);
    AddLine(*pole, '1', "lower");
    talk* upper = AddLine(*pole, '1', "upper");
    EXPECT_EQ(pole->FindItemByTag('1'), upper);
    EXPECT_EQ(pole->FindItemByTag('2'), nullptr);
}

// The count follows the highest letter tag present, not the number of items. A lone 'b' already
// gives 2, adding 'c' gives 3, and no letter-tagged item gives 0.
TEST_F(PoleTest, SecondParagraphLineCountFromItsItems) {
    auto pole = MakePole(160, 96);
    EXPECT_EQ(pole->SecondParagraphLines(), 0);
    AddLine(*pole, 'b', "B");
    EXPECT_EQ(pole->SecondParagraphLines(), 2);
    AddLine(*pole, 'c', "C");
    EXPECT_EQ(pole->SecondParagraphLines(), 3);
}

struct FontCase {
    std::string name;
    int index;
    int size;
};

class SetPoleFontTest : public PoleTest, public ::testing::WithParamInterface<FontCase> {};

// The index counts records of the font list from the family's first record, and the chosen height
// lands in both FontHeight and every line, second paragraph included. A size of 0 means automatic,
// so item heights are then left unchecked.
TEST_P(SetPoleFontTest, ChoosesTheSizeAndAppliesItToEveryLine) {
    auto pole = MakePole(400, 160);
    pole->Lines = 2;
    talk* l1 = AddLine(*pole, '1', "A");
    talk* l2 = AddLine(*pole, '2', "B");
    talk* la = AddLine(*pole, 'a', "C");
    pole->SetPoleFont(GetParam().name.c_str(), GetParam().index);
    EXPECT_EQ(pole->FontHeight, GetParam().size);
    EXPECT_EQ(pole->Font.Name, GetParam().name);
    for (talk* t : {l1, l2, la}) {
        EXPECT_EQ(t->Font->Name, GetParam().name);
        if (GetParam().size != 0) {
            EXPECT_EQ(t->Font->Height, GetParam().size);
        }
    }
}

// Nameplate indexes 0 and 2 give 12 and 40, and index 3 already yields the tube family's 16. For
// the system family, index 7 gives 83, while 8 and -1 give 0, the automatic size.
INSTANTIATE_TEST_SUITE_P(
    Choices, SetPoleFontTest,
    ::testing::Values(FontCase{NameplateFamily(), 0, 12}, FontCase{NameplateFamily(), 2, 40},
                      // Stepping on from a family runs into the next family's records...
                      FontCase{NameplateFamily(), 3, 16}, FontCase{TubeFamily(), 1, 20},
                      // ...and stops at the last record of the list.
                      FontCase{TubeFamily(), 5, 26}, FontCase{Cp932("ＭＳ ゴシック"), 0, 16},
                      FontCase{Cp932("ＭＳ ゴシック"), 7, 83}, FontCase{Cp932("ＭＳ ゴシック"), 8, 0},
                      FontCase{Cp932("ＭＳ ゴシック"), -1, 0}));

// The target starts with its own size, strip position, a member and zoom 2. After the copy its
// width is the source's 160 at zoom 2, its strip position and zoom are its own, and it has no
// members. Its items are distinct copies, with nothing active on either pole.
TEST_F(PoleTest, CopyPoleFromCopiesAttributesAndItems) {
    auto source = MakePole(160, 96, 12);
    source->Pitch = 20.5;
    source->Lines = 2;
    source->Position = 2;
    source->Quantity = 7;
    source->Cut = 1;
    source->CharGap = 3;
    source->LineGap = 4;
    source->RotateVertical = 1;
    source->ShowQuantity = 1;
    source->StripPos = {11, 12};
    AddLine(*source, '1', "ONE");
    AddLine(*source, '2', "TWO");
    talk* drawn = source->New(otEllipse);
    drawn->Rect = {1, 2, 30, 40};
    source->SetDividingLine(1);
    source->SetPositionDot(1);
    const int sourceItems = source->ObjCount;

    auto target = MakePole(10, 10);
    target->StripPos = {1, 2};
    // The member is handed to the target as a bare pointer; the copy must leave the target with no
    // member chain and a count of 0.
    KDat* member = new KDat;
    target->FirstMember = member;
    target->MemberCount = 1;
    target->SetZoomScale(2);

    target->CopyPoleFrom(source.get());

    EXPECT_EQ(target->Width, 320) << "the source's size at the target's own zoom";
    EXPECT_EQ(target->Zoom(), 2);
    EXPECT_EQ(target->Pitch, 20.5);
    EXPECT_EQ(target->Lines, 2);
    EXPECT_EQ(target->Position, 2);
    EXPECT_EQ(target->Quantity, 7);
    EXPECT_EQ(target->Cut, 1);
    EXPECT_EQ(target->CharGap, 3);
    EXPECT_EQ(target->LineGap, 4);
    EXPECT_EQ(target->RotateVertical, 1);
    EXPECT_EQ(target->ShowQuantity, 1);
    EXPECT_EQ(target->DividingLine, 1);
    EXPECT_EQ(target->PositionDot, 1);
    EXPECT_EQ(target->StripPos, (TPoint{1, 2})) << "the strip position belongs to the editor";
    EXPECT_EQ(target->FirstMember, nullptr);
    EXPECT_EQ(target->MemberCount, 0);
    // The copied items sit on top of the decorations made while copying;
    // the next rebuild leaves one set.
    EXPECT_EQ(target->ObjCount, sourceItems + 2);
    EXPECT_EQ(target->GetActiveCount(), 0);
    EXPECT_EQ(source->GetActiveCount(), 0);
    EXPECT_EQ(source->ObjCount, sourceItems);
    ASSERT_NE(target->FindItemByTag('2'), nullptr);
    EXPECT_EQ(target->FindItemByTag('2')->Text, "TWO");
    EXPECT_NE(target->FindItemByTag('2'), source->FindItemByTag('2'));
    target->RebuildPole(0);
    EXPECT_EQ(ItemsTagged(*target, tagDividingLine).size(), 1u);
    EXPECT_EQ(ItemsTagged(*target, tagPositionDot).size(), 1u);
}

// Counts the poles destroyed, to see members go with their group.
int g_destroyed = 0;
// A pole that counts its own destruction. The override on the destructor compiles only because
// KDat's destructor is virtual, so deleting through a KDat pointer reaches this count.
struct CountedPole : KDat {
    ~CountedPole() override { ++g_destroyed; }
};

// The chain is a, b, c, where a and c live on the stack and only b is deleted. Deleting b must
// join a and c directly and destroy both members reached from FirstMember through NextPole, giving
// the count of 2.
TEST_F(PoleTest, DestructorUnlinksFromTheChainAndFreesMembers) {
    g_destroyed = 0;
    KDat a, c;
    auto* b = new KDat;
    a.NextPole = b;
    b->PrevPole = &a;
    b->NextPole = &c;
    c.PrevPole = b;
    auto* m1 = new CountedPole;
    auto* m2 = new CountedPole;
    m1->NextPole = m2;
    m2->PrevPole = m1;
    b->FirstMember = m1;
    b->MemberCount = 2;
    delete b;
    EXPECT_EQ(a.NextPole, &c);
    EXPECT_EQ(c.PrevPole, &a);
    EXPECT_EQ(g_destroyed, 2);
}

// With no next pole, deleting the tail only has to clear the previous pole's NextPole.
TEST_F(PoleTest, LastPoleOfAChainUnlinksCleanly) {
    KDat a;
    auto* b = new KDat;
    a.NextPole = b;
    b->PrevPole = &a;
    delete b;
    EXPECT_EQ(a.NextPole, nullptr);
}

} // namespace
} // namespace rk::test
