#pragma once
// A write that would take a file past the process's file-size limit
// (ulimit -f) first raises SIGXFSZ, whose default action ends the program on
// the spot: no message, every other unsaved data set lost, the temporary
// file of the save left behind. With the signal ignored the write fails with
// EFBIG instead, and the writer's own error path reports it and cleans up.
namespace rk {

// Called once at the start of each program of the suite.
void IgnoreFileSizeSignal();

} // namespace rk
