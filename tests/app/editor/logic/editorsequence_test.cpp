// Long random runs of what an operator does in the editor — typing lines
// and quantities, selecting single poles and ranges (also past the last
// pole), the pole commands, the property operations, groups — on a small
// document that keeps running into its capacity. After every step the
// chain, the current pole, the grid rows and the capacity must still hold,
// and the print image must still draw. A failure names the seed and step,
// so that it can be replayed.
#include "app/editor/logic/poleclipboard.h"
#include "app/editor/logic/polecommands.h"
#include "app/editor/logic/previewrender.h"
#include "app/editor/logic/textentry.h"
#include "app/properties/logic/propertyops.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"
#include "support/polefixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace rk::test {
namespace {

struct SequenceCase {
    const char* name;
    std::uint8_t type;
    unsigned seed;
};

class EditorSequence : public ::testing::TestWithParam<SequenceCase> {
protected:
    void SetUp() override {
        settings.EditMax = 12;
        doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->SetWorkType(GetParam().type);
        doc->WorkWidth = 8;
        doc->WorkPitch = 12;
        doc->PreviewWidth = 300;
        doc->PreviewHeight = 160;
        doc->PanelWidth = 300;
        KDat* first = doc->AppendLastPole(true);
        first->Font.Name = GetParam().type == wtTube ? TubeFamily() : NameplateFamily();
        first->FontHeight = GetParam().type == wtTube ? 20 : 24;
        doc->SetupMarginPoles();
        doc->SelectPole(first);
    }

    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }

    std::string AnyText() {
        static const char* const parts[] = {"A", "12", "ソ", "表", "\\", " ", "盤", "-", "WWWW", "φ"};
        std::string text;
        for (int i = Pick(0, 4); i > 0; --i)
            text += Cp932(parts[Pick(0, 9)]);
        return text;
    }

    // One operator action, chosen at random.
    void Step() {
        EditDocument& d = *doc;
        switch (Pick(0, 19)) {
        case 0:
            d.JumpToPole(Pick(0, d.PoleCount + 1));
            break;
        case 1: // a range that may run past the last pole, as the grid allows
            d.JumpToPole(Pick(1, d.PoleCount));
            d.SelectedRows.Bottom = std::min(d.GridRows - 1, d.SelectedRows.Top + Pick(0, 4));
            break;
        case 2:
            DeleteSelectedPoles(d);
            break;
        case 3:
            CutSelectedPoles(d, clipboard);
            break;
        case 4:
            CopySelectedPoles(d, clipboard);
            break;
        case 5:
            PasteAtCurrentPole(d, clipboard);
            break;
        case 6:
            InsertAtCurrentPole(d);
            break;
        case 7:
            AddPole(d);
            break;
        case 8:
            if (Chance(20)) SelectAllPoles(d);
            break;
        case 9:
        case 10: {
            LineEntry entry;
            const int boxes[] = {1, 2, 3, 11, 12, 13};
            entry.Box = boxes[Pick(0, 5)];
            entry.Text = AnyText();
            entry.QuickEdit = Chance(30) ? std::string("\\") : Cp932("盤");
            entry.Shift = Chance(20);
            entry.Source = Chance(70) ? CommitSource::EnterKey : CommitSource::LeavingBox;
            entry.QuantityFixed = Chance(30);
            CommitLine(d, entry);
            break;
        }
        case 11:
            CommitQuantity(d, std::to_string(Pick(-2, 10001)));
            break;
        case 12:
            ApplyLineCount(d, Pick(1, 3));
            break;
        case 13:
            ApplySplitLine(d, Chance(50));
            break;
        case 14:
            ApplyVertical(d, Chance(50));
            break;
        case 15:
            ApplyPosition(d, Pick(0, 2));
            ApplyDividingLine(d, Pick(0, 5), Chance(20));
            break;
        case 16:
            ApplyPitch(d, Pick(25, 400) / 10.0);
            break;
        case 17: {
            const int heights[] = {0, 12, 16, 20, 24, 26, 40, 52};
            ApplyFontSize(d, heights[Pick(0, 7)]);
            break;
        }
        case 18: { // a group where the work type has them and there is room
            const bool groups = d.WorkType == wtPlate || d.WorkType >= wtLongLabelEdge;
            const int members = Pick(2, 3);
            KDat* p = d.CurrentPole;
            if (groups && p->MemberCount == 0 && d.LeafCount() + members - 1 <= d.PoleCapacity)
                MakeGroupPole(d, p, members);
            break;
        }
        case 19:
            if (Chance(50))
                d.SelectPreviousPole();
            else
                d.SelectNextPole();
            break;
        }
    }

    Settings settings;
    GlyphList glyphs;
    PoleClipboard clipboard;
    std::unique_ptr<EditDocument> doc;
    std::mt19937 rng{GetParam().seed};
};

TEST_P(EditorSequence, KeepsTheChainSoundThroughAnyOperatorActions) {
    PreviewRenderer preview;
    for (int step = 1; step <= 1500; ++step) {
        Step();
        ExpectSoundChain(*doc);
        if (step % 25 == 0) {
            doc->ScrollToPole(doc->CurrentPole, Pick(0, 1));
            const PreviewPicture picture = preview.Render(*doc);
            EXPECT_FALSE(picture.Image.isNull());
        }
        ASSERT_FALSE(HasFailure()) << "seed " << GetParam().seed << ", step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(WorkTypes, EditorSequence,
                         ::testing::Values(SequenceCase{"Tube", wtTube, 1}, SequenceCase{"Tube2", wtTube, 7},
                                           SequenceCase{"Plate", wtPlate, 2},
                                           SequenceCase{"Plate2", wtPlate, 8},
                                           SequenceCase{"Grid", wtGridLabel, 3},
                                           SequenceCase{"LongEdge", wtLongLabelEdge, 4},
                                           SequenceCase{"LongCentre", wtLongLabelCentre, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rk::test
