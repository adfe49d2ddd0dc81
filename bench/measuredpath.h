#pragma once
// Every benchmark program says first what it measures: the path through
// the program its figures cover, from where the operator starts it to what
// the operator waits for. Each program defines the line; the shared main
// prints it before anything else.
extern const char kMeasuredPath[];
