/*
 * Wraps the platform registry calls around one remembered key path and an open flag; each read or
 * write passes that path on, and each open first closes the previous key. Integers are stored as
 * four little-endian DWORD bytes, strings with a terminating NUL, and raw data as binary. Reads
 * fall back to their default when no key is open or the stored type or size does not match.
 */
#include "components/regedit.h"

#include "platform/registry.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace rk {

namespace {

// The largest string value ReadString accepts, its NUL included.
constexpr std::size_t kStringBuffer = 256;

// Little-endian packing: 0x01020304 becomes the bytes 04 03 02 01.
std::string Dword(std::uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

// Rebuilds from the last byte down, so 04 03 02 01 gives 0x01020304 again; anything but a
// four-byte DWORD value gives nullopt.
std::optional<std::uint32_t> ReadDword(const std::string& key, std::string_view name) {
    const auto value = RegQueryValue(key, name);
    if (!value || value->type != RegType::Dword || value->data.size() != 4) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(value->data[std::size_t(i)]);
    return v;
}

} // namespace

bool TRegEdit::CreateKey(std::string_view path) {
    CloseKey();
    open_ = RegCreateKey(path);
    if (open_) current_ = path;
    return open_;
}

bool TRegEdit::OpenKey(std::string_view path, bool create) {
    CloseKey();
    open_ = RegKeyExists(path);
    if (open_) {
        current_ = path;
        return true;
    }
    // Without create a missing key leaves the port closed; CreateKey closes again before creating.
    return create && CreateKey(path);
}

void TRegEdit::CloseKey() {
    open_ = false;
    current_.clear();
}

bool TRegEdit::DeleteKey(std::string_view path) {
    if (!open_) return false;
    // A key opened at the root's empty path deletes path as given from the root.
    if (current_.empty()) return RegDeleteKey(path);
    std::string full = current_;
    full += '\\';
    full += path;
    // A subkey path of its own is never empty.
    return !path.empty() && RegDeleteKey(full);
}

void TRegEdit::WriteBool(std::string_view name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

bool TRegEdit::ReadBool(std::string_view name, bool def) const {
    if (!open_) return def;
    const auto v = ReadDword(current_, name);
    return v ? (*v & 0xFF) != 0 : def;
}

// A negative value keeps its bits: -1 is stored as 0xFFFFFFFF and ReadInteger's cast returns -1.
void TRegEdit::WriteInteger(std::string_view name, int value) {
    if (open_)
        RegSetValue(current_, name, RegValue{RegType::Dword, Dword(static_cast<std::uint32_t>(value))});
}

int TRegEdit::ReadInteger(std::string_view name, int def) const {
    if (!open_) return def;
    const auto v = ReadDword(current_, name);
    return v ? static_cast<int>(*v) : def;
}

void TRegEdit::WriteString(std::string_view name, std::string_view value) {
    if (!open_) return;
    // Text after an embedded NUL is dropped: "ab\0cd" is stored as "ab\0".
    std::string data(value.substr(0, value.find('\0')));
    data += '\0';
    RegSetValue(current_, name, RegValue{RegType::Sz, std::move(data)});
}

std::string TRegEdit::ReadString(std::string_view name, std::string_view def) const {
    if (!open_) return std::string(def);
    const auto value = RegQueryValue(current_, name);
    if (!value || value->type != RegType::Sz || value->data.size() > kStringBuffer) return std::string(def);
    // Always terminated within the buffer: a value without a NUL must leave room for one.
    const auto nul = value->data.find('\0');
    if (nul == std::string::npos) {
        if (value->data.size() >= kStringBuffer) return std::string(def);
        return value->data;
    }
    return value->data.substr(0, nul);
}

void TRegEdit::WriteData(std::string_view name, const void* buffer, std::size_t size) {
    // A null buffer with size 0 still writes an empty binary value.
    if (!open_ || (!buffer && size)) return;
    RegSetValue(current_, name,
                RegValue{RegType::Binary, std::string(static_cast<const char*>(buffer), size)});
}

bool TRegEdit::ReadData(std::string_view name, void* buffer, const void* def, std::size_t size) const {
    const auto value = open_ ? RegQueryValue(current_, name) : std::nullopt;
    if (value && value->data.size() <= size) {
        if (!value->data.empty()) std::memcpy(buffer, value->data.data(), value->data.size());
        return true;
    }
    // Nothing is copied when size is 0, so def may then be null.
    if (size) std::memcpy(buffer, def, size);
    return false;
}

} // namespace rk
