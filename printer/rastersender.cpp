/*
 * Sends a job's raster to the printer over the PrinterLink as numbered blocks of at most
 * kMaxRasterData bytes. RasterBlockFields fills the header from the job, and RasterBlockFrames
 * splits the data and numbers each block. SendRasterBlocks sends the blocks in order and resends a
 * refused block after ResendDelay until it is taken or a stop is asked. SendJobRaster first tries
 * the packer's compression on the GUI thread and otherwise sends the raw bytes. SendBlankColumns
 * and SendInfoArea build their own rasters and send them raw.
 */
#include "rastersender.h"

#include "document/editdocument.h"
#include "printer/packer.h"
#include "printer/printerlink.h"
#include "printer/rasterbuilder.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>

namespace rk {

namespace {

// This is the longest slice a pause sleeps before it looks at the stop request again.
constexpr auto kStopLookInterval = std::chrono::milliseconds(50);

// It is handed in place of onLine for every block after the first.
const std::function<void()> kNothing;

std::uint32_t RepeatCount(long long copies) {
    // Negative counts become 0 and counts beyond 32 bits saturate at UINT32_MAX.
    return std::uint32_t(std::clamp<long long>(copies, 0, UINT32_MAX));
}

} // namespace

std::size_t RasterBlockCount(std::size_t sentLength) {
    // Ceiling division: one byte more than 2 * kMaxRasterData makes 3 blocks, and 0 bytes make
    // none.
    return (sentLength + kMaxRasterData - 1) / kMaxRasterData;
}

RasterBlockHeader RasterBlockFields(const EditDocument& job, const JobSettings& settings,
                                    std::size_t sentLength, std::uint32_t rawLength, int cut, int quantity) {
    const bool plate = job.WorkType == wtPlate;
    const PrintJobParams& params = job.PrintJob;
    RasterBlockHeader h;
    h.blockNumber = 1;
    // This count is only capped here; RasterBlockFrames sets the real count and each block number.
    h.blockCount = std::uint8_t(std::min(RasterBlockCount(sentLength), kMaxRasterBlocks));
    // SendRasterRaw passes equal lengths, so only packed data is marked compressed.
    h.compressed = sentLength != rawLength ? 1 : 0;
    h.cut = cut == 1 || (plate && params.CutAfter != 0) ? 1 : 0;
    // A plate repeats Loops times. Other work repeats quantity times, multiplied by Loops when its
    // work type loops, so quantity 3 with 2 loops gives 6.
    if (plate)
        h.repeat = RepeatCount(params.Loops);
    else
        h.repeat = RepeatCount(static_cast<long long>(quantity) *
                               (settings.LoopTypeOf(job.WorkType) ? params.Loops : 1));
    h.rasterLength = rawLength;
    return h;
}

std::vector<Bytes> RasterBlockFrames(RasterBlockHeader fields, std::span<const std::uint8_t> data) {
    const std::size_t count = RasterBlockCount(data.size());
    // A raster needing more blocks than the header allows is never sent in part.
    if (count > kMaxRasterBlocks) throw PrinterLinkError(LinkFault::Raster);
    fields.blockCount = std::uint8_t(count);
    std::vector<Bytes> frames;
    frames.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t offset = i * kMaxRasterData;
        fields.blockNumber = std::uint8_t(i + 1);
        frames.push_back(
            RasterBlockFrame(fields, data.subspan(offset, std::min(kMaxRasterData, data.size() - offset))));
    }
    return frames;
}

RasterSender::RasterSender(PrinterLink& link, std::function<bool()> stopRequested)
    : link_(link), stopRequested_(std::move(stopRequested)) {}

bool RasterSender::Stopping() const {
    return stopRequested_ && stopRequested_();
}

// Returns true once the delay has passed and false as soon as a stop is seen.
bool RasterSender::PauseUnlessStopped(std::chrono::milliseconds delay) const {
    const auto until = std::chrono::steady_clock::now() + delay;
    while (!Stopping()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return true;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(until - now, kStopLookInterval));
    }
    return false;
}

int RasterSender::SendRasterBlocks(const EditDocument* job, std::span<const std::uint8_t> data, int cut,
                                   int quantity, std::uint32_t rawLength,
                                   const std::function<void()>& onLine) {
    // Returns -1 when there is no job or a stop came before everything was sent, and 0 when every
    // block was taken.
    if (!job) return -1;
    const std::vector<Bytes> frames =
        RasterBlockFrames(RasterBlockFields(*job, settings_, data.size(), rawLength, cut, quantity), data);
    bool first = true;
    for (const Bytes& frame : frames) {
        if (Stopping()) return -1;
        int refused =
            link_.SendAndWait(frame, cmdRasterBlock, PrinterLink::kReplyPolls, first ? onLine : kNothing);
        first = false;
        // The printer refuses a block while it has no room; it will take the
        // same block later. Only the job's end or the thread's stop ends this.
        while (refused != 0) {
            if (!PauseUnlessStopped(ResendDelay)) return -1;
            refused = link_.SendAndWait(frame, cmdRasterBlock);
        }
    }
    return 0;
}

int RasterSender::SendRasterRaw(const EditDocument* job, std::span<const std::uint8_t> data, int cut,
                                int quantity, const std::function<void()>& onLine) {
    // The raw length must fit the header's 32-bit rasterLength.
    if (data.size() > UINT32_MAX) throw PrinterLinkError(LinkFault::Raster);
    return SendRasterBlocks(job, data, cut, quantity, std::uint32_t(data.size()), onLine);
}

int RasterSender::SendJobRaster(const EditDocument* job, const Raster& raster, int cut, int quantity,
                                const std::function<void()>& onLine) {
    // Packing needs a job, an available packer, a work type that packs, and a length that fits 32
    // bits; otherwise the raw bytes go out.
    if (job && packer_ && packer_->Available() && PacksRasters(*job, settings_) &&
        raster.Length() <= UINT32_MAX) {
        // Shared with the work: on a stop it may outlive this call.
        struct Packing {
            Bytes raster;
            std::optional<Bytes> packed;
        };
        // The data is copied into the shared struct because the GUI work may outlive this call.
        auto packing = std::make_shared<Packing>(Packing{raster.Data, std::nullopt});
        const Packer* packer = packer_;
        if (!RunOnGui(OnGuiThread,
                      [packing, packer] { packing->packed = packer->Compress(packing->raster); }))
            return -1;
        // If the packer gave nothing, the raw bytes are sent below.
        if (packing->packed)
            return SendRasterBlocks(job, *packing->packed, cut, quantity, std::uint32_t(raster.Length()),
                                    onLine);
    }
    return SendRasterRaw(job, raster.Data, cut, quantity, onLine);
}

int RasterSender::SendBlankColumns(const EditDocument* job, int count, bool black) {
    // Without a job this returns 0, whereas SendRasterBlocks returns -1.
    if (!job) return 0;
    Raster columns;
    try {
        columns = BlankColumns(count, BytesPerColumnFor(FirstPoleHeight(*job)), black);
    } catch (const std::bad_alloc&) {
        throw PrinterLinkError(LinkFault::Raster);
    }
    return SendRasterRaw(job, columns.Data, 0, 1);
}

int RasterSender::SendInfoArea(RasterBuilder& builder, EditDocument* job) {
    const std::optional<Raster> info = builder.BuildInfoRaster(job);
    // Any failure of the builder, such as no job, no memory or a failed drawing, is thrown as a
    // raster link error.
    if (!info) throw PrinterLinkError(LinkFault::Raster);
    return SendRasterRaw(job, info->Data, 0, 1);
}

} // namespace rk
