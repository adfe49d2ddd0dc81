#include "keptwidths.h"

namespace rk {

std::optional<int> KeptWidths::Find(int face, std::string_view text) const {
    if (const auto it = widths_.find(KeyView{face, text}); it != widths_.end()) return it->second;
    return std::nullopt;
}

void KeptWidths::Keep(int face, std::string_view text, int width) {
    if (bound_ == 0) return;
    if (widths_.size() >= bound_ && !widths_.contains(KeyView{face, text})) widths_.clear();
    widths_.insert_or_assign(Key{face, std::string(text)}, width);
}

} // namespace rk
