// The alarm sounds the build places in the program folder: each kind finds
// its own file there through the program's lookup, each is a wave the
// desktop's player plays, and the kinds sound different from each other.
#include "platform/programdir.h"
#include "platform/sound.h"
#include "printer/alarm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace rk::test {
namespace {

struct Wave {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::uint8_t> samples;
};

std::uint32_t Le(const std::vector<char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

// Reads a plain PCM wave: RIFF, a "fmt " chunk, a "data" chunk.
bool ReadWave(const std::filesystem::path& path, Wave& wave) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> b{std::istreambuf_iterator<char>(in), {}};
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    if (Le(b, 4, 4) + 8 != b.size()) return false;
    std::size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Le(b, at + 4, 4);
        if (at + 8 + size > b.size()) return false;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (Le(b, at + 8, 2) != 1) return false; // PCM
            wave.channels = int(Le(b, at + 10, 2));
            wave.rate = int(Le(b, at + 12, 4));
            wave.bits = int(Le(b, at + 22, 2));
            haveFormat = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            wave.samples.assign(b.begin() + long(at + 8), b.begin() + long(at + 8 + size));
            return haveFormat;
        }
        at += 8 + size;
    }
    return false;
}

class AlarmSoundFilesTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramDirForTesting(RK_PROGRAM_FOLDER); }
    void TearDown() override { SetProgramDirForTesting({}); }
};

TEST_F(AlarmSoundFilesTest, EveryKindFindsADistinctPlayableWaveOfItsOwn) {
    std::set<std::vector<std::uint8_t>> distinct;
    for (int kind = 0; kind <= 8; ++kind) {
        SCOPED_TRACE(kind);
        // A kind whose file were missing would fall back to the general alarm.
        const AlarmSound sound = AlarmFor(kind, [](const std::string& f) { return !FindSoundFile(f).empty(); });
        EXPECT_EQ(sound.file, "alarm0" + std::to_string(kind) + ".wav");
        const auto path = FindSoundFile(sound.file);
        ASSERT_FALSE(path.empty());
        Wave wave;
        ASSERT_TRUE(ReadWave(path, wave));
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.bits, 8);
        ASSERT_GT(wave.rate, 0);
        const double seconds = double(wave.samples.size()) / wave.rate;
        EXPECT_GT(seconds, 0.02);
        EXPECT_LT(seconds, 2.0) << "an alarm is a short call";
        // Audible: the samples swing well away from the 8-bit silence of 128.
        const auto [low, high] = std::minmax_element(wave.samples.begin(), wave.samples.end());
        EXPECT_GT(*high - *low, 100);
        if (sound.loop) {
            // A loop is heard as a repeated call: the file ends in a pause.
            const std::size_t tail = std::size_t(wave.rate) / 10;
            for (std::size_t i = wave.samples.size() - tail; i < wave.samples.size(); ++i)
                ASSERT_NEAR(int(wave.samples[i]), 128, 1) << "sample " << i;
        }
        distinct.insert(wave.samples);
    }
    EXPECT_EQ(distinct.size(), 9u) << "each kind sounds different";
}

} // namespace
} // namespace rk::test
