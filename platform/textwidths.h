#pragma once
// What the program's thread keeps of the text widths it measured
// (TextWidth, font.h), and how many texts were really shaped.
#include <cstddef>
#include <cstdint>

namespace rk {

// The most text widths the program's thread keeps between layouts, over
// all faces, outside a KeepTextWidths.
inline constexpr std::size_t kKeptTextWidths = std::size_t(1) << 16;

// How many texts were shaped to measure them, on every thread since the
// start: the measurements neither a layout nor the kept widths could
// answer. What a pass really measured is the difference over it.
std::uint64_t TextShapings();

// While one is open, the program's thread keeps every text width it
// measures, past kKeptTextWidths: an import's reader measures its texts and
// the copy that lays them out asks for the same ones again, and a file of
// more texts than are kept would otherwise have nearly every one measured
// twice. Scopes nest; when the outermost closes, widths past the bound are
// forgotten, all of them. On another thread it does nothing.
class KeepTextWidths {
public:
    KeepTextWidths();
    ~KeepTextWidths();
    KeepTextWidths(const KeepTextWidths&) = delete;
    KeepTextWidths& operator=(const KeepTextWidths&) = delete;

private:
    bool held_;
};

} // namespace rk
