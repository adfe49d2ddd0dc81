#pragma once
// A serial port component on a pseudo-terminal: "COM7" is pointed at the
// slave through RK40_COM7, the test works the master side. Waits are bounded;
// a Watchdog turns a deadlock into a failed test instead of a hang.
#include "components/rscomm.h"
#include "support/pty.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "support/pump.h"

namespace rk::test {

using namespace std::chrono_literals;

// Ends the process with a message when it is not dismissed in time.
class Watchdog {
public:
    explicit Watchdog(std::string what, std::chrono::seconds limit = 60s)
        : what_(std::move(what)), thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!cv_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "DEADLOCK: %s did not finish\n", what_.c_str());
                  std::fflush(stderr);
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

class CommTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok()) << pty.error();
        ::setenv("RK40_COM7", pty.slavePath().c_str(), 1);
        comm.PortName = "COM7";
    }
    void TearDown() override { ::unsetenv("RK40_COM7"); }

    // Everything the master receives within `limit` until `count` bytes came.
    std::string MasterRead(std::size_t count, std::chrono::milliseconds limit = 10s) {
        return ReadExactly(pty.master(), count, limit);
    }
    void MasterWrite(std::string_view bytes) { ASSERT_TRUE(WriteAllTo(pty.master(), bytes)); }

    std::string ReadFromPort(TRSComm& port, int n) {
        std::string bytes(std::size_t(n), '\0');
        const int r = port.Read(bytes.data(), bytes.size());
        return r == 0 ? bytes : "Read gave " + std::to_string(r);
    }

    PtyPair pty;
    TRSComm comm;
};

} // namespace rk::test
