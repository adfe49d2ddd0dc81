#pragma once
// Every benchmark program says first what it measures: the path through
// the program its figures cover, from where the operator starts it to what
// the operator waits for. Each program defines the line; the shared main
// prints it before anything else.
extern const char kMeasuredPath[];

// A program that times what an operator waits for on a program's first use
// (the first open, the first keystroke) defines this as the number of fresh
// processes to run each case in: the main then starts the program again once
// per case and process, each copy runs its one case once, and the medians
// over the copies are printed (freshprocesses.h). A warm process pays for
// fonts, text widths and the plug-ins once in many runs and would show
// figures the operator never sees. Programs that do not define it run as
// Google Benchmark runs them.
extern const int kFreshProcesses;
