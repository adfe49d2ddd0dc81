#pragma once
// Little-endian byte packing for the native and custom layout files, and the
// two-byte millimetre measures they store.
#include "platform/littleendian.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace rk {

class ByteWriter {
public:
    void U8(unsigned v) { bytes_.push_back(char(v & 0xFF)); }
    void U16(unsigned v) {
        U8(v);
        U8(v >> 8);
    }
    // Values outside the field's range are clamped, not wrapped.
    void I16(int v);
    void I32(std::int32_t v);
    void Bytes(const void* data, std::size_t n) { bytes_.append(static_cast<const char*>(data), n); }
    void Zeros(std::size_t n) { bytes_.append(n, '\0'); }

    std::size_t Size() const { return bytes_.size(); }
    const std::string& Data() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads from memory or from an open file. A read that wants more bytes than
// are left consumes the rest and fails, so every loop that waits for a marker
// ends at the end of the data.
class ByteReader {
public:
    ByteReader(const void* data, std::size_t size);
    explicit ByteReader(std::string_view bytes) : ByteReader(bytes.data(), bytes.size()) {}
    // From the file's current position to its end; a file whose size cannot
    // be told reads as empty.
    explicit ByteReader(std::FILE* file);

    bool Read(void* out, std::size_t n);
    bool Skip(std::uint64_t n);
    // The next byte, or -1 at the end.
    int Next();
    std::uint64_t Remaining() const { return size_ - pos_; }
    std::uint64_t Position() const { return pos_; }

    // A read ran into the end of the data.
    bool Cut() const { return cut_; }
    // A structural fault: nothing more is read and the read fails.
    void Fail();
    bool Failed() const { return failed_; }

private:
    void ToEnd();

    const std::uint8_t* data_ = nullptr;
    std::FILE* file_ = nullptr;
    std::uint64_t pos_ = 0;
    std::uint64_t size_ = 0;
    bool cut_ = false;
    bool failed_ = false;
};

// A measure as whole millimetres and hundredths.
struct MeasureBytes {
    std::uint8_t whole = 0;
    std::uint8_t hundredths = 0;
    friend bool operator==(const MeasureBytes&, const MeasureBytes&) = default;
};

// Work width, pitch and margins: hundredths trunc((mm - whole + 0.005) * 100),
// which can reach 100 (12.996 gives 12 and 100).
MeasureBytes EncodeMeasure(double mm);
// Pole pitch: hundredths (mm - whole) * 100 rounded to the nearest.
MeasureBytes EncodePolePitch(double mm);
inline double DecodeMeasure(std::uint8_t whole, std::uint8_t hundredths) {
    return whole + hundredths * 0.01;
}
// The largest measure the two bytes are written with.
inline constexpr double kLargestMeasure = 255.99;
// A measure as a save writes it again: one the bytes can say but no save
// gives (a hundredths byte far above 100) is held at the largest.
inline double DecodeWritableMeasure(std::uint8_t whole, std::uint8_t hundredths) {
    const double mm = DecodeMeasure(whole, hundredths);
    return mm < kLargestMeasure ? mm : kLargestMeasure;
}

} // namespace rk
