#pragma once
// One document as an import plug-in delivers it: the work properties and the
// chain of poles the plug-in made. The host allocates the record with these
// defaults, the plug-in fills it, the host copies it into an editor and the
// plug-in frees its poles again. Host and plug-ins share this layout, so the
// record stays a plain struct with its fields in this order.
#include <cstdint>
#include <type_traits>

namespace rk {

class KDat;

struct PluginData {
    char Name[80] = {};              // CP932 document name; empty = keep the caption
    std::uint8_t WorkType = 0;       // 0 tube ... 4 long label in the centre
    double Width = 4.0;              // mm
    double Pitch = 20.0;             // mm
    std::uint8_t Relayout = 1;       // 1 = lay every pole out again after copying it
    std::int32_t PoleCount = 0;      // poles delivered; informative only
    std::int32_t CharGap = 2;        // dots
    std::int32_t LineGap = 2;        // dots
    double FrontSpace = 0;           // mm, nameplate front margin
    double BackSpace = 0;            // mm, nameplate back margin
    double InfoSize = 0;             // mm; used only with an InfoPole on a nameplate
    KDat* InfoPole = nullptr;        // owned by the plug-in
    KDat* FirstPole = nullptr;       // chain by PrevPole/NextPole, owned by the plug-in
    std::uint8_t ElasticPitch = 0;   // 1 = widen poles to their text
    std::uint8_t PrintAfterLoad = 0; // 1 = print once the document is shown
    std::int32_t PositionDot = 0;    // 0 none, 1 front, 2 back
    std::int32_t Reserved = 1;       // carried along, never read
    PluginData* Next = nullptr;      // a further document from the same file
};

static_assert(std::is_standard_layout_v<PluginData>);

} // namespace rk
