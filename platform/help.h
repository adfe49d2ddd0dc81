#pragma once
// The programs' help: an HTML guide beside the program, opened at its start
// or at the section a help topic names. Which window shows it is the
// program's choice; this file only names the file and its sections.
#include <filesystem>
#include <string_view>

namespace rk {

// The guide in the program folder.
inline constexpr std::string_view kHelpFileName = "RK40Win.html";

// Topics the programs ask for by number, and the anchor of the guide each
// opens.
inline constexpr int kHelpTopicSizes = 1000; // the character-size comparison
struct HelpTopic {
    int Topic;
    std::string_view Section;
};
inline constexpr HelpTopic kHelpTopics[] = {{kHelpTopicSizes, "sizes"}};

// The anchor of a topic; empty (the guide's start) for any other topic.
std::string_view HelpSectionOf(int topic);

// Where the guide is: the program folder's file, found without regard to
// letter case.
std::filesystem::path HelpFilePath();

} // namespace rk
