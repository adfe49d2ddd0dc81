#pragma once
// Whether a shared library is loaded in this process: by path, or by soname
// for a system library. Asking loads nothing.
#include <dlfcn.h>

namespace rk::test {

inline bool IsLoaded(const char* file) {
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

} // namespace rk::test
