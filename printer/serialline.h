#pragma once
// The two calls the printer link makes on its port: write a whole frame,
// read bytes that are waiting. Both return 0 on success.
#include <cstddef>
#include <cstdint>

namespace rk {

class SerialLine {
public:
    virtual ~SerialLine() = default;
    virtual int Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual int Read(std::uint8_t* data, std::size_t size) = 0;
};

} // namespace rk
