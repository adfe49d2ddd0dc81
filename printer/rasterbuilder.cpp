#include "rasterbuilder.h"

#include "document/editdocument.h"
#include "document/kdat.h"
#include "printer/printerstatus.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

namespace rk {

namespace {

constexpr int kInfoGapColumns = 40; // blank columns after the information area
constexpr int kEndDotColumns = 3;   // all-dot columns closing a plate that is not cut

} // namespace

int PoleDotsWide(const KDat& pole) {
    return std::max(0, pole.Width / std::max(1, pole.Zoom()));
}

int PoleDotsHigh(const KDat& pole) {
    return std::max(0, pole.Height / std::max(1, pole.Zoom()));
}

int FirstPoleHeight(const EditDocument& document) {
    return document.HeadPole ? PoleDotsHigh(*document.HeadPole) : 96;
}

bool RangeRunsBackwards(const PrintJobParams& params) {
    return params.RangeTo < params.RangeFrom;
}

std::vector<KDat*> PolesOfRange(const EditDocument& document, const PrintJobParams& params) {
    KDat* first = document.PoleByNumber(params.RangeFrom);
    const KDat* last = document.PoleByNumber(params.RangeTo);
    if (!first || !last) return {};
    const bool backwards = RangeRunsBackwards(params);
    std::vector<KDat*> poles;
    for (KDat* p = first; p; p = backwards ? p->PrevPole : p->NextPole) {
        poles.push_back(p);
        if (p == last) return poles;
    }
    return {};
}

std::optional<std::uint8_t> CopyDividingLine(const PrintJobParams& params, const KDat& pole, bool plate) {
    if (RangeRunsBackwards(params) == (params.Reverse != 0)) return std::nullopt;
    if (pole.PrevPole) return pole.PrevPole->DividingLine;
    return plate ? std::optional<std::uint8_t>(dlNone) : std::nullopt;
}

// One thread that runs one build after another, each handed over with a
// wake-up rather than a thread of its own.
class RasterBuilder::AheadThread {
public:
    AheadThread() : thread_([this] { Run(); }) {}
    ~AheadThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    AheadThread(const AheadThread&) = delete;
    AheadThread& operator=(const AheadThread&) = delete;

    std::future<std::optional<Raster>> Start(std::function<std::optional<Raster>()> build) {
        std::packaged_task<std::optional<Raster>()> task(std::move(build));
        auto result = task.get_future();
        {
            std::lock_guard lock(mutex_);
            task_ = std::move(task);
        }
        wake_.notify_one();
        return result;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || task_.valid(); });
            if (stop_) return;
            auto task = std::move(task_);
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::packaged_task<std::optional<Raster>()> task_; // guarded by mutex_
    bool stop_ = false;
    std::thread thread_; // last: it starts once the rest is there
};

RasterBuilder::RasterBuilder(RasterHooks hooks) : hooks_(std::move(hooks)) {}

RasterBuilder::~RasterBuilder() {
    // The helper draws into the helper builder: it must be done first.
    if (prefetched_.valid()) prefetched_.wait();
    ahead_.reset();
}

void RasterBuilder::DropPrefetch() {
    bool matched = false;
    TakePrefetch(nullptr, nullptr, matched);
}

void RasterBuilder::PrefetchCopyPole(EditDocument* job, KDat* pole) {
    DropPrefetch(); // one at a time
    if (!job || !pole) return;
    if (!helper_) {
        helper_ = std::make_unique<RasterBuilder>(hooks_);
        helper_->drawsAhead_ = true;
        ahead_ = std::make_unique<AheadThread>();
    }
    prefetchJob_ = job;
    prefetchPole_ = pole;
    prefetched_ =
        ahead_->Start([helper = helper_.get(), job, pole] { return helper->BuildCopyPoleRaster(job, pole); });
}

std::optional<Raster> RasterBuilder::TakePrefetch(EditDocument* job, KDat* pole, bool& matched) {
    matched = false;
    if (!prefetched_.valid()) return std::nullopt;
    std::optional<Raster> raster = prefetched_.get();
    matched = job && prefetchJob_ == job && prefetchPole_ == pole;
    prefetchJob_ = nullptr;
    prefetchPole_ = nullptr;
    return matched ? std::move(raster) : std::nullopt;
}

bool RasterBuilder::Stopping() const {
    return hooks_.StopRequested && hooks_.StopRequested();
}

bool RasterBuilder::TakenAway() const {
    return hooks_.JobTakenAway && hooks_.JobTakenAway();
}

namespace {

// What drawing a pole for the printer changes on it: its colour (the editor
// tints poles; only black may reach the printer), and while it is drawn its
// visibility and its dividing line. Put back however the drawing ends.
class PoleSetAside {
public:
    PoleSetAside(KDat& pole, std::optional<std::uint8_t> dividingLine, bool hidden)
        : pole_(pole), colour_(pole.Color), visible_(pole.Visible), ownLine_(pole.DividingLine),
          borrowLine_(dividingLine && *dividingLine != ownLine_), hidden_(hidden) {
        pole_.Color = clWhite;
        if (hidden_) pole_.Visible = false;
        if (!borrowLine_) return;
        try {
            pole_.SetDividingLine(*dividingLine);
        } catch (...) {
            PutBack();
            throw;
        }
    }
    ~PoleSetAside() { PutBack(); }
    PoleSetAside(const PoleSetAside&) = delete;
    PoleSetAside& operator=(const PoleSetAside&) = delete;

private:
    void PutBack() noexcept {
        pole_.Color = colour_;
        if (hidden_) pole_.Visible = visible_;
        if (!borrowLine_) return;
        try {
            pole_.SetDividingLine(ownLine_);
        } catch (...) {
            // No memory for the line's items: the kind at least is the pole's
            // own again, and the next layout draws its line.
        }
    }

    KDat& pole_;
    const TColor colour_;
    const bool visible_;
    const std::uint8_t ownLine_;
    const bool borrowLine_;
    const bool hidden_;
};

} // namespace

bool RasterBuilder::RenderPole(KDat* pole, TBitmap& target, std::optional<std::uint8_t> dividingLine,
                               bool hidden) {
    if (!pole) return false;
    // Captured by value: on a stop the work may outlive this call.
    TBitmap* picture = &target;
    // A pole drawn ahead may be asked for after its job was taken away, and
    // its document closed by the time the GUI thread gets to it; the GUI
    // thread, where the job is taken away, looks again.
    const std::function<bool()> takenAway = drawsAhead_ ? hooks_.JobTakenAway : std::function<bool()>();
    auto failed = std::make_shared<bool>(false);
    const bool ran = RunOnGui(hooks_.OnGuiThread, [pole, picture, dividingLine, hidden, takenAway, failed] {
        if (takenAway && takenAway()) return;
        try {
            const PoleSetAside aside(*pole, dividingLine, hidden);
            if (!picture->Image.isNull()) picture->Image.fill(Qt::white);
            // The editor's selection is no part of what is printed.
            RenderPoleBitmap(pole, picture, SelectionMarks::Omitted);
        } catch (const std::exception&) {
            // A drawing that failed (no memory for its image) gives no
            // picture; it must not reach the GUI thread's event loop.
            *failed = true;
        }
    });
    return ran && !*failed;
}

void RasterBuilder::LayTemplate(Raster& raster, const RasterWindow& window, bool reverse) {
    LayPicture(raster, template_.Image, window, reverse);
}

std::optional<Raster> RasterBuilder::BuildRaster(EditDocument* job, const QImage& picture) {
    if (!job) return std::nullopt;
    const bool reverse = job->PrintJob.Reverse != 0;
    const RasterWindow window{0, picture.width(), picture.height()};
    try {
        Raster raster = BlankRaster(window.Width, BytesPerColumnFor(window.Height));
        if (job->CustomLayout != 0 && job->CustomTemplate) {
            if (!RenderPole(job->CustomTemplate, template_)) return std::nullopt;
            LayTemplate(raster, window, reverse);
        }
        LayPicture(raster, picture, window, reverse);
        return raster;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<Raster> RasterBuilder::BuildPoleRaster(EditDocument* job, KDat* pole) {
    if (!job || !RenderPole(pole, work_)) return std::nullopt;
    return BuildRaster(job, work_.Image);
}

std::optional<Raster> RasterBuilder::BuildCopyPoleRaster(EditDocument* job, KDat* pole) {
    bool matched = false;
    std::optional<Raster> prefetched = TakePrefetch(job, pole, matched);
    if (matched) return prefetched;
    if (!job || !pole || !RenderPole(pole, work_, CopyDividingLine(job->PrintJob, *pole, false)))
        return std::nullopt;
    return BuildRaster(job, work_.Image);
}

std::optional<Raster> RasterBuilder::BuildPlateRaster(EditDocument* job) {
    if (!job) return std::nullopt;
    if (hooks_.ShowStatus) hooks_.ShowStatus(psCreatingData);
    const PrintJobParams& params = job->PrintJob;
    const bool reverse = params.Reverse != 0;
    const bool backwards = RangeRunsBackwards(params);
    const std::vector<KDat*> poles = PolesOfRange(*job, params);
    if (poles.empty()) return std::nullopt;

    KDat* front = job->FrontMarginPole;
    KDat* back = job->BackMarginPole;
    const bool frontCounts = front && front->Visible && (params.CutBefore == 0 || job->FrontSpace > 0);
    const bool backCounts = back && back->Visible && (params.CutAfter == 0 || job->BackSpace > 0);
    long long columns = 0;
    if (frontCounts) columns += PoleDotsWide(*front);
    for (const KDat* pole : poles)
        columns += PoleDotsWide(*pole);
    if (backCounts) columns += PoleDotsWide(*back);
    if (columns > INT_MAX) return std::nullopt;

    Raster raster;
    try {
        raster = BlankRaster(int(columns), BytesPerColumnFor(FirstPoleHeight(*job)));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }

    int position = 0;
    const auto windowAt = [&](const KDat& pole) {
        return RasterWindow{position, PoleDotsWide(pole), PoleDotsHigh(pole)};
    };
    const auto layPole = [&](KDat* pole, std::optional<std::uint8_t> dividingLine, bool hidden) {
        const RasterWindow window = windowAt(*pole);
        if (!RenderPole(pole, work_, dividingLine, hidden)) return false;
        LayPicture(raster, work_.Image, window, reverse);
        position += window.Width;
        return true;
    };

    if (frontCounts && !layPole(front, std::nullopt, true)) return std::nullopt;
    const bool custom = job->CustomLayout != 0 && job->CustomTemplate;
    if (custom && !RenderPole(job->CustomTemplate, template_)) return std::nullopt;
    for (std::size_t i = 0; i < poles.size(); ++i) {
        KDat* pole = poles[i];
        if (hooks_.WaitWhilePrinterError) hooks_.WaitWhilePrinterError();
        if (TakenAway()) {
            if (hooks_.ResetPrinter) hooks_.ResetPrinter();
            return std::nullopt;
        }
        if (Stopping()) return std::nullopt;
        std::optional<std::uint8_t> dividingLine = CopyDividingLine(params, *pole, true);
        // A plate cut right after its last pole needs no line there.
        if (i + 1 == poles.size() && !backwards && !reverse && job->BackSpace == 0 && params.CutAfter != 0)
            dividingLine = dlNone;
        if (custom) LayTemplate(raster, windowAt(*pole), reverse);
        if (!layPole(pole, dividingLine, false)) return std::nullopt;
    }
    // A plate that is neither followed by space nor cut ends in a dark edge.
    if (job->BackSpace == 0 && params.CutAfter == 0) {
        const int first = std::max(0, position - kEndDotColumns);
        FillColumns(raster, first, position - first, 0xFF);
    }
    if (backCounts && !layPole(back, std::nullopt, true)) return std::nullopt;
    return raster;
}

std::optional<Raster> RasterBuilder::BuildInfoRaster(EditDocument* job) {
    if (!job) return std::nullopt;
    if (hooks_.ShowStatus) hooks_.ShowStatus(psCreatingData);
    KDat* info = job->InfoPole;
    const bool hasInfo = job->InfoSize > 0 && info;
    const int width = hasInfo ? PoleDotsWide(*info) : 0;
    Raster raster;
    try {
        raster = BlankRaster(width + kInfoGapColumns, BytesPerColumnFor(FirstPoleHeight(*job)));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (hasInfo && info->Visible) {
        const RasterWindow window{0, width, PoleDotsHigh(*info)};
        if (!RenderPole(info, work_, std::nullopt, true)) return std::nullopt;
        LayPicture(raster, work_.Image, window, job->PrintJob.Reverse != 0);
    }
    return raster;
}

} // namespace rk
