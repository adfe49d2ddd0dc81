// A stand-in for the outside packer, built by the tests only and kept out
// of the program folder. Mode 0 packs as run-length pairs (count, byte) and
// declines data it cannot shorten; the other modes misbehave as a faulty
// packer might. Built a second time without its Compress export.
#include <cstring>
#include <vector>

namespace {

int mode = 0;

[[maybe_unused]] int RunLength(unsigned char* buffer, int length) {
    std::vector<unsigned char> out;
    for (int i = 0; i < length;) {
        int run = 1;
        while (i + run < length && run < 255 && buffer[i + run] == buffer[i])
            ++run;
        out.push_back(static_cast<unsigned char>(run));
        out.push_back(buffer[i]);
        i += run;
    }
    if (out.size() >= static_cast<std::size_t>(length)) return 0;
    std::memcpy(buffer, out.data(), out.size());
    return static_cast<int>(out.size());
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void SetPackerMode(int m) {
    mode = m;
}

#ifndef RK_PACKER_WITHOUT_COMPRESS
__attribute__((visibility("default"))) int Compress(unsigned char* buffer, int length) {
    switch (mode) {
    case 1: // declines, but has spoilt the buffer
        std::memset(buffer, 0xAA, static_cast<std::size_t>(length));
        return 0;
    case 2: // claims more than it was given
        return length + 100;
    case 3:
        return -1;
    case 4: // spoils the buffer and claims its whole length
        std::memset(buffer, 0xAA, static_cast<std::size_t>(length));
        return length;
    default:
        return RunLength(buffer, length);
    }
}
#endif
}
