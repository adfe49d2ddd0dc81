/*
 * Converts one drawing item to and from the values the drawing-object dialog shows, turning dot
 * coordinates into millimetres at 8 dots per millimetre and back. LoadDrawingObject fills the
 * dialog's values from an item, and StoreDrawingObject writes the edited values back into the same
 * kind of item.
 */
#include "app/newdata/logic/drawingproperties.h"

#include <cmath>

namespace rk {

int MmToDots(double mm) {
    // Adding 0.5 before truncating rounds a half up for non-negative input: 0.0625 mm is 0.5 +
    // 0.5, one dot, while 0.06 mm is 0.98 and gives no dot.
    return static_cast<int>(std::trunc(mm * 8 + 0.5));
}

double DotsToMm(int dots) {
    return dots * 0.125;
}

DrawingObjectValues LoadDrawingObject(const talk& item) {
    DrawingObjectValues v;
    v.Kind = item.ObjType;
    switch (item.LineStyle) {
    case psSolid:
        v.Style = StyleBox::Solid;
        break;
    case psDash:
        v.Style = StyleBox::Dash;
        break;
    case psDot:
        v.Style = StyleBox::Dot;
        break;
    case psDashDot:
        v.Style = StyleBox::DashDot;
        break;
    default:
        v.Style = StyleBox::None;
        break;
    }
    // Width 1 counts as the thin line and any other width as thick; a thin item's width edit shows
    // the 2-dot minimum instead of its 1.
    v.Thick = item.LineWidth != 1;
    v.LineWidthEdit = v.Thick ? item.LineWidth : kLineWidthMin;
    v.PaintIndex = item.Fill == 1 ? 1 : 0;
    v.FontName = item.Font->Name;
    v.FontSize = item.Font->Height;
    v.HouIndex = item.Vertical == 1 ? 1 : 0;
    // An angle beyond ang270 is shown as the first entry, 0.
    v.KakuIndex = item.Angle <= ang270 ? item.Angle : 0;
    const TRect& r = item.Rect;
    v.Xpos = DotsToMm(r.Left);
    v.Ypos = DotsToMm(r.Top);
    // A line's rectangle holds its start and end points, so Right and Bottom are shown as the end
    // point; other kinds show the extent, e.g. Left 8 and Right 24 give 1 mm at 2 mm wide.
    if (item.ObjType == otLine) {
        v.Width = DotsToMm(r.Right);
        v.Height = DotsToMm(r.Bottom);
    } else {
        v.Width = DotsToMm(r.Right - r.Left);
        v.Height = DotsToMm(r.Bottom - r.Top);
    }
    return v;
}

void StoreDrawingObject(const DrawingObjectValues& v, talk& item) {
    switch (v.Style) {
    case StyleBox::Solid:
        item.LineStyle = psSolid;
        break;
    case StyleBox::Dot:
        item.LineStyle = psDot;
        break;
    case StyleBox::Dash:
        item.LineStyle = psDash;
        break;
    default: // dash-dot, and also no box checked
        item.LineStyle = psDashDot;
        break;
    }
    item.LineWidth = v.Thick ? v.LineWidthEdit : 1;
    item.Fill = v.PaintIndex == 1 ? 1 : 0;
    // A font the list did not have comes back unchanged, never empty.
    if (!v.FontName.empty()) item.Font.SetName(v.FontName);
    item.Font.SetHeight(v.FontSize);
    item.Vertical = v.HouIndex == 1 ? 1 : 0;
    item.Angle = static_cast<std::uint8_t>(v.KakuIndex >= 0 && v.KakuIndex <= 3 ? v.KakuIndex : 0);
    const double left = v.Xpos;
    const double top = v.Ypos;
    // Mirrors the load: a rectangle at 1 mm and 2 mm wide ends at 3 mm, 24 dots, while a line's
    // Width is taken as its end point as it stands.
    const double right = v.Kind == otLine ? v.Width : v.Xpos + v.Width;
    const double bottom = v.Kind == otLine ? v.Height : v.Ypos + v.Height;
    item.Rect = {MmToDots(left), MmToDots(top), MmToDots(right), MmToDots(bottom)};
}

} // namespace rk
