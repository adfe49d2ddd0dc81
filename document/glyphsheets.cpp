#include "glyphsheets.h"

#include "glyphsheetformat.h"
#include "platform/picturefile.h"

#include <QImage>

namespace rk {

QString OwnGlyphSheetPath(int index) {
    if (index < 0 || index >= kGlyphsetCount) return {};
    // A prefix of our own: Qt's resource tree is shared with the glyph library
    // while it is loaded, and its sheets bear the same names.
    return QStringLiteral(":/rk40win/sheets/%1.png").arg(QLatin1String(kGlyphSheetNames[index]));
}

int LoadOwnGlyphSheet(Glyphset& record, int index) {
    if (index < 0 || index >= kGlyphsetCount) return kGlyphsetBadIndex;
    const QImage image = ReadPicture(OwnGlyphSheetPath(index), "png");
    if (image.isNull()) return kGlyphsetNoSheet;
    return SetGlyphSheet(record, image);
}

} // namespace rk
