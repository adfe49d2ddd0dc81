// libFuzzer target: any bytes given to the native file reader end in the
// reader's error or a document that holds together, writes, and reads back.
// A document read from a file the program wrote is written again unchanged.
#include "fuzz/fuzzenvironment.h"
#include "fuzz/nativefile_roundtrip.h"

#include <cstdio>
#include <cstdlib>

namespace {

rk::Settings* g_settings = nullptr;
rk::GlyphsetList* g_glyphs = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A small capacity, so that small inputs reach it too.
    const rk::fuzz::Environment env = rk::fuzz::MakeEnvironment("nativefile_fuzz", 200);
    g_settings = env.settings;
    g_glyphs = env.glyphs;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault = rk::fuzz::NativeRoundTripFault(
        std::string_view(reinterpret_cast<const char*>(data), size), *g_settings, g_glyphs->Head());
    if (!fault.empty()) {
        std::fprintf(stderr, "nativefile_fuzz: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
