#pragma once

#include <functional>

// What the measuring programs share around the event loop.
namespace perf {

// Runs the event loop until `done` holds or `timeoutMs` passed. For set-up
// only, never while measuring.
bool waitFor(const std::function<bool()>& done, int timeoutMs);
// Runs the event loop for `ms` milliseconds.
void runFor(int ms);
// CPU time of this process so far, user and system.
double cpuSeconds();

} // namespace perf
