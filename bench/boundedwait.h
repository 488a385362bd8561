#pragma once

#include <functional>

// Runs the event loop until a condition holds or a time limit passes; the
// condition is checked every millisecond, and true is returned once it was
// seen to hold, even if it holds no longer. Every harness waits through
// this, so none can hang.
namespace BoundedWait {

bool until(const std::function<bool()> &done, int timeoutMs);

// Lets the event loop run for a fixed time.
void settle(int ms);

} // namespace BoundedWait
