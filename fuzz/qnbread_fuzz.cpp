// libFuzzer target: any bytes given to the reader of the RK-11V's nameplate
// files end in the reader's failure (its measure error included) or a pole
// chain that holds together and that the host copies and lays out.
#include "document/nativebytes.h"
#include "fuzz/importfuzz.h"
#include "plugins/qnb/qnbreader.h"

#include <climits>

namespace {
rk::fuzz::Environment g_env;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_env = rk::fuzz::MakeEnvironment("qnbread_fuzz", 200);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rk::ByteReader in(data, size);
    rk::PluginData record;
    bool read = false;
    try {
        rk::ReadQnbFile(in, record);
        read = rk::QnbResult(record) == 0;
    } catch (const rk::EReadError&) {
        // A refused file is an answer too; the record must still be sound.
    }
    // The format has no count to hold the records to; the host's copy
    // stops at its capacity.
    rk::fuzz::CheckImport("qnbread_fuzz", g_env, record, read, INT_MAX);
    return 0;
}
