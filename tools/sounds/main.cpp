// Writes the printer monitor's alarm sounds, "alarm00.wav" to "alarm08.wav",
// into <resources>/sounds. Each is a short pattern of sine tones with soft
// edges (no clicks), 8 kHz 8-bit mono, small enough to commit. The looping
// kinds end in a pause, so that a loop is heard as a repeated call rather
// than a drone; each kind has its own pitch and rhythm so an operator can
// tell them apart without looking at the monitor.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 8000;

struct Note {
    int hz; // 0 is a pause
    int ms;
};

void AppendNote(std::vector<std::uint8_t>& samples, const Note& note) {
    const int count = kRate * note.ms / 1000;
    const int edge = std::min(count / 4, kRate / 200); // 5 ms fade in and out
    for (int i = 0; i < count; ++i) {
        double value = 0;
        if (note.hz > 0) {
            double gain = 0.6;
            if (i < edge) gain *= double(i) / edge;
            if (count - i < edge) gain *= double(count - i) / edge;
            value = gain * std::sin(2 * M_PI * note.hz * i / kRate);
        }
        samples.push_back(static_cast<std::uint8_t>(std::lround(128 + 127 * value)));
    }
}

void Put16(std::ofstream& out, std::uint16_t v) {
    out.put(char(v & 0xFF)).put(char(v >> 8));
}
void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, std::uint16_t(v & 0xFFFF));
    Put16(out, std::uint16_t(v >> 16));
}

bool WriteWave(const std::filesystem::path& path, const std::vector<Note>& notes) {
    std::vector<std::uint8_t> samples;
    for (const Note& n : notes)
        AppendNote(samples, n);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    Put32(out, std::uint32_t(36 + samples.size()));
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, kRate);
    Put32(out, kRate); // bytes per second
    Put16(out, 1);     // block align
    Put16(out, 8);     // bits per sample
    out.write("data", 4);
    Put32(out, std::uint32_t(samples.size()));
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "sounds";
    std::filesystem::create_directories(folder);
    const std::vector<std::vector<Note>> kinds = {
        {{1320, 60}},                                              // 0 data sent: a short tick
        {{880, 150}, {0, 40}, {1175, 150}, {0, 40}, {1760, 300}},  // 1 job done: rising chime
        {{1760, 250}, {0, 100}, {1760, 250}, {0, 600}},            // 2 error: two high calls
        {{660, 80}, {0, 1420}},                                    // 3 printing: soft slow pulse
        {{990, 120}, {0, 120}, {740, 200}, {0, 1060}},             // 4 paused: falling pair
        {{1175, 120}, {0, 60}, {1175, 120}, {0, 60}, {1175, 120}, {0, 700}}, // 5 head open: triple
        {{523, 400}, {0, 600}},                                    // 6 ribbon out: low long
        {{784, 400}, {0, 100}, {523, 400}, {0, 500}},              // 7 work out: two low falling
        {{2093, 100}, {0, 50}, {1568, 100}, {0, 50}, {2093, 100}, {0, 50}, {1568, 100}, {0, 450}}, // 8 jam: warble
    };
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const auto path = folder / ("alarm0" + std::to_string(k) + ".wav");
        if (!WriteWave(path, kinds[k])) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
