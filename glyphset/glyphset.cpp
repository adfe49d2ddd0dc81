// The glyph library: an alternative set of the six glyph sheets, which lets
// a delivery change the shapes of some characters without a new program.
// Its one export loads a sheet into the caller's record.
#include "document/glyphsheetformat.h"

#include <QImage>
#include <QImageReader>
#include <QString>

namespace {

int LoadSheet(rk::Glyphset* record, int index) {
    if (!record || !record->Sheet) return rk::kGlyphsetNoRecord;
    if (index < 0 || index >= rk::kGlyphsetCount) return rk::kGlyphsetBadIndex;
    // The prefix differs from the program's: while this library is loaded its
    // resources share one tree with the program's sheets of the same names.
    // Qt's own PNG reader alone: allowed to guess, Qt would load every image
    // plug-in into the program to ask it, and keep them after this library
    // has gone.
    QImageReader reader(
        QStringLiteral(":/rk40glyphset/sheets/%1.png").arg(QLatin1String(rk::kGlyphSheetNames[index])),
        "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) return rk::kGlyphsetNoSheet;
    // Writes only CellWidth, CellHeight and the bitmap the caller made.
    return rk::SetGlyphSheet(*record, image);
}

} // namespace

// Loads sheet `index` (0 to 5) into `record`; 0 on success. A bad index, a
// missing sheet or a record without its bitmap give a non-zero code and leave
// the record as it was; no exception leaves the library.
extern "C" __attribute__((visibility("default"))) int SetGlyphset(rk::Glyphset* record, int index) {
    try {
        return LoadSheet(record, index);
    } catch (...) {
        return rk::kGlyphsetFailed;
    }
}
