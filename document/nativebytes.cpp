/*
 * Packs and unpacks little-endian fields and two-byte millimetre measures. ByteWriter appends to a
 * string; ByteReader reads from a buffer or from a regular file's current position. The reader
 * checks each read against a size fixed when it is built, so a read past the end fails and leaves
 * the reader at the end.
 */
#include "nativebytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace rk {

void ByteWriter::I16(int v) {
    // Out-of-range values are clamped before masking: 40000 writes 32767, and -1 writes 0xFFFF.
    U16(unsigned(std::clamp(v, -32768, 32767)) & 0xFFFF);
}

void ByteWriter::I32(std::int32_t v) {
    // Two's-complement bits go out low half first.
    const auto u = std::uint32_t(v);
    U16(u & 0xFFFF);
    U16(u >> 16);
}

ByteReader::ByteReader(const void* data, std::size_t size)
    : data_(static_cast<const std::uint8_t*>(data)), size_(data ? size : 0) {}

ByteReader::ByteReader(std::FILE* file) : file_(file) {
    struct stat st {};
    // A pipe or terminal keeps size_ at 0, so every read fails at once.
    if (!file || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return;
    const off_t at = ftello(file);
    if (at < 0 || at > st.st_size) return;
    size_ = std::uint64_t(st.st_size - at);
}

void ByteReader::ToEnd() {
    pos_ = size_;
    cut_ = true;
}

bool ByteReader::Read(void* out, std::size_t n) {
    if (n > Remaining()) {
        ToEnd();
        return false;
    }
    if (n == 0) return true;
    if (data_) {
        std::memcpy(out, data_ + pos_, n);
    } else if (std::fread(out, 1, n, file_) != n) {
        // The file shrank under us.
        ToEnd();
        return false;
    }
    pos_ += n;
    return true;
}

bool ByteReader::Skip(std::uint64_t n) {
    if (n > Remaining()) {
        ToEnd();
        return false;
    }
    // The file position has to follow pos_, or later freads would return other bytes.
    if (file_ && n > 0 && fseeko(file_, off_t(n), SEEK_CUR) != 0) {
        ToEnd();
        return false;
    }
    pos_ += n;
    return true;
}

int ByteReader::Next() {
    if (Remaining() == 0) return -1;
    std::uint8_t b;
    return Read(&b, 1) ? b : -1;
}

void ByteReader::Fail() {
    failed_ = true;
    pos_ = size_;
}

namespace {

// Whole millimetres in a byte; a measure out of range is held at its limit.
double ClampMeasure(double mm) {
    if (!(mm > 0)) // also NaN
        return 0;
    return std::min(mm, kLargestMeasure);
}

} // namespace

MeasureBytes EncodeMeasure(double mm) {
    mm = ClampMeasure(mm);
    const double whole = std::trunc(mm);
    // Adding 0.005 before truncating rounds to the nearest hundredth; 12.5 gives 12 and 50.
    const double h = std::trunc((mm - whole + 0.005) * 100);
    // A result of 100 is kept as hundredths, not carried into whole.
    return {std::uint8_t(whole), std::uint8_t(std::clamp(h, 0.0, 100.0))};
}

MeasureBytes EncodePolePitch(double mm) {
    mm = ClampMeasure(mm);
    const double whole = std::trunc(mm);
    const double h = std::round((mm - whole) * 100);
    return {std::uint8_t(whole), std::uint8_t(std::clamp(h, 0.0, 100.0))};
}

} // namespace rk
