#pragma once
// A component that reads and writes named values of one key of the current
// user's registry (see platform/registry.h for where it is kept). Paths are
// relative to the root of that hive, value names to the current key; all are
// CP932 bytes.
//
// Writes report nothing: without an open key, or when the key has gone or
// the file cannot be written, they do nothing. A read gives its default when
// the value is missing, has another type, or does not fit.
#include <cstddef>
#include <string>
#include <string_view>

namespace rk {

class TRegEdit {
public:
    TRegEdit() = default;
    ~TRegEdit() { CloseKey(); }
    TRegEdit(const TRegEdit&) = delete;
    TRegEdit& operator=(const TRegEdit&) = delete;

    // Close the current key, then create or open the key at path; true when it is open.
    bool CreateKey(std::string_view path);
    // Close the current key, then open the key at path; a missing key is
    // created when create is true.
    bool OpenKey(std::string_view path, bool create);
    void CloseKey();
    // Deletes the subkey path of the current key; a key that has subkeys of
    // its own stays. False without an open key.
    bool DeleteKey(std::string_view path);

    bool IsOpen() const { return open_; }
    const std::string& CurrentPath() const { return current_; }

    // Stored as a DWORD of 1 or 0; read back from its low byte, so 256 reads as false.
    void WriteBool(std::string_view name, bool value);
    bool ReadBool(std::string_view name, bool def) const;
    void WriteInteger(std::string_view name, int value);
    int ReadInteger(std::string_view name, int def) const;
    // The text up to its first NUL, stored with a terminating NUL. Read back
    // through a 256-byte buffer: a text of more than 255 bytes reads as the default.
    void WriteString(std::string_view name, std::string_view value);
    std::string ReadString(std::string_view name, std::string_view def) const;
    void WriteData(std::string_view name, const void* buffer, std::size_t size);
    // A stored value of at most size bytes (of any type) is copied into
    // buffer, whose remaining bytes stay as they were: true. Otherwise the
    // size bytes of def are copied into buffer: false.
    bool ReadData(std::string_view name, void* buffer, const void* def, std::size_t size) const;

private:
    std::string current_;
    bool open_ = false;
};

} // namespace rk
