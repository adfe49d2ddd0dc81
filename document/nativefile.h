#pragma once
// The native data file (".RVF", and the "RVT" swap files of the data-set
// list): one whole document, its work properties, custom layout, information
// pole and every pole with its items and group members.
//
// Records are packed and unpacked byte by byte, little-endian; the pole and
// item records are shared with the custom layout file. The writer builds the
// file in memory and replaces the target only when every byte is on disk.
// The reader checks every length against the bytes that are really there:
// a damaged or foreign file gives an error or the poles read up to the
// damage, never a crash or an allocation larger than the file.
#include "document/editdocument.h"
#include "document/nativebytes.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace rk {

class ReadProgress;

inline constexpr std::uint8_t kPoleMarker = 0x11;
inline constexpr std::uint8_t kItemMarker = 0x12;
inline constexpr std::size_t kNativeHeaderSize = 56;
inline constexpr std::size_t kCustomBlockSize = 104;
inline constexpr std::size_t kPoleRecordSize = 24; // marker included
inline constexpr std::size_t kItemRecordSize = 57; // marker included, block excluded

// Header byte 51 of a document that is not a custom layout: the editor page
// that was shown.
enum NativePage : int { npTextPage = 0, npPreviewPage = 1 };

// ---- Writer ---------------------------------------------------------------

void WriteFileHeader(ByteWriter& out, const EditDocument& doc, int page = npTextPage);
void WriteCustomBlock(ByteWriter& out, const EditDocument& doc);
// The pole record: marker, attributes and the number of members it really has.
void WritePoleRecord(ByteWriter& out, const KDat& pole);
// The item record and its block.
void WriteItemRecord(ByteWriter& out, const talk& item);
// What the reader makes of a text item stored without a size of its own (a
// negative height): the document's poles give it the pole's size, the
// information pole and the custom layout's template keep it.
enum class UnsizedText { PoleSize, Kept };
// A pole with its items from the top of the stacking order down, then its
// members. A pole without an item '1' gets an empty one first, and keeps it.
// A text item without a size of its own is stored as the reader takes it.
void WritePole(ByteWriter& out, KDat& pole, UnsizedText unsized = UnsizedText::PoleSize);

// Gives a pole without an item '1' an empty one in its font, on top: every
// pole in a file has one, the readers' source of its font. It has the size
// it is drawn in.
void AddMissingLine1(KDat& pole);

// Gives every item of the pole in a glyph font the size the drawing gives
// it: the largest of its family that is not taller than its font.
void TakeDrawnGlyphSizes(KDat& pole);

// The tube glyph family's sizes 20 and 26 go into a pole record as the next
// size class up when the pole's item '1' (`line1Font`) is in that family;
// TrueTubeSize turns such a stored size back. Every other size is itself.
std::uint8_t StoredTubeSize(std::uint8_t size, const std::string& line1Font);
std::uint8_t TrueTubeSize(std::uint8_t stored, const std::string& line1Font);

// The whole file. The document changes only as WritePole says, and the
// information pole's pitch becomes InfoSize.
std::string NativeFileBytes(EditDocument& doc, int page = npTextPage);

// Writes the document to `path` through a temporary file beside it: 0 when
// the file is complete, -1 when it could not be created or written (the old
// file, if any, is then left as it was).
int WriteDataFile(const std::filesystem::path& path, EditDocument& doc, int page = npTextPage);

// ---- Reader ---------------------------------------------------------------

enum class NativeReadStatus {
    Complete,    // every byte read
    Cut,         // the file ended inside a record: the poles up to the cut are there
    ShortHeader, // fewer than 56 bytes
    Damaged,     // a value no file can hold (work type, block length, nesting, an
                 // information line past its count)
    Cancelled,   // the operator closed the progress dialog
    Full,        // the document reached its capacity; the poles that fit are there
};

struct NativeReadInfo {
    NativeReadStatus status = NativeReadStatus::Complete;
    // Header byte 51: the editor page to show (npTextPage, npPreviewPage), or
    // -1 to leave the page alone (a custom layout, or an unknown value).
    int page = -1;
    // Items left out because their record or block was inconsistent.
    int droppedItems = 0;
};

// The text of the exception for a file of another program or version (CP932).
std::string VersionErrorText();

// Reads a file into an empty document. True when the document holds the
// file (Complete or Cut). A file without "RK40Win" in its version text throws
// EReadError with VersionErrorText(). With a progress dialog the read shows
// its count and stops when the operator closes the dialog; without one (swap
// files) nothing is shown.
bool ReadNativeFile(ByteReader& in, EditDocument& doc, ReadProgress* progress = nullptr,
                    NativeReadInfo* info = nullptr);
bool ReadNativeFile(std::FILE* file, EditDocument& doc, ReadProgress* progress = nullptr,
                    NativeReadInfo* info = nullptr);

// Pieces of the reader. Each pole reader returns the byte after the pole: the
// next marker, kEndOfData, or kPoleRefused when the document took no pole.
inline constexpr int kEndOfData = -1;
inline constexpr int kPoleRefused = -2;
int ReadCustomBlock(ByteReader& in, EditDocument& doc);
int ReadInfoPole(ByteReader& in, EditDocument& doc);
int ReadPole(ByteReader& in, EditDocument& doc, bool relayout);
// The record after its marker (23 bytes). False, the pole unchanged, when
// the file ends first.
bool ReadPoleRecord(ByteReader& in, KDat& pole);
// The record after its marker and kind (55 bytes) and its block. False when
// the item cannot be used: the file ended, or its block does not hold what it
// says (the block is then skipped, so reading goes on behind it).
bool ReadItemRecord(ByteReader& in, talk& item);
// Reads items while the next byte is the item marker and puts them on top
// of the pole's own in the file's order (the file lists them from the top
// down); returns the byte that ended the loop. Items that cannot be used are
// left out and counted in *dropped.
int ReadItems(ByteReader& in, KDat& pole, bool poleHeightForNegative, int* dropped = nullptr);
// Makes the pole's dividing and split lines again for its present size, each
// set in the place of the lowest item of its tag, or on top when there is none.
void RegenerateDecorations(KDat& pole);

// Re-reads a swap file into a new document. Every failure, including an
// exception, gives null; nothing is shown, the reason is logged (rk.document). `page` gets the editor page
// the file was written with (NativeReadInfo::page).
std::unique_ptr<EditDocument> ReadTempDataSet(const std::filesystem::path& path, const Settings& settings,
                                              const Glyphset* glyphsets, int* page = nullptr);

} // namespace rk
