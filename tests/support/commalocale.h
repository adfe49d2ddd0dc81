#pragma once
// A locale whose decimal separator is a comma, for the tests that show the
// suite's numbers never follow the desktop's locale. When the system has none
// installed, the one the build compiled into RK_TEST_LOCALE_DIR is used
// (rk_use_comma_locale in tests/CMakeLists.txt), so the tests run on a bare
// CI machine too and never skip.
#include <clocale>
#include <cstdlib>
#include <string>

namespace rk::test {

inline constexpr const char* kNoCommaLocale =
    "no locale with a decimal comma: the build compiles one with localedef (Debian's locales package)";

// Switches LC_ALL to a comma locale and returns its name, or nullptr when
// none can be had.
inline const char* UseCommaLocale() {
    const auto isComma = [] { return std::string(std::localeconv()->decimal_point) == ","; };
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_ALL, name) && isComma()) return name;
    setenv("LOCPATH", RK_TEST_LOCALE_DIR, 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") && isComma()) return "de_DE.UTF-8";
    return nullptr;
}

} // namespace rk::test
