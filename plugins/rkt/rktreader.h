#pragma once
// The tube data files of the RK-75G and RK-75GH (".RKT"): a 24-byte header,
// a 31-byte settings record, a 136-byte block when header byte 0 is set,
// then as many 56-byte pole records as the header counts. Two records
// marked as the start and end of a serial range stand for the whole series
// between them, which the reader generates.
#include "document/plugindata.h"

namespace rk {

class ByteReader;
class ReadProgress;

// Appends a tube pole for every record and the poles of every serial range:
// 0 when the file was read or the operator closed the window, -1 when the
// file ends before its header or its records do, a record has an unknown
// size letter, or the poles would pass `capacity` (the poles a document
// holds). The poles made until then stay in the record. A range whose two
// poles do not form one stays as its two plain poles.
int ReadRktFile(ByteReader& in, PluginData& record, ReadProgress* progress, int capacity);

} // namespace rk
