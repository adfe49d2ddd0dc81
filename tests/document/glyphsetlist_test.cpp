// Start-up loading of the glyph-set list: the glyph library beside the
// program when it is there and works, otherwise the program's own sheets.
#include "document/glyphsetlist.h"
#include "document/glyphsheets.h"
#include "glyphset/sheet_checks.h"
#include "platform/cp932.h"
#include "platform/programdir.h"
#include "support/fifowatchdog.h"

#include <gtest/gtest.h>

#include <QImage>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace rk {
namespace {

namespace fs = std::filesystem;
using test::kSheetSpecs;
using test::SheetCells;

// The program folder of these tests: an empty temporary folder that a test
// fills with the library it needs.
class GlyphsetListTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so concurrent runs and separate
    // tests never share a folder. Leftovers are removed first, and the folder becomes the program
    // directory that Load searches.
    void SetUp() override {
        // One folder per test; a parameterised test's name holds a '/'.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / ("rk-glyphsetlist-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SetProgramDirForTesting(dir_);
    }
    // The program directory is reset before the folder goes. The error_code overload keeps a
    // failed removal from throwing during teardown.
    void TearDown() override {
        SetProgramDirForTesting({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Copies a built library into the program folder under the given file name, replacing any file
    // already there.
    fs::path Install(const fs::path& library, const std::string& name = "Glyphset.so") {
        const fs::path target = dir_ / name;
        fs::copy_file(library, target, fs::copy_options::overwrite_existing);
        return target;
    }
    // Loads sheet index into a fresh record; a nonzero return fails the calling test. The image is
    // returned by value.
    static QImage OwnSheet(int index) {
        Glyphset record;
        EXPECT_EQ(LoadOwnGlyphSheet(record, index), 0);
        return *record.Sheet;
    }
    // The PNG in the source tree that the glyph library's sheet index is made from.
    static QImage LibrarySheetFile(int index) {
        return QImage(QString::fromUtf8(RK_SOURCE_DIR "/resources/glyphset/") +
                      QLatin1String(kSheetSpecs[index].name) + QLatin1String(".png"));
    }
    // Compares only ink against paper, at a grey threshold of 128. Images of different formats or
    // colour tables are therefore equal when their ink falls on the same pixels. Different sizes
    // are never equal.
    static bool SamePixels(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if ((qGray(a.pixel(x, y)) < 128) != (qGray(b.pixel(x, y)) < 128)) return false;
        return true;
    }
    void ExpectOwnSheetsInAllRecords(const GlyphsetList& list) {
        for (int k = 0; k < GlyphsetList::Count; ++k)
            EXPECT_TRUE(SamePixels(*list[k].Sheet, OwnSheet(k))) << kSheetSpecs[k].name;
    }

    fs::path dir_;
};

// Before any Load the source is None, yet the records already exist, are named, and are linked
// through Next in index order, ending in null.
TEST_F(GlyphsetListTest, RecordsAreNamedAndLinkedInIndexOrder) {
    GlyphsetList list;
    EXPECT_EQ(list.Source(), GlyphSource::None);
    const Glyphset* set = list.Head();
    for (int k = 0; k < GlyphsetList::Count; ++k) {
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set, &list[k]);
        EXPECT_EQ(set->Name, Cp932(k < 3 ? "端子文字" : "チューブ文字")) << k;
        set = set->Next;
    }
    EXPECT_EQ(set, nullptr);
}

TEST_F(GlyphsetListTest, WithoutTheLibraryTheOwnSheetsAreUsed) {
    GlyphsetList list;
    EXPECT_EQ(list.Load(), GlyphSource::OwnSheets);
    EXPECT_EQ(list.Source(), GlyphSource::OwnSheets);
    for (int k = 0; k < GlyphsetList::Count; ++k) {
        EXPECT_EQ(list[k].CellWidth, kSheetSpecs[k].cellWidth) << k;
        EXPECT_EQ(list[k].CellHeight, kSheetSpecs[k].cellHeight) << k;
        // Heights() reports each record's cell height at the same index.
        EXPECT_EQ(list.Heights()[k], kSheetSpecs[k].cellHeight);
    }
    ExpectOwnSheetsInAllRecords(list);
}

// The file is found beside the program whatever its letter case.
class GlyphsetListLibraryName : public GlyphsetListTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GlyphsetListLibraryName, TheLibrarysSheetsAreUsedAndItIsUnloadedAtOnce) {
    const fs::path installed = Install(RK_GLYPHSET_LIBRARY, GetParam());
    GlyphsetList list;
    ASSERT_EQ(list.Load(), GlyphSource::Library);

    // Unloaded before Load returned.
    void* still = dlopen(installed.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr);
    if (still) dlclose(still);

    // A cell where the library's shape differs from the program's: the list
    // shows the library's.
    const QImage own = OwnSheet(0);
    // Sheet 0 is read in 8 by 12 cells for the comparison.
    const SheetCells ownCells(own, 8, 12);
    const SheetCells listCells(*list[0].Sheet, list[0].CellWidth, list[0].CellHeight);
    EXPECT_FALSE(listCells.SameCell(ownCells, 0x3F));

    // Every sheet is whole and still readable after the library is gone.
    for (int k = 0; k < GlyphsetList::Count; ++k) {
        EXPECT_EQ(list[k].CellWidth, kSheetSpecs[k].cellWidth);
        EXPECT_EQ(list[k].CellHeight, kSheetSpecs[k].cellHeight);
        // Library sheets are converted to the same one-bit form as the program's own, with ink at
        // index 0.
        EXPECT_EQ(list[k].Sheet->format(), QImage::Format_Mono);
        EXPECT_EQ(list[k].Sheet->color(0), qRgb(0, 0, 0));
        EXPECT_TRUE(SamePixels(*list[k].Sheet, LibrarySheetFile(k))) << kSheetSpecs[k].name;
        EXPECT_EQ(list[k].Name, Cp932(k < 3 ? "端子文字" : "チューブ文字"));
    }
}

// The name lambda gives each parameter a name made only of letters.
INSTANTIATE_TEST_SUITE_P(Names, GlyphsetListLibraryName, ::testing::Values("Glyphset.so", "GLYPHSET.SO"),
                         [](const auto& info) { return std::string(info.index ? "OtherCase" : "AsNamed"); });

// A library that is there but cannot give all six sheets: the own sheets
// fill every record, never a mix of both.
struct BrokenLibrary {
    // The name only labels the test case; the path is the built library that fails in that way.
    const char* name;
    const char* path;
};

class GlyphsetListBrokenLibrary : public GlyphsetListTest,
                                  public ::testing::WithParamInterface<BrokenLibrary> {};

TEST_P(GlyphsetListBrokenLibrary, FallsBackToTheOwnSheets) {
    Install(GetParam().path);
    GlyphsetList list;
    EXPECT_EQ(list.Load(), GlyphSource::OwnSheets);
    for (int k = 0; k < GlyphsetList::Count; ++k) {
        EXPECT_EQ(list[k].CellWidth, kSheetSpecs[k].cellWidth) << k;
        EXPECT_EQ(list[k].CellHeight, kSheetSpecs[k].cellHeight) << k;
    }
    ExpectOwnSheetsInAllRecords(list);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GlyphsetListBrokenLibrary,
                         ::testing::Values(BrokenLibrary{"WithoutTheExport", RK_TESTMOD_NOEXPORT},
                                           BrokenLibrary{"FailingAtIndex3", RK_TESTMOD_FAILAT3},
                                           BrokenLibrary{"Throwing", RK_TESTMOD_THROWS},
                                           BrokenLibrary{"SheetSmallerThanItsCells", RK_TESTMOD_BADGEOMETRY}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlyphsetListTest, AFileThatIsNoLibraryFallsBack) {
    // A plain text file under the library's name cannot be loaded, so the own sheets fill every
    // record.
    std::ofstream(dir_ / "Glyphset.so") << "not a shared object";
    GlyphsetList list;
    EXPECT_EQ(list.Load(), GlyphSource::OwnSheets);
    ExpectOwnSheetsInAllRecords(list);
}

// A FIFO under the library's name must not hold the start.
TEST_F(GlyphsetListTest, AFifoInTheLibrarysPlaceFallsBackAtOnce) {
    const fs::path fifo = dir_ / "Glyphset.so";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The watchdog watches the FIFO while Load runs. Done stops it once Load has returned, and
    // Fired tells whether it had to step in.
    test::FifoWatchdog watchdog(fifo, 5);
    GlyphsetList list;
    EXPECT_EQ(list.Load(), GlyphSource::OwnSheets);
    watchdog.Done();
    EXPECT_FALSE(watchdog.Fired()) << "the start waited for a writer";
    ExpectOwnSheetsInAllRecords(list);
}

// One list is loaded three times, and each Load decides its source again. After the library is
// removed, every record holds the own sheets again, with nothing of the library's left over.
TEST_F(GlyphsetListTest, LoadingAgainFollowsTheLibraryComingAndGoing) {
    GlyphsetList list;
    EXPECT_EQ(list.Load(), GlyphSource::OwnSheets);
    const fs::path installed = Install(RK_GLYPHSET_LIBRARY);
    EXPECT_EQ(list.Load(), GlyphSource::Library);
    EXPECT_TRUE(SamePixels(*list[1].Sheet, LibrarySheetFile(1)));
    fs::remove(installed);
    EXPECT_EQ(list.Load(), GlyphSource::OwnSheets);
    ExpectOwnSheetsInAllRecords(list);
}

} // namespace
} // namespace rk
