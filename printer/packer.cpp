#include "packer.h"

#include "document/editdocument.h"
#include "printer/jobsettings.h"

#include <climits>

namespace rk {

bool Packer::Load() {
    compress_ = nullptr;
    if (!library_.OpenBesideProgram(kPackerLibrary)) return false;
    compress_ = library_.Export<CompressFunction>("Compress");
    if (!compress_) library_.Close();
    return compress_ != nullptr;
}

std::optional<Bytes> Packer::Compress(std::span<const std::uint8_t> raster) const {
    if (!compress_ || raster.empty() || raster.size() > std::size_t(INT_MAX)) return std::nullopt;
    Bytes packed(raster.begin(), raster.end());
    const int length = compress_(packed.data(), int(packed.size()));
    // A length equal to the raster's gains nothing and would go out flagged
    // as uncompressed, so the untouched raster goes instead.
    if (length <= 0 || std::size_t(length) >= raster.size()) return std::nullopt;
    packed.resize(std::size_t(length));
    return packed;
}

bool PacksRasters(const EditDocument& document, const JobSettings& settings) {
    return document.WorkType == wtPlate && settings.Archived;
}

} // namespace rk
