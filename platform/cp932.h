#pragma once
// The one place where Shift-JIS (code page 932) meets Unicode. Text in the
// model and in files stays CP932 bytes; QString exists only at the screen.
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rk {

// Lenient: a byte sequence without a mapping shows as U+FFFD; the stored
// bytes themselves are never changed by showing them.
QString FromCp932(std::string_view bytes);

// Strict: nullopt when a character has no CP932 form.
std::optional<std::string> ToCp932(const QString& text);

// A message for a CP932 place (an exception's text): a character without a
// CP932 form, such as one of a file name, shows as "?" instead of the whole
// message failing.
std::string MessageToCp932(const QString& text);
// Literal helper for text the program itself writes into CP932 places
// (default settings, fixed captions stored in files). Source files are UTF-8.
std::string Cp932(std::string_view utf8);

// A native path as it goes into a Shift-JIS field, and back. A name that
// CP932 cannot hold gives nullopt and must be refused by the caller.
std::optional<std::string> PathToCp932(const std::filesystem::path& path);
std::filesystem::path PathFromCp932(std::string_view bytes);

} // namespace rk
