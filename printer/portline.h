#pragma once
// The printer link's view of a serial port: RK40Win's printer thread and
// Slitmark's cutter link speak the same frames over a TRSComm.
#include "components/rscomm.h"
#include "printer/serialline.h"

namespace rk {

class PortLine : public SerialLine {
public:
    explicit PortLine(TRSComm& port) : port_(port) {}
    int Write(const std::uint8_t* data, std::size_t size) override { return port_.Write(data, size); }
    int Read(std::uint8_t* data, std::size_t size) override { return port_.Read(data, size); }
    int Waiting() override { return port_.GetRecvBytes(); }
    int WaitReadable(int wakeFd, std::chrono::steady_clock::time_point until) override {
        return port_.WaitReceive(wakeFd, until);
    }

private:
    TRSComm& port_;
};

} // namespace rk
