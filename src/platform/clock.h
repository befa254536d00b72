// The one clock that the program reads and sleeps on. Tests install a manual one.
#pragma once

#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowUs() = 0;
    virtual void SleepMs(std::uint32_t milliseconds) = 0;
};

Clock& PLT_Clock();
// A null pointer puts the system's monotonic clock back.
void PLT_SetClock(Clock* clock);
