#pragma once
// A pseudo-terminal pair for tests that need a serial line without a device:
// the program under test opens the slave path as its port, the test (or the
// printer emulator) works the master side. Plus small helpers for a raw fd on
// either side, with bounded waits only.
#include <chrono>
#include <string>
#include <string_view>

namespace rk::test {

class PtyPair {
public:
    // Opens the pair; on failure ok() is false and error() says why.
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0; }
    const std::string& error() const { return error_; }

    int master() const { return master_; } // non-blocking
    const std::string& slavePath() const { return slavePath_; }

    // Stops (true) or restarts the slave's output, as a device does with its
    // flow control: meanwhile writes of the program under test stall.
    bool HoldSlaveOutput(bool hold);

private:
    int master_ = -1;
    // Held open for the pair's life: the slave's raw settings persist between
    // the opens of the program under test, and the master never sees the
    // hang-up (a poll storm of POLLHUP) while no one has the slave open.
    int slaveKeeper_ = -1;
    std::string slavePath_;
    std::string error_;
};

// Opens a terminal device read-write in raw mode (cfmakeraw), blocking
// reads off (O_NONBLOCK), without making it the controlling terminal.
// Returns -1 on failure.
int OpenRawTerminal(const std::string& path);

// Writes all bytes, waiting at most `limit` for room. False on error or time-out.
bool WriteAllTo(int fd, std::string_view bytes, std::chrono::milliseconds limit = std::chrono::seconds(5));

// Reads until `count` bytes have come or `limit` has passed; returns what came.
std::string ReadExactly(int fd, std::size_t count, std::chrono::milliseconds limit);

// Reads what arrives until the line has been quiet for `quiet` (or `limit`
// has passed in all).
std::string ReadUntilQuiet(int fd, std::chrono::milliseconds quiet,
                           std::chrono::milliseconds limit = std::chrono::seconds(5));

} // namespace rk::test
