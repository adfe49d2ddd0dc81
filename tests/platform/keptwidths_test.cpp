// The widths kept between layouts: found again by face and text, never more
// of them than the bound, all forgotten at once when one more would pass it;
// while held, all of them kept, and back within the bound when let go.
#include "platform/keptwidths.h"

#include <gtest/gtest.h>

#include <string>

namespace rk {
namespace {

TEST(KeptWidthsTest, AWidthIsFoundAgainOnlyInItsOwnFace) {
    KeptWidths kept(8);
    kept.Keep(0, "TB1", 30);
    kept.Keep(1, "TB1", 45);
    kept.Keep(0, "TB10", 40);
    EXPECT_EQ(kept.Find(0, "TB1"), 30);
    EXPECT_EQ(kept.Find(1, "TB1"), 45);
    EXPECT_EQ(kept.Find(0, "TB10"), 40);
    EXPECT_EQ(kept.Find(1, "TB10"), std::nullopt);
    EXPECT_EQ(kept.Find(2, "TB1"), std::nullopt);
    EXPECT_EQ(kept.Find(0, "TB"), std::nullopt) << "a prefix is another text";
    // A long text, past any short-string buffer, and an empty one.
    const std::string longText(200, 'W');
    kept.Keep(0, longText, 2000);
    kept.Keep(0, "", 0);
    EXPECT_EQ(kept.Find(0, longText), 2000);
    EXPECT_EQ(kept.Find(0, ""), 0);
}

TEST(KeptWidthsTest, NeverMoreThanTheBoundAndTheOneOverStartsAfresh) {
    struct Case {
        std::size_t bound;
        int texts; // distinct texts kept one after another, over two faces
    };
    for (const Case c : {Case{1, 5}, Case{4, 4}, Case{4, 5}, Case{4, 13}, Case{100, 1000}}) {
        SCOPED_TRACE("bound " + std::to_string(c.bound) + ", texts " + std::to_string(c.texts));
        KeptWidths kept(c.bound);
        for (int i = 0; i < c.texts; ++i) {
            kept.Keep(i % 2, "line " + std::to_string(i), i);
            ASSERT_LE(kept.Size(), c.bound);
            // The text just kept is always there, whatever went before it.
            ASSERT_EQ(kept.Find(i % 2, "line " + std::to_string(i)), i);
        }
        // What is left is the run since the last time the bound was reached.
        const std::size_t left = (std::size_t(c.texts) - 1) % c.bound + 1;
        EXPECT_EQ(kept.Size(), left);
        for (int i = 0; i < c.texts; ++i) {
            const bool stays = std::size_t(i) >= std::size_t(c.texts) - left;
            EXPECT_EQ(kept.Find(i % 2, "line " + std::to_string(i)), stays ? std::optional<int>(i) : std::nullopt)
                << i;
        }
    }
}

TEST(KeptWidthsTest, KeepingAWidthAgainAtTheBoundForgetsNothing) {
    KeptWidths kept(3);
    kept.Keep(0, "a", 1);
    kept.Keep(0, "b", 2);
    kept.Keep(0, "c", 3);
    kept.Keep(0, "b", 2);
    EXPECT_EQ(kept.Size(), 3u);
    EXPECT_EQ(kept.Find(0, "a"), 1);
    kept.Clear();
    EXPECT_EQ(kept.Size(), 0u);
    EXPECT_EQ(kept.Find(0, "a"), std::nullopt);
}

TEST(KeptWidthsTest, ABoundOfNothingKeepsNothing) {
    KeptWidths kept(0);
    kept.Keep(0, "a", 1);
    EXPECT_EQ(kept.Size(), 0u);
    EXPECT_EQ(kept.Find(0, "a"), std::nullopt);
}

// Held, every width is kept past the bound and found again; nested holds
// change nothing until the last is let go, which forgets them all when they
// are more than the bound and keeps them when they are not. Letting go
// unheld does nothing; after it the bound applies as before.
TEST(KeptWidthsTest, HeldEveryWidthIsKeptAndTheLastLetGoComesBackWithinTheBound) {
    struct Case {
        std::size_t bound;
        int texts;
        bool kept; // after the last let-go
    };
    for (const Case c :
         {Case{4, 3, true}, Case{4, 4, true}, Case{4, 5, false}, Case{4, 40, false}, Case{0, 2, false}}) {
        SCOPED_TRACE("bound " + std::to_string(c.bound) + ", texts " + std::to_string(c.texts));
        KeptWidths kept(c.bound);
        kept.LetGo();
        kept.Hold();
        for (int i = 0; i < c.texts; ++i)
            kept.Keep(i % 2, "line " + std::to_string(i), i);
        kept.Hold();
        kept.Keep(0, "line 0", 0);
        kept.LetGo();
        EXPECT_EQ(kept.Size(), std::size_t(c.texts));
        for (int i = 0; i < c.texts; ++i)
            ASSERT_EQ(kept.Find(i % 2, "line " + std::to_string(i)), i) << i;
        kept.LetGo();
        EXPECT_EQ(kept.Size(), c.kept ? std::size_t(c.texts) : 0u);
        EXPECT_EQ(kept.Find(0, "line 0"), c.kept ? std::optional<int>(0) : std::nullopt);
        for (int i = 0; i < 9; ++i) {
            kept.Keep(0, "after " + std::to_string(i), i);
            ASSERT_LE(kept.Size(), c.bound);
        }
    }
}

} // namespace
} // namespace rk
