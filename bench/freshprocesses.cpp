/*
 * Drives benchmark cases in separate processes: shell commands started through popen run copies of
 * the program, and each copy's JSON output is parsed into per-case lists of times and counters.
 * Medians over those lists are then printed. One copy lists the case names first, and each name
 * then runs in the requested number of copies with an anchored filter.
 */
#include "freshprocesses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace rk::bench {

namespace {

// Wraps s in single quotes for the shell; an embedded quote becomes '\'' (close, escaped quote,
// reopen), so a path holding a quote still reaches the copy as one argument.
std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// A case's name as a filter that matches it alone.
std::string ExactFilter(const std::string& name) {
    std::string out = "^";
    for (char c : name) {
        // Escapes every regular-expression metacharacter; with the anchors, a name such as
        // BM_X/records:250 matches only itself and not BM_X/records:2500.
        if (std::string_view(".[]()+*?{}|^$\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out + "$";
}

// Collects the command's whole standard output. If popen fails the result is empty, which the
// callers see as no case names or as "no figures".
std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // For an even count the two middle values are averaged: {3, 1, 4, 2} sorts to 1 2 3 4 and
    // gives (2 + 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Any unit other than ns, us or s is taken as milliseconds already.
double ToMs(double value, const QString& unit) {
    if (unit == "ns") return value / 1e6;
    if (unit == "us") return value / 1e3;
    if (unit == "s") return value * 1e3;
    return value;
}

struct CaseRuns {
    std::vector<double> wall, cpu;
    std::map<std::string, std::vector<double>> counters;
    std::string error;
};

void AddRun(const std::string& output, CaseRuns& runs) {
    // The measured path the copy prints before its JSON is skipped by starting at the first brace.
    const std::size_t start = output.find('{');
    if (start == std::string::npos) {
        runs.error = "no figures";
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(output.substr(start)));
    // Every numeric key outside this list is taken as a user counter, since the JSON keeps
    // counters as plain fields of each run.
    static const QStringList kNotCounters = {"name",         "family_index",    "per_family_instance_index",
                                             "run_name",     "run_type",        "repetitions",
                                             "repetition_index", "threads",     "iterations",
                                             "real_time",    "cpu_time",        "time_unit",
                                             "error_occurred", "error_message", "aggregate_name"};
    for (const QJsonValue& v : doc.object().value("benchmarks").toArray()) {
        const QJsonObject b = v.toObject();
        if (b.value("run_type").toString() != "iteration") continue;
        // An errored run records its message and adds no figures; a case is reported as failed
        // only when no copy produced figures.
        if (b.value("error_occurred").toBool()) {
            runs.error = b.value("error_message").toString().toStdString();
            continue;
        }
        const QString unit = b.value("time_unit").toString();
        runs.wall.push_back(ToMs(b.value("real_time").toDouble(), unit));
        runs.cpu.push_back(ToMs(b.value("cpu_time").toDouble(), unit));
        for (auto it = b.begin(); it != b.end(); ++it)
            if (!kNotCounters.contains(it.key()) && it.value().isDouble())
                runs.counters[it.key().toStdString()].push_back(it.value().toDouble());
    }
}

} // namespace

int RunInFreshProcesses(const std::vector<std::string>& args, int processes) {
    // The program's own path: in the shell that starts a copy, /proc/self
    // is the shell.
    std::error_code error;
    const std::string self = Quoted(std::filesystem::read_symlink("/proc/self/exe", error).string());
    std::string filter;
    for (const std::string& a : args)
        if (a.rfind("--benchmark_filter=", 0) == 0) filter = " " + Quoted(a);
    const std::string env = std::string(kChildVariable) + "=1 ";

    std::vector<std::string> names;
    // The listing copy gets the user's own filter, so only the chosen cases get copies of their
    // own.
    std::istringstream list(Run(env + self + filter + " --benchmark_list_tests=true"));
    std::string line;
    bool first = true;
    while (std::getline(list, line)) {
        if (first) { // the measured path, which the copy prints first
            first = false;
            continue;
        }
        if (!line.empty()) names.push_back(line);
    }

    std::printf("each case in %d fresh processes; medians over them\n", processes);
    std::printf("load average before: %s\n", LoadAverage().c_str());
    std::fflush(stdout);
    int failed = 0;
    for (const std::string& name : names) {
        CaseRuns runs;
        // Copies run one after another, each waited for by pclose, and their standard error is
        // dropped so that only the JSON comes through the pipe.
        for (int p = 0; p < processes; ++p)
            AddRun(Run(env + self + " " + Quoted("--benchmark_filter=" + ExactFilter(name)) +
                       " --benchmark_format=json 2>/dev/null"),
                   runs);
        std::printf("%-60s", name.c_str());
        if (runs.wall.empty()) {
            std::printf(" failed: %s\n", runs.error.c_str());
            ++failed;
        } else {
            std::printf(" %3zu runs  wall %9.1f ms  cpu %9.1f ms", runs.wall.size(), Median(runs.wall),
                        Median(runs.cpu));
            for (const auto& [counter, values] : runs.counters)
                std::printf("  %s=%.4g", counter.c_str(), Median(values));
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    std::printf("load average after: %s\n", LoadAverage().c_str());
    return failed ? 1 : 0;
}

} // namespace rk::bench
