#pragma once

#include <chrono>

// A pause of the calling thread. Animations that must hold every other event
// back while they run sleep through this, so that tests can skip the waiting.
class Sleeper
{
public:
    virtual ~Sleeper() = default;

    virtual void sleep(std::chrono::milliseconds duration) = 0;
};
