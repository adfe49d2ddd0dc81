#include "library.h"

#include "programdir.h"
#include "regularfile.h"

#include <dlfcn.h>

#include <cerrno>

#include <system_error>
#include <utility>

namespace rk {

namespace {

std::string LastDlError(const char* fallback) {
    const char* e = dlerror();
    return e ? std::string(e) : std::string(fallback);
}

// An address inside this library, for the loader to say where it came from.
void OwnAnchor() {}

} // namespace

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool SharedLibrary::Open(const std::filesystem::path& path) {
    Close();
    error_.clear();
    std::error_code ec;
    // dlopen searches the library path for a name without a slash; an
    // absolute path keeps the lookup in the folder that was asked for.
    path_ = std::filesystem::absolute(path, ec);
    if (ec) {
        error_ = ec.message();
        path_ = path;
        return false;
    }
    // The loader opens the file with a plain blocking open: a FIFO in the
    // library's place would hold the program until something writes to it.
    if (!OpenRegularFile(path_)) {
        error_ = path_.string() + ": " + OpenFailureLogText(errno);
        return false;
    }
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = LastDlError("cannot load library");
    return handle_ != nullptr;
}

bool SharedLibrary::OpenBesideProgram(std::string_view name) {
    return Open(FindBesideProgram(name));
}

bool SharedLibrary::OpenBesideOwnLibraries(std::string_view name) {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnAnchor), &info) || !info.dli_fname) {
        Close();
        error_ = "the program's libraries cannot be found";
        path_ = name;
        return false;
    }
    return Open(std::filesystem::path(info.dli_fname).parent_path() / name);
}

bool SharedLibrary::OpenSystemLibrary(const char* soname) {
    Close();
    error_.clear();
    path_ = soname ? soname : "";
    // A bare name only: with a slash the loader would take it as a path.
    if (path_.empty() || path_.native().find('/') != std::string::npos) {
        error_ = "not a library name: " + path_.string();
        return false;
    }
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = LastDlError("cannot load library");
    return handle_ != nullptr;
}

void SharedLibrary::Close() {
    if (!handle_) return;
    if (dlclose(handle_) != 0) error_ = LastDlError("cannot unload library");
    handle_ = nullptr;
}

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_ || !name) return nullptr;
    dlerror(); // a null export is legal; only a set error means "not found"
    void* address = dlsym(handle_, name);
    if (!address) error_ = LastDlError("export not found");
    return address;
}

} // namespace rk
