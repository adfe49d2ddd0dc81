#include "keptwidths.h"

namespace rk {

std::optional<int> KeptWidths::Find(int face, std::string_view text) const {
    if (const auto it = widths_.find(KeyView{face, text}); it != widths_.end()) return it->second;
    return std::nullopt;
}

void KeptWidths::Keep(int face, std::string_view text, int width) {
    if (holds_ == 0 && widths_.size() >= bound_ && !widths_.contains(KeyView{face, text})) {
        if (bound_ == 0) return;
        widths_.clear();
    }
    widths_.insert_or_assign(Key{face, std::string(text)}, width);
}

void KeptWidths::LetGo() {
    if (holds_ == 0 || --holds_ > 0 || widths_.size() <= bound_) return;
    // The buckets go too: a held pass may have grown them far past the bound.
    decltype(widths_)().swap(widths_);
}

} // namespace rk
