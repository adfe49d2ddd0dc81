// The settings dialog's rules: the size class a box shows and stores, and
// the defaults button's values.
#include "app/settings/logic/configrules.h"

#include "platform/cp932.h"
#include "support/glyphfixture.h"

#include <gtest/gtest.h>

namespace rk::test {
namespace {

// Each case stores a size class and checks the list the box shows for it. It then reads the shown
// list back against the same stored value. With a glyph font the list starts with 3, otherwise 9.
// For example, a stored 0 (SS) on a glyph font shows {3, 0} and reads back as 1, so the round trip
// stores S there.
TEST(ConfigRules, StoredSizeClassShowsAndStoresBack) {
    const struct {
        int stored;
        bool glyph;
        SizeList shown;
        int storedBack;
    } cases[] = {
        {1, true, {3, 0}, 1}, // チューブ文字 at S
        {0, true, {3, 0}, 1}, // SS has no glyph entry: S
        {8, true, {3, 2}, 3}, // automatic on a glyph font: L
        {0, false, {9, 0}, 0}, {5, false, {9, 5}, 5}, {8, false, {9, 8}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " glyph " << c.glyph);
        const SizeList shown = StoredSizeList(c.stored, c.glyph);
        EXPECT_EQ(shown, c.shown);
        // The stored value goes in again as the fallback, so a case whose box shows no selection
        // must read back exactly what was stored.
        EXPECT_EQ(SizeClassOf(shown, c.stored), c.storedBack);
    }
    // A box without selection keeps what was stored.
    EXPECT_EQ(SizeClassOf({9, -1}, 6), 6);
    EXPECT_EQ(SizeClassOf({3, -1}, 2), 2);
    // A stored 12 on a plain font gives no selected row (-1). Through the fallback above, such a
    // value survives the dialog unchanged.
    EXPECT_EQ(StoredSizeList(12, false), (SizeList{9, -1}));
}

// RadioIndex(value, default): 0 and 2 pass through, while 3 and -1 give back the second argument,
// 1 and 0 here.
TEST(ConfigRules, RadioGroupsLeaveTheirDefaultForAnUnknownValue) {
    EXPECT_EQ(RadioIndex(0, 1), 0);
    EXPECT_EQ(RadioIndex(2, 1), 2);
    EXPECT_EQ(RadioIndex(3, 1), 1);
    EXPECT_EQ(RadioIndex(-1, 0), 0);
}

// Every key is first moved away from what the defaults set, so the whole-struct comparison catches
// any key ApplyConfigDefaults misses. Because expected starts as a copy, keys outside the dialog
// (StartMenu, CommError, UsedFiles, OverCheck) must come out untouched.
TEST(ConfigRules, DefaultsSetTheDialogsKeysOnly) {
    Settings s;
    s.Port = 3;
    s.Baudrate = 3;
    s.HeadPos = 0;
    s.Buzzer = s.EndBuzzer = false;
    s.Hint = s.PreviewShow = s.Quant = s.OverCheck = true;
    s.StartMenu = false;
    s.CommError = true;
    s.UsedFiles[0] = "a.rvf";
    for (auto& w : s.Work) {
        w.DefaultWidth = 5.5;
        w.DotPrint = 2;
        w.PrintPos = 2;
        w.FontSplit = w.LineSplit = 7;
        w.BetweenLine = w.SequentinalPrint = w.ElasticPitch = w.LoopType = w.PlateCut = true;
        w.DefFont = TubeFamily();
        w.DefFontSize = 3;
        w.FSpace = w.BSpace = 9;
    }
    Settings expected = s;
    ApplyConfigDefaults(s);

    expected.Port = 0;
    expected.Baudrate = 1;
    expected.HeadPos = 2;
    expected.Buzzer = expected.EndBuzzer = true;
    expected.Hint = expected.PreviewShow = expected.Quant = false;
    const struct {
        double width, pitch;
        const char* font;
    } pages[] = {{4, 20, "ＲＫ－４０全角"},
                 {12, 10, "ＲＫ－４０半角"},
                 {8, 17, "ＲＫ－４０半角"},
                 {8, 10, "ＲＫ－４０半角"}};
    // pages needs one row per work section, and row i fills Work[i].
    for (int i = 0; i < kWorkSectionCount; ++i) {
        WorkTypeSettings& w = expected.Work[std::size_t(i)];
        w.DefaultWidth = pages[i].width;
        w.DefaultPitch = pages[i].pitch;
        w.DotPrint = 0;
        w.PrintPos = 1;
        w.FontSplit = w.LineSplit = 2;
        w.BetweenLine = w.SequentinalPrint = w.ElasticPitch = w.LoopType = w.PlateCut = false;
        w.DefFont = Cp932(pages[i].font);
        w.FSpace = w.BSpace = 0;
        // DefFontSize stays 3.
    }
    // These thickness values are not set before the call, so the comparison also proves the
    // defaults write them.
    expected.ThickRevision2_3 = 102.3;
    expected.ThickRevision3_4 = 100.8;
    expected.ThickRevision4_5 = 100.0;
    expected.ThickRevision5_6 = 98.2;
    expected.ThickRevision6_7 = 97.6;
    expected.ThickRevision7_8 = 95.9;
    EXPECT_EQ(s, expected);
    // Already covered by the equality above; this check adds a message naming the key.
    EXPECT_TRUE(s.OverCheck) << "the overflow check keeps its state";
    EXPECT_FALSE(s.StartMenu);
    EXPECT_EQ(s.UsedFiles[0], "a.rvf");
}

} // namespace
} // namespace rk::test
