#pragma once
// One drawing item of a shape canvas: a line, rectangle, ellipse, text or
// monochrome picture. Items form a doubly linked list whose head is the
// bottom of the stacking order.
#include "components/itemfont.h"
#include "platform/geometry.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

namespace rk {

enum ObjType : std::uint8_t { otNone = 0, otLine = 1, otRect = 2, otEllipse = 3, otText = 4, otImage = 5 };

// Pen styles of LineStyle, with the values the files store.
enum LineStyleCode : std::uint8_t {
    psSolid = 0,
    psDash = 1,
    psDot = 2,
    psDashDot = 3,
    psDashDotDot = 4,
    psClear = 5,
    psInsideFrame = 6
};

// Rotation codes of Angle: counter-clockwise quarter turns.
enum AngleCode : std::uint8_t { ang0 = 0, ang90 = 1, ang180 = 2, ang270 = 3 };

// The rotation in degrees; an unknown code draws unturned.
constexpr int AngleDegrees(std::uint8_t code) {
    return code == ang90 ? 90 : code == ang180 ? 180 : code == ang270 ? 270 : 0;
}

struct talk {
    // The fields are ordered so that a document's thousands of items carry
    // no padding between them.
    talk* Prev = nullptr;
    talk* Next = nullptr;
    TRect Rect;
    // 0 for an item the operator drew; anything else marks an item that
    // program logic generated and finds again by this tag.
    std::int32_t LineTag = 0;
    std::int32_t LineWidth = 1;
    std::uint8_t ObjType = otNone;
    std::uint8_t Active = 0;
    std::uint8_t LineStyle = psSolid;
    // Shapes: interior filled with the canvas colour. Pictures: copied (1)
    // or combined with AND (0).
    std::uint8_t Fill = 1;
    std::uint8_t Vertical = 0;
    std::uint8_t Angle = ang0;
    std::string Text; // CP932
    ItemFont Font;
    std::unique_ptr<QImage> Image; // image items only

    explicit talk(std::uint8_t kind);
    // Unlinks the item from its neighbours; the owner keeps its head right.
    ~talk();

    talk(const talk&) = delete;
    talk& operator=(const talk&) = delete;
};

} // namespace rk
