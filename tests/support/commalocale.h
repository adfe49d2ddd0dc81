#pragma once
// A locale whose decimal separator is a comma, for the tests that show the
// suite's numbers never follow the desktop's locale. When none is installed
// one is compiled into a folder of the test's own (LOCPATH), so the tests
// run on a bare CI machine too.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace rk::test {

// Switches LC_ALL to a comma locale and returns its name, or nullptr when
// none can be had.
inline const char* UseCommaLocale() {
    const auto isComma = [] { return std::string(std::localeconv()->decimal_point) == ","; };
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_ALL, name) && isComma()) return name;
    const auto dir = std::filesystem::temp_directory_path() / ("rk40-locales-" + std::to_string(getuid()));
    const auto locale = dir / "de_DE.UTF-8";
    if (!std::filesystem::exists(locale / "LC_NUMERIC")) {
        std::filesystem::create_directories(dir);
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + locale.string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0 && !std::filesystem::exists(locale / "LC_NUMERIC")) return nullptr;
    }
    setenv("LOCPATH", dir.c_str(), 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") && isComma()) return "de_DE.UTF-8";
    return nullptr;
}

} // namespace rk::test
