#include "guicall.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

namespace rk {

struct GuiCaller::State {
    bool stop = false;
    int running = 0;
};

namespace {

enum class Phase { Pending, Running, Done };

struct Request {
    std::shared_ptr<GuiCaller::State> owner;
    std::function<void()> fn;
    Phase phase = Phase::Pending;
};

// Everything the two sides share is guarded by this one mutex. The GUI
// thread is woken through an eventfd that a socket notifier of its event
// loop watches, so no Qt object or event ever passes between the threads.
std::mutex g_mutex;
std::condition_variable g_cv;
std::deque<std::shared_ptr<Request>> g_queue;
int g_wakeFd = -1; // one count per queued request; -1 while there is no pump

class RunningMark {
public:
    explicit RunningMark(std::shared_ptr<Request> request) : request_(std::move(request)) {}
    ~RunningMark() {
        std::lock_guard lock(g_mutex);
        request_->phase = Phase::Done;
        --request_->owner->running;
        g_cv.notify_all();
    }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    std::shared_ptr<Request> request_;
};

// Lives in the GUI thread, as a child of the application object. Each
// wake-up runs one waiting request, so a handler that processes events lets
// other workers' calls run nested in it.
class GuiCallPump : public QObject {
public:
    GuiCallPump(int wakeFd, QObject* parent)
        : QObject(parent), wakeFd_(wakeFd), notifier_(wakeFd, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { RunOne(); });
    }
    ~GuiCallPump() override {
        std::lock_guard lock(g_mutex);
        g_wakeFd = -1;
        ::close(wakeFd_);
    }

private:
    void RunOne() {
        std::uint64_t count = 0;
        if (::read(wakeFd_, &count, sizeof count) != sizeof count) return;
        std::shared_ptr<Request> request;
        {
            std::lock_guard lock(g_mutex);
            while (!request) {
                if (g_queue.empty()) return; // its request was withdrawn
                auto next = std::move(g_queue.front());
                g_queue.pop_front();
                if (!next->owner->stop) // a stopped worker no longer waits for it
                    request = std::move(next);
            }
            request->phase = Phase::Running;
            ++request->owner->running;
        }
        RunningMark mark(request);
        request->fn();
    }

    int wakeFd_;
    QSocketNotifier notifier_;
};

// Makes the pump; only on the GUI thread.
void StartPump() {
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    std::lock_guard lock(g_mutex);
    if (g_wakeFd >= 0) return;
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
    if (fd < 0) return;
    new GuiCallPump(fd, app);
    g_wakeFd = fd;
}

} // namespace

bool IsGuiThread() {
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Every program has its pump from the start, whichever thread makes the
// first component.
Q_COREAPP_STARTUP_FUNCTION(StartPump)

GuiCaller::GuiCaller() : state_(std::make_shared<State>()) {
    StartPump();
}

GuiCaller::~GuiCaller() = default;

bool GuiCaller::Call(std::function<void()> fn) {
    if (IsGuiThread()) {
        auto request = std::make_shared<Request>(Request{state_, std::move(fn), Phase::Running});
        {
            std::lock_guard lock(g_mutex);
            if (state_->stop) return false;
            ++state_->running;
        }
        RunningMark mark(request);
        request->fn();
        return true;
    }
    auto request = std::make_shared<Request>(Request{state_, std::move(fn), Phase::Pending});
    std::unique_lock lock(g_mutex);
    if (state_->stop || g_wakeFd < 0) return false;
    g_queue.push_back(request);
    const std::uint64_t one = 1;
    if (::write(g_wakeFd, &one, sizeof one) != sizeof one) {
        g_queue.pop_back();
        return false;
    }

    g_cv.wait(lock, [&] { return request->phase == Phase::Done || state_->stop; });
    if (request->phase == Phase::Done) return true;
    if (request->phase == Phase::Pending)
        std::erase(g_queue, request); // never runs; its wake-up finds another request or none
    return false;
}

void GuiCaller::Post(std::function<void()> fn) {
    if (IsGuiThread()) {
        Call(std::move(fn));
        return;
    }
    auto request = std::make_shared<Request>(Request{state_, std::move(fn), Phase::Pending});
    std::lock_guard lock(g_mutex);
    if (state_->stop || g_wakeFd < 0) return;
    g_queue.push_back(request);
    const std::uint64_t one = 1;
    if (::write(g_wakeFd, &one, sizeof one) != sizeof one) g_queue.pop_back();
}

void GuiCaller::Stop() {
    std::lock_guard lock(g_mutex);
    state_->stop = true;
    // Posts not started yet are withdrawn, so that a Restart does not run
    // them after all; their wake-ups find other requests or none.
    std::erase_if(g_queue, [this](const std::shared_ptr<Request>& r) { return r->owner == state_; });
    g_cv.notify_all();
}

void GuiCaller::Restart() {
    std::lock_guard lock(g_mutex);
    state_->stop = false;
}

bool GuiCaller::StopRequested() const {
    std::lock_guard lock(g_mutex);
    return state_->stop;
}

void GuiCaller::WaitIdle() {
    if (IsGuiThread()) return;
    std::unique_lock lock(g_mutex);
    g_cv.wait(lock, [&] { return state_->running == 0; });
}

} // namespace rk
