#pragma once
// The nameplate data files of the RK-12V and RK-75GH (".QN2"): a 26-byte
// header, a 31-byte settings record, then 29-byte pole records to the end of
// the file. A run of records between an opening and a closing marker is one
// group, which becomes a group pole built the way the printers' earlier
// program built it.
#include "document/groupbuilder.h"
#include "document/plugindata.h"

namespace rk {

class ByteReader;
class ReadProgress;

// Appends a nameplate pole for every complete record and a group pole for
// every run: 0 when the file was read (a record cut short at the end is left
// out), -1 when the header or settings are cut short, a record has an
// unknown size letter, the file ends inside a run or a group cannot be
// built; the poles made until then stay in the record. `measure` measures
// the group texts in the poles' font.
int ReadQn2File(ByteReader& in, PluginData& record, ReadProgress* progress,
                const TextMeasurer& measure = CanvasTextMeasurer());

// Builds the group pole of the `count` poles from `first` (kind gkUpper or
// gkLower) in their place: the group pole, or null when it cannot be built
// (the run is then unchanged).
KDat* BuildImportGroup(KDat* first, int count, int kind, const TextMeasurer& measure);

} // namespace rk
