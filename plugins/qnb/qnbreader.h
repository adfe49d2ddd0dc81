#pragma once
// The nameplate data files of the RK-11V (".QNB"): an 89-byte header with
// the width and pitch as decimal text, then records of a marker byte and 23
// bytes, ended by a marker 0x00 or 0xFF or by the end of the file. The text
// codes have a conversion of their own.
#include "document/plugindata.h"

#include <string>
#include <string_view>

namespace rk {

class ByteReader;

// A text field: at most five codes, ended early by 0x00 or 0xA5; the
// printer's single-byte symbols become their Shift-JIS forms.
std::string ConvertQnbText(std::string_view field);

// Reads the header and the records into the record. 0 when the records
// ended at a marker or at the end of the file, PoleCount then being the
// poles kept; -1 when the header is cut short or a record is (PoleCount then
// keeps the header's count). Throws EReadError when the width or pitch text
// is no number.
int ReadQnbFile(ByteReader& in, PluginData& record);

// LoadRkData's result: the file counts as read when it has poles.
inline int QnbResult(const PluginData& record) {
    return record.PoleCount > 0 ? 0 : -1;
}

} // namespace rk
