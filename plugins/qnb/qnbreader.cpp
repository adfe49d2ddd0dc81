/*
 * Reads RK-11V QNB files, without a window. ReadQnbFile reads the fixed header and parses the
 * width and pitch from their decimal text. Then, for each marker byte other than 0x00 or 0xFF,
 * ReadQnbRecord builds a pole from the 23 bytes that follow, with ConvertQnbText turning the text
 * codes into Shift-JIS. Each kept pole is linked by hand to the end of the record's chain. Poles
 * without text are dropped, and PoleCount ends as the number kept.
 */
#include "plugins/qnb/qnbreader.h"

#include "document/kdat.h"
#include "document/nativebytes.h"
#include "platform/numbers.h"
#include "plugins/common/importframe.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace rk {

namespace {
constexpr std::size_t kHeaderSize = 89;
constexpr std::size_t kRecordSize = 23;
constexpr std::size_t kFieldSize = 7;
constexpr std::size_t kFieldCodes = 5;

// An empty parse result, an infinity and a NaN all throw EReadError, and that ends the whole read.
double DecimalText(const std::uint8_t* bytes, std::size_t n) {
    const std::optional<double> value = ParseDouble({reinterpret_cast<const char*>(bytes), n});
    // The measure becomes a size in dots; a value that is no measure would
    // make no pole.
    if (!value || !std::isfinite(*value)) throw EReadError("QNB measure is no number");
    return *value;
}

struct QnbLayout {
    double width = 0;
    double pitch = 0;
    std::uint8_t vertical = 0;
    std::uint8_t dividing = dlNone;
};

// One record's pole, or none when the record is cut short.
std::unique_ptr<KDat> ReadQnbRecord(ByteReader& in) {
    std::array<std::uint8_t, kRecordSize> rec{};
    if (!in.Read(rec.data(), rec.size())) return nullptr;
    auto pole = std::make_unique<KDat>();
    // 'L' gives 40 and 'M' gives 24. Any other byte gives 12 and raises no error.
    const int size = rec[0] == 'L' ? 40 : rec[0] == 'M' ? 24 : 12;
    import::SetImportFont(*pole, import::TerminalFontName(), size);
    // The line byte is used as a binary count, unlike the digit characters of the QN2 and RKL
    // records.
    pole->Lines = rec[1];
    const int lines = rec[1];
    bool anyText = false;
    for (int i = 0; i < 3; ++i) {
        // The first field is always read and the later ones only while the count is above their
        // index. A count of 0 or 1 reads one field, 2 reads two, and 3 or more reads three.
        if (i > 0 && lines <= i) break;
        const std::string text = ConvertQnbText(
            {reinterpret_cast<const char*>(rec.data()) + 2 + kFieldSize * std::size_t(i), kFieldSize});
        anyText = anyText || !text.empty();
        import::AddPoleLine(*pole, text, tagLine1 + i, size);
    }
    // When every field is empty, the tagLine1 item is removed, so that ReadQnbFile drops the pole.
    if (!anyText) pole->Del(pole->FindItemByTag(tagLine1));
    return pole;
}
} // namespace

std::string ConvertQnbText(std::string_view field) {
    std::string text;
    // Only the first five of the seven field bytes are text.
    for (std::size_t i = 0; i < field.size() && i < kFieldCodes; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        // Both end codes stop the text without being copied.
        if (c == 0x00 || c == 0xA5) break;
        switch (c) {
        case 0x7D:
            text += "\x81\x80";
            break; // division sign
        case 0x87:
            text += "\x83\xD3";
            break; // phi
        case 0x8C:
            text += "\x81\xA8";
            break; // arrows: right, left, up, down
        case 0x8D:
            text += "\x81\xA9";
            break;
        case 0x8E:
            text += "\x81\xAA";
            break;
        case 0x8F:
            text += "\x81\xAB";
            break;
        default:
            // Every other code is copied unchanged as one byte.
            text += char(c);
        }
    }
    return text;
}

int ReadQnbFile(ByteReader& in, PluginData& record) {
    std::array<std::uint8_t, kHeaderSize> header{};
    if (!in.Read(header.data(), header.size())) return -1;
    // The cast makes header counts above 127 negative, so 200 becomes -56. The header's count
    // stays only when a record fails; success overwrites it.
    record.PoleCount = std::int8_t(header[0]);
    QnbLayout layout;
    // Four characters are parsed when header byte 48 is '1', otherwise three.
    layout.width = DecimalText(&header[48], header[48] == '1' ? 4 : 3);
    // Four characters are parsed when the pitch text's second byte is a point, otherwise five.
    layout.pitch = DecimalText(&header[56], header[57] == '.' ? 4 : 5);
    record.Width = layout.width;
    record.Pitch = layout.pitch;
    record.WorkType = 1;
    record.Relayout = 1;
    record.CharGap = 2;
    record.LineGap = 2;
    // Any byte but '1' selects the vertical layout.
    layout.vertical = header[83] != '1' ? 1 : 0;
    layout.dividing = header[86] == '1' ? dlDotted : dlNone;

    KDat* last = nullptr;
    int kept = 0;
    // Next takes one marker byte before each record. -1 means the file ended, and that counts as a
    // normal end.
    for (int marker = in.Next(); marker != -1 && marker != 0x00 && marker != 0xFF; marker = in.Next()) {
        std::unique_ptr<KDat> pole = ReadQnbRecord(in);
        // A record cut short after its marker fails the read. Poles already linked stay in the
        // record.
        if (!pole) return -1;
        // Sizes are eight times the measures: a width of 12.5 gives a Height of 100.
        pole->Height = int(layout.width * 8);
        pole->Pitch = layout.pitch;
        pole->Width = int(layout.pitch * 8);
        pole->SetDividingLine(layout.dividing);
        pole->SetVertical(layout.vertical);
        if (!pole->FindItemByTag(tagLine1)) continue; // a pole without text is dropped
        // The chain takes ownership only here. A dropped pole is deleted by its unique_ptr at
        // continue.
        KDat* kept_pole = pole.release();
        if (last) {
            last->NextPole = kept_pole;
            kept_pole->PrevPole = last;
        } else {
            record.FirstPole = kept_pole;
        }
        last = kept_pole;
        ++kept;
    }
    record.PoleCount = kept;
    return 0;
}

} // namespace rk
