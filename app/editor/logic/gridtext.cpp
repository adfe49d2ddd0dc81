/*
 * Turns one pole into what the data list draws: size labels per line, the text lines of both
 * paragraphs with their tops, and the quantity, plus the row arithmetic for range keys, right
 * clicks and the wheel. PoleSizeColumn asks SizeLabel for each line, carrying the font and height
 * down from the line above, and PoleTextColumn uses GroupLineTexts for group poles. All labels are
 * converted to CP932 once, on the first call to L(), and shared after that.
 */
#include "app/editor/logic/gridtext.h"

#include "platform/cp932.h"

#include <algorithm>

namespace rk {

namespace {

struct Labels {
    std::string automatic = Cp932("自動");
    std::string nameplateFamily = Cp932("端子文字");
    std::string tubeFamily = Cp932("チューブ文字");
    std::string s = Cp932("Ｓ");
    std::string m = Cp932("Ｍ");
    std::string l = Cp932("Ｌ");
    std::string unknownGlyph = "???";
    std::string unknown = Cp932("？");
    std::string dot = Cp932("・");
    // The size classes 16 ... 83 of the system fonts.
    std::array<std::string, 8> classes = {"SS", Cp932("Ｓ"), Cp932("Ｍ"), Cp932("Ｌ"),
                                          "2L", "3L",        "4L",        "5L"};
};

const Labels& L() {
    static const Labels labels;
    return labels;
}

const talk* LineItem(const KDat& pole, int line) {
    return pole.FindItemByTag('0' + line);
}

} // namespace

std::string SizeLabel(const std::string& fontName, int height, const std::string& above) {
    const Labels& t = L();
    if (fontName == t.nameplateFamily) {
        switch (height) {
        case 12:
            return t.s;
        case 24:
            return t.m;
        case 40:
            return t.l;
        default:
            return t.unknownGlyph;
        }
    }
    if (fontName == t.tubeFamily) {
        switch (height) {
        case 16:
            return t.s;
        case 20:
            return t.m;
        case 26:
            return t.l;
        default:
            return above;
        }
    }
    // Other fonts: the height's position in SizeClasses picks the label in classes at the same
    // index; a height not listed gives "？".
    const auto it = std::find(SizeClasses.begin(), SizeClasses.end(), height);
    return it == SizeClasses.end() ? t.unknown : t.classes[std::size_t(it - SizeClasses.begin())];
}

SizeColumn PoleSizeColumn(const KDat& pole, int step, bool compact) {
    SizeColumn out;
    // A FontHeight of 0 is automatic: one label, whose top depends only on compact.
    if (pole.FontHeight == 0) {
        out.Automatic = true;
        out.Labels.push_back({L().automatic, compact ? 17 : 28});
        return out;
    }
    const int lines = pole.Lines;
    // y0 is the middle line's top. With step 20, three lines go to 4, 24 and 44, two lines to 14
    // and 34, and one line to 24.
    const int y0 = 4 + step;
    int height = pole.FontHeight;
    std::string font = pole.Font.Name;
    std::string above;
    for (int i = 1; i <= lines; ++i) {
        // A line without its item repeats the line above; line 1 the pole.
        if (const talk* item = LineItem(pole, i); item) {
            height = item->Font->Height;
            font = item->Font->Name;
        }
        std::string label = SizeLabel(font, height, above);
        int y = y0;
        if (i == 1 && lines == 3)
            y = y0 - step;
        else if (i == 1 && lines == 2)
            y = y0 - step / 2;
        else if (i == 2 && lines == 2)
            y = y0 + step / 2;
        else if (i == 3)
            y = y0 + step;
        out.Labels.push_back({label, y});
        above = std::move(label);
    }
    return out;
}

std::array<std::string, 3> GroupLineTexts(const KDat& group) {
    const talk* kindItem = group.FindItemByTag(tagGroupKind);
    const int kind = kindItem ? kindItem->Rect.Left : 0;
    // The members' own line: line 2 for the upper kinds, else lines 1 and 3.
    const int j = (kind % 2 == 0 && group.Lines != 3) ? 1 : 0;
    std::array<std::string, 3> out;
    for (int i = 0; i < 3; ++i) {
        const bool separated = j == 0 ? (i == 0 || i == 2) : i == 1;
        std::string& s = out[std::size_t(i)];
        int n = 0;
        // Stops after MemberCount members even if the chain goes on.
        for (const KDat* m = group.FirstMember; m && n < group.MemberCount; m = m->NextPole, ++n) {
            const talk* item = LineItem(*m, i + 1);
            if (separated) {
                if (!s.empty()) s += L().dot;
                // Three members with "A", an empty text and "C" give "A・ ・C".
                s += item && !item->Text.empty() ? item->Text : std::string(" ");
            } else if (item) {
                s += item->Text;
            }
        }
    }
    return out;
}

// Tops start at 4. A group pole with three lines puts them at 4, 4+s and 4+2s. Otherwise only two
// are shown, at 4+s/2 and 4+s+s/2.
TextColumn PoleTextColumn(const KDat& pole, int step) {
    TextColumn out;
    const int y = 4;
    const int s = step;
    const int lines = pole.Lines;
    if (pole.MemberCount > 0) {
        const auto texts = GroupLineTexts(pole);
        if (lines == 3) {
            out.First = {{texts[0], y}, {texts[1], y + s}, {texts[2], y + 2 * s}};
        } else {
            out.First = {{texts[0], y + s / 2}, {texts[1], y + s + s / 2}};
        }
        return out;
    }
    if (const talk* t = LineItem(pole, 1))
        out.First.push_back({t->Text, lines == 1 ? y + s : lines == 2 ? y + s / 2 : y});
    if (const talk* t = LineItem(pole, 2)) out.First.push_back({t->Text, lines == 2 ? y + s + s / 2 : y + s});
    if (const talk* t = LineItem(pole, 3)) out.First.push_back({t->Text, y + 2 * s});

    const talk* a = pole.FindItemByTag(tagPara2Line1);
    const talk* b = pole.FindItemByTag(tagPara2Line2);
    const talk* c = pole.FindItemByTag(tagPara2Line3);
    if (a) out.Second.push_back({a->Text, c ? y : b ? y + s / 2 : y + s});
    if (b) out.Second.push_back({b->Text, c ? y + s : y + s / 2 + s});
    if (c) out.Second.push_back({c->Text, y + 2 * s});
    return out;
}

CellLine QuantityText(const KDat& pole, int step) {
    // The quantity is truncated to an int and placed at the middle line's top.
    return {std::to_string(int(pole.Quantity)), step + 4};
}

RangeView ExtendRange(RangeView view, int visibleRows, int gridRows, int anchor, bool down) {
    int& top = view.Rows.Top;
    int& bottom = view.Rows.Bottom;
    int& r = view.TopRow;
    const int v = visibleRows;
    // Up with the anchor at the bottom grows the top, not past row 1. Otherwise the range shrinks
    // from the bottom while it has more than one row. For rows 5–8: anchor 8 gives 4–8, anchor 5
    // gives 5–7.
    if (!down) {
        if (top > 1 && anchor == bottom) {
            --top;
            if (top < r) r = top;
        } else if (top < bottom && anchor != bottom) {
            --bottom;
            if (bottom < r) --r;
        }
    } else {
        if (bottom + 1 < gridRows && anchor == top) {
            ++bottom;
            // A bottom that leaves the view becomes the last visible row. With r=1, v=10 and
            // bottom 11, r becomes 2.
            if (bottom >= r + v) r = bottom - v + 1;
        } else if (top < bottom && anchor != top) {
            ++top;
            if (top >= r + v) ++r;
        }
    }
    return view;
}

std::optional<RangeView> ClampRangeToPoles(RangeView view, int poleCount, int visibleRows) {
    if (poleCount < 1 || view.Rows.Bottom <= poleCount) return std::nullopt;
    view.Rows.Bottom = poleCount;
    view.Rows.Top = std::min(view.Rows.Top, poleCount);
    // 30 poles with 10 visible give top row 20.
    view.TopRow = std::max(1, poleCount - visibleRows);
    return view;
}

int TopRowForLastPole(int poleCount, int visibleRows) {
    // 30 poles with 10 visible give 21, so rows 21–30 show.
    return std::max(1, poleCount - visibleRows + 1);
}

int WheelTopRow(int topRow, int visibleRows, int gridRows, bool down) {
    // Top 25, 10 visible and 31 grid rows go down to min(35, 30) = 30.
    return down ? std::min(topRow + visibleRows, std::max(1, gridRows - 1))
                : std::max(1, topRow - visibleRows);
}

} // namespace rk
