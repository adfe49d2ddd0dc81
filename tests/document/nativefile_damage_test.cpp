// Damaged and foreign files: a valid file cut at every offset, and seeded
// random changes and random bytes, give the reader's error or a clean
// partial document and nothing else.
#include "rvf_builder.h"

#include <gtest/gtest.h>

#include <random>

namespace rk::test {
namespace {

class NativeDamage : public NativeFileTest {
protected:
    // A file with a custom block, groups (one inside another), pictures and
    // texts, hand-built so that every record kind is on the way.
    static std::string Sample() {
        Rvf f;
        HeaderFields h;
        h.workType = wtTube;
        h.page = 2;
        Header(f, h);
        f.u16(4);
        for (int i = 0; i < 6; ++i)
            f.u16(1).u16(2).u16(30).u16(20).u16(16);
        f.zeros(42);
        Pole(f, {});
        ItemFields area;
        area.kind = otRect;
        area.tag = 1;
        TextItem(f, area, "");
        PoleFields plain;
        plain.dividing = dlBothEnds;
        plain.split = 1;
        plain.lines = 2;
        Pole(f, plain);
        ItemFields text;
        text.tag = '1';
        text.font = TubeFamily();
        text.fontHeight = 20;
        TextItem(f, text, "\x83\x65\x83\x58\x83\x67");
        ItemFields pic;
        ImageItem(f, pic, 3, 3, {0, 1, 0, 1, 0, 1, 0, 1, 0});
        ItemFields line;
        line.kind = otLine;
        line.tag = tagSplitLine;
        TextItem(f, line, "");
        PoleFields outer;
        outer.members = 2;
        Pole(f, outer);
        PoleFields inner;
        inner.members = 2;
        Pole(f, inner);
        Pole(f, {});
        TextItem(f, text, "M");
        Pole(f, {});
        Pole(f, {});
        TextItem(f, text, "LAST");
        return f.b;
    }

    // What every read must leave, whatever it returned.
    void ExpectConsistent(const EditDocument& doc, const std::string& where) {
        int chain = 0;
        int extraRows = 0;
        std::function<void(const KDat*)> group = [&](const KDat* p) {
            int members = 0;
            for (const KDat* m = p->FirstMember; m; m = m->NextPole) {
                ++members;
                group(m);
            }
            EXPECT_EQ(members, p->MemberCount) << where;
            if (p->FirstMember) {
                EXPECT_EQ(p->FirstMember->PrevPole, nullptr) << where;
            }
            if (members > 0) extraRows += members - 1;
        };
        const KDat* prev = nullptr;
        for (const KDat* p = doc.HeadPole; p; p = p->NextPole) {
            EXPECT_EQ(p->PrevPole, prev) << where;
            prev = p;
            ++chain;
            group(p);
        }
        EXPECT_EQ(chain, doc.PoleCount) << where;
        EXPECT_LE(doc.PoleCount, doc.PoleCapacity) << where;
        EXPECT_EQ(doc.GridRows, doc.PoleCapacity + 1 - extraRows) << where;
        EXPECT_EQ(doc.CurrentPole == nullptr, doc.HeadPole == nullptr) << where;
    }

    // Reads bytes; returns whether an exception other than the version error
    // left the reader. A document that was read must write and read again.
    void ReadDamaged(const std::string& bytes, const std::string& where) {
        auto doc = NewDocument();
        ByteReader in(bytes);
        NativeReadInfo info;
        bool ok = false;
        try {
            ok = ReadNativeFile(in, *doc, nullptr, &info);
        } catch (const EReadError& e) {
            EXPECT_EQ(std::string(e.what()), VersionErrorText()) << where;
            return;
        }
        ExpectConsistent(*doc, where);
        if (!ok) return;
        const std::string again = NativeFileBytes(*doc);
        auto second = NewDocument();
        ByteReader in2(again);
        NativeReadInfo info2;
        EXPECT_TRUE(ReadNativeFile(in2, *second, nullptr, &info2)) << where;
        EXPECT_EQ(info2.status, NativeReadStatus::Complete) << where;
        EXPECT_EQ(second->PoleCount, doc->PoleCount) << where;
    }
};

TEST_F(NativeDamage, CutAtEveryOffset) {
    const std::string sample = Sample();
    int lastPoles = 0;
    for (std::size_t n = 0; n <= sample.size(); ++n) {
        const std::string where = "cut at " + std::to_string(n);
        NativeReadInfo info;
        auto doc = NewDocument();
        ByteReader in(std::string_view(sample).substr(0, n));
        const bool ok = ReadNativeFile(in, *doc, nullptr, &info);
        if (n < kNativeHeaderSize) {
            EXPECT_FALSE(ok) << where;
            EXPECT_EQ(info.status, NativeReadStatus::ShortHeader) << where;
            continue;
        }
        EXPECT_TRUE(ok) << where;
        // A cut between two records cannot be told from the end of a file.
        if (n == sample.size())
            EXPECT_EQ(info.status, NativeReadStatus::Complete) << where;
        else
            EXPECT_TRUE(info.status == NativeReadStatus::Cut || info.status == NativeReadStatus::Complete)
                << where;
        ExpectConsistent(*doc, where);
        // A longer prefix never gives fewer poles.
        int poles = 0;
        for (KDat* p = doc->HeadPole; p; p = p->NextPole)
            ++poles;
        EXPECT_GE(poles, lastPoles) << where;
        lastPoles = poles;
    }
    EXPECT_EQ(lastPoles, 2);
}

TEST_F(NativeDamage, SeededRandomChanges) {
    const std::string sample = Sample();
    std::mt19937 random(20261214);
    for (int round = 0; round < 1500; ++round) {
        std::string bytes = sample;
        const int changes = 1 + int(random() % 8);
        for (int c = 0; c < changes; ++c) {
            // Most changes land behind the header, where the records are.
            const std::size_t at = random() % 4
                                       ? kNativeHeaderSize + random() % (bytes.size() - kNativeHeaderSize)
                                       : random() % bytes.size();
            bytes[at] = char(random() % 4 ? random() : (random() % 2 ? 0x11 : 0xFF));
        }
        if (random() % 3 == 0) bytes.resize(random() % bytes.size());
        ReadDamaged(bytes, "round " + std::to_string(round));
    }
}

TEST_F(NativeDamage, SeededRandomBytes) {
    std::mt19937 random(7);
    Rvf header;
    Header(header, {});
    for (int round = 0; round < 500; ++round) {
        std::string bytes = round % 2 ? header.b : std::string();
        const std::size_t n = random() % 400;
        for (std::size_t i = 0; i < n; ++i)
            bytes.push_back(char(random() % 5 == 0 ? 0x11 + random() % 2 : random()));
        ReadDamaged(bytes, "random " + std::to_string(round));
    }
}

} // namespace
} // namespace rk::test
