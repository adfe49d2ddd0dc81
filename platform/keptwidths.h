#pragma once
// Text widths kept between layouts, per face: a load and the editor measure
// the same lines again and again, and shaping a text costs far more than
// finding it. At most `bound` widths are kept over all faces; the one that
// would pass the bound forgets every width first, so a file of a hundred
// thousand lines holds no more than a small one. While held, every width
// is kept, past the bound: a pass that is to be followed by another over
// the same texts holds them, since forgetting them at the bound would have
// the second pass measure nearly all of them again; the last let-go forgets
// them all when they are more than the bound.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rk {

class KeptWidths {
public:
    explicit KeptWidths(std::size_t bound) : bound_(bound) {}

    std::optional<int> Find(int face, std::string_view text) const;
    void Keep(int face, std::string_view text, int width);
    void Clear() { widths_.clear(); }
    std::size_t Size() const { return widths_.size(); }

    // Holds nest; each Hold is ended by one LetGo.
    void Hold() { ++holds_; }
    void LetGo();

private:
    struct Key {
        int face;
        std::string text;
    };
    struct KeyView {
        int face;
        std::string_view text;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const {
            return std::hash<std::string_view>()(k.text) ^ (std::size_t(k.face) * 0x9e3779b97f4a7c15ull);
        }
        std::size_t operator()(const Key& k) const { return (*this)(KeyView{k.face, k.text}); }
    };
    struct Equal {
        using is_transparent = void;
        static KeyView View(const Key& k) { return {k.face, k.text}; }
        static KeyView View(const KeyView& k) { return k; }
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            const KeyView x = View(a), y = View(b);
            return x.face == y.face && x.text == y.text;
        }
    };

    std::size_t bound_;
    int holds_ = 0;
    std::unordered_map<Key, int, Hash, Equal> widths_;
};

} // namespace rk
