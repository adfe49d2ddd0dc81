#pragma once
// The custom layout file (".RCX"): a layout of data areas on a background,
// saved by the new-data wizard and opened either by the wizard again or as a
// new document. Eight header bytes, then one pole record with its items from
// the top of the stacking order down, in the records of the native data file.
// Nothing follows the last item.
//
// The layout's items: six rectangles tagged 1 to 6 (the numbers, not the
// characters) whose rectangles and fonts are the data areas', and the
// background, every other item, tagged 10.
#include "document/editdocument.h"
#include "document/nativebytes.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace rk {

class ReadProgress;

inline constexpr std::size_t kCustomFileHeaderSize = 8;
inline constexpr int kCustomAreaMax = 6;
inline constexpr std::int32_t kCustomBackgroundTag = 10;
// Header byte 5: 0 no boundary, 1-5 a dividing-line kind, this value a cut
// (so does anything above it).
inline constexpr std::uint8_t kCustomBoundaryCut = 6;

struct CustomFileHeader {
    std::uint8_t WorkType = wtTube;
    double Width = 0; // mm
    double Pitch = 0; // mm
    std::uint8_t Boundary = 0;
    int AreaCount = 1; // 1..6
};

// ---- Writer ---------------------------------------------------------------

void WriteCustomFileHeader(ByteWriter& out, const CustomFileHeader& header);
// The whole file: the header, the layout pole's record and its items from
// the top down. Tagging the areas and the background is the caller's part.
std::string CustomFileBytes(const CustomFileHeader& header, const KDat& layout);
// Writes the file through a temporary file beside it: 0 when the file is
// complete, -1 when it could not be written (an old file is then kept, and
// `error`, when given, receives the errno).
int WriteCustomFile(const std::filesystem::path& path, const CustomFileHeader& header, const KDat& layout,
                    int* error = nullptr);

// ---- Reader ---------------------------------------------------------------

// The eight header bytes. False when the file ends first or a byte holds a
// value no layout has: a work type above 4, more than six areas, hundredths
// above 100.
bool ReadCustomFileHeader(ByteReader& in, CustomFileHeader& header);
// The pole marker, the record and the items behind the header. The pole's
// items are replaced by the decorations its record makes and, above them, the
// file's items. False when the file is cut or damaged,
// or holds anything after the items.
bool ReadCustomLayout(ByteReader& in, KDat& layout);

// Reads a custom layout file into an empty document as a new custom-layout
// document with one pole; the layout becomes the document's template. False
// for a cut, damaged or foreign file, or one whose template lacks an area
// the header counts; the document is then to be discarded. The file is small
// and read at once, so no progress is shown.
bool ReadCustomFile(ByteReader& in, EditDocument& doc);
bool ReadCustomFile(std::FILE* file, EditDocument& doc, ReadProgress* progress = nullptr);

} // namespace rk
