#pragma once
// What the drawing-object dialog shows of one item, and how it writes back:
// line style and width, fill, text font, direction and angle, and the place
// and size in millimetres (8 dots to the millimetre). The dialog's controls
// hold exactly these values, so the item round trip is testable without it.
#include "components/talk.h"

#include <string>

namespace rk {

// The four line-style boxes; at most one is checked.
enum class StyleBox { None, Solid, Dot, Dash, DashDot };

struct DrawingObjectValues {
    std::uint8_t Kind = otNone;
    StyleBox Style = StyleBox::Solid;
    bool Thick = false;    // "太線"; else "細線"
    int LineWidthEdit = 2; // 2-10
    int PaintIndex = 0;    // 0 "透明", 1 "白"
    std::string FontName;  // CP932
    int FontSize = 12;     // 6-96
    int HouIndex = 0;      // 0 "横並び", 1 "縦並び"
    int KakuIndex = 0;     // 0-3: 0, 90, 180, 270 degrees
    double Xpos = 0;       // mm
    double Ypos = 0;
    double Width = 0; // a line's end point, else the size
    double Height = 0;
};

inline constexpr int kLineWidthMin = 2;
inline constexpr int kLineWidthMax = 10;
inline constexpr int kObjectFontSizeMin = 6;
inline constexpr int kObjectFontSizeMax = 96;

// The pages an item shows: lines and shapes the line page, texts the text
// page, every item the general page.
inline bool ShowsLinePage(std::uint8_t kind) {
    return kind != otText && kind != otImage;
}
inline bool ShowsTextPage(std::uint8_t kind) {
    return kind == otText;
}

// The dialog's values for an item. The font, direction and angle are read
// from every kind of item, also where their page is hidden, because the
// dialog writes them back for every kind: a shape's text keeps its font.
DrawingObjectValues LoadDrawingObject(const talk& item);
// Writes the values into an item.
void StoreDrawingObject(const DrawingObjectValues& values, talk& item);

// Millimetres to dots, rounded half up: 1.2 mm is 10 dots.
int MmToDots(double mm);
double DotsToMm(int dots);

} // namespace rk
