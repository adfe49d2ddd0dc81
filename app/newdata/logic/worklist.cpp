/*
 * Reads and writes the registered work list: a fixed number of entries, each one comma-separated
 * line of 18 fields, stored in a file beside the program. LoadWorkList starts from the built-in
 * list and replaces it only when the whole file parses; SplitLines, SplitCommaText and
 * ParseWorkListLine do the reading, while FormatWorkListLine and JoinCommaText produce lines they
 * can read back. SaveWorkList writes a rejected file's bytes to a backup before the list itself,
 * and ToValues and FromValues convert an entry's stored data to and from the values the wizard
 * uses.
 */
#include "app/newdata/logic/worklist.h"

#include "platform/cp932.h"
#include "platform/logging.h"
#include "platform/numbers.h"
#include "platform/programdir.h"
#include "platform/regularfile.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace rk {

namespace {

// Name, width, pitch, type, font, size, second height, dividing, two line counts, direction,
// elastic pitch, two margins, information size and index, a reserved 0 and the information text.
constexpr int FieldCount = 18;

bool IsBlank(char c) {
    const auto b = static_cast<unsigned char>(c);
    // NUL is not a blank; SplitCommaText has already cut the text at the first NUL.
    return b >= 1 && b <= ' ';
}

bool NeedsQuotes(std::string_view field) {
    // Any byte up to a space needs quotes, because an unquoted field ends at the first such byte.
    for (char c : field)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ',') return true;
    return false;
}

// A line break inside a text would split the entry over two lines and cost
// the whole file on the next start; it is kept as a blank instead.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// NaN and infinities count as unreadable, so a line holding one is rejected like any other bad
// number.
std::optional<double> Number(const std::string& field) {
    auto value = ParseDouble(field);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// CR, LF and CRLF each end a line: "a\r\nb" gives "a" and "b", text after the last break is a line
// of its own, and a final break adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(bytes.substr(start, i - start));
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

WorkListEntry Entry(const char* name, double width, double pitch, int type, const char* font, int size,
                    int dividing, int elastic) {
    WorkListEntry e;
    // Names and fonts pass through Cp932 so built-in entries hold the same encoding as those read
    // from the file.
    e.Name = Cp932(name);
    WorkStyleData& d = e.Data;
    d.Width = width;
    d.Pitch = pitch;
    d.WorkType = type;
    d.FontName = Cp932(font);
    d.SizeIndex = size;
    d.Font2Height = 0;
    d.Dividing = dividing;
    d.Lines = 1;
    d.Lines2 = 0;
    d.Horizontal = 1;
    d.ElasticPitch = elastic;
    d.FrontMargin = 0;
    d.BackMargin = 0;
    d.InfoSize = 0;
    d.InfoSizeIndex = 1;
    d.Reserved = 0;
    // A blank rather than an empty text, as FormatWorkListLine writes it.
    d.InfoText = " ";
    return e;
}

} // namespace

WorkStyleValues ToValues(const WorkStyleData& d) {
    return {d.Width,        d.Pitch,       d.WorkType,   d.FontName,         d.SizeIndex,
            d.Font2Height,  d.Dividing,    d.Lines,      d.Lines2,           d.Horizontal,
            d.ElasticPitch, d.FrontMargin, d.BackMargin, double(d.InfoSize), d.InfoSizeIndex,
            d.InfoText};
}

WorkStyleData FromValues(const WorkStyleValues& v) {
    WorkStyleData d;
    d.Width = v.Width;
    d.Pitch = v.Pitch;
    d.WorkType = v.WorkType;
    d.FontName = v.FontName;
    d.SizeIndex = v.SizeIndex;
    d.Font2Height = v.Font2Height;
    d.Dividing = v.Dividing;
    d.Lines = v.Lines;
    d.Lines2 = v.Lines2;
    d.Horizontal = v.Horizontal;
    d.ElasticPitch = v.ElasticPitch;
    d.FrontMargin = v.FrontMargin;
    d.BackMargin = v.BackMargin;
    // Whole mm; a size no int can hold is no size.
    const double whole = std::trunc(v.InfoSize);
    d.InfoSize = std::isfinite(whole) && std::fabs(whole) <= std::numeric_limits<int>::max() ? int(whole) : 0;
    d.InfoSizeIndex = v.InfoSizeIndex;
    d.Reserved = 0;
    d.InfoText = v.InfoText;
    return d;
}

WorkList BuiltInWorkList() {
    const char* tube = "チューブ文字";
    const char* term = "端子文字";
    // The named entries fill slots 0-22, which is why the loop below starts at 23.
    WorkList list{
        Entry("チューブ 2.0φ", 2.0, 15.0, 0, tube, 1, 6, 1),
        Entry("チューブ 3.2φ", 3.2, 20.0, 0, tube, 2, 6, 1),
        Entry("チューブ 4.0φ", 4.0, 25.0, 0, tube, 2, 6, 1),
        Entry("チューブ 5.0φ", 5.0, 30.0, 0, tube, 2, 6, 1),
        Entry("チューブ 6.0φ", 6.0, 35.0, 0, tube, 3, 6, 1),
        Entry("チューブ 7.0φ", 7.0, 40.0, 0, tube, 3, 6, 1),
        Entry("チューブ 8.0φ", 8.0, 45.0, 0, tube, 3, 6, 1),
        Entry("記銘板 7.0幅", 7.0, 8.0, 1, term, 1, 0, 0),
        Entry("記銘板 7.8幅", 7.8, 8.0, 1, term, 1, 0, 0),
        Entry("記銘板 8.0幅", 8.0, 8.0, 1, term, 1, 0, 0),
        Entry("記銘板 9.5幅", 9.5, 8.0, 1, term, 1, 0, 0),
        Entry("記銘板 10.0幅", 10.0, 8.0, 1, term, 1, 0, 0),
        Entry("記銘板 12.0幅", 12.0, 8.0, 1, term, 1, 0, 0),
        Entry("長尺ラベル 5.0幅", 5.0, 20.0, 3, term, 1, 0, 1),
        Entry("長尺ラベル 6.0幅", 6.0, 25.0, 3, term, 2, 0, 1),
        Entry("長尺ラベル 7.0幅", 7.0, 30.0, 3, term, 2, 0, 1),
        Entry("長尺ラベル 8.0幅", 8.0, 35.0, 3, term, 2, 0, 1),
        Entry("長尺ラベル 10.0幅", 10.0, 40.0, 3, term, 3, 0, 1),
        Entry("マス目ラベル 6x17", 6.0, 17.0, 2, tube, 2, 0, 0),
        Entry("マス目ラベル 6x20", 6.0, 20.0, 2, tube, 2, 0, 0),
        Entry("マス目ラベル 8x17", 8.0, 17.0, 2, tube, 2, 0, 0),
        Entry("マス目ラベル 8x20", 8.0, 20.0, 2, tube, 2, 0, 0),
        Entry("マス目ラベル 8x23", 8.0, 23.0, 2, tube, 3, 0, 0),
    };
    // Every later slot gets the same unnamed type-0 entry, 4.0 wide at a 20 mm pitch.
    for (int k = 23; k < WorkListSize; ++k)
        list[k] = Entry("", 4.0, 20.0, 0, tube, 2, 6, 0);
    return list;
}

std::string JoinCommaText(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        const std::string& f = fields[i];
        if (!NeedsQuotes(f)) {
            out += f;
            continue;
        }
        // A quoted field doubles each quote inside it: a"b is written "a""b".
        out += '"';
        for (char c : f) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

// Byte by byte is safe for CP932: no trail byte is a quote, a comma or a blank.
std::vector<std::string> SplitCommaText(std::string_view line) {
    std::vector<std::string> fields;
    // A NUL byte ends the text, as it did for the string list.
    if (const auto nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
    size_t p = 0;
    const size_t n = line.size();
    while (p < n && IsBlank(line[p]))
        ++p;
    while (p < n) {
        std::string field;
        // A quoted field runs to the next single quote, a doubled quote standing for one; with no
        // closing quote it runs to the end of the line.
        if (line[p] == '"') {
            ++p;
            while (p < n) {
                if (line[p] == '"') {
                    if (p + 1 < n && line[p + 1] == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += line[p++];
            }
        } else {
            const size_t start = p;
            // An unquoted field stops at a comma or at any blank, so "ab cd,e" reads as three
            // fields, ab, cd and e.
            while (p<n&& static_cast<unsigned char>(line[p])> ' ' && line[p] != ',')
                ++p;
            field.assign(line.substr(start, p - start));
        }
        fields.push_back(std::move(field));
        while (p < n && IsBlank(line[p]))
            ++p;
        // One comma is taken between fields; "a,,b" gives an empty middle field, but a comma at
        // the very end starts none, so "a," holds one field only.
        if (p < n && line[p] == ',') {
            ++p;
            while (p < n && IsBlank(line[p]))
                ++p;
        }
    }
    return fields;
}

std::string FormatWorkListLine(const WorkListEntry& entry) {
    const WorkStyleData& d = entry.Data;
    const auto i = [](int v) { return std::to_string(v); };
    std::string info = OneLine(d.InfoText);
    // An empty text would be the line's trailing field and vanish on reading, leaving 17 fields
    // and a rejected list; a blank is quoted instead and read back as a blank.
    if (info.empty()) info = " ";
    // Width and pitch go out with two decimals, margins with one, the whole-mm information size
    // with two, and the reserved field always as 0.
    return JoinCommaText({OneLine(entry.Name), FormatFixed(d.Width, 2), FormatFixed(d.Pitch, 2),
                          i(d.WorkType), OneLine(d.FontName), i(d.SizeIndex), i(d.Font2Height), i(d.Dividing),
                          i(d.Lines), i(d.Lines2), i(d.Horizontal), i(d.ElasticPitch),
                          FormatFixed(d.FrontMargin, 1), FormatFixed(d.BackMargin, 1),
                          FormatFixed(d.InfoSize, 2), i(d.InfoSizeIndex), "0", info});
}

std::optional<WorkListEntry> ParseWorkListLine(std::string_view line) {
    const std::vector<std::string> f = SplitCommaText(line);
    // Fields past the 18th are ignored, and the reserved field 16 is never read.
    if (f.size() < FieldCount) return std::nullopt;
    WorkListEntry e;
    WorkStyleData& d = e.Data;
    e.Name = f[0];
    const auto width = Number(f[1]), pitch = Number(f[2]), front = Number(f[12]), back = Number(f[13]),
               info = Number(f[14]);
    const auto type = ParseInt(f[3]), size = ParseInt(f[5]), height2 = ParseInt(f[6]),
               dividing = ParseInt(f[7]), lines = ParseInt(f[8]), lines2 = ParseInt(f[9]),
               horizontal = ParseInt(f[10]), elastic = ParseInt(f[11]), infoIndex = ParseInt(f[15]);
    // One unreadable number rejects the whole line, and with it the whole file.
    if (!width || !pitch || !front || !back || !info || !type || !size || !height2 || !dividing || !lines ||
        !lines2 || !horizontal || !elastic || !infoIndex)
        return std::nullopt;
    const double infoWhole = std::trunc(*info);
    // The information size is kept in whole mm; a value beyond int range rejects the line instead
    // of being converted.
    if (std::fabs(infoWhole) > std::numeric_limits<int>::max()) return std::nullopt;
    d.Width = *width;
    d.Pitch = *pitch;
    d.WorkType = *type;
    d.FontName = f[4];
    d.SizeIndex = *size;
    d.Font2Height = *height2;
    d.Dividing = *dividing;
    d.Lines = *lines;
    d.Lines2 = *lines2;
    d.Horizontal = *horizontal;
    d.ElasticPitch = *elastic;
    d.FrontMargin = *front;
    d.BackMargin = *back;
    d.InfoSize = int(infoWhole);
    d.InfoSizeIndex = *infoIndex;
    d.Reserved = 0;
    d.InfoText = f[17];
    return e;
}

std::string FormatWorkList(const WorkList& list) {
    std::string out;
    for (const WorkListEntry& e : list) {
        out += FormatWorkListLine(e);
        out += "\r\n";
    }
    return out;
}

std::optional<WorkList> ParseWorkList(std::string_view bytes) {
    const std::vector<std::string_view> lines = SplitLines(bytes);
    // The file needs at least WorkListSize lines; lines after them are ignored.
    if (lines.size() < size_t(WorkListSize)) return std::nullopt;
    WorkList list;
    for (int k = 0; k < WorkListSize; ++k) {
        auto entry = ParseWorkListLine(lines[k]);
        if (!entry) return std::nullopt;
        list[k] = std::move(*entry);
    }
    return list;
}

LoadedWorkList LoadWorkList() {
    LoadedWorkList loaded{BuiltInWorkList(), std::nullopt};
    const auto path = FindBesideProgram(WorkListFileName);
    std::optional<std::string> read = ReadRegularFile(path);
    // A missing or unreadable file gives the built-in list with nothing rejected.
    if (!read) return loaded;
    // A file that does not parse is not used, but its bytes are kept so SaveWorkList can copy them
    // to the backup before the original is replaced.
    std::string bytes = std::move(*read);
    if (auto list = ParseWorkList(bytes))
        loaded.Entries = std::move(*list);
    else
        loaded.Rejected = std::move(bytes);
    return loaded;
}

ReplaceResult SaveWorkList(const WorkList& entries, std::optional<std::string>* rejected,
                           WorkListWriteFailure* failure) {
    // A failure leaves the old file whole and tells the caller which file
    // and why; the log keeps the system's own text.
    const auto write = [failure](const std::filesystem::path& file, std::string_view bytes) {
        int error = 0;
        const ReplaceResult result = ReplaceFileContents(file, bytes, {}, &error);
        if (result != ReplaceResult::Ok) {
            qCWarning(lcApp, "%s not written: %s", file.c_str(), std::strerror(error));
            if (failure) *failure = {file, error};
        }
        return result;
    };
    if (rejected && *rejected) {
        // Kept once: a later save must not overwrite the copy with good data.
        // Without the copy the damaged original stays where it is.
        const ReplaceResult kept = write(FindBesideProgram(WorkListBackupName), **rejected);
        // A failed backup returns its result at once and rejected stays set, so the next save
        // tries the backup again.
        if (kept != ReplaceResult::Ok) return kept;
        rejected->reset();
    }
    return write(FindBesideProgram(WorkListFileName), FormatWorkList(entries));
}

} // namespace rk
