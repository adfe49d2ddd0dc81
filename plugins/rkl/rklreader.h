#pragma once
// The grid-label data files of the RK-12V (".RKL"): a 26-byte header, a
// 31-byte settings record, then 43-byte pole records to the end of the file.
#include "document/plugindata.h"

namespace rk {

class ByteReader;
class ReadProgress;

// Appends a grid-label pole for every complete record: 0 when the file was
// read (a record cut short at the end is left out), -1 when the header or
// settings are cut short or a record has an unknown size letter; the poles
// made until then stay in the record.
int ReadRklFile(ByteReader& in, PluginData& record, ReadProgress* progress);

} // namespace rk
