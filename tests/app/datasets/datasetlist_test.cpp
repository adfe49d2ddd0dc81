// The data-set list without windows: only the active editor stays in
// memory, the others wait in "RVT" swap files that are gone again at the
// end; editors held by the printer or a failed write stay; the active index
// follows removals; the program's close asks each unsaved data set.
#include "app/datasets/datasetlist.h"

#include "support/glyphfixture.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <set>

namespace rk {
namespace {

// Fake editor that counts Focus and Activate calls, so tests can tell which one the list used on
// an editor it brings forward; Enabled returns the public flag, which lets a test mark an editor
// as disabled.
class FakeEditor : public DataSetEditor {
public:
    explicit FakeEditor(std::unique_ptr<EditDocument> doc) : doc_(std::move(doc)) {}
    EditDocument& Document() override { return *doc_; }
    bool Enabled() const override { return enabled; }
    void Focus() override { ++focused; }
    void Activate() override { ++activated; }

    bool enabled = true;
    int focused = 0;
    int activated = 0;

private:
    std::unique_ptr<EditDocument> doc_;
};

// Fake editor factory: `alive` holds the editors not yet destroyed, while `owned` keeps every
// editor ever created, so raw pointers held by the list and the tests stay valid after
// DestroyEditor; the printer holds only the document that `printing` points to.
class FakeEditors : public DataSetEditors {
public:
    DataSetEditor* CreateEditor(std::unique_ptr<EditDocument> document) override {
        auto editor = std::make_unique<FakeEditor>(std::move(document));
        auto* raw = editor.get();
        alive.insert(raw);
        owned.push_back(std::move(editor));
        return raw;
    }
    void DestroyEditor(DataSetEditor* editor) override {
        // erase returns 1 only for an editor that is still alive, so destroying the same editor a
        // second time fails the test; the ASSERT only returns from this void method.
        ASSERT_EQ(alive.erase(static_cast<FakeEditor*>(editor)), 1u) << "destroyed twice";
        ++destroyed;
    }
    bool InUseByPrinter(const EditDocument& document) const override { return &document == printing; }
    void FocusPrintMonitor() override { ++monitorFocused; }
    int monitorFocused = 0;

    std::set<FakeEditor*> alive;
    std::vector<std::unique_ptr<FakeEditor>> owned;
    int destroyed = 0;
    // Compared by address against the document asked about; null means the printer holds no
    // document.
    const EditDocument* printing = nullptr;
};

class DataSetListTest : public ::testing::Test {
protected:
    // A document of `poles` poles whose first lines read caption1, caption2, ...
    FakeEditor* NewDataSet(const std::string& caption, int poles = 1) {
        // Each data set is registered through RegisterDataSet, which the tests below show swaps
        // out the editor that was active before it.
        auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->WorkWidth = 4;
        doc->WorkPitch = 20;
        for (int i = 0; i < poles; ++i)
            doc->AppendLastPole(false)->AddPoleText((caption + std::to_string(i + 1)).c_str())->LineTag = '1';
        doc->SelectPole(doc->HeadPole);
        doc->Caption = caption;
        // CreateEditor in FakeEditors always makes a FakeEditor, so the downcast matches the
        // object.
        auto* editor = static_cast<FakeEditor*>(editors.CreateEditor(std::move(doc)));
        list->RegisterDataSet(editor);
        return editor;
    }
    // Lists every entry of the swap directory; the tests count these to see which data sets are on
    // disk.
    std::vector<std::filesystem::path> SwapFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(swap.path()))
            files.push_back(e.path());
        return files;
    }
    static std::string FirstText(DataSetEditor* editor) {
        // Expects the head pole to have a text tagged '1', as NewDataSet gives each pole.
        return editor->Document().HeadPole->FindItemByTag('1')->Text;
    }

    Settings settings;
    test::GlyphList glyphs;
    test::TempDir swap;
    FakeEditors editors;
    // Declared last, so the list is built after the editors, settings, glyphs and swap directory
    // and destroyed before them; its destructor therefore runs while the swap directory still
    // exists. Tests call list.reset() to run that destructor early.
    std::unique_ptr<DataSetList> list =
        std::make_unique<DataSetList>(editors, settings, glyphs.Head(), swap.path());
};

TEST_F(DataSetListTest, OnlyTheNewestEditorStaysInMemory) {
    NewDataSet("A");
    NewDataSet("B");
    FakeEditor* c = NewDataSet("C");
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->CurrentDataSet, 2);
    // Registering B swapped out A, and registering C swapped out B, so only C is still in memory.
    EXPECT_EQ(editors.alive, (std::set<FakeEditor*>{c}));
    EXPECT_EQ(list->DataSets[0].Editor, nullptr);
    EXPECT_EQ(list->DataSets[1].Editor, nullptr);
    const auto files = SwapFiles();
    ASSERT_EQ(files.size(), 2u);
    for (const auto& f : files) {
        // rfind with position 0 returns 0 only when the name starts with "RVT".
        EXPECT_EQ(f.filename().string().rfind("RVT", 0), 0u) << f;
        EXPECT_EQ(f.extension(), ".tmp");
    }
    EXPECT_EQ(list->DataSets[0].Caption, "A");
    // A swapped-out entry keeps its caption and swap path in the list while it has no editor.
    EXPECT_TRUE(std::filesystem::exists(list->DataSets[0].SwapPath));
}

TEST_F(DataSetListTest, SteppingWrapsAroundAndSwapFilesAreGoneAtTheEnd) {
    NewDataSet("A");
    NewDataSet("B");
    FakeEditor* c = NewDataSet("C");

    // The editor passed is the one being left; with three entries, +1 from index 2 gives index 0.
    ASSERT_TRUE(list->Step(+1, c)); // next from the last wraps to the first
    EXPECT_EQ(list->CurrentDataSet, 0);
    DataSetEditor* a = list->CurrentEditor();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Document().Caption, "A");
    EXPECT_EQ(FirstText(a), "A1");
    EXPECT_EQ(editors.alive.size(), 1u);
    // C's document went to a swap file, and reading A back cleared A's path.
    EXPECT_FALSE(list->DataSets[2].SwapPath.empty());
    EXPECT_TRUE(list->DataSets[0].SwapPath.empty());
    EXPECT_EQ(SwapFiles().size(), 2u); // B and C; A's file went with the read-back

    ASSERT_TRUE(list->Step(-1, a)); // previous from the first wraps to the last
    EXPECT_EQ(list->CurrentDataSet, 2);
    EXPECT_EQ(list->CurrentEditor()->Document().Caption, "C");
    ASSERT_TRUE(list->Step(-1, list->CurrentEditor()));
    EXPECT_EQ(list->CurrentEditor()->Document().Caption, "B");
    // B is read back into a new editor, and that editor has been activated exactly once.
    EXPECT_EQ(static_cast<FakeEditor*>(list->CurrentEditor())->activated, 1);

    // Destroying the list removes every swap file still left.
    list.reset();
    EXPECT_TRUE(SwapFiles().empty());
}

TEST_F(DataSetListTest, ASwappedOutDataSetKeepsItsFlagCaptionAndPole) {
    FakeEditor* a = NewDataSet("A", 3);
    a->Document().JumpToPole(3);
    a->Document().Modified = 1;
    FakeEditor* b = NewDataSet("B");
    // On swap-out the entry records the pole number reached by JumpToPole(3) and the Modified
    // flag, and reading the file back restores them in the new document.
    EXPECT_EQ(list->DataSets[0].PoleNumber, 3);
    EXPECT_EQ(list->DataSets[0].Modified, 1);

    ASSERT_TRUE(list->Step(-1, b));
    DataSetEditor* back = list->CurrentEditor();
    EXPECT_EQ(back->Document().Modified, 1);
    EXPECT_EQ(back->Document().Caption, "A");
    EXPECT_EQ(back->Document().PoleCount, 3);
    EXPECT_EQ(back->Document().PoleNumber(back->Document().CurrentPole), 3);
}

// Q is disabled and P is held by the printer, so neither is swapped out when the next data set
// registers; all three stay in memory and no swap file is written.
TEST_F(DataSetListTest, EditorsThePrinterHoldsOrThatAreDisabledStay) {
    FakeEditor* queued = NewDataSet("Q");
    queued->enabled = false;
    FakeEditor* printing = NewDataSet("P");
    editors.printing = &printing->Document();
    FakeEditor* c = NewDataSet("C");
    EXPECT_EQ(editors.alive, (std::set<FakeEditor*>{queued, printing, c}));
    EXPECT_TRUE(SwapFiles().empty());

    // Stepping onto a disabled editor activates it without touching it and
    // leaves the operator at the print monitor.
    ASSERT_TRUE(list->Step(+1, c));
    // Because C was enabled and not printing, leaving it swaps it out.
    EXPECT_EQ(list->CurrentDataSet, 0);
    EXPECT_EQ(queued->activated, 1);
    EXPECT_EQ(queued->focused, 0);
    EXPECT_EQ(editors.monitorFocused, 1);
    EXPECT_EQ(editors.alive.count(c), 0u);
    // An enabled editor in memory takes the focus itself.
    printing->enabled = true;
    // Leaving the disabled Q keeps it in memory; P is enabled now and gets Focus, and the monitor
    // count stays at 1.
    ASSERT_TRUE(list->Step(+1, queued));
    EXPECT_EQ(printing->focused, 1);
    EXPECT_EQ(editors.monitorFocused, 1);
}

// The swap directory "missing" is never created, so writing A's swap file fails; A keeps its
// editor and its Modified flag and is not destroyed, while B still becomes the active data set.
TEST_F(DataSetListTest, ASwapFileThatCannotBeWrittenKeepsTheEditor) {
    DataSetList unwritable(editors, settings, glyphs.Head(), swap / "missing");
    auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
    doc->Modified = 1;
    auto* a = editors.CreateEditor(std::move(doc));
    unwritable.RegisterDataSet(a);
    auto* b = editors.CreateEditor(std::make_unique<EditDocument>(settings, glyphs.Head()));
    unwritable.RegisterDataSet(b);
    EXPECT_EQ(unwritable.DataSets[0].Editor, a);
    EXPECT_EQ(a->Document().Modified, 1);
    EXPECT_EQ(editors.destroyed, 0);
    EXPECT_EQ(unwritable.CurrentDataSet, 1);
}

TEST_F(DataSetListTest, UnregisteringKeepsTheActiveIndexInRange) {
    struct Case {
        int current;
        int removed;
        int expected;
    } cases[] = {
        {2, 2, 1}, // the last goes: the new last
        {1, 1, 1}, // a middle one goes: the one that followed it
        {2, 0, 1}, // one before the active goes: the same entry stays active
        {0, 2, 0}, // one behind it goes: nothing moves
    };
    // Each case gets a fresh list whose entries are pushed directly, bypassing RegisterDataSet, so
    // all three keep their editors and nothing is swapped out.
    for (const auto& c : cases) {
        DataSetList l(editors, settings, glyphs.Head(), swap.path());
        std::vector<DataSetEditor*> eds;
        for (int i = 0; i < 3; ++i) {
            eds.push_back(editors.CreateEditor(std::make_unique<EditDocument>(settings, glyphs.Head())));
            // Captions are "0", "1" and "2", so the caption identifies the entry after the others
            // shift.
            l.DataSets.push_back(TmpFileInfo{{}, 1, 0, std::to_string(i), eds.back()});
        }
        l.CurrentDataSet = c.current;
        // Read before the removal so the test can check that the same entry is still active
        // afterwards. Example {2, 0, 1}: removing entry 0 shifts "2" down to index 1, and the
        // active index must follow it.
        const std::string kept = l.DataSets[c.current].Caption;
        l.UnregisterDataSet(eds[c.removed]);
        EXPECT_EQ(l.Count(), 2);
        EXPECT_EQ(l.CurrentDataSet, c.expected) << "current " << c.current << " removed " << c.removed;
        // When the active entry itself is removed, a different entry becomes active, so the
        // caption check only applies in the other cases.
        if (c.removed != c.current) {
            EXPECT_EQ(l.DataSets[l.CurrentDataSet].Caption, kept);
        }
    }
}

// C is active at index 2 after the three registrations. Two steps forward wrap to A (0) and then
// reach B (1). Once B is unregistered, index 1 holds C, which is still swapped out, so
// ActivateCurrent has to read it back.
TEST_F(DataSetListTest, ClosingTheActiveDataSetBringsTheFollowingOneBack) {
    NewDataSet("A");
    NewDataSet("B");
    NewDataSet("C");
    ASSERT_TRUE(list->Step(+1, list->CurrentEditor())); // A active
    ASSERT_TRUE(list->Step(+1, list->CurrentEditor())); // B active
    DataSetEditor* b = list->CurrentEditor();
    list->UnregisterDataSet(b);
    // The list does not destroy the editor it unregisters; the caller does that, as the test does
    // here.
    editors.DestroyEditor(b);
    list->ActivateCurrent();
    ASSERT_NE(list->CurrentEditor(), nullptr);
    EXPECT_EQ(list->CurrentEditor()->Document().Caption, "C");
}

TEST_F(DataSetListTest, AnUnreadableSwapFileStaysSwappedOut) {
    NewDataSet("A");
    FakeEditor* b = NewDataSet("B");
    const auto path = list->DataSets[0].SwapPath;
    // Overwriting A's swap file with text that is not a data file makes reading it back fail.
    test::WriteAll(path, "not a data file");
    // The failed step returns false and leaves A swapped out, keeping both its path and its file.
    EXPECT_FALSE(list->Step(+1, b));
    EXPECT_EQ(list->DataSets[0].Editor, nullptr);
    EXPECT_EQ(list->DataSets[0].SwapPath, path);
    EXPECT_TRUE(std::filesystem::exists(path));
}

// A and C are modified and B and D are not. D stays in memory, and the swapped-out unsaved entries
// are asked in reverse order: C first, then A.
TEST_F(DataSetListTest, TheProgramsCloseAsksUnsavedDataSetsLastFirst) {
    FakeEditor* a = NewDataSet("A");
    a->Document().Modified = 1;
    NewDataSet("B"); // saved: not asked
    FakeEditor* c = NewDataSet("C");
    c->Document().Modified = 1;
    NewDataSet("D");

    std::vector<std::string> asked;
    // Stands in for an operator who agrees to close: it records the caption, unregisters and
    // destroys the editor, and returns true.
    auto closes = [&](DataSetEditor& e) {
        asked.push_back(e.Document().Caption);
        list->UnregisterDataSet(&e);
        editors.DestroyEditor(&e);
        return true;
    };
    // The second callback only runs for a swap file that cannot be read back; here every file
    // reads, so any call fails the test.
    auto never = [](TmpFileInfo&) -> bool {
        ADD_FAILURE() << "every swap file is readable";
        return false;
    };
    // Refusing the second keeps that data set open and active.
    int calls = 0;
    // The first question, for C, closes it; the second, for A, is refused, and that refusal makes
    // the whole query return false.
    EXPECT_FALSE(list->QueryCloseSwappedOut(
        [&](DataSetEditor& e) {
            // The comma operator records the caption and then yields false.
            return ++calls == 1 ? closes(e) : (asked.push_back(e.Document().Caption), false);
        },
        never));
    EXPECT_EQ(asked, (std::vector<std::string>{"C", "A"}));
    // The refused data set has been read back and stays active with its Modified flag.
    EXPECT_EQ(list->CurrentEditor()->Document().Caption, "A");
    EXPECT_EQ(list->CurrentEditor()->Document().Modified, 1);

    asked.clear();
    // Swapping A out again means the second query has to read it back too. With C gone, A is the
    // only unsaved entry, so it is the only one asked.
    list->SwapOutDataSet(list->CurrentEditor());
    EXPECT_TRUE(list->QueryCloseSwappedOut(closes, never));
    EXPECT_EQ(asked, (std::vector<std::string>{"A"}));
}

// A is unsaved and swapped out, and its swap file is damaged. The query cannot read it back to ask
// about it, so it passes the entry to the report callback instead of the ask callback.
TEST_F(DataSetListTest, UnsavedChangesThatCannotBeReadBackAreReportedAndKept) {
    FakeEditor* a = NewDataSet("A");
    a->Document().Modified = 1;
    NewDataSet("B");
    const auto path = list->DataSets[0].SwapPath;
    test::WriteAll(path, "damaged");
    auto noAsk = [](DataSetEditor&) {
        ADD_FAILURE() << "nothing can be asked";
        return true;
    };

    std::vector<std::string> reported;
    EXPECT_FALSE(list->QueryCloseSwappedOut(noAsk, [&](TmpFileInfo& e) {
        reported.push_back(e.Caption);
        return false; // the operator stays
    }));
    EXPECT_EQ(reported, (std::vector<std::string>{"A"}));

    // When the report callback returns true, the close goes ahead even though A cannot be read.
    EXPECT_TRUE(list->QueryCloseSwappedOut(noAsk, [](TmpFileInfo&) { return true; }));
    list.reset();
    EXPECT_TRUE(std::filesystem::exists(path)) << "the unsaved changes are kept";
}

} // namespace
} // namespace rk
