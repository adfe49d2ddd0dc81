// libFuzzer target: any bytes given to the reader of the tube files with
// serial ranges end in the reader's failure or a pole chain that holds
// together, within the capacity, and that the host copies and lays out.
#include "document/nativebytes.h"
#include "fuzz/importfuzz.h"
#include "plugins/rkt/rktreader.h"

namespace {
constexpr int kCapacity = 200;
rk::fuzz::Environment g_env;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_env = rk::fuzz::MakeEnvironment("rktread_fuzz", kCapacity);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rk::ByteReader in(data, size);
    rk::PluginData record;
    const bool read = rk::ReadRktFile(in, record, nullptr, kCapacity) == 0;
    // A series stops at the capacity; the plain records after it come on top.
    rk::fuzz::CheckImport("rktread_fuzz", g_env, record, read, kCapacity + int(size / 56));
    return 0;
}
