// libFuzzer target: any bytes given as worklist.txt, whole or line by line,
// are refused or give entries that the writer puts back in bytes which read
// back as the same entries (to the file's rounding) and write again
// unchanged.
#include "app/newdata/logic/worklist.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "worklist_fuzz: %s\n", what);
    std::abort();
}

// The file holds sizes to two places and margins to one, and writes an empty
// information text as one blank: the first write may round and fill those in.
// Names and texts come back as they were; a second write changes nothing.
void CheckSame(const rk::WorkListEntry& read, const rk::WorkListEntry& back) {
    const rk::WorkStyleData &a = read.Data, &b = back.Data;
    if (back.Name != read.Name || b.FontName != a.FontName) Fail("a name changed");
    if (b.InfoText != (a.InfoText.empty() ? " " : a.InfoText)) Fail("the information text changed");
    // Rounding to the places written, and for huge sizes the digits of a
    // double that the decimal text does not carry.
    const auto near = [](double x, double y, double step) {
        return std::fabs(x - y) <= step / 2 * (1 + 1e-9) + std::fabs(x) * 1e-13;
    };
    if (!near(b.Width, a.Width, 0.01) || !near(b.Pitch, a.Pitch, 0.01) ||
        !near(b.FrontMargin, a.FrontMargin, 0.1) || !near(b.BackMargin, a.BackMargin, 0.1))
        Fail("a size moved by more than the file's rounding");
    if (b.WorkType != a.WorkType || b.SizeIndex != a.SizeIndex || b.Font2Height != a.Font2Height ||
        b.Dividing != a.Dividing || b.Lines != a.Lines || b.Lines2 != a.Lines2 ||
        b.Horizontal != a.Horizontal || b.ElasticPitch != a.ElasticPitch || b.InfoSize != a.InfoSize ||
        b.InfoSizeIndex != a.InfoSizeIndex)
        Fail("a number changed");
}

void CheckLine(std::string_view line) {
    const auto entry = rk::ParseWorkListLine(line);
    if (!entry) return;
    const std::string written = rk::FormatWorkListLine(*entry);
    const auto back = rk::ParseWorkListLine(written);
    if (!back) Fail("a written line is refused");
    CheckSame(*entry, *back);
    const std::string again = rk::FormatWorkListLine(*back);
    if (again != written) Fail("a written line changes when written again");
    if (!(*rk::ParseWorkListLine(again) == *back)) Fail("a line written twice reads back as another entry");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Every line on its own: one line is all a small input reaches.
    for (std::size_t start = 0; start <= bytes.size();) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        CheckLine(bytes.substr(start, end - start));
        start = end + 1;
    }
    const auto list = rk::ParseWorkList(bytes);
    if (!list) return 0;
    const std::string written = rk::FormatWorkList(*list);
    const auto back = rk::ParseWorkList(written);
    if (!back) Fail("a written list is refused");
    for (std::size_t k = 0; k < list->size(); ++k)
        CheckSame((*list)[k], (*back)[k]);
    if (rk::FormatWorkList(*back) != written) Fail("a written list changes when written again");
    return 0;
}
