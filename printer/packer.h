#pragma once
// The outside compressor for nameplate rasters: "Packer.so" beside the
// program, exporting
//     int Compress(unsigned char* buffer, int length);
// which compresses the buffer in place and returns the new length, 0 when
// the data are to go uncompressed. Without the library or its export every
// raster goes uncompressed.
#include "platform/library.h"
#include "printer/frames.h"

#include <optional>
#include <span>

namespace rk {

class EditDocument;
struct JobSettings;

inline constexpr const char* kPackerLibrary = "Packer.so";

class Packer {
public:
    Packer() = default;
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;

    // Loads the packer from the program folder (any letter case). False, and
    // nothing loaded, when the library or its export is missing.
    bool Load();
    bool Available() const { return compress_ != nullptr; }

    // The compressed form of `raster`, or nothing when it is to go as it is:
    // no packer, the packer declined (0), or a result that cannot be right
    // (negative, or not shorter than the raster). The packer works on a copy,
    // so the raster itself is never touched.
    std::optional<Bytes> Compress(std::span<const std::uint8_t> raster) const;

private:
    using CompressFunction = int (*)(unsigned char* buffer, int length);

    SharedLibrary library_;
    CompressFunction compress_ = nullptr;
};

// Nameplate rasters are compressed when the job's Archived setting asks for it.
bool PacksRasters(const EditDocument& document, const JobSettings& settings);

} // namespace rk
