#pragma once
// A glyph-set list shaped like the program's own: two families in three
// sizes each. The sheets stay empty; widths need only the cell sizes.
#include "document/glyphset.h"
#include "platform/cp932.h"

#include <memory>
#include <vector>

namespace rk::test {

inline const std::string& NameplateFamily() {
    static const std::string name = Cp932("端子文字");
    return name;
}

inline const std::string& TubeFamily() {
    static const std::string name = Cp932("チューブ文字");
    return name;
}

class GlyphList {
public:
    GlyphList() {
        const struct {
            int w, h;
            const std::string& name;
        } cells[] = {{8, 12, NameplateFamily()}, {12, 24, NameplateFamily()}, {20, 40, NameplateFamily()},
                     {16, 16, TubeFamily()},     {20, 20, TubeFamily()},      {22, 26, TubeFamily()}};
        for (const auto& c : cells) {
            auto set = std::make_unique<Glyphset>();
            set->CellWidth = c.w;
            set->CellHeight = c.h;
            set->Name = c.name;
            if (!sets_.empty()) sets_.back()->Next = set.get();
            sets_.push_back(std::move(set));
        }
    }
    const Glyphset* Head() const { return sets_.front().get(); }

private:
    std::vector<std::unique_ptr<Glyphset>> sets_;
};

} // namespace rk::test
