#pragma once

#include "platform/system/sleeper.h"

#include <thread>

// Sleeps for real, holding the user-interface thread for the whole time.
class ThreadSleeper final : public Sleeper
{
public:
    void sleep(std::chrono::milliseconds duration) override
    {
        std::this_thread::sleep_for(duration);
    }
};
