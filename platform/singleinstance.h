#pragma once
// One running instance per user: a lock named after the mutex
// "RK40Application" held for the life of the process, and a local socket of
// the same name on which the running instance takes one line from a second
// start (a file path to open, or an empty line: just come forward).
//
// Both live in $XDG_RUNTIME_DIR, else in the temporary folder with the
// user's id in the name. The lock goes with the process, so a crashed
// instance never blocks the next start.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rk {

class SingleInstance {
public:
    explicit SingleInstance(std::string_view name = "RK40Application");
    // Releases the lock and removes the socket of the first instance.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this is the first instance (also when no lock could be made
    // at all: the program then runs on its own). The first instance also
    // listens for hand-overs.
    bool Acquire();

    // The listening socket of the first instance, -1 when there is none;
    // readable when a second start connects.
    int ListenSocket() const { return listen_; }
    // Takes one waiting connection and its line; nothing when there was
    // none or it sent nothing complete within a short wait.
    std::optional<std::string> TakeMessage();

    // A second start: sends one line to the running instance. False when it
    // cannot be reached.
    bool Send(std::string_view line) const;

    std::filesystem::path SocketPath() const { return folder_ / (name_ + ".socket"); }
    std::filesystem::path LockPath() const { return folder_ / (name_ + ".lock"); }

private:
    std::string name_;
    std::filesystem::path folder_;
    int lock_ = -1;
    int listen_ = -1;
};

} // namespace rk
