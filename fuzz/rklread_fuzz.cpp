// libFuzzer target: any bytes given to the reader of the grid-label files end
// in the reader's failure or a pole chain that holds together and that
// the host copies and lays out.
#include "document/nativebytes.h"
#include "fuzz/importfuzz.h"
#include "plugins/rkl/rklreader.h"

#include <climits>

namespace {
constexpr int kCapacity = 200; // the host's
rk::fuzz::Environment g_env;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_env = rk::fuzz::MakeEnvironment("rklread_fuzz", kCapacity);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rk::ByteReader in(data, size);
    rk::PluginData record;
    const bool read = rk::ReadRklFile(in, record, nullptr) == 0;
    rk::fuzz::CheckImport("rklread_fuzz", g_env, record, read, INT_MAX);
    return 0;
}
