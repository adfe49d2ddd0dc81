#pragma once
// The frames of the printer protocol, built and taken apart without any
// I/O: a command frame is '#', a letter, "00", a 16-bit little-endian
// payload length and the payload; a reply frame is '%', a letter, two
// unexamined bytes, a length of at most 11 and the payload.
#include "platform/littleendian.h"

#include <cstdint>
#include <span>
#include <vector>

namespace rk {

using Bytes = std::vector<std::uint8_t>;

// Command letters.
enum CommandLetter : std::uint8_t {
    cmdStatusRequest = 'R',
    cmdCopyBoundary = 'E',
    cmdJobSetup = 'M',
    cmdRasterBlock = 'D',
    cmdCut = 'C',
    cmdControl = 'G',
    cmdTransferMode = 'T',
    cmdSensorRequest = 'S',
    cmdCutOrder = 'F',
};

// Reply letters.
enum ReplyLetter : std::uint8_t { rplAck = 'A', rplStatus = 'R', rplSensor = 'S' };

enum ControlCode : std::uint16_t { ccCancel = 0, ccPrintHeld = 1, ccPause = 2, ccResume = 3, ccReset = 4 };

constexpr std::size_t kCommandHeaderSize = 6;
constexpr std::size_t kReplyHeaderSize = 6;
constexpr std::size_t kMaxReplyPayload = 11;
constexpr std::size_t kMaxRasterData = 2030;
constexpr std::size_t kRasterHeaderSize = 12;

Bytes CommandFrame(std::uint8_t letter, std::span<const std::uint8_t> payload = {});

Bytes StatusRequestFrame();
Bytes CopyBoundaryFrame(bool close, std::uint16_t repeat);
struct JobSetupFields {
    std::uint16_t workCode = 0; // 0 tube, 1 nameplate, 2 grid label, 3 long labels
    std::int32_t density = 0;
    std::int32_t headPosition = 0;
    std::uint16_t firstPoleHeight = 96;
    std::int32_t startPosition = 0;
    std::int32_t feedCorrection = 0;
};
// Density, positions and correction go out as their low 16 bits.
Bytes JobSetupFrame(const JobSetupFields& fields);
struct RasterBlockHeader {
    std::uint8_t blockNumber = 1; // 1 for the first block of a raster
    std::uint8_t blockCount = 1;
    std::uint8_t compressed = 0;
    std::uint8_t cut = 0;
    std::uint32_t repeat = 0;
    std::uint32_t rasterLength = 0; // before compression
};
Bytes RasterBlockFrame(const RasterBlockHeader& header, std::span<const std::uint8_t> data);
Bytes CutFrame();
Bytes ControlFrame(std::uint16_t code, std::uint16_t value = 0);
Bytes TransferModeFrame(bool on);
Bytes SensorRequestFrame();
// The cutter's order: a length in cutter steps (8 per mm) and a number of pieces.
Bytes CutOrderFrame(std::int32_t steps, std::uint16_t pieces);

void PutU16(Bytes& out, std::uint16_t v);
void PutU32(Bytes& out, std::uint32_t v);

} // namespace rk
