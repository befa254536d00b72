// The program's clock while it lives: time passes only when a test says so, and a sleep returns at once.
#pragma once

#include "platform/clock.h"

class ManualClock final : public Clock {
public:
    ManualClock() { PLT_SetClock(this); }
    ~ManualClock() override { PLT_SetClock(nullptr); }

    std::int64_t NowUs() override { return nowUs; }
    void SleepMs(std::uint32_t milliseconds) override { AdvanceMs(milliseconds); }
    void AdvanceUs(std::int64_t microseconds) { nowUs += microseconds; }
    void AdvanceMs(std::int64_t milliseconds) { AdvanceUs(milliseconds * 1000); }

private:
    std::int64_t nowUs = 5'000'000;
};
