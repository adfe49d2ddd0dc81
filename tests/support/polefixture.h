#pragma once
// Documents for the tests: one pole in a bitmap family, so that text widths
// are exact (the fitting and text-entry tests build on it), a group pole, a
// tube job.
#include "document/editdocument.h"

#include "support/glyphfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rk::test {

// Makes `doc` a document of work type `type` (no elastic pitch) whose one
// pole uses `family` at cell height `height` with a character gap of 2.
inline KDat* MakeOnePoleDocument(std::unique_ptr<EditDocument>& doc, const Settings& settings,
                                 const Glyphset* glyphs, std::uint8_t type, double width, double pitch,
                                 const std::string& family, int height, DocumentView* view = nullptr) {
    doc = std::make_unique<EditDocument>(settings, glyphs, view);
    doc->SetWorkType(type);
    doc->ElasticPitch = 0;
    doc->WorkWidth = width;
    doc->WorkPitch = pitch;
    KDat* pole = doc->AppendPole(false);
    pole->Font.Name = family;
    pole->FontHeight = std::uint8_t(height);
    pole->CharGap = 2;
    return pole;
}

// A tube document `width` mm wide at pitch 10 of `poles` poles labelled
// "P1", "P2", ... in line '1' in the tube's glyph font; its print range is
// every pole, one copy.
inline std::unique_ptr<EditDocument> MakeTubeDocument(const Settings& settings, const Glyphset* glyphs,
                                                      int poles, double width = 4) {
    auto doc = std::make_unique<EditDocument>(settings, glyphs);
    doc->SetWorkType(wtTube);
    doc->WorkWidth = width;
    doc->WorkPitch = 10;
    for (int i = 0; i < poles; ++i) {
        KDat* p = doc->AppendLastPole(false);
        p->Font.Name = TubeFamily();
        p->FontHeight = 16;
        p->AddPoleText(("P" + std::to_string(i + 1)).c_str())->LineTag = '1';
        p->RebuildPole(0);
    }
    doc->PrintJob.RangeFrom = 1;
    doc->PrintJob.RangeTo = poles;
    doc->PrintJob.Loops = 1;
    return doc;
}

// Makes `pole` a group of `members` hidden members labelled "M1", "M2", ...
// in line '1'; `make` creates each member (a plain pole by default).
inline void MakeGroupPole(
    EditDocument& doc, KDat* pole, int members,
    const std::function<KDat*()>& make = [] { return new KDat; }) {
    KDat* last = nullptr;
    for (int i = 0; i < members; ++i) {
        KDat* m = make();
        m->Visible = false;
        m->AddPoleText(("M" + std::to_string(i + 1)).c_str())->LineTag = tagLine1;
        if (last) {
            last->NextPole = m;
            m->PrevPole = last;
        } else {
            pole->FirstMember = m;
        }
        last = m;
    }
    pole->MemberCount = members;
    doc.GroupBuilt(members);
}

// What every command on the chain must leave: a sound double chain of
// PoleCount poles, a current pole in it, and one grid row for every pole
// and group member within the capacity.
inline void ExpectSoundChain(const EditDocument& doc) {
    int count = 0;
    int extra = 0;
    bool currentFound = false;
    const KDat* prev = nullptr;
    for (const KDat* p = doc.HeadPole; p; prev = p, p = p->NextPole) {
        EXPECT_EQ(p->PrevPole, prev) << "pole " << count + 1;
        ++count;
        if (p->MemberCount > 1) extra += p->MemberCount - 1;
        currentFound |= p == doc.CurrentPole;
    }
    EXPECT_EQ(count, doc.PoleCount);
    // The document's remembered end and leaf count agree with the walk.
    EXPECT_EQ(doc.LastPole(), prev);
    EXPECT_EQ(doc.LeafCount(), count + extra);
    EXPECT_GE(count, 1) << "the chain is never left empty";
    EXPECT_TRUE(currentFound) << "the current pole is in the chain";
    EXPECT_EQ(doc.GridRows, 1 + doc.PoleCapacity - extra);
    EXPECT_LE(doc.LeafCount(), doc.PoleCapacity);
}

// A line of `chars` letters typed into a one-line pole of each work type
// (MakeOnePoleDocument), and whether it fits. The needed length is n cells
// + (n - 1) gaps of 2, + 16 for tubes and grid labels, + 4 otherwise.
struct FitCase {
    const char* name;
    std::uint8_t type;
    double width, pitch;
    bool tubeFamily;
    int height;
    int chars;
    bool fits;

    const std::string& Family() const { return tubeFamily ? TubeFamily() : NameplateFamily(); }
};

inline const std::vector<FitCase>& FitCasesPerWorkType() {
    static const std::vector<FitCase> cases = {
        // tube 160 long, 22-dot cells: 6 -> 132 + 10 + 16 = 158, 7 -> 182
        {"Tube6", wtTube, 4.0, 20, true, 26, 6, true},
        {"Tube7", wtTube, 4.0, 20, true, 26, 7, false},
        // nameplate 80 long, 12-dot cells: 5 -> 72, 6 -> 86
        {"Plate5", wtPlate, 12, 10, false, 24, 5, true},
        {"Plate6", wtPlate, 12, 10, false, 24, 6, false},
        // grid label 80 long, 20-dot cells: 3 -> exactly 80, 4 -> 102
        {"Grid3", wtGridLabel, 10, 10, true, 20, 3, true},
        {"Grid4", wtGridLabel, 10, 10, true, 20, 4, false},
        // long label 80 long, 8-dot cells: 7 -> 72, 8 -> 82
        {"Long7", wtLongLabelEdge, 10, 10, false, 12, 7, true},
        {"Long8", wtLongLabelCentre, 10, 10, false, 12, 8, false},
    };
    return cases;
}

} // namespace rk::test
