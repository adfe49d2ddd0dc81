#pragma once
// The program's own glyph sheets, built into the document library. They are
// used when the glyph library is not there or does not answer.
#include "document/glyphset.h"

#include <QString>

namespace rk {

// Resource path of the program's own sheet `index` (0 to 5), empty for a bad index.
QString OwnGlyphSheetPath(int index);

// Loads the program's own sheet `index` into `record` (Sheet, CellWidth,
// CellHeight). 0 on success; a GlyphsetResult code otherwise, and the record
// is left as it was.
int LoadOwnGlyphSheet(Glyphset& record, int index);

} // namespace rk
