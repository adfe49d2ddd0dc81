/*
 * Turns images into one-bit bitmaps, writes and reads those as plain PBM text, and draws the
 * differences between two bitmaps or two line transcripts. MatchesGolden and
 * MatchesTranscriptGolden each hand one shared routine a path, the actual text, an equality test
 * and a diff maker. That routine reads the stored file and succeeds on a match. Otherwise it
 * writes the actual text when UPDATE_GOLDEN is 1, and fails with the diff when it is not.
 */
#include "golden.h"

#include "platform/gdi.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace rk::test {

Bitmap1 DotsOf(const QImage& image) {
    // Converting to RGB32 first lets every row be read as QRgb words, whatever the source format.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap1 b{rgb.width(), rgb.height(), {}};
    // The count is multiplied in size_t, so a large width times height does not overflow int.
    b.dots.resize(std::size_t(b.width) * std::size_t(b.height));
    for (int y = 0; y < b.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < b.width; ++x)
            b.dots[std::size_t(y) * std::size_t(b.width) + std::size_t(x)] = IsDot(line[x]) ? 1 : 0;
    }
    return b;
}

std::string ToPbm(const Bitmap1& bitmap) {
    std::ostringstream out;
    // Each row goes on its own line, so a changed golden shows in a text diff row by row.
    out << "P1\n" << bitmap.width << ' ' << bitmap.height << '\n';
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x)
            out << (bitmap.Dot(x, y) ? '1' : '0');
        out << '\n';
    }
    return out.str();
}

bool FromPbm(const std::string& text, Bitmap1& bitmap) {
    std::istringstream in(text);
    std::string magic;
    // Negative sizes are refused before they are multiplied into a dot count.
    if (!(in >> magic) || magic != "P1" || !(in >> bitmap.width >> bitmap.height) || bitmap.width < 0 ||
        bitmap.height < 0)
        return false;
    bitmap.dots.clear();
    const std::size_t total = std::size_t(bitmap.width) * std::size_t(bitmap.height);
    char c;
    // Whitespace and any other bytes between the digits are passed over, and '#' skips to the end
    // of its line. Reading stops once width times height digits are in.
    while (bitmap.dots.size() < total && in.get(c)) {
        if (c == '0' || c == '1')
            bitmap.dots.push_back(c == '1');
        else if (c == '#')
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    // Too few digits fails, while anything after the last needed digit is never read.
    return bitmap.dots.size() == total;
}

std::string DiffPicture(const Bitmap1& expected, const Bitmap1& actual) {
    std::ostringstream out;
    if (expected.width != actual.width || expected.height != actual.height) {
        out << "size differs: expected " << expected.width << "x" << expected.height << ", got "
            << actual.width << "x" << actual.height << "\n";
        return out.str();
    }
    // The box starts inverted, with x0 past the right edge and x1 at -1, so the first differing
    // dot sets it. If x1 is still negative afterwards, no dot differs.
    int x0 = expected.width, y0 = expected.height, x1 = -1, y1 = -1;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (expected.Dot(x, y) != actual.Dot(x, y)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return "no difference\n";
    constexpr int margin = 3;
    // The box grows by three dots each way, clamped to the picture. A single differing dot at
    // (0,0) in a 10x10 picture shows x 0..3, y 0..3.
    x0 = std::max(0, x0 - margin), y0 = std::max(0, y0 - margin);
    x1 = std::min(expected.width - 1, x1 + margin), y1 = std::min(expected.height - 1, y1 + margin);
    out << "differences in x " << x0 << ".." << x1 << ", y " << y0 << ".." << y1
        << " ('+' extra dot, '-' missing dot)\n";
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const bool e = expected.Dot(x, y), a = actual.Dot(x, y);
            // Dots in both sides come first, then dots only in actual, then dots only in expected;
            // '.' means neither side has a dot.
            out << (e && a ? '#' : a ? '+' : e ? '-' : '.');
        }
        out << '\n';
    }
    return out.str();
}

std::filesystem::path TestDataDir() {
    return RK_TEST_DATA_DIR;
}

namespace {

// The one read, compare and update of a golden file. `same` says whether
// the stored text is the actual one; `diff` tells how they differ.
::testing::AssertionResult MatchesGoldenFile(const std::filesystem::path& path, const std::string& actual,
                                             const std::function<bool(const std::string&)>& same,
                                             const std::function<std::string(const std::string&)>& diff) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream stored;
    if (in) stored << in.rdbuf();
    // For a file that exists but is empty, `in` stays true and `same` is asked about the empty
    // text, so an empty golden is not taken for a missing one.
    if (in && same(stored.str())) return ::testing::AssertionSuccess();
    const char* update = std::getenv("UPDATE_GOLDEN");
    // Only the exact value "1" writes a golden; any other value, or none, leaves the file alone.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode stores the bytes as given, so the next run compares them byte for byte.
        std::ofstream(path, std::ios::binary) << actual;
        return ::testing::AssertionSuccess() << "golden written: " << path;
    }
    // A missing or unreadable file fails with a hint rather than a diff.
    if (!in)
        return ::testing::AssertionFailure()
               << "no readable golden " << path << " (run once with UPDATE_GOLDEN=1 on purpose)";
    return ::testing::AssertionFailure() << path.stem().string() << " differs from its golden:\n"
                                         << diff(stored.str());
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n' and still keeps a last line that has none, so an empty text gives no
    // lines.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

::testing::AssertionResult MatchesGolden(const std::string& name, const Bitmap1& actual) {
    return MatchesGoldenFile(
        TestDataDir() / (name + ".pbm"), ToPbm(actual),
        [&](const std::string& stored) {
            Bitmap1 expected;
            // A golden that is not readable PBM never matches. The defaulted == compares width,
            // height and every dot.
            return FromPbm(stored, expected) && expected == actual;
        },
        [&](const std::string& stored) {
            Bitmap1 expected;
            if (!FromPbm(stored, expected)) return std::string("(the golden is not a readable PBM)");
            return DiffPicture(expected, actual);
        });
}

::testing::AssertionResult MatchesTranscriptGolden(const std::string& name, const std::string& actual) {
    return MatchesGoldenFile(
        TestDataDir() / (name + ".frames"), actual,
        [&](const std::string& stored) { return stored == actual; },
        [&](const std::string& stored) { return TranscriptDiff(stored, actual); });
}

std::string TranscriptDiff(const std::string& expected, const std::string& actual) {
    const auto e = Lines(expected), a = Lines(actual);
    std::size_t i = 0;
    while (i < e.size() && i < a.size() && e[i] == a[i])
        ++i;
    // Texts that split into the same lines land here, such as two that differ only in a final
    // newline.
    if (i == e.size() && i == a.size()) return "no difference\n";
    std::ostringstream out;
    out << "line " << i + 1 << ":\n  expected: " << (i < e.size() ? e[i] : "(end)")
        << "\n  actual:   " << (i < a.size() ? a[i] : "(end)") << "\n";
    return out.str();
}

} // namespace rk::test
