#pragma once
// A shared library loaded at run time (plug-ins, the glyph library, the
// packer): open by full path, look up exports by name, close. Libraries are
// only ever taken from the program folder, never from the loader's search
// path, so a relative name is made absolute before it is opened; only a
// system library asked for by its soname comes from the search path.
#include <filesystem>
#include <string>
#include <string_view>

namespace rk {

class SharedLibrary {
public:
    SharedLibrary() = default;
    explicit SharedLibrary(const std::filesystem::path& path) { Open(path); }
    ~SharedLibrary() { Close(); }

    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Closes what was open, then loads `path` with all its symbols bound at
    // once, so a library with a missing dependency fails here and not at
    // its first call. False on failure; Error() says why.
    bool Open(const std::filesystem::path& path);

    // The library `name` beside the program, found without regard to case.
    bool OpenBesideProgram(std::string_view name);

    // A library of the program's own, `name` in the folder its other shared
    // libraries were loaded from (beside the program once installed): a
    // part of the program loaded only when first needed, not an add-on of
    // the program folder.
    bool OpenBesideOwnLibraries(std::string_view name);

    // A library of the system itself by its soname ("libjpeg.so.62"),
    // through the loader's search path; for what the program needs only
    // for a moment, never for anything of the program folder.
    bool OpenSystemLibrary(const char* soname);

    // Unloads the library. Nothing taken from it (functions, data) may be
    // used afterwards.
    void Close();

    bool IsOpen() const { return handle_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }
    const std::string& Error() const { return error_; }

    // Address of the export `name`, or null when the library does not export it.
    void* Symbol(const char* name);

    template <class Function> Function Export(const char* name) {
        return reinterpret_cast<Function>(Symbol(name));
    }

private:
    void* handle_ = nullptr;
    std::filesystem::path path_;
    std::string error_;
};

} // namespace rk
