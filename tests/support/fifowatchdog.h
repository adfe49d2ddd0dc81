#pragma once
// A watchdog for readers that must not wait on a FIFO in a file's place.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace rk::test {

// Opens the FIFO for writing once `seconds` have passed without `Done`: a
// reader blocked in its open then gets the end of the file, so a test of a
// reader that waits fails instead of hanging.
class FifoWatchdog {
public:
    FifoWatchdog(std::filesystem::path fifo, int seconds)
        : fifo_(std::move(fifo)), thread_([this, seconds] { Watch(seconds); }) {}
    ~FifoWatchdog() { Done(); }
    void Done() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    bool Fired() const { return fired_; }

private:
    void Watch(int seconds) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) return;
        fired_ = true;
        // Without a reader the open fails at once; try until one is there.
        while (!done_) {
            const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
        }
    }

    std::filesystem::path fifo_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

} // namespace rk::test
