#pragma once
// The thirty registered work sizes that the new-data wizard offers, and
// "worklist.txt" beside the program that keeps them between runs. Text is
// CP932 bytes; the file is read and written as the platform's comma text.
#include "platform/filereplace.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

// One registered work size.
struct WorkStyleData {
    double Width = 0;       // mm (tube diameter)
    double Pitch = 0;       // mm
    int WorkType = 0;       // 0-4
    std::string FontName;   // the character font
    int SizeIndex = 0;      // index in the wizard's size list
    int Font2Height = 0;    // second paragraph, dots
    int Dividing = 0;       // 0-5 as the dividing line, 6 = cut
    int Lines = 1;          // 1-3
    int Lines2 = 0;         // second paragraph, 0-3
    int Horizontal = 0;     // 1 = horizontal printing
    int ElasticPitch = 0;   // 1 = the pitch follows the text
    double FrontMargin = 0; // nameplate front space, mm
    double BackMargin = 0;  // nameplate back space, mm
    int InfoSize = 0;       // nameplate information area, whole mm
    int InfoSizeIndex = 0;  // size index of the information text
    int Reserved = 0;
    std::string InfoText; // nameplate information text
    friend bool operator==(const WorkStyleData&, const WorkStyleData&) = default;
};

// What the wizard hands over and takes back: the same settings with the
// information size as it is in the wizard.
struct WorkStyleValues {
    double Width = 0;
    double Pitch = 0;
    int WorkType = 0;
    std::string FontName;
    int SizeIndex = 0;
    int Font2Height = 0;
    int Dividing = 0;
    int Lines = 1;
    int Lines2 = 0;
    int Horizontal = 0;
    int ElasticPitch = 0;
    double FrontMargin = 0;
    double BackMargin = 0;
    double InfoSize = 0;
    int InfoSizeIndex = 0;
    std::string InfoText;
    friend bool operator==(const WorkStyleValues&, const WorkStyleValues&) = default;
};

WorkStyleValues ToValues(const WorkStyleData& data);
// The information size is cut to whole mm.
WorkStyleData FromValues(const WorkStyleValues& values);

struct WorkListEntry {
    std::string Name; // the name shown in the list, kept in the file with the entry
    WorkStyleData Data;
    friend bool operator==(const WorkListEntry&, const WorkListEntry&) = default;
};

inline constexpr int WorkListSize = 30;
using WorkList = std::array<WorkListEntry, WorkListSize>;

// 23 named sizes and 7 empty ones.
WorkList BuiltInWorkList();

// Comma text: a field with a blank, a control byte, a comma or a double
// quote is quoted with inner quotes doubled. Reading also splits at unquoted
// blanks and loses an empty last field.
std::string JoinCommaText(const std::vector<std::string>& fields);
std::vector<std::string> SplitCommaText(std::string_view line);

std::string FormatWorkListLine(const WorkListEntry& entry);
// nullopt for fewer than 18 fields or a number that does not convert.
std::optional<WorkListEntry> ParseWorkListLine(std::string_view line);

// Whole files: CRLF lines on writing; CR, LF or CRLF on reading. nullopt
// when any of the first 30 lines is missing or bad: a file is taken whole or
// not at all.
std::string FormatWorkList(const WorkList& list);
std::optional<WorkList> ParseWorkList(std::string_view bytes);

inline constexpr std::string_view WorkListFileName = "worklist.txt";
// Where an unreadable list is kept before the first save replaces it.
inline constexpr std::string_view WorkListBackupName = "worklist.bak";

struct LoadedWorkList {
    WorkList Entries;
    // The bytes of a file that was there but could not be taken, so that
    // saving does not destroy them without a copy.
    std::optional<std::string> Rejected;
};

// Reads the list beside the program; the built-in list when the file is
// missing or damaged.
LoadedWorkList LoadWorkList();

// The file a save could not write and the errno of the step that failed,
// for the operator's message.
struct WorkListWriteFailure {
    std::filesystem::path File;
    int Error = 0;
};

// Replaces the file beside the program; on failure the old file stays as it
// was. A rejected original is first kept as WorkListBackupName (once); when
// that copy cannot be written the original is not replaced either.
ReplaceResult SaveWorkList(const WorkList& entries, std::optional<std::string>* rejected = nullptr,
                           WorkListWriteFailure* failure = nullptr);

} // namespace rk
