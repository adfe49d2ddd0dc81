#pragma once
// The calls the printer link makes on its port: write a whole frame, read
// bytes that are waiting (both return 0 on success), and, where the line
// can, count and wait for what has come.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace rk {

class SerialLine {
public:
    virtual ~SerialLine() = default;
    virtual int Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual int Read(std::uint8_t* data, std::size_t size) = 0;
    // Bytes waiting to be read; -1 when the line cannot tell.
    virtual int Waiting() { return -1; }
    // Waits until bytes can be read (1), `wakeFd` becomes readable or
    // `until` has come (0). -1 at once when the line cannot be waited on
    // here (closed, hung up, or a line without the means).
    virtual int WaitReadable(int /*wakeFd*/, std::chrono::steady_clock::time_point /*until*/) { return -1; }
};

} // namespace rk
