/*
 * Maps help topic numbers to guide anchors and finds the guide file beside the program.
 */
#include "help.h"

#include "platform/programdir.h"

namespace rk {

std::string_view HelpSectionOf(int topic) {
    for (const HelpTopic& t : kHelpTopics)
        if (t.Topic == topic) return t.Section;
    return {};
}

std::filesystem::path HelpFilePath() {
    return FindBesideProgram(kHelpFileName);
}

} // namespace rk
