// The printer's alarm sounds: which kind each display code calls for, and
// how each kind plays, with a sound output and a file lookup of the test's.
#include "fakesound.h"
#include "printer/alarm.h"
#include "printer/printerstatus.h"

#include <gtest/gtest.h>

#include "platform/beep.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <thread>

namespace rk::test {
namespace {

TEST(AlarmTypeTest, EachDisplayCodeHasItsAlarm) {
    const struct {
        int code;
        int kind; // -1: none
    } table[] = {
        {psWorkJam, 8},   {psSetHead, 5},      {psWorkOut, 7},      {psRibbonOut, 6}, {psCommError, 2},
        {psPowerOff, 2},  {psLabelDetect, 2},  {psHeadPosition, 2}, {psWinder, 2},    {psCutter, 2},
        {psPrintMode, 2}, {psMachineValue, 2}, {psStocker, 2},      {psHardware, 2},  {psOtherError, 2},
        {psPrinting, 3},  {psPaused, 4},       {psSending, 0},      {psReady, -1},    {psCreatingData, -1},
        {psComplete, -1},
    };
    for (const auto& row : table)
        EXPECT_EQ(AlarmTypeFor(row.code), row.kind) << "code " << row.code;
}

class AlarmPlayerTest : public ::testing::Test {
protected:
    AlarmPlayerTest() : player(sound) {
        player.Find = [this](const std::string& name) {
            return files.count(name) ? std::filesystem::path("/program") / name : std::filesystem::path();
        };
    }
    void AllFilesBut(const std::string& missing) {
        for (int kind = 0; kind <= 8; ++kind)
            if (const std::string name = "alarm0" + std::to_string(kind) + ".wav"; name != missing)
                files.insert(name);
    }

    FakeSound sound;
    std::set<std::string> files;
    AlarmPlayer player;
};

TEST_F(AlarmPlayerTest, EachKindPlaysItsFileTheWayItShould) {
    AllFilesBut("");
    const struct {
        int kind;
        bool loop;
        bool synchronous;
    } table[] = {{0, false, true}, {1, false, false}, {2, true, false}, {3, true, false}, {4, true, false},
                 {5, true, false}, {6, true, false},  {7, true, false}, {8, true, false}};
    for (const auto& row : table) {
        sound.Clear();
        player.Play(row.kind);
        const auto played = sound.Played();
        ASSERT_EQ(played.size(), 1u) << "kind " << row.kind;
        EXPECT_EQ(played[0].file, "alarm0" + std::to_string(row.kind) + ".wav");
        EXPECT_EQ(played[0].loop, row.loop) << "kind " << row.kind;
        EXPECT_EQ(played[0].synchronous, row.synchronous) << "kind " << row.kind;
    }
    EXPECT_TRUE(sound.Tones().empty());
}

TEST_F(AlarmPlayerTest, AMissingErrorSoundFallsBackToTheGeneralAlarm) {
    for (int kind : {5, 6, 7, 8}) {
        files.clear();
        sound.Clear();
        AllFilesBut("alarm0" + std::to_string(kind) + ".wav");
        player.Play(kind);
        const auto played = sound.Played();
        ASSERT_EQ(played.size(), 1u) << "kind " << kind;
        EXPECT_EQ(played[0].file, "alarm02.wav") << "kind " << kind;
        EXPECT_TRUE(played[0].loop);
        EXPECT_FALSE(played[0].synchronous);
    }
}

TEST_F(AlarmPlayerTest, AMissingFileSoundsTheDefaultOnlyWhereTheKindHasOne) {
    // Kinds 1 and 2 fall back on the system's default sound; the others
    // (0, and 3 and 4, which have no file to fall back on) stay silent.
    const struct {
        int kind;
        bool defaultSound;
    } table[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, false}};
    for (const auto& row : table) {
        files.clear();
        sound.Clear();
        AllFilesBut("alarm0" + std::to_string(row.kind) + ".wav");
        player.Play(row.kind);
        EXPECT_TRUE(sound.Played().empty()) << "kind " << row.kind;
        EXPECT_EQ(sound.Tones().size(), row.defaultSound ? 1u : 0u) << "kind " << row.kind;
    }
}

TEST_F(AlarmPlayerTest, NothingSoundsWhileTheBuzzerButtonIsDown) {
    AllFilesBut("");
    bool down = true;
    player.BuzzerDown = [&] { return down; };
    sound.available = false;
    for (int kind = 0; kind <= 8; ++kind)
        player.Play(kind);
    sound.available = true;
    player.Play(2);
    EXPECT_TRUE(sound.Played().empty());
    EXPECT_TRUE(sound.Tones().empty());
    down = false;
    player.Play(2);
    EXPECT_EQ(sound.Files(), std::vector<std::string>{"alarm02.wav"});
}

TEST_F(AlarmPlayerTest, WithoutSoundEveryKindBeeps) {
    AllFilesBut("");
    sound.available = false;
    for (int kind = 0; kind <= 8; ++kind)
        player.Play(kind);
    EXPECT_TRUE(sound.Played().empty());
    const auto tones = sound.Tones();
    ASSERT_EQ(tones.size(), 9u);
    for (const auto& tone : tones)
        EXPECT_EQ(tone, std::make_pair(1888, 1000));
}

// The system's output without a device (as on a machine with no sound card)
// answers every alarm with a tone: it must beep and return at once, however
// long the tone, since the monitor's display and the printer's job wait on
// the thread that sounds it.
TEST(SystemSoundTest, AToneReturnsAtOnceWhateverItsLength) {
    std::atomic<int> beeps{0};
    const BeepHandler saved = SetBeepHandler([&] { ++beeps; });
    // Detached: a tone that held its thread would otherwise hold the test too.
    auto done = std::make_shared<std::promise<void>>();
    auto toned = done->get_future();
    std::thread([done] {
        SystemSound().Tone(1888, 3'600'000);
        done->set_value();
    }).detach();
    const bool returned = toned.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    SetBeepHandler(saved);
    ASSERT_TRUE(returned) << "an hour's tone held its thread";
    EXPECT_EQ(beeps.load(), 1);
}

TEST_F(AlarmPlayerTest, StopStopsTheSound) {
    AllFilesBut("");
    player.Play(2);
    ASSERT_TRUE(sound.Looping());
    player.Stop();
    EXPECT_FALSE(sound.Looping());
}

} // namespace
} // namespace rk::test
