// libFuzzer target: any bytes given as the settings file load (loading never
// fails) into settings that are saved into a new file and read back the same.
// A key written into the given file reads back, and leaves every setting as
// it was: the ini store keeps the lines it does not own.
#include "components/inikv.h"
#include "document/settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "settings_fuzz: %s\n", what);
    std::abort();
}

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

rk::Settings Load(const std::filesystem::path& file) {
    rk::Settings settings;
    rk::LoadSettings(file, settings);
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every write of the store is synced to disk; in memory that costs nothing.
    std::error_code ec;
    const auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                    : std::filesystem::temp_directory_path();
    std::string dir = (base / "settings_fuzz.XXXXXX").string();
    if (!::mkdtemp(dir.data())) Fail("no temporary folder");
    Folder() = dir;
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto given = Folder() / "RK40Win.INI";
    const auto saved = Folder() / "saved.INI";
    std::filesystem::remove(saved);
    std::FILE* out = std::fopen(given.c_str(), "wb");
    if (!out) Fail("the temporary file cannot be made");
    const bool written = std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written) Fail("the temporary file cannot be written");

    const rk::Settings loaded = Load(given);
    try {
        rk::SaveSettings(saved, loaded);
        if (!(Load(saved) == loaded)) Fail("saved settings read back as others");

        rk::TIniKv ini(given, rk::ddNone);
        ini.Section = "MainWindow";
        ini.WriteString("FuzzProbe", "probe value");
        if (ini.ReadString("FuzzProbe", "") != "probe value") Fail("a written key does not read back");
        if (!(Load(given) == loaded)) Fail("writing one key changed other settings");
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Fail("a write failed");
    }
    return 0;
}
