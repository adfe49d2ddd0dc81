#pragma once
// Running every case of a benchmark program in processes of its own: the
// program lists its cases, starts itself once per case and process with
// RK_BENCH_CHILD set and the case as its only filter, reads each copy's
// figures (Google Benchmark's JSON) and prints, per case, the medians of the
// wall and processor times and of every counter over the copies, with the
// load average before and after.
#include <string>
#include <vector>

namespace rk::bench {

// The environment variable that marks a copy started by the main.
inline constexpr const char* kChildVariable = "RK_BENCH_CHILD";

// `args` are the program's own arguments after its name (a filter of the
// cases, `--processes=N` for another number of copies). Returns the exit code.
int RunInFreshProcesses(const std::vector<std::string>& args, int processes);

} // namespace rk::bench
