#pragma once

#include <QtGlobal>
#include <chrono>
#include <future>
#include <thread>

// How long a call that returns at once may take before it counts as hung.
inline constexpr std::chrono::seconds HangBound{10};

// Runs a call that can fail only by never returning, such as opening a FIFO
// that no writer ever comes to, on a thread of its own. If it has not
// returned within the bound, the test run ends at once and says what hung:
// a hung call cannot be taken back, so no later test could trust the process.
template <typename Call>
void returnsWithin(std::chrono::milliseconds bound, const char *what, Call &&call)
{
    std::packaged_task<void()> task(std::forward<Call>(call));
    std::future<void> returned = task.get_future();
    std::thread runner(std::move(task));
    if (returned.wait_for(bound) != std::future_status::ready)
        qFatal("%s did not return within %lld ms: it waits for good", what,
               static_cast<long long>(bound.count()));
    runner.join();
    returned.get();
}
