#pragma once
// Goldens under tests/data: one-bit pictures (1 = printed dot, an exactly
// black pixel) kept as plain PBM and compared bit for bit, and line
// transcripts (".frames") compared as text. Both are read, compared and
// updated by one routine: with UPDATE_GOLDEN=1 in the environment a missing
// or different golden is written instead of failing, which is only ever done
// on purpose.
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace rk::test {

struct Bitmap1 {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> dots; // row-major, 1 = dot

    bool Dot(int x, int y) const { return dots[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0; }
    friend bool operator==(const Bitmap1&, const Bitmap1&) = default;
};

// Exactly black pixels become dots.
Bitmap1 DotsOf(const QImage& image);

std::string ToPbm(const Bitmap1& bitmap);
bool FromPbm(const std::string& text, Bitmap1& bitmap);

// A picture of where two bitmaps differ: '#' dot in both, '+' only in the
// actual one, '-' only in the expected one, '.' in neither; cropped to the
// differing area with a small margin.
std::string DiffPicture(const Bitmap1& expected, const Bitmap1& actual);

std::filesystem::path TestDataDir();

::testing::AssertionResult MatchesGolden(const std::string& name, const Bitmap1& actual);

// A transcript against tests/data/<name>.frames; a difference shows where
// the two part.
::testing::AssertionResult MatchesTranscriptGolden(const std::string& name, const std::string& actual);

// Where two transcripts part: the first differing line of each, numbered.
std::string TranscriptDiff(const std::string& expected, const std::string& actual);

} // namespace rk::test
