#pragma once
// What an import plug-in and the host agree on: the plug-in's entry in the
// host's list, the four exports by name and their C signatures. Both sides
// include this one header, so the records keep one layout.
//
// A plug-in is a "*.RKI" library in the program folder. It exports only the
// four functions below (built with hidden visibility, each marked
// RK_PLUGIN_EXPORT) and never lets a C++ exception leave one of them.
//
// Records along PluginData::Next: the host copies every record of the chain
// and then calls FreeRkPlugin exactly once for each of them, the further
// records first (in chain order) and the first record last. The further
// records were allocated by the plug-in and stay its own: its FreeRkPlugin
// for the first record may delete them, because the host touches none of
// them after that call. The host deletes only the first record, which it
// allocated.
#include "document/plugindata.h"

#include <cstdint>
#include <type_traits>

#define RK_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace rk {

struct ImportInfo {
    void* Module = nullptr;      // the library's handle, set by the host
    char Mask[8] = {};           // "*." and the upper-case extension, NUL-terminated
    char Description[80] = {};   // CP932 text for the open dialog, NUL-terminated
    std::uint8_t HasOptions = 0; // 1 = the plug-in exports ShowReadOptions
    ImportInfo* Next = nullptr;  // the host's list
};

static_assert(std::is_standard_layout_v<ImportInfo>);

inline constexpr const char* kGetPluginInfo = "GetPluginInfo";
inline constexpr const char* kLoadRkData = "LoadRkData";
inline constexpr const char* kFreeRkPlugin = "FreeRkPlugin";
inline constexpr const char* kShowReadOptions = "ShowReadOptions";

extern "C" {
// -1 for a null record, else fills Mask, Description and HasOptions and returns 0.
using GetPluginInfoFn = int (*)(ImportInfo* info);
// Reads the file at `path` (the native, full path) into `record`, which the
// host has set to its defaults: 0 when the record holds a document.
using LoadRkDataFn = int (*)(const char* path, PluginData* record);
// Destroys the poles of the record (group members too) and sets FirstPole
// and InfoPole to null; a null record does nothing. Returns 0.
using FreeRkPluginFn = int (*)(PluginData* record);
// Shows the plug-in's own settings; the result is ignored.
using ShowReadOptionsFn = int (*)();
}

} // namespace rk
