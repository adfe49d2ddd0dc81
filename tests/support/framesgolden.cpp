#include "framesgolden.h"

#include "golden.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace rk::test {

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool Updating() {
    const char* update = std::getenv("UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

} // namespace

std::string TranscriptDiff(const std::string& expected, const std::string& actual) {
    const auto e = Lines(expected), a = Lines(actual);
    std::size_t i = 0;
    while (i < e.size() && i < a.size() && e[i] == a[i])
        ++i;
    if (i == e.size() && i == a.size()) return "no difference\n";
    std::ostringstream out;
    out << "line " << i + 1 << ":\n  expected: " << (i < e.size() ? e[i] : "(end)")
        << "\n  actual:   " << (i < a.size() ? a[i] : "(end)") << "\n";
    return out.str();
}

::testing::AssertionResult MatchesFramesGolden(const std::string& name, const PrinterEmulator& emulator,
                                               bool withUnasked) {
    const auto path = TestDataDir() / (name + ".frames");
    const std::string actual = emulator.Transcript(withUnasked);
    std::ifstream in(path, std::ios::binary);
    std::stringstream expected;
    if (in) expected << in.rdbuf();
    if (!in || expected.str() != actual) {
        if (!Updating())
            return ::testing::AssertionFailure()
                   << (in ? name + " transcript differs from its golden, " +
                                TranscriptDiff(expected.str(), actual)
                          : "no golden " + path.string() + " (run once with UPDATE_GOLDEN=1 on purpose)");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << actual;
    }
    for (const RasterImage& raster : emulator.RasterImages()) {
        if (raster.header.compressed) continue;
        const auto result = MatchesGolden(name + "-" + std::to_string(raster.number), raster.image);
        if (!result) return result;
    }
    return ::testing::AssertionSuccess();
}

} // namespace rk::test
