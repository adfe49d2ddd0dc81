#pragma once
// LoadRkData of the readers that show the progress window (QN2, RKT, RKL):
// the window, the file, the reader, and on success the record's name, work
// type and relayout flag.
#include "document/pluginapi.h"

#include <cstdint>
#include <functional>

namespace rk {

class ByteReader;
class ReadProgress;

namespace import {

// The format's reader: 0 when it read the file. The progress window is null
// where the process has no widget application.
using FramedReader = std::function<int(ByteReader& in, PluginData& record, ReadProgress* progress)>;

// -1 for a null record and for a file that does not open (after the
// message "ファイルを開くことができませんでした"); otherwise the reader's
// result, 0 or -1. A failed read leaves the poles it linked in the record.
int LoadFramed(const char* path, PluginData* record, std::uint8_t workType, const FramedReader& read);

} // namespace import
} // namespace rk
