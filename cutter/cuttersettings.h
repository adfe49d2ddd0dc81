#pragma once
// What the cutter program takes from the suite's settings file RK40Win.INI
// beside it: the six length corrections, the printer's port and speed, and
// the tube's default diameter and length. The file is only ever read.
#include "cutter/cutsteps.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace rk::cutter {

struct CutterSettings {
    ThickRevisions Revisions;
    int Port = 0;             // Sirial/Port: 1-3 for COM2-COM4, else COM1
    int Baudrate = 1;         // Sirial/Baudrate: a speed index below 9600, else the speed
    double DefaultWidth = 4;  // Tube/DefaultWidth: diameter, mm
    double DefaultPitch = 20; // Tube/DefaultPitch: length, mm
};

// Missing file, missing keys and unreadable values take the defaults.
CutterSettings LoadCutterSettings(const std::filesystem::path& iniFile);

// 1 → "COM2", 2 → "COM3", 3 → "COM4", anything else "COM1".
std::string CutterPortName(int portIndex);

} // namespace rk::cutter
