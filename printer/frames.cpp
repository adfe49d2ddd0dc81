/*
 * Builds the printer's command frames. Each payload is put together from little-endian 16- and
 * 32-bit fields, and CommandFrame then puts the '#', letter, "00" and payload-length header in
 * front of it. Frames without a payload carry a length of 0.
 */
#include "frames.h"

namespace rk {

// The low byte goes first, so 0x1234 gives 34 12.
void PutU16(Bytes& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t(v >> 8));
}

// The two 16-bit halves go low half first, so 0x01020304 gives 04 03 02 01.
void PutU32(Bytes& out, std::uint32_t v) {
    PutU16(out, std::uint16_t(v & 0xFFFF));
    PutU16(out, std::uint16_t(v >> 16));
}

Bytes CommandFrame(std::uint8_t letter, std::span<const std::uint8_t> payload) {
    // For example, StatusRequestFrame gives '#', 'R', '0', '0', 0, 0.
    Bytes frame{'#', letter, '0', '0'};
    frame.reserve(kCommandHeaderSize + payload.size());
    PutU16(frame, std::uint16_t(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

Bytes StatusRequestFrame() {
    return CommandFrame(cmdStatusRequest);
}

Bytes CopyBoundaryFrame(bool close, std::uint16_t repeat) {
    Bytes p;
    // Opening sends 0 and 0. Closing sends 1 and the repeat count: close with repeat 3 gives 01 00
    // 03 00.
    PutU16(p, close ? 1 : 0);
    PutU16(p, close ? repeat : 0);
    return CommandFrame(cmdCopyBoundary, p);
}

Bytes JobSetupFrame(const JobSetupFields& f) {
    Bytes p;
    PutU16(p, f.workCode);
    // The casts keep only the low 16 bits of the signed fields, so -1 goes out as FF FF.
    PutU16(p, std::uint16_t(f.density));
    PutU16(p, std::uint16_t(f.headPosition));
    PutU16(p, f.firstPoleHeight);
    PutU16(p, std::uint16_t(f.startPosition));
    PutU16(p, std::uint16_t(f.feedCorrection));
    return CommandFrame(cmdJobSetup, p);
}

Bytes RasterBlockFrame(const RasterBlockHeader& h, std::span<const std::uint8_t> data) {
    // Four one-byte fields, then repeat and rasterLength as 32-bit values, make the 12-byte header
    // in front of the data.
    Bytes p{h.blockNumber, h.blockCount, h.compressed, h.cut};
    p.reserve(kRasterHeaderSize + data.size());
    PutU32(p, h.repeat);
    PutU32(p, h.rasterLength);
    p.insert(p.end(), data.begin(), data.end());
    return CommandFrame(cmdRasterBlock, p);
}

Bytes CutFrame() {
    return CommandFrame(cmdCut);
}

Bytes ControlFrame(std::uint16_t code, std::uint16_t value) {
    Bytes p;
    PutU16(p, code);
    PutU16(p, value);
    return CommandFrame(cmdControl, p);
}

Bytes TransferModeFrame(bool on) {
    const std::uint8_t p[1] = {std::uint8_t(on ? 1 : 0)};
    return CommandFrame(cmdTransferMode, p);
}

Bytes SensorRequestFrame() {
    return CommandFrame(cmdSensorRequest);
}

Bytes CutOrderFrame(std::int32_t steps, std::uint16_t pieces) {
    Bytes p;
    // A negative step count goes out as its two's-complement bits.
    PutU32(p, std::uint32_t(steps));
    PutU16(p, pieces);
    return CommandFrame(cmdCutOrder, p);
}

} // namespace rk
