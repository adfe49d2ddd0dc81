#include "csvoptions.h"

#include "filepieces.h"

#include "components/inikv.h"
#include "platform/cp932.h"
#include "platform/programdir.h"
#include "platform/sjis.h"

#include <charconv>
#include <optional>
#include <vector>

namespace rk {

namespace {

// The longest face name the options keep, with room for its NUL.
constexpr std::size_t kFontNameField = 80;

bool SameKey(std::string_view a, std::string_view b) {
    return SameNameNoCase(a, b);
}

// The text after the first "=" of the first line named `key`.
std::optional<std::string_view> ValueOf(const std::vector<std::string_view>& lines, std::string_view key) {
    for (std::string_view line : lines) {
        const auto eq = line.find('=');
        if (eq != std::string_view::npos && SameKey(line.substr(0, eq), key)) return line.substr(eq + 1);
    }
    return std::nullopt;
}

// A decimal integer and nothing else: no blanks, no hexadecimal.
std::optional<int> DecimalInt(std::string_view text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    int value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return lines;
}

} // namespace

CsvOptions ParseCsvOptions(std::string_view text) {
    const auto lines = Lines(text);
    const auto work = ValueOf(lines, "Work");
    const auto line = ValueOf(lines, "Line");
    const auto space = ValueOf(lines, "Space");
    if (!work || !line || !space) return {};
    const auto w = DecimalInt(*work);
    const auto l = DecimalInt(*line);
    const auto s = DecimalInt(*space);
    if (!w || !l || !s) return {};
    // A value outside its list would leave a list box without a choice and
    // the import without a work type or style; it counts as a bad line.
    if (*w < 0 || *w >= kCsvWorkTypes || *l < 0 || *l >= kCsvDividingLines) return {};
    return CsvOptions{*w, *l, *s != 0};
}

std::string FormatCsvOptions(const CsvOptions& options) {
    return "Work=" + std::to_string(options.Work) + "\r\nLine=" + std::to_string(options.Line) +
           "\r\nSpace=" + (options.SpaceDel ? "1" : "0") + "\r\n";
}

CsvOptions ReadCsvOptions(const std::filesystem::path& file) {
    // A file that is missing, not a file or fails half-way gives the
    // defaults, as a bad line does: the options never stop an import.
    std::string text;
    const bool read = ReadFilePieces(file, [&text](std::string_view bytes) {
        text.append(bytes);
        return true;
    });
    return read ? ParseCsvOptions(text) : CsvOptions{};
}

ReplaceResult WriteCsvOptions(const std::filesystem::path& file, const CsvOptions& options, int* error) {
    return ReplaceFileContents(file, FormatCsvOptions(options), {}, error);
}

std::array<CsvWorkDefaults, kCsvWorkTypes> DefaultCsvWorkDefaults() {
    const std::string font = Cp932("ＭＳ ゴシック");
    const double widths[] = {4, 12, 8, 8};
    const double pitches[] = {20, 10, 17, 10};
    const int sizes[] = {2, 3, 3, 3};
    std::array<CsvWorkDefaults, kCsvWorkTypes> defaults;
    for (int i = 0; i < kCsvWorkTypes; ++i)
        defaults[std::size_t(i)] = {widths[i], pitches[i], font, sizes[i], 1};
    return defaults;
}

std::array<CsvWorkDefaults, kCsvWorkTypes> ReadCsvWorkDefaults(const std::filesystem::path& hostIni) {
    static const char* const sections[kCsvWorkTypes] = {"Tube", "Plate", "MLabel", "LLabel"};
    auto defaults = DefaultCsvWorkDefaults();
    TIniKv ini(hostIni, ddNone);
    IniHold hold(ini.File()); // one read of the file for all the keys
    for (int i = 0; i < kCsvWorkTypes; ++i) {
        auto& d = defaults[std::size_t(i)];
        ini.Section = sections[i];
        d.Width = ini.ReadFloat("DefaultWidth", d.Width);
        d.Pitch = ini.ReadFloat("DefaultPitch", d.Pitch);
        // The face name field holds 79 bytes; a longer name is cut on a
        // character boundary rather than overrun or split.
        d.FontName = std::string(SjisCut(ini.ReadStr("DefFont", d.FontName), kFontNameField - 1));
        d.FontSizeCode = ini.ReadInt("DefFontSize", d.FontSizeCode);
        d.PrintPos = ini.ReadInt("PrintPos", d.PrintPos);
    }
    return defaults;
}

std::filesystem::path CsvOptionsPath() {
    return FindBesideProgram("tabread.ini");
}

std::filesystem::path HostSettingsPath() {
    auto name = ProgramPath().filename();
    name.replace_extension(".INI");
    return FindInFolder(ProgramDir(), name.native());
}

} // namespace rk
