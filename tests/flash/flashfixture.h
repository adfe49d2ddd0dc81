#pragma once
// The firmware writer against the loader emulator: "COM2" is pointed at the
// emulator's pseudo-terminal, every message box is answered and kept, and
// ROM data files are written into a fresh folder.
#include "flash/crc16.h"
#include "platform/messagebox.h"
#include "support/fakeprompts.h"
#include "support/loaderemulator.h"
#include "support/tempdir.h"

#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

// Messages show as text in a failure, not as their UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace rk::test {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Step = LoaderEmulator::Step;
using Answer = LoaderEmulator::Answer;

struct RomFileSpec {
    Bytes image;
    std::uint8_t programNo = 3;
    std::string romVersion = "V2.10";
    std::string startupVersion = "1.20";
};

// Image bytes that differ from record to record.
inline Bytes PatternImage(std::size_t n) {
    Bytes image(n);
    for (std::size_t i = 0; i < n; ++i)
        image[i] = std::uint8_t(i * 37 + 11);
    return image;
}

// A good ROM data file: header, image, CRC of the image (little-endian).
inline std::string RomFileBytes(const RomFileSpec& contents) {
    std::string file(48, '\0');
    file[8] = char(contents.programNo);
    file.replace(16, contents.romVersion.size(), contents.romVersion);
    file.replace(28, contents.startupVersion.size(), contents.startupVersion);
    const auto length = std::uint32_t(contents.image.size());
    for (int i = 0; i < 4; ++i)
        file[44 + std::size_t(i)] = char(length >> (8 * i));
    file.append(contents.image.begin(), contents.image.end());
    const std::uint16_t crc = Crc16(InitCrcTable(), contents.image.data(), contents.image.size());
    file += char(crc & 0xFF);
    file += char(crc >> 8);
    return file;
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loader.ok()) << loader.error();
        ::setenv("RK40_COM2", loader.SlavePath().c_str(), 1);
        prompts.message = [this](const MessageBoxRequest& request) {
            messages.push_back(request);
            return request.DefaultAnswer();
        };
    }
    void TearDown() override {
        prompts.message = nullptr;
        ::unsetenv("RK40_COM2");
    }

    std::filesystem::path RomFile(const RomFileSpec& contents, const std::string& name = "new.DAT") {
        const auto path = dir / name;
        WriteAll(path, RomFileBytes(contents));
        return path;
    }

    std::vector<QString> MessageTexts() const {
        std::vector<QString> texts;
        for (const auto& m : messages)
            texts.push_back(m.text);
        return texts;
    }

    test::FakePrompts prompts;
    LoaderEmulator loader;
    TempDir dir;
    std::vector<MessageBoxRequest> messages;
};

} // namespace rk::test
