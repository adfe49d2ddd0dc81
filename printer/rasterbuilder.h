#pragma once
// The rasters of a print job: one pole at a time for tubes, grid labels
// and long labels; the whole plate at once for a nameplate (front margin,
// poles, back margin); the nameplate's information area. A custom
// layout's template lies under every pole.
//
// The builder runs on the printer thread; the drawing of poles (and the
// changes made to them for it) runs on the GUI thread through the job's
// GuiRunner. A null document means there is no current job.
#include "components/rectobj.h"
#include "document/printjobparams.h"
#include "printer/guirunner.h"
#include "printer/raster.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace rk {

class EditDocument;
class KDat;

// What the builder asks of the printer thread. Every member may be empty.
struct RasterHooks {
    GuiRunner OnGuiThread;
    // The job's document is gone or is no longer the one the job started with.
    std::function<bool()> JobTakenAway;
    std::function<bool()> StopRequested;
    // Before each plate pole: waits while the printer reports an error.
    std::function<void()> WaitWhilePrinterError;
    // Sent when the job is taken away while a plate is built (ccReset).
    std::function<void()> ResetPrinter;
    std::function<void(int code)> ShowStatus;
};

// A pole's size in dots: the size of the picture it renders.
int PoleDotsWide(const KDat& pole);
int PoleDotsHigh(const KDat& pole);

// The height every raster of the job is built for: the document's first
// pole, 96 dots when it has none (what the job set-up announces).
int FirstPoleHeight(const EditDocument& document);

bool RangeRunsBackwards(const PrintJobParams& params);

// The poles RangeFrom .. RangeTo (1-based), in printing order; empty when
// either end is not a pole of the document.
std::vector<KDat*> PolesOfRange(const EditDocument& document, const PrintJobParams& params);

// The dividing-line kind a pole of a copy is drawn with, or nothing when it
// is drawn as it is. When exactly one of "the range runs backwards" and
// Reverse holds, a pole borrows the kind of the pole before it in the
// document; the first pole keeps its own in a single-pole raster and gets
// none in a plate.
std::optional<std::uint8_t> CopyDividingLine(const PrintJobParams& params, const KDat& pole, bool plate);

class RasterBuilder {
public:
    explicit RasterBuilder(RasterHooks hooks = {});

    // Draws `pole` into `target` on the GUI thread, on a white ground with the
    // pole's own colour set aside and without the editor's selection marks.
    // With `dividingLine` the pole is drawn with that kind; with `hidden` it
    // is hidden while it is drawn. Whatever happens, the pole is left as it
    // was. False when the thread was told to stop or the drawing failed. A
    // pole drawn ahead whose job was taken away meanwhile is not drawn at all
    // (its document may be gone): `target` is left as it was.
    bool RenderPole(KDat* pole, TBitmap& target, std::optional<std::uint8_t> dividingLine = std::nullopt,
                    bool hidden = false);

    // The raster of one picture, with the custom layout's template under it.
    // Nothing without a job, when the thread was told to stop, or when the
    // memory cannot be had.
    std::optional<Raster> BuildRaster(EditDocument* job, const QImage& picture);

    // A pole drawn as it is (sequential printing).
    std::optional<Raster> BuildPoleRaster(EditDocument* job, KDat* pole);
    // A pole of a copy, drawn with the dividing-line rule of a copy; the one
    // prefetched when it is that pole.
    std::optional<Raster> BuildCopyPoleRaster(EditDocument* job, KDat* pole);
    // Starts building the raster of `pole` of a copy on a helper thread, so
    // that the next pole is drawn while the current one is on the line and
    // the line does not wait for the drawing. A prefetch not asked for is
    // thrown away by the next build or prefetch. The helper thread is made
    // once and kept: starting a thread for every pole would put that cost
    // between two blocks on the line.
    void PrefetchCopyPole(EditDocument* job, KDat* pole);
    // Waits for a prefetch still being built and throws it away: the helper
    // thread reads the job's document, which is handed back after this.
    void DropPrefetch();

    // The whole nameplate. Nothing without a job, when the range is not in
    // the document, when the memory cannot be had, or when the job is taken
    // away (the printer is then reset) or the thread told to stop.
    std::optional<Raster> BuildPlateRaster(EditDocument* job);

    // The nameplate's information area: its pole and 40 blank columns.
    std::optional<Raster> BuildInfoRaster(EditDocument* job);

private:
    bool Stopping() const;
    bool TakenAway() const;
    // Lays the template's picture (drawn once into template_) into `window`.
    void LayTemplate(Raster& raster, const RasterWindow& window, bool reverse);

    // The prefetched raster, built by the helper builder with its own
    // bitmaps; it is always waited for before the builders go.
    std::optional<Raster> TakePrefetch(EditDocument* job, KDat* pole, bool& matched);

    class AheadThread;

    RasterHooks hooks_;
    TBitmap work_;     // the poles are drawn here, one after the other
    TBitmap template_; // the custom layout's template
    std::unique_ptr<RasterBuilder> helper_;
    std::unique_ptr<AheadThread> ahead_; // runs the helper's builds
    std::future<std::optional<Raster>> prefetched_;
    const EditDocument* prefetchJob_ = nullptr;
    const KDat* prefetchPole_ = nullptr;
    bool drawsAhead_ = false; // the helper: looks for a take-away on the GUI thread too

public:
    ~RasterBuilder();
    RasterBuilder(const RasterBuilder&) = delete;
    RasterBuilder& operator=(const RasterBuilder&) = delete;
};

} // namespace rk
