// The plug-in host against real plug-in libraries: which files the scan
// keeps and in what order, the open filter they extend, and the import with
// its masks, failures, record chains and the freeing of every record.
#include "document/pluginhost.h"

#include "document/kdat.h"

#include "platform/cp932.h"
#include "platform/font.h"
#include "platform/textwidths.h"
#include "support/loadedlibrary.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <string>
#include <vector>

namespace rk {
namespace {

// Filled by the test plug-in's TestPluginCounters export. Every field starts at -1, so a plug-in
// without that export leaves -1 and any expected count fails visibly instead of passing as 0.
struct Counters {
    int poles = -1;   // poles the plug-in made that are still alive
    int records = -1; // further records it made that are still alive
    // Read requests the host made of this plug-in, failed ones included: the case table expects it
    // to rise for every content, also "fail" and "throw".
    int loads = -1;
    int frees = -1;        // FreeRkPlugin for the host's records
    int furtherFrees = -1; // FreeRkPlugin for the plug-in's further records
};

bool Loaded(const std::filesystem::path& file) {
    return test::IsLoaded(file.c_str());
}

// Texts of a record's poles, in chain order.
std::vector<std::string> Texts(const PluginData* record) {
    // Poles with no line-1 item show as "?". The cap of 100 ends the walk if a chain links back on
    // itself, instead of hanging the test.
    std::vector<std::string> texts;
    for (const KDat* p = record->FirstPole; p && texts.size() < 100; p = p->NextPole) {
        const talk* line = p->FindItemByTag(tagLine1);
        texts.push_back(line ? line->Text : "?");
    }
    return texts;
}

// dir is the folder the scan reads plug-ins from; data holds the files to import, so data files
// never count as plug-ins.
class PluginHostTest : public ::testing::Test {
protected:
    // The installed name sets where the plug-in falls in the scan's name order, and whether its
    // extension is taken.
    std::filesystem::path Install(const char* built, const std::string& name) {
        const auto target = dir / name;
        std::filesystem::copy_file(built, target);
        return target;
    }
    std::filesystem::path DataFile(const std::string& name, const std::string& content) {
        const auto path = data / name;
        test::WriteAll(path, content);
        return path;
    }
    // Opening a library that the host already holds yields the same loaded instance. The counters
    // are therefore the ones the host's calls changed.
    static Counters Count(const std::filesystem::path& plugin) {
        SharedLibrary library(plugin);
        Counters c;
        // A missing export gives a null function, and the counters stay at -1.
        auto counters = library.Export<int (*)(int*, int*, int*, int*, int*)>("TestPluginCounters");
        if (counters) counters(&c.poles, &c.records, &c.loads, &c.frees, &c.furtherFrees);
        return c;
    }
    // Imports and keeps the pole texts of every record handed over.
    PluginImport Import(const std::filesystem::path& file, bool copyResult = true) {
        handed.clear();
        // The host frees the records by the end of the import (Count then shows no live poles), so
        // the callback keeps copies of the texts, names and flags.
        return plugins.ImportWithPlugins(file, [&](const std::vector<const PluginData*>& records) {
            for (const PluginData* r : records) {
                handed.push_back(Texts(r));
                names.emplace_back(r->Name);
                printFlags.push_back(r->PrintAfterLoad);
            }
            return copyResult;
        });
    }

    test::TempDir dir;
    test::TempDir data;
    PluginList plugins;
    std::vector<std::vector<std::string>> handed;
    std::vector<std::string> names;
    std::vector<int> printFlags;
};

// The base filter alternates description and mask with "|", and joins masks with ";". The Qt form
// puts each description before its masks in brackets, separated by spaces, and joins the entries
// with ";;".
TEST(PluginFilter, TheBaseFilterAndItsQtForm) {
    EXPECT_EQ(
        BaseOpenFilter(),
        Cp932("Korvelプリンタファイル|*.RVF;*.RCX;*.40T;*.40P;*.40L|RK Win版データ|*.RVF|"
              "RK-40Winカスタムデータ|*.RCX|RK-40チューブ|*.40T|RK-40記銘板|*.40P|RK-40マス目ラベル|*.40L|"
              "ゼフィラチューブデータ|*.MT?|ゼフィラ記銘板データ|*.MTK|ゼフィラマス目ラベルデータ|*.MTL"));
    EXPECT_EQ(
        QtOpenFilter(BaseOpenFilter()),
        QStringLiteral("Korvelプリンタファイル (*.RVF *.RCX *.40T *.40P *.40L);;RK Win版データ (*.RVF);;"
                       "RK-40Winカスタムデータ (*.RCX);;RK-40チューブ (*.40T);;RK-40記銘板 (*.40P);;"
                       "RK-40マス目ラベル (*.40L);;ゼフィラチューブデータ (*.MT?);;"
                       "ゼフィラ記銘板データ (*.MTK);;ゼフィラマス目ラベルデータ (*.MTL)"));
}

// The split must step over whole CP932 characters. A byte-by-byte split would cut the first entry
// inside the character and garble both pairs.
TEST(PluginFilter, AQtFilterSplitsOnlyOnRealBars) {
    // "ポ" is 0x83 0x7C in CP932: its trail byte is a "|".
    const std::string pairs = Cp932("ポ|*.A;*.B|x|*.C");
    ASSERT_NE(pairs.find('|'), 3u);
    EXPECT_EQ(QtOpenFilter(pairs), QStringLiteral("ポ (*.A *.B);;x (*.C)"));
}

// Six files, two kept. F_NotAPlugin.so loads as a plug-in when named B.RKI in another test, so it
// is dropped here only for its extension. C_test.rki is kept, so the extension check ignores
// letter case.
TEST_F(PluginHostTest, ScanKeepsLoadablePluginsInNameOrderAndUnloadsTheRest) {
    const auto tst = Install(RK_TESTPLUGIN_MAIN, "C_test.rki");
    const auto other = Install(RK_TESTPLUGIN_OTHER, "A_Other.RKI");
    const auto noInfo = Install(RK_TESTPLUGIN_NOINFO, "B_NoInfo.RKI");
    const auto refuse = Install(RK_TESTPLUGIN_REFUSE, "D_Refuse.RKI");
    test::WriteAll(dir / "E_Text.RKI", "not a library");
    Install(RK_TESTPLUGIN_SECOND, "F_NotAPlugin.so");

    plugins.ScanPlugins(dir.path());

    // A_Other comes first because the list follows file name order, not the order the files were
    // installed in.
    ASSERT_EQ(plugins.Count(), 2u);
    const ImportInfo* first = plugins.Head();
    EXPECT_STREQ(first->Mask, "*.OTH");
    EXPECT_STREQ(first->Description, "Other");
    ASSERT_NE(first->Next, nullptr);
    EXPECT_STREQ(first->Next->Mask, "*.TST");
    EXPECT_EQ(first->Next->HasOptions, 1);
    EXPECT_EQ(first->Next->Next, nullptr);
    // Each mask goes right behind the first two, so the later plug-in's comes first there.
    EXPECT_EQ(
        plugins.OpenFilter(),
        Cp932("Korvelプリンタファイル|*.RVF;*.RCX;*.TST;*.OTH;*.40T;*.40P;*.40L|RK Win版データ|*.RVF|"
              "RK-40Winカスタムデータ|*.RCX|RK-40チューブ|*.40T|RK-40記銘板|*.40P|RK-40マス目ラベル|*.40L|"
              "ゼフィラチューブデータ|*.MT?|ゼフィラ記銘板データ|*.MTK|ゼフィラマス目ラベルデータ|*.MTL|"
              "Other|*.OTH|Test|*.TST"));

    // The two files the scan rejected are not left loaded, while the kept plug-ins stay loaded
    // until FreePlugins.
    EXPECT_TRUE(Loaded(tst));
    EXPECT_TRUE(Loaded(other));
    EXPECT_FALSE(Loaded(noInfo));
    EXPECT_FALSE(Loaded(refuse));

    // FreePlugins empties the list, unloads every kept library and puts the base filter back.
    plugins.FreePlugins();
    EXPECT_EQ(plugins.Count(), 0u);
    EXPECT_EQ(plugins.Head(), nullptr);
    EXPECT_FALSE(Loaded(tst));
    EXPECT_FALSE(Loaded(other));
    EXPECT_EQ(plugins.OpenFilter(), BaseOpenFilter());
}

// An empty folder and a missing folder both just give an empty list. The import then has no
// plug-in to ask and answers NotRead.
TEST_F(PluginHostTest, AFolderWithoutPluginsOrWithoutAFolderLeavesTheListEmpty) {
    plugins.ScanPlugins(dir.path());
    EXPECT_EQ(plugins.Count(), 0u);
    plugins.ScanPlugins(dir / "missing");
    EXPECT_EQ(plugins.Count(), 0u);
    EXPECT_EQ(plugins.OpenFilter(), BaseOpenFilter());
    EXPECT_EQ(Import(DataFile("a.tst", "ok 1")), PluginImport::NotRead);
}

// Each content is a command the test plug-in reads from the data file. Each expected record lists
// its pole texts in chain order. A failing read hands over nothing.
TEST_F(PluginHostTest, ImportHandsOverEveryRecordAndFreesEachOnce) {
    const auto plugin = Install(RK_TESTPLUGIN_MAIN, "Test.RKI");
    plugins.ScanPlugins(dir.path());
    using Poles = std::vector<std::string>;
    struct Case {
        const char* content;
        PluginImport result;
        std::vector<Poles> records;
    };
    const Case cases[] = {
        {"ok 3", PluginImport::Read, {{"P1", "P2", "P3"}}},
        {"null", PluginImport::Read, {{}}},
        {"group", PluginImport::Read, {{"G", "P"}}},
        {"chain 2", PluginImport::Read, {{"R0-1"}, {"R1-1"}, {"R2-1"}}},
        {"loop", PluginImport::Read, {{"R0-1"}, {"R1-1"}}},
        {"fail", PluginImport::NotRead, {}},
        {"throw", PluginImport::NotRead, {}},
        {"escape", PluginImport::NotRead, {}},
        {"unknown", PluginImport::NotRead, {}},
    };
    // loads rises by one per case, because the single plug-in is asked once per import. further
    // adds records past the first: 2 after "chain 2", then 3 after "loop".
    int loads = 0, further = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(Import(DataFile("data.tst", c.content)), c.result);
        EXPECT_EQ(handed, c.records);
        if (!c.records.empty()) further += int(c.records.size()) - 1;
        const Counters after = Count(plugin);
        EXPECT_EQ(after.poles, 0) << "every pole freed";
        EXPECT_EQ(after.records, 0) << "every further record deleted";
        EXPECT_EQ(after.loads, ++loads);
        // frees equals loads even for "fail", "throw" and "escape", so the host's record is
        // released after every read, whatever its outcome.
        EXPECT_EQ(after.frees, loads) << "one FreeRkPlugin per first record";
        EXPECT_EQ(after.furtherFrees, further) << "one FreeRkPlugin per further record";
    }
}

// A reader that measures its texts and a copy that asks for the same widths
// again: over the whole import each text is shaped once, also when there
// are more of them than are kept between layouts, and the widths agree with
// a fresh font's. Afterwards only as many as are kept stay.
TEST_F(PluginHostTest, TheCopyFindsTheWidthsTheReaderMeasured) {
    Install(RK_TESTPLUGIN_MAIN, "Test.RKI");
    plugins.ScanPlugins(dir.path());
    struct Case {
        int texts;
        const char* prefix;
        bool keptAfter;
    };
    // The second run holds 500 more texts than the width store keeps. Its first text is gone
    // afterwards and must be shaped again.
    for (const Case c : {Case{100, "A", true}, Case{int(kKeptTextWidths) + 500, "B", false}}) {
        SCOPED_TRACE(c.texts);
        const std::string first = std::string(c.prefix) + "1";
        const auto file = DataFile("widths.tst", "widths " + std::to_string(c.texts) + " " + c.prefix);
        std::vector<int> widths;
        // TextShapings is a running total, so each phase is measured as a difference. The reader's
        // share is everything between this point and the start of the copy.
        const std::uint64_t before = TextShapings();
        std::uint64_t readerShapings = 0;
        std::uint64_t copyShapings = 0;
        const PluginImport result =
            plugins.ImportWithPlugins(file, [&](const std::vector<const PluginData*>&) {
                const std::uint64_t copyStart = TextShapings();
                readerShapings = copyStart - before;
                for (int i = 1; i <= c.texts; ++i)
                    widths.push_back(TextWidth(TFont(), c.prefix + std::to_string(i)));
                copyShapings = TextShapings() - copyStart;
                return true;
            });
        ASSERT_EQ(result, PluginImport::Read);
        // The reader shapes its texts (and its pole's own line); the copy
        // shapes none of them again.
        EXPECT_GE(readerShapings, std::uint64_t(c.texts));
        EXPECT_EQ(copyShapings, 0u);
        const QFontMetrics fresh(TFont().ToQFont());
        // The step of 997 samples only a few indices. For 100 texts only text 1 is checked against
        // a fresh font.
        for (int i = 1; i <= c.texts; i += 997)
            ASSERT_EQ(widths[std::size_t(i - 1)],
                      fresh.horizontalAdvance(QString::fromLatin1(c.prefix) + QString::number(i)))
                << i;
        const std::uint64_t afterImport = TextShapings();
        // One repeat measurement shows whether "A1" or "B1" survived the import: 0 new shapings if
        // kept, 1 if dropped.
        TextWidth(TFont(), first);
        EXPECT_EQ(TextShapings() - afterImport, c.keptAfter ? 0u : 1u);
    }
}

// Only the file's last extension counts. "tst" has no extension at all, and "a.tst.rvf" ends in
// .rvf.
TEST_F(PluginHostTest, MasksCompareWithoutLetterCaseAndOnlyAWholeExtensionMatches) {
    const auto plugin = Install(RK_TESTPLUGIN_MAIN, "Test.RKI");
    plugins.ScanPlugins(dir.path());
    const struct {
        const char* name;
        PluginImport result;
    } cases[] = {
        {"a.tst", PluginImport::Read},        {"a.TsT", PluginImport::Read},   {"a.TST", PluginImport::Read},
        {"a.tstx", PluginImport::NotRead},    {"a.ts", PluginImport::NotRead}, {"tst", PluginImport::NotRead},
        {"a.tst.rvf", PluginImport::NotRead},
    };
    int loads = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Import(DataFile(c.name, "ok 1")), c.result);
        if (c.result == PluginImport::Read) ++loads;
        // loads rises only with Read results, so the non-matching names never reached the plug-in.
        EXPECT_EQ(Count(plugin).loads, loads) << "a plug-in is asked only for its own extension";
    }
}

// Both plug-ins take *.TST. A is asked first by name order; its "fail" makes the host try B, which
// reads "B1". Each plug-in's record is still freed once.
TEST_F(PluginHostTest, AFailingPluginPassesTheFileToTheNextWithTheSameMask) {
    const auto first = Install(RK_TESTPLUGIN_MAIN, "A.RKI");
    const auto second = Install(RK_TESTPLUGIN_SECOND, "B.RKI");
    plugins.ScanPlugins(dir.path());

    EXPECT_EQ(Import(DataFile("a.tst", "fail")), PluginImport::Read);
    EXPECT_EQ(handed, (std::vector<std::vector<std::string>>{{"B1"}}));
    const Counters one = Count(first), two = Count(second);
    EXPECT_EQ(one.loads, 1);
    EXPECT_EQ(one.frees, 1);
    EXPECT_EQ(one.poles, 0);
    EXPECT_EQ(two.loads, 1);
    EXPECT_EQ(two.frees, 1);
    EXPECT_EQ(two.poles, 0);

    // The first that succeeds wins: the second is not asked.
    EXPECT_EQ(Import(DataFile("b.tst", "ok 2")), PluginImport::Read);
    EXPECT_EQ(handed, (std::vector<std::vector<std::string>>{{"P1", "P2"}}));
    EXPECT_EQ(Count(second).loads, 1);
}

// The plug-in without FreeRkPlugin stays in the list and sorts first, yet the host skips it for
// reading and goes straight to B_Test.
TEST_F(PluginHostTest, APluginWithoutFreeRkPluginIsNeverAskedToRead) {
    const auto noFree = Install(RK_TESTPLUGIN_NOFREE, "A_NoFree.RKI");
    const auto plugin = Install(RK_TESTPLUGIN_MAIN, "B_Test.RKI");
    plugins.ScanPlugins(dir.path());
    ASSERT_EQ(plugins.Count(), 2u);
    EXPECT_EQ(Import(DataFile("a.tst", "ok 1")), PluginImport::Read);
    EXPECT_EQ(Count(noFree).loads, 0);
    EXPECT_EQ(Count(plugin).loads, 1);
}

// "chain 1" gives two records and the copy refuses them. The import stops with CopyFailed, but A's
// poles and further record are still freed, and B, with the same mask, is never asked.
TEST_F(PluginHostTest, ACopyThatFailsEndsTheImportAndStillFreesTheRecords) {
    const auto first = Install(RK_TESTPLUGIN_MAIN, "A.RKI");
    const auto second = Install(RK_TESTPLUGIN_SECOND, "B.RKI");
    plugins.ScanPlugins(dir.path());
    EXPECT_EQ(Import(DataFile("a.tst", "chain 1"), false), PluginImport::CopyFailed);
    const Counters one = Count(first);
    EXPECT_EQ(one.poles, 0);
    EXPECT_EQ(one.records, 0);
    EXPECT_EQ(Count(second).loads, 0);
}

// The record's Name and PrintAfterLoad reach the copy unchanged: "NAMED" and 1.
TEST_F(PluginHostTest, TheRecordCarriesTheNameAndPrintFlagToTheCopy) {
    Install(RK_TESTPLUGIN_MAIN, "Test.RKI");
    plugins.ScanPlugins(dir.path());
    ASSERT_EQ(Import(DataFile("a.tst", "print")), PluginImport::Read);
    EXPECT_EQ(names, std::vector<std::string>{"NAMED"});
    EXPECT_EQ(printFlags, std::vector<int>{1});
}

} // namespace
} // namespace rk
