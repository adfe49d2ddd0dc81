#pragma once
// Well-formed native data files made from a seed: every work type, groups,
// custom layouts and information poles, the glyph fonts, texts without a
// size of their own.
#include "rvf_builder.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace rk::test {

// Tags a file can carry; each pole draws its items' tags from a few of them,
// so that the same tag turns up more than once as often as not.
constexpr int kTags[] = {0, '1', '2', '3', 'a', 'b', 'c', 'B', 'L', 'D', 'G', 'g', 'I'};

class FileMaker {
public:
    explicit FileMaker(std::uint32_t seed) : random_(seed) {}

    int Pick(int n) { return int(random_() % std::uint32_t(n)); }
    bool OneIn(int n) { return Pick(n) == 0; }
    std::mt19937& Random() { return random_; }

    // A well-formed file of every kind of record, with values from the
    // ranges the program writes and now and then just past them.
    std::string Make() {
        Rvf f;
        HeaderFields h;
        h.workType = OneIn(3) ? wtPlate : Pick(5);
        h.width[0] = 3 + Pick(20);
        h.width[1] = Pick(101);
        h.pitch[0] = Pick(30);
        h.pitch[1] = Pick(101);
        h.front[0] = Pick(4);
        h.back[0] = Pick(4);
        h.infoDividing = Pick(6);
        h.elastic = Pick(2);
        h.info = h.workType == wtPlate ? Pick(3) != 0 : OneIn(6);
        h.page = OneIn(4) ? 2 : Pick(2);
        h.secondLines = Pick(4);
        h.secondFontHeight = OneIn(2) ? 0 : 16;
        h.defaultLines = 1 + Pick(3);
        h.laidOut = OneIn(4) ? 0 : 1;
        Header(f, h);
        if (h.page == 2) {
            f.u16(1 + Pick(6));
            for (int i = 0; i < 6; ++i)
                f.u16(Pick(40)).u16(Pick(40)).u16(Pick(160)).u16(Pick(96)).u16(OneIn(2) ? 0 : 24);
            f.zeros(kCustomBlockSize - 62);
            PoleWithItems(f, 0);
        }
        if (h.info) PoleWithItems(f, 0);
        for (int n = Pick(5); n > 0; --n)
            PoleWithItems(f, OneIn(4) ? 1 + Pick(3) : 0);
        return f.b;
    }

private:
    void PoleWithItems(Rvf& f, int members, int depth = 0) {
        PoleFields p;
        p.pitch[0] = Pick(30);
        p.pitch[1] = Pick(101);
        p.width = 40 + Pick(200);
        p.quantity = Pick(3);
        p.lines = 1 + Pick(3);
        p.vertical = OneIn(4);
        p.dividing = Pick(6);
        p.cut = OneIn(3);
        p.position = Pick(3);
        p.split = OneIn(3);
        p.fontHeight = std::array{0, 16, 20, 24, 26, 31}[std::size_t(Pick(6))];
        p.members = members;
        Pole(f, p);
        int palette[3];
        const int colours = 1 + Pick(3);
        for (int& tag : palette)
            tag = kTags[Pick(int(std::size(kTags)))];
        for (int n = Pick(7); n > 0; --n) {
            ItemFields i;
            i.kind = 1 + Pick(5);
            i.tag = palette[Pick(colours)];
            i.rect = {Pick(80), Pick(60), Pick(160), Pick(96)};
            i.style = Pick(3);
            i.lineWidth = 1 + Pick(3);
            i.fill = Pick(2);
            i.font = std::array{std::string(), NameplateFamily(), TubeFamily(),
                                Cp932("ＭＳ ゴシック")}[std::size_t(Pick(4))];
            i.fontHeight = std::array{-12, 0, 16, 20, 24, 26}[std::size_t(Pick(6))];
            i.angle = Pick(4);
            i.vertical = Pick(2);
            if (i.kind == otImage) {
                const int w = Pick(5);
                const int h = Pick(5);
                std::vector<std::uint8_t> pixels(std::size_t(w * h));
                for (auto& px : pixels)
                    px = std::uint8_t(OneIn(2) ? 0 : 255);
                ImageItem(f, i, w, h, pixels);
            } else {
                std::string text;
                for (int c = Pick(6); c > 0; --c)
                    text.push_back(char('A' + Pick(26)));
                TextItem(f, i, text);
            }
        }
        for (int m = 0; m < members; ++m)
            PoleWithItems(f, depth < 1 && OneIn(4) ? 1 + Pick(2) : 0, depth + 1);
    }

    std::mt19937 random_;
};

} // namespace rk::test
