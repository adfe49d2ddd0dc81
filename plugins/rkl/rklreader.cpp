/*
 * Reads RK-12V grid-label files. After ReadOpening takes the header and settings, each complete
 * 43-byte record becomes one pole appended through a PoleChain. Its size comes from the size
 * letter, its line count from the line digit, and its text from three 13-byte fields.
 */
#include "plugins/rkl/rklreader.h"

#include "document/kdat.h"
#include "document/nativebytes.h"
#include "plugins/common/importframe.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace rk {

namespace {
constexpr std::size_t kHeaderSize = 26;
constexpr std::size_t kRecordSize = 43;
constexpr std::size_t kFieldSize = 13;
constexpr import::SizeLetters kSizes{12, 24, 40};

// Fields start after the size letter and the line byte, so 2 + 3×13 = 41 of the 43 bytes are used.
std::string_view Field(const std::array<std::uint8_t, kRecordSize>& rec, int index) {
    return {reinterpret_cast<const char*>(rec.data()) + 2 + kFieldSize * std::size_t(index), kFieldSize};
}
} // namespace

int ReadRklFile(ByteReader& in, PluginData& record, ReadProgress* progress) {
    std::array<std::uint8_t, kHeaderSize> header{};
    import::SettingsRecord settings;
    if (!import::ReadOpening(in, progress, header, settings)) return -1;
    // The gaps are header bytes 9 and 16 in this format.
    record.CharGap = header[9];
    record.LineGap = header[16];
    record.Width = settings.Width();
    record.Pitch = settings.Pitch();
    const std::uint8_t vertical = settings.Vertical();

    import::PoleChain chain(record, {1.0, 0, true});
    while (in.Remaining() > 0) {
        // A closed window ends the read with 0 and keeps the poles read so far.
        if (import::Stopped(progress)) return 0;
        std::array<std::uint8_t, kRecordSize> rec{};
        if (!in.Read(rec.data(), rec.size())) break; // cut short at the end
        KDat* pole = chain.Append();
        const int size = kSizes.Of(rec[0]);
        if (size == 0) return -1;
        import::SetImportFont(*pole, import::TerminalFontName(), size);
        // '1' to '3' give that many lines. Anything else, '0' included, gives 1.
        pole->Lines = rec[1] >= '1' && rec[1] <= '3' ? rec[1] - '0' : 1;
        pole->SetVertical(vertical);
        for (int i = 0; i < 3; ++i)
            import::AddFieldLine(*pole, Field(rec, i), tagLine1 + i, size);
    }
    record.ElasticPitch = 0;
    if (progress) progress->Hide();
    return 0;
}

} // namespace rk
