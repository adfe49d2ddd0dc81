#pragma once
// Rasters on the line: each raster goes out as RasterBlock frames of at
// most 2030 data bytes, every block with the same fixed fields (count,
// compressed flag, cut flag, repeat count, uncompressed length) and its own
// number counting from 1. A block the printer refuses is sent again every
// 2 s until the printer takes it, or until the job is taken away or the
// printer thread is told to stop.
#include "printer/frames.h"
#include "printer/guirunner.h"
#include "printer/jobsettings.h"
#include "printer/raster.h"

#include <chrono>
#include <functional>
#include <span>
#include <vector>

namespace rk {

class EditDocument;
class Packer;
class PrinterLink;
class RasterBuilder;

// Block numbers and the block count are single bytes.
inline constexpr std::size_t kMaxRasterBlocks = 255;

std::size_t RasterBlockCount(std::size_t sentLength);

// The fields every block of one raster carries, block number 1. `cut` is
// the pole's cut flag (1: cut after this raster); a nameplate cut after the
// plate has every raster cut. The repeat count is the copies for a
// nameplate, else the quantity, times the copies where the job's settings
// have the work type's LoopType on.
RasterBlockHeader RasterBlockFields(const EditDocument& job, const JobSettings& settings,
                                    std::size_t sentLength, std::uint32_t rawLength, int cut, int quantity);

// The frames of one raster: `fields` with the block count and each block's
// number. Throws PrinterLinkError(LinkFault::Raster), before anything is sent,
// for a raster that needs more than 255 blocks.
std::vector<Bytes> RasterBlockFrames(RasterBlockHeader fields, std::span<const std::uint8_t> data);

class RasterSender {
public:
    // `stopRequested`: the job was taken away or the thread is told to stop.
    explicit RasterSender(PrinterLink& link, std::function<bool()> stopRequested = {});

    // The pause before a refused block goes again; tests shorten it.
    std::chrono::milliseconds ResendDelay{2000};

    // Where the packer is called (the GUI thread), and the packer itself.
    GuiRunner OnGuiThread;
    void SetPacker(const Packer* packer) { packer_ = packer; }
    // The settings of the job being sent, as they were when it started.
    void SetJobSettings(const JobSettings& settings) { settings_ = settings; }

    // 0 when every block was taken, -1 without a job or when stopped.
    // Link failures propagate as PrinterLinkError. `onLine` runs once, when
    // the first block has been written and is on the line (the next raster
    // can be started then).
    int SendRasterBlocks(const EditDocument* job, std::span<const std::uint8_t> data, int cut, int quantity,
                         std::uint32_t rawLength, const std::function<void()>& onLine = {});
    int SendRasterRaw(const EditDocument* job, std::span<const std::uint8_t> data, int cut, int quantity,
                      const std::function<void()>& onLine = {});

    // A pole or plate raster of a copy: a nameplate's goes compressed when
    // the job's Archived setting asks for it and the packer makes it shorter.
    int SendJobRaster(const EditDocument* job, const Raster& raster, int cut, int quantity,
                      const std::function<void()>& onLine = {});

    // Lead-in columns as tall as the job's first pole: (40, blank) before
    // the first copy, (2, black) before each copy that is not cut. Nothing
    // without a job.
    int SendBlankColumns(const EditDocument* job, int count, bool black);

    // The nameplate's information area. Throws PrinterLinkError(LinkFault::Raster)
    // when it cannot be built.
    int SendInfoArea(RasterBuilder& builder, EditDocument* job);

private:
    bool Stopping() const;
    // Waits `delay`, looking at the stop request meanwhile; false when stopped.
    bool PauseUnlessStopped(std::chrono::milliseconds delay) const;

    PrinterLink& link_;
    std::function<bool()> stopRequested_;
    const Packer* packer_ = nullptr;
    JobSettings settings_;
};

} // namespace rk
