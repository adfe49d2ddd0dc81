/*
 * Reads QN2 nameplate files into the record's chain of poles. ReadQn2File takes the header and
 * settings through ReadOpening and copies the gaps, width, pitch, direction and dividing line into
 * the record. It then turns each 29-byte record into a pole with FillPole. A record whose line
 * byte is an opening marker starts a run: the records up to a closing marker become its members,
 * and BuildImportGroup builds one group pole over them, its kind taken from the closing marker.
 * Poles are appended through a PoleChain as they are made, so any early return leaves them linked
 * in.
 */
#include "plugins/qn2/qn2reader.h"

#include "document/kdat.h"
#include "document/nativebytes.h"
#include "plugins/common/importframe.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace rk {

namespace {
constexpr std::size_t kHeaderSize = 26;
constexpr std::size_t kRecordSize = 29;
constexpr std::size_t kFieldSize = 9;
// The three size letters give heights 12, 24 and 40. Of returns 0 for any other letter, which
// fails the read.
constexpr import::SizeLetters kSizes{12, 24, 40};

// Byte 1 of a record: a line digit or a group marker.
constexpr std::uint8_t kOpenRun = 0xA8;
// Either of the two opening values starts a run.
constexpr std::uint8_t kOpenRunToo = 0x97;
// The closing value chooses the group kind: 0x9A gives gkUpper and 0x89 gives gkLower.
constexpr std::uint8_t kCloseUpper = 0x9A;
constexpr std::uint8_t kCloseLower = 0x89;

using Record = std::array<std::uint8_t, kRecordSize>;

// Direction and dividing line, taken once from the settings record and given to every pole.
struct Qn2Layout {
    std::uint8_t vertical = 0;
    std::uint8_t dividing = dlNone;
};

// Fields start after the size letter and the line byte. Field 2 ends at 2 + 3×9 = 29, the last
// byte of the record.
std::string_view Field(const Record& rec, int index) {
    return {reinterpret_cast<const char*>(rec.data()) + 2 + kFieldSize * std::size_t(index), kFieldSize};
}

// Fills a new pole from its record: false for an unknown size letter. A
// group member takes the run's size and two lines.
bool FillPole(KDat& pole, const Record& rec, const Qn2Layout& layout, int memberSize = 0) {
    // The record's own letter must be valid even in a group member, although the run's size then
    // replaces it.
    int size = kSizes.Of(rec[0]);
    if (size == 0) return false;
    if (memberSize) size = memberSize;
    import::SetImportFont(pole, import::TerminalFontName(), size);
    if (memberSize)
        pole.Lines = 2;
    else
        pole.Lines = rec[1] >= '0' && rec[1] <= '3' ? rec[1] - '0' : 2;
    pole.SetVertical(layout.vertical);
    pole.SetDividingLine(layout.dividing);
    for (int i = 0; i < 3; ++i)
        import::AddFieldLine(pole, Field(rec, i), tagLine1 + i, size);
    return true;
}
} // namespace

// Walks count − 1 links from first to reach the run's last pole. A chain shorter than count gives
// null before anything is built. The group pole leaves the unique_ptr only when BuildGroupPole
// returns 0; on failure it is deleted here.
KDat* BuildImportGroup(KDat* first, int count, int kind, const TextMeasurer& measure) {
    OldGroupSettings settings;
    settings.SetGroupKind(kind);
    OldGroupBuilder builder(settings, measure);
    KDat* last = first;
    for (int i = 1; i < count && last; ++i)
        last = last->NextPole;
    if (!last) return nullptr;
    auto group = std::make_unique<KDat>();
    if (builder.BuildGroupPole(group.get(), first, count, last) != 0) return nullptr;
    return group.release();
}

int ReadQn2File(ByteReader& in, PluginData& record, ReadProgress* progress, const TextMeasurer& measure) {
    std::array<std::uint8_t, kHeaderSize> header{};
    import::SettingsRecord settings;
    // A header or settings record cut short fails the read before anything is set.
    if (!import::ReadOpening(in, progress, header, settings)) return -1;
    // The gaps are header bytes 8 and 14, taken as they stand.
    record.CharGap = header[8];
    record.LineGap = header[14];
    record.Width = settings.Width();
    record.Pitch = settings.Pitch();
    Qn2Layout layout;
    layout.vertical = settings.Vertical();
    const std::uint8_t dividing = settings.bytes[30];
    // Settings byte 30: '2' gives a solid line, '1' a dotted line and anything else none.
    layout.dividing = dividing == '2' ? dlSolid : dividing == '1' ? dlDotted : dlNone;

    import::PoleChain chain(record, {});
    while (in.Remaining() > 0) {
        // A closed window ends the read with 0 and keeps the poles read so far.
        if (import::Stopped(progress)) return 0;
        Record rec{};
        if (!in.Read(rec.data(), rec.size())) break; // cut short at the end
        KDat* first = chain.Append();
        if (!FillPole(*first, rec, layout)) return -1;
        // Only an opening marker starts a run. Every other record stays a plain pole.
        if (rec[1] != kOpenRun && rec[1] != kOpenRunToo) continue;

        // A run: the members follow up to the record that closes it. A
        // file that ends inside the run has lost its end, and with it the
        // kind of the group.
        if (first->PrevPole) first->PrevPole->SetDividingLine(dlSolid);
        // Members take the opening pole's height, whatever size letter they carry.
        const int size = first->FontHeight;
        // count includes the opening pole. An opener followed by three records, the last of them
        // closing, gives 4.
        int count = 1;
        int kind = -1;
        // kind stays -1 until a closing marker is read. An opening marker met inside the run is
        // taken as an ordinary member.
        while (kind < 0) {
            if (!in.Read(rec.data(), rec.size())) return -1;
            KDat* member = chain.Append();
            if (!FillPole(*member, rec, layout, size)) return -1;
            ++count;
            if (rec[1] == kCloseUpper || rec[1] == kCloseLower) {
                // The closing member gets a solid line, like the pole before the opener.
                member->SetDividingLine(dlSolid);
                kind = rec[1] == kCloseUpper ? gkUpper : gkLower;
            }
        }
        KDat* group = BuildImportGroup(first, count, kind, measure);
        if (!group) return -1;
        // A group with no pole before it now heads the chain, so FirstPole has to point at it.
        if (!group->PrevPole) record.FirstPole = group;
        chain.GroupedAtEnd(group);
    }
    record.ElasticPitch = 0;
    // The window is hidden only after a full read. An early return leaves it to LoadFramed, which
    // owns it.
    if (progress) progress->Hide();
    return 0;
}

} // namespace rk
