// Opening and saving again: a file the program wrote reads and writes back
// byte for byte, and what opening cannot keep makes the read fail instead of
// going a little at every save. The fuzz target's round-trip check runs here
// on generated files and on record-wise changes of its seeds.
#include "fuzz/nativefile_roundtrip.h"
#include "rvf_maker.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <random>
#include <vector>

namespace rk::test {
namespace {

namespace fs = std::filesystem;

class NativeResave : public NativeFileTest {
protected:
    NativeResave() { settings.EditMax = 200; }

    std::string Fault(const std::string& bytes) {
        return fuzz::NativeRoundTripFault(bytes, settings, glyphs.Head());
    }
};

// ---- Information poles --------------------------------------------------------

// A nameplate with an information pole of `lines` lines and the size
// `size`, whose text items have the given tags, in `font` at `itemHeight`;
// and one plain pole.
std::string PlateWithInfo(int lines, const std::vector<int>& infoTags, int size = 16,
                          const std::string& font = NameplateFamily(), int itemHeight = 24) {
    Rvf f;
    HeaderFields h;
    h.workType = wtPlate;
    h.width[0] = 12;
    h.info = 1;
    Header(f, h);
    PoleFields info;
    info.pitch[0] = 5;
    info.width = 40;
    info.lines = lines;
    info.dividing = dlSolid;
    info.fontHeight = size;
    Pole(f, info);
    ItemFields text;
    text.font = font;
    text.fontHeight = itemHeight;
    for (std::size_t i = 0; i < infoTags.size(); ++i) {
        text.tag = infoTags[i];
        TextItem(f, text, "INFO" + std::to_string(i));
    }
    Pole(f, {});
    text.tag = '1';
    text.font = NameplateFamily();
    text.fontHeight = 24;
    TextItem(f, text, "PLATE");
    return f.b;
}

// An information pole with the size `size` and item '1' in `font` at `itemHeight`.
std::string PlateWithInfoSize(int size, const std::string& font, int itemHeight) {
    return PlateWithInfo(1, {'1'}, size, font, itemHeight);
}

TEST_F(NativeResave, TheFileThatShrankAtEverySaveIsRefused) {
    const std::string bytes = ReadAll(fs::path(RK_TEST_DATA_DIR) / "native" / "shrinks-on-save.rvf");
    ASSERT_EQ(bytes.size(), 814u);
    NativeReadInfo info;
    Read(bytes, &info, false);
    EXPECT_EQ(info.status, NativeReadStatus::Damaged);
    EXPECT_EQ(Fault(bytes), "");
}

TEST_F(NativeResave, AnInformationPoleKeepsItsLinesOrTheFileIsRefused) {
    const struct {
        const char* what;
        int lines;
        std::vector<int> tags;
        bool read;
    } cases[] = {
        {"one line", 1, {'1'}, true},
        {"two lines", 2, {'1', '2'}, true},
        {"a second line on a one-line pole", 1, {'1', '2'}, false},
        {"three second lines on a one-line pole", 1, {'2', '2', '2'}, false},
        {"a third line on a two-line pole", 2, {'1', '3'}, false},
        {"a third line only, on three lines", 3, {'3'}, true},
        {"twice the second line, on two lines", 2, {'1', '2', '2'}, true},
        {"second-paragraph lines", 1, {'1', 'a', 'b'}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = PlateWithInfo(c.lines, c.tags);
        NativeReadInfo info;
        auto doc = Read(bytes, &info, c.read);
        if (!c.read) {
            EXPECT_EQ(info.status, NativeReadStatus::Damaged);
            continue;
        }
        // What was read is all there, and stays there through saves.
        EXPECT_EQ(info.status, NativeReadStatus::Complete);
        for (int save = 0; save < 3; ++save) {
            for (const int tag : c.tags)
                EXPECT_EQ(CountTagged(*doc->InfoPole, tag),
                          int(std::count(c.tags.begin(), c.tags.end(), tag)))
                    << char(tag) << " after " << save << " saves";
            doc = Read(NativeFileBytes(*doc));
        }
        EXPECT_EQ(Fault(bytes), "");
    }
}

TEST_F(NativeResave, AnInformationPoleKeepsItsSizeThroughSaves) {
    const struct {
        const char* what;
        std::string bytes;
        int size;
    } cases[] = {
        {"tube glyph size 20, stored a class up", PlateWithInfoSize(26, TubeFamily(), 20), 20},
        {"tube glyph size 26, stored a class up", PlateWithInfoSize(31, TubeFamily(), 26), 26},
        {"tube glyph size, item without a size", PlateWithInfoSize(26, TubeFamily(), -12), 20},
        {"fixed size, item without a size", PlateWithInfoSize(52, NameplateFamily(), -12), 52},
        {"fixed size, item of another size", PlateWithInfoSize(52, NameplateFamily(), 24), 52},
        {"automatic size", PlateWithInfoSize(0, NameplateFamily(), 24), 0},
        {"the file whose size went automatic",
         ReadAll(fs::path(RK_TEST_DATA_DIR) / "native" / "infopole-fixed-size.rvf"), 52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = Read(c.bytes);
        EXPECT_EQ(doc->InfoPole->FontHeight, c.size);
        const std::string first = NativeFileBytes(*doc);
        auto back = Read(first);
        EXPECT_EQ(back->InfoPole->FontHeight, c.size);
        EXPECT_EQ(NativeFileBytes(*back), first);
    }
}

// A hundredths byte far above 100 says more than the largest measure a save
// writes: such a measure reads as that largest one, and saves as it reads.
TEST_F(NativeResave, AMeasurePastTheLargestReadsAsTheLargest) {
    const struct {
        const char* what;
        int width[2];
        int infoPitch[2];
        int polePitch[2];
    } cases[] = {
        {"information pole's pitch", {12, 0}, {255, 250}, {10, 0}},
        {"work width", {255, 200}, {10, 0}, {10, 0}},
        {"pole pitch", {12, 0}, {10, 0}, {255, 101}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rvf f;
        HeaderFields h;
        h.workType = wtPlate;
        h.width[0] = c.width[0];
        h.width[1] = c.width[1];
        h.info = 1;
        Header(f, h);
        PoleFields info;
        info.pitch[0] = c.infoPitch[0];
        info.pitch[1] = c.infoPitch[1];
        Pole(f, info);
        PoleFields pole;
        pole.pitch[0] = c.polePitch[0];
        pole.pitch[1] = c.polePitch[1];
        Pole(f, pole);
        auto doc = Read(f.b);
        EXPECT_LE(doc->WorkWidth, 255.99);
        EXPECT_LE(doc->InfoSize, 255.99);
        EXPECT_LE(doc->HeadPole->Pitch, 255.99);
        EXPECT_EQ(Fault(f.b), "");
    }
}

// ---- Generated files and changed seeds ---------------------------------------

// A file cut into its records: the header (with the custom block when there
// is one), then each pole record and each item record with its block, as far
// as they can be told apart.
std::vector<std::string> Records(const std::string& bytes) {
    std::vector<std::string> records;
    std::size_t at = std::min(bytes.size(), kNativeHeaderSize);
    if (at == kNativeHeaderSize && std::uint8_t(bytes[51]) == 2)
        at = std::min(bytes.size(), at + kCustomBlockSize);
    records.push_back(bytes.substr(0, at));
    while (at < bytes.size()) {
        std::size_t size = bytes.size() - at;
        if (bytes[at] == char(kPoleMarker)) {
            size = std::min(size, kPoleRecordSize);
        } else if (bytes[at] == char(kItemMarker) && size >= kItemRecordSize) {
            const std::uint32_t block = GetU32(reinterpret_cast<const std::uint8_t*>(bytes.data() + at + 53));
            size = std::min<std::uint64_t>(size, kItemRecordSize + std::uint64_t(block));
        }
        records.push_back(bytes.substr(at, size));
        at += size;
    }
    return records;
}

// Changes a file record by record: records doubled, dropped, moved or taken
// from another file, items retagged, fields set, bytes changed.
std::string Mutate(FileMaker& maker, const std::string& bytes, const std::string& other) {
    std::vector<std::string> records = Records(bytes);
    const std::vector<std::string> donor = Records(other);
    // A record behind the header, or the header when there is none.
    const auto body = [&] {
        return records.size() > 1 ? 1 + std::size_t(maker.Pick(int(records.size()) - 1)) : std::size_t(0);
    };
    for (int changes = 1 + maker.Pick(4); changes > 0; --changes) {
        switch (maker.Pick(8)) {
        case 0: { // a record doubled, up to three times
            if (records.size() < 2) break;
            const std::size_t i = body();
            const std::string copy = records[i];
            records.insert(records.begin() + std::ptrdiff_t(i), std::size_t(1 + maker.Pick(3)), copy);
            break;
        }
        case 1:
            if (records.size() > 1) records.erase(records.begin() + std::ptrdiff_t(body()));
            break;
        case 2:
            if (records.size() > 2) std::swap(records[body()], records[body()]);
            break;
        case 3:
            if (donor.size() > 1)
                records.insert(records.begin() + std::ptrdiff_t(std::max<std::size_t>(body(), 1)),
                               donor[1 + std::size_t(maker.Pick(int(donor.size()) - 1))]);
            break;
        case 4: { // an item retagged
            std::string& r = records[body()];
            if (r.size() >= 4 && r[0] == char(kItemMarker)) {
                const int tag = kTags[maker.Pick(int(std::size(kTags)))];
                r[2] = char(tag);
                r[3] = 0;
            }
            break;
        }
        case 5: { // a header byte that steers the reader
            std::string& h = records[0];
            if (h.size() >= kNativeHeaderSize)
                h[std::size_t(std::array{32, 50, 51, 52, 54, 55}[std::size_t(maker.Pick(6))])] =
                    char(maker.Pick(4));
            break;
        }
        case 6: { // a small value in a record's field
            std::string& r = records[body()];
            if (r.size() > 1) r[1 + std::size_t(maker.Pick(int(r.size()) - 1))] = char(maker.Pick(4));
            break;
        }
        default: { // any byte
            std::string& r = records[body()];
            if (!r.empty()) r[std::size_t(maker.Pick(int(r.size())))] = char(maker.Random()());
            break;
        }
        }
    }
    std::string out;
    for (const std::string& r : records)
        out += r;
    return out;
}

std::vector<std::string> Seeds() {
    std::vector<fs::path> files;
    for (const auto& entry :
         fs::directory_iterator(fs::path(RK_SOURCE_DIR) / "fuzz" / "corpus" / "nativefile"))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const fs::path& file : files)
        seeds.push_back(ReadAll(file));
    return seeds;
}

class RoundTripRun : public NativeResave {
protected:
    // Checks one input; keeps the first few faults with the bytes that made them.
    void Check(const std::string& bytes, const std::string& where) {
        ++checked;
        const std::string fault = Fault(bytes);
        if (fault.empty()) return;
        if (++faults <= 3) {
            std::string hex;
            for (const unsigned char c : bytes)
                hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
            ADD_FAILURE() << where << ": " << fault << "\n" << hex;
        }
    }
    int checked = 0;
    int faults = 0;
};

TEST_F(RoundTripRun, GeneratedFilesPassTheFuzzCheck) {
    FileMaker maker(20250114);
    for (int n = 0; n < 4000; ++n)
        Check(maker.Make(), "generated file " + std::to_string(n));
    EXPECT_EQ(faults, 0) << "of " << checked;
}

TEST_F(RoundTripRun, ChangedSeedsPassTheFuzzCheck) {
    const std::vector<std::string> seeds = Seeds();
    ASSERT_GE(seeds.size(), 3u);
    FileMaker maker(77);
    // Inputs that still read are changed again later, so that changes add up
    // as they do in the fuzzer's corpus.
    std::vector<std::string> pool = seeds;
    for (int n = 0; n < 8000; ++n) {
        const std::string& from = pool[std::size_t(maker.Pick(int(pool.size())))];
        const std::string& other = seeds[std::size_t(maker.Pick(int(seeds.size())))];
        const std::string mutant = Mutate(maker, from, other);
        Check(mutant, "changed seed " + std::to_string(n));
        if (pool.size() < 400 && mutant.size() < 4096) pool.push_back(mutant);
    }
    EXPECT_EQ(faults, 0) << "of " << checked;
}

} // namespace
} // namespace rk::test
