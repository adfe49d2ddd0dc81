#pragma once
// The current user's registry hive, kept in a settings file under the user's
// configuration folder: $XDG_CONFIG_HOME/RK40/registry.ini, or
// ~/.config/RK40/registry.ini when that variable is unset or empty.
//
// Key paths are CP932 bytes with '\' between the names (a Shift-JIS trail
// byte 0x5C is part of its character, not a separator); "" is the root. Key
// and value names compare without regard to ASCII letter case and keep the
// spelling they were created with. A path with an empty name in it ("\A",
// "A\\B", "A\") names no key.
//
// The file is read again on every call and every change replaces it through
// a temporary file, so another instance's changes are seen and a failed
// write leaves the old file as it was. Lines the reader does not understand
// are dropped at the next change.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rk {

enum class RegType { Dword, Sz, Binary };

struct RegValue {
    RegType type = RegType::Binary;
    // The bytes as stored: a DWORD is 4 bytes, least significant first; a
    // string is its text and a terminating NUL.
    std::string data;
    friend bool operator==(const RegValue&, const RegValue&) = default;
};

std::filesystem::path UserRegistryFile();

bool RegKeyExists(std::string_view path);
// Creates the key and any missing keys above it; true when it exists afterwards.
bool RegCreateKey(std::string_view path);
// Deletes a key that has no subkeys, with its values. False when the key is
// missing, has subkeys, is the root, or the file cannot be written.
bool RegDeleteKey(std::string_view path);
// False when the key is missing or the file cannot be written.
bool RegSetValue(std::string_view key, std::string_view name, const RegValue& value);
std::optional<RegValue> RegQueryValue(std::string_view key, std::string_view name);

} // namespace rk
