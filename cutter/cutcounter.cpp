/*
 * Reads and writes the piece counter file. ParseCounterLine checks a first line, and
 * ReadCutCounter reads one bounded line and moves any unusable file aside to the backup name.
 * WriteCutCounter replaces the file with the counter's decimal text. A reading's mayWrite tells
 * the caller whether a later write would overwrite a file that could not be set aside.
 */
#include "cutcounter.h"

#include "platform/filereplace.h"
#include "platform/regularfile.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace rk::cutter {

namespace {

// The longest first line read; a longer one is not a counter.
constexpr std::size_t kMaxLine = 77;

} // namespace

bool ParseCounterLine(std::string_view line, int& counter) {
    if (line.empty() || line == "-") return false;
    // A single leading minus is allowed; the loop rejects a plus sign, spaces or any other byte,
    // and from_chars then rejects values outside int, such as "99999999999".
    const std::size_t digits = line[0] == '-' ? 1 : 0;
    for (std::size_t i = digits; i < line.size(); ++i)
        if (line[i] < '0' || line[i] > '9') return false;
    int value = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec != std::errc() || end != line.data() + line.size()) return false;
    counter = value;
    return true;
}

CounterReading ReadCutCounter(const std::filesystem::path& file, std::ostream& log) {
    std::error_code ec;
    // Only a file known to be absent gives 0 and writable; when existence cannot be checked, the
    // read below fails and the file is treated as unusable.
    if (!std::filesystem::exists(file, ec) && !ec) return {};
    std::string line;
    bool read = false;
    // A FIFO or a folder in the file's place is no counter either, and is
    // not waited on.
    if (const FilePtr in = OpenRegularFileStream(file)) {
        int c = 0;
        // Stops after kMaxLine + 2 characters, enough for 77 digits plus a '\r'. A 79-character
        // line stops here and is then rejected as too long.
        while (line.size() <= kMaxLine + 1 && (c = std::fgetc(in.get())) != EOF && c != '\n')
            line += char(c);
        read = !std::ferror(in.get());
    }
    if (read && !line.empty() && line.back() == '\r') line.pop_back();
    int counter = 0;
    // A failed open leaves read false, so it counts as unusable, not as missing.
    if (read && line.size() <= kMaxLine && ParseCounterLine(line, counter)) return {counter, true};

    const auto backup = file.parent_path() / kCounterBackupName;
    std::filesystem::rename(file, backup, ec);
    log << file.string() << ": not a piece counter, counting from 0 again; "
        << (ec ? "the file could not be kept as " + backup.string() + " (" + ec.message() + ")"
               : "the file is kept as " + backup.string())
        << '\n';
    // mayWrite is false only when the unusable file could not be renamed, so that writing would
    // destroy it.
    return {0, !ec};
}

bool WriteCutCounter(const std::filesystem::path& file, int counter, std::ostream& log, int* error) {
    int failure = 0;
    if (ReplaceFileContents(file, std::to_string(counter), {}, &failure) == ReplaceResult::Ok) return true;
    log << file.string() << ": the piece counter " << counter << " could not be written ("
        << std::strerror(failure) << ")\n";
    if (error) *error = failure;
    return false;
}

} // namespace rk::cutter
