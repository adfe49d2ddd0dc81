// The program's start as the operator sees it: RK40Win's own start-up path
// (RunRK40Win) started as a new process, from the exec up to its first idle
// moment, and the memory it holds then. Two cases: a first start with no
// document (no settings yet, so the start menu waits for the operator), and
// a start with a 2000-pole nameplate file on the command line, idle with the
// file open and its preview drawn.
//
// Each run starts this program again in a fresh program folder of its own
// (a copy of it with the files that stand beside RK40Win); that copy runs
// the start-up and, at the first idle moment, reports its processor time
// and resident memory through a pipe and leaves at once. The wall time is
// the parent's, from the fork to the report.
//
//   bench_startup [runs]        (7 runs of each case by default)
#include "nameplatefile.h"

#include "app/mainwindow.h"
#include "app/startup.h"
#include "document/glyphsetlist.h"
#include "document/settings.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace rk;

constexpr int kPoles = 2000;
constexpr int kReportTimeoutMs = 60000;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

double ProcessorMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// ---- The started program -------------------------------------------------------

// With RK_BENCH_MEMORY_DUMP=<folder>, the started copy leaves what its
// memory is made of at the first idle moment there: the kernel's map of it
// (smaps, smaps_rollup) and the C library's account of its heap.
void DumpMemory() {
    const char* folder = std::getenv("RK_BENCH_MEMORY_DUMP");
    if (!folder || !*folder) return;
    const fs::path to = fs::path(folder) / std::to_string(getpid());
    std::error_code ec;
    fs::create_directories(to, ec);
    // Files of /proc have no size, so they are read, not copied.
    for (const char* name : {"smaps", "smaps_rollup", "status"}) {
        std::ifstream from(fs::path("/proc/self") / name);
        std::ofstream(to / name) << from.rdbuf();
    }
    if (FILE* heap = std::fopen((to / "malloc_info.xml").c_str(), "w")) {
        malloc_info(0, heap);
        std::fclose(heap);
    }
}

// Idle is the event loop about to wait with nothing left to do: once the
// window is up (and the file open, when one was given), the idle step runs
// once more, as the idle timer would run it, and the next wait is the one
// measured.
void ReportAtFirstIdle(TMainForm& window, bool withFile, int reportFd) {
    auto idleStepDone = std::make_shared<bool>(false);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &window,
                     [&window, withFile, reportFd, idleStepDone] {
                         if (withFile && !window.ActiveEditor()) return;
                         if (!*idleStepDone) {
                             *idleStepDone = true;
                             QTimer::singleShot(0, &window, [&window] { window.OnIdle(); });
                             return;
                         }
                         DumpMemory();
                         char line[128];
                         const int n = std::snprintf(line, sizeof line, "%.1f %ld %ld\n", ProcessorMs(),
                                                     StatusKb("VmRSS"), StatusKb("VmHWM"));
                         if (write(reportFd, line, std::size_t(n)) != n) _exit(3);
                         _exit(0);
                     });
}

int RunStarted(int argc, char** argv) {
    // bench_startup --started <fd> [file]
    const int reportFd = std::atoi(argv[2]);
    std::vector<char*> args = {argv[0]};
    if (argc > 3) args.push_back(argv[3]);
    args.push_back(nullptr);
    return RunRK40Win(int(args.size()) - 1, args.data(),
                      [&](TMainForm& window) { ReportAtFirstIdle(window, argc > 3, reportFd); });
}

// ---- The measuring side ------------------------------------------------------------

struct Run {
    double wallMs = 0;
    double processorMs = 0;
    long rssKb = 0;
    long peakKb = 0;
};

// A program folder with a copy of this program and what stands beside it
// (the glyph library, the plug-ins, the pictures and sounds), but no
// settings: each run is a first start.
fs::path MakeProgramFolder(const fs::path& folder) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path program = folder / "program";
    fs::create_directories(program);
    for (const auto& entry : fs::directory_iterator(self.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.rfind("bench_", 0) == 0 || name == "RK40Win.INI") continue;
        const bool executable = (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
        const bool library = name.size() > 3 && (name.ends_with(".so") || name.ends_with(".RKI"));
        if (executable && !library) continue; // the other programs
        fs::copy_file(entry.path(), program / name, fs::copy_options::overwrite_existing);
    }
    fs::copy_file(self, program / self.filename(), fs::copy_options::overwrite_existing);
    return program / self.filename();
}

std::optional<Run> StartOnce(const fs::path& program, const fs::path& runtimeDir, const fs::path& file) {
    fs::remove_all(runtimeDir);
    fs::create_directories(runtimeDir);
    chmod(runtimeDir.c_str(), 0700);
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        close(fds[0]);
        // A single-instance socket of its own: a running RK40Win is not asked.
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        const std::string fd = std::to_string(fds[1]);
        std::vector<const char*> args = {program.c_str(), "--started", fd.c_str()};
        if (!file.empty()) args.push_back(file.c_str());
        args.push_back(nullptr);
        execv(program.c_str(), const_cast<char* const*>(args.data()));
        _exit(127);
    }
    close(fds[1]);
    std::string reply;
    pollfd watch{fds[0], POLLIN, 0};
    while (reply.find('\n') == std::string::npos && poll(&watch, 1, kReportTimeoutMs) > 0) {
        char buffer[128];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        reply.append(buffer, std::size_t(n));
    }
    const auto end = std::chrono::steady_clock::now();
    close(fds[0]);
    if (reply.find('\n') == std::string::npos) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    Run run;
    run.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
    if (std::sscanf(reply.c_str(), "%lf %ld %ld", &run.processorMs, &run.rssKb, &run.peakKb) != 3)
        return std::nullopt;
    return run;
}

template <class T> T Median(std::vector<Run>& runs, T Run::*field) {
    std::sort(runs.begin(), runs.end(), [field](const Run& a, const Run& b) { return a.*field < b.*field; });
    return runs[runs.size() / 2].*field;
}

std::string LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    loadavg >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %.1f %.1f", one, five, fifteen);
    return text;
}

int Measure(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::printf("Start-up of RK40Win through its own start-up path, from the exec to the first idle moment "
                "(%s platform, a first start in a fresh program folder), and its resident memory then; "
                "%d runs of each case, medians\n",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "the default" : qgetenv("QT_QPA_PLATFORM").constData(),
                runs);
    const fs::path folder = fs::temp_directory_path() / ("rk40-startup-bench-" + std::to_string(getpid()));
    const fs::path program = MakeProgramFolder(folder);
    const fs::path file = folder / "poles2000.rvf";
    {
        // The file is written by the program's own writer, which measures
        // its texts with Qt's fonts.
        QGuiApplication app(argc, argv);
        Settings settings;
        GlyphsetList glyphsets;
        glyphsets.Load();
        if (!WriteNameplateFile(file, kPoles, settings, glyphsets.Head())) {
            std::fprintf(stderr, "the file could not be written\n");
            return 1;
        }
    }
    std::printf("load average before: %s\n", LoadAverage().c_str());
    std::printf("%-24s %8s %13s %9s %9s\n", "case", "wall ms", "processor ms", "RSS MB", "peak MB");
    int failed = 0;
    for (const fs::path& opened : {fs::path(), file}) {
        std::vector<Run> done;
        for (int k = 0; k < runs; ++k) {
            const auto run = StartOnce(program, folder / "run", opened);
            if (run) done.push_back(*run);
        }
        const char* name = opened.empty() ? "no document" : "2000-pole nameplate file";
        if (done.empty()) {
            std::printf("%-24s did not reach idle\n", name);
            ++failed;
            continue;
        }
        const double wall = Median(done, &Run::wallMs);
        const double processor = Median(done, &Run::processorMs);
        const long rss = Median(done, &Run::rssKb);
        const long peak = Median(done, &Run::peakKb);
        std::printf("%-24s %8.1f %13.1f %9.1f %9.1f\n", name, wall, processor, rss / 1024.0, peak / 1024.0);
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    // A memory dump keeps the program folder and the file, to start the
    // program again under a heap profiler.
    std::error_code ec;
    if (!std::getenv("RK_BENCH_MEMORY_DUMP")) fs::remove_all(folder, ec);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc > 2 && std::strcmp(argv[1], "--started") == 0) return RunStarted(argc, argv);
    return Measure(argc, argv);
}
