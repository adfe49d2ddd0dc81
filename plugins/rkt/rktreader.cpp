/*
 * Reads RK-75G tube files and generates the poles of their serial ranges. RktReader holds the
 * PoleChain, the window, the capacity and a running pole count that Read and Expand share. Read
 * reads as many records as the header counts. When a record's marker ends the range opened by the
 * record just before it, Expand inserts silver copies of that start pole between the two, with the
 * differing line counted on. Each read or generated pole counts against the capacity. Window
 * events are processed between poles, so closing the window can stop the read.
 */
#include "plugins/rkt/rktreader.h"

#include "document/kdat.h"
#include "document/nativebytes.h"
#include "document/serialrange.h"
#include "platform/littleendian.h"
#include "plugins/common/importframe.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace rk {

namespace {
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kBlockSize = 136;
constexpr std::size_t kRecordSize = 56;
constexpr std::size_t kFieldSize = 25;
constexpr import::SizeLetters kSizes{16, 20, 26};
constexpr TColor kGeneratedColor = 0xC0C0C0; // clSilver

// The counting mode of a start marker and the end marker that closes it.
struct RangeMarker {
    char start, end;
    int mode;
};
// Each lower-case start letter pairs with its upper-case end: n/N decimal, x/X hexadecimal, a/A
// letters.
constexpr RangeMarker kRangeMarkers[] = {
    {'n', 'N', smDecimal}, {'x', 'X', smHexadecimal}, {'a', 'A', smLetters}};

// The start marker must sit on the record just before the end marker. A mismatched pair such as
// 'n' then 'X' gives null.
const RangeMarker* RangeOf(std::uint8_t previous, std::uint8_t marker) {
    for (const RangeMarker& m : kRangeMarkers)
        if (previous == m.start && marker == m.end) return &m;
    return nullptr;
}

// Plain leaves the two poles as they were. Stopped ends the read with 0 and TooMany with -1.
enum class Expansion { Done, Plain, Stopped, TooMany };

class RktReader {
public:
    RktReader(PluginData& record, ReadProgress* progress, int capacity)
        : chain_(record, {1.5, 1, true}), progress_(progress), capacity_(capacity) {}

    int Read(ByteReader& in, PluginData& record);

private:
    // Events are handled first, so a click on the cancel button is seen before the stopped state
    // is checked.
    bool Stopped() {
        if (progress_) progress_->ProcessEvents();
        return import::Stopped(progress_);
    }
    Expansion Expand(KDat* start, KDat* end, int mode);

    import::PoleChain chain_;
    ReadProgress* progress_;
    int capacity_;
    // Counts the poles this reader has made, read and generated alike.
    int poles_ = 0;
};

// The poles between a range's start and end pole, made as copies of the
// start pole with the differing line counted on.
Expansion RktReader::Expand(KDat* start, KDat* end, int mode) {
    const int line = FindSerialLine(start, end);
    // A result below 1 means no serial line was found, and the range stays two plain poles.
    if (line < 1) return Expansion::Plain;
    const int tag = SerialLineTag(line - 1);
    const talk* first = start->FindItemByTag(tag);
    const talk* last = end->FindItemByTag(tag);
    if (!first || !last) return Expansion::Plain;
    SerialRange range;
    range.Mode = mode;
    if (!range.ParseSerialRange(first->Text, last->Text)) return Expansion::Plain;
    // A series that cannot fit the document is refused before it is made,
    // where its length is known, and otherwise as soon as it passes.
    const std::optional<int> values = range.EstimateCount();
    if (values && *values - 1 > capacity_ - poles_) return Expansion::TooMany;

    // The series ends at the end pole's text when counting up, and at the start pole's text when
    // counting down.
    const std::string stop = range.Ascending ? last->Text : first->Text;
    // Counting up, each pole goes after the previous new one, in order. Counting down, each is
    // inserted right after start, pushing the earlier ones toward the end pole.
    KDat* after = start;
    for (std::string value = range.NextSerialValue(); !value.empty() && !range.IsEndValue(value, stop);
         value = range.NextSerialValue()) {
        // This check also catches a series whose length could not be estimated up front.
        if (poles_ >= capacity_) return Expansion::TooMany;
        KDat* pole = chain_.InsertAfter(after);
        ++poles_;
        // The copy takes every line of the start pole; only the serial line's text is then
        // replaced.
        pole->CopyPoleFrom(start);
        pole->Color = kGeneratedColor;
        if (talk* item = pole->FindItemByTag(tag)) item->Text = value;
        if (range.Ascending) after = pole;
        if (Stopped()) return Expansion::Stopped;
    }
    return Expansion::Done;
}

int RktReader::Read(ByteReader& in, PluginData& record) {
    std::array<std::uint8_t, kHeaderSize> header{};
    import::SettingsRecord settings;
    if (!import::ReadOpening(in, progress_, header, settings)) return -1;
    // Header byte 4: 'F' gives 1, 'B' gives 2 and anything else 0.
    const std::uint8_t dot = header[4] == 'F' ? 1 : header[4] == 'B' ? 2 : 0;
    record.PositionDot = dot;
    // The record count is the two bytes at 7 and 8.
    const int count = GetU16(&header[7]);
    // Header byte 10: 'L' gives 0, 'R' gives 2 and anything else 1.
    const std::uint8_t position = header[10] == 'L' ? 0 : header[10] == 'R' ? 2 : 1;
    record.CharGap = header[13];
    record.LineGap = header[19];
    record.Width = settings.Width();
    // The tubes' pitch has a whole part of two bytes.
    record.Pitch = import::Measure(GetU16(&settings.bytes[23]), settings.bytes[25]);
    const std::uint8_t vertical = settings.Vertical();
    record.ElasticPitch = 1;
    // A nonzero byte 0 means a 136-byte block precedes the records. A file too short to skip it
    // fails.
    if (header[0] != 0 && !in.Skip(kBlockSize)) return -1;

    // 'N' opens no range, so the first record cannot end one.
    std::uint8_t previous = 'N';
    for (int i = 0; i < count; ++i) {
        if (Stopped()) return 0;
        std::array<std::uint8_t, kRecordSize> rec{};
        // The header promised more records than the file holds.
        if (!in.Read(rec.data(), rec.size())) return -1;
        // Appending after the last pole puts this record after any poles a range inserted, since
        // those lie before its end pole.
        KDat* pole = chain_.InsertAfter(chain_.Last());
        ++poles_;
        const int size = kSizes.Of(rec[0]);
        if (size == 0) return -1;
        import::SetImportFont(*pole, import::TubeFontName(), size);
        pole->Lines = rec[1] == '2' ? 2 : 1;
        pole->SetVertical(vertical);
        pole->Position = position;
        pole->SetPositionDot(dot);
        // Two 25-byte fields start at byte 3 and end at 3 + 2×25 = 53, where the quantity begins.
        for (int line = 0; line < 2; ++line) {
            const std::string_view field(reinterpret_cast<const char*>(rec.data()) + 3 + kFieldSize * line,
                                         kFieldSize);
            import::AddFieldLine(*pole, field, tagLine1 + line, size);
        }
        // A quantity past what a pole holds is the most it holds.
        pole->Quantity = std::int16_t(std::min<unsigned>(GetU16(&rec[53]), 32767));

        // PrevPole is the previous record's pole, because generated poles are only inserted before
        // an end pole.
        if (const RangeMarker* range = RangeOf(previous, rec[55])) {
            switch (Expand(pole->PrevPole, pole, range->mode)) {
            case Expansion::Stopped:
                return 0;
            case Expansion::TooMany:
                return -1;
            case Expansion::Done:
            case Expansion::Plain:
                break;
            }
        }
        previous = rec[55];
    }
    if (progress_) progress_->Hide();
    return 0;
}
} // namespace

// A new RktReader per file starts its pole count at zero.
int ReadRktFile(ByteReader& in, PluginData& record, ReadProgress* progress, int capacity) {
    return RktReader(record, progress, capacity).Read(in, record);
}

} // namespace rk
