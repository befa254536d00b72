/*
 * Hands out one shared clock through a pointer that starts at a steady_clock implementation.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace {

class SteadyClock final : public Clock {
public:
    std::int64_t NowUs() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMs(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

SteadyClock steadyClock;
Clock* current = &steadyClock;

} // namespace

Clock& PLT_Clock() {
    return *current;
}

// The pointer is borrowed: an installed clock must stay alive until another one, or null, replaces
// it.
void PLT_SetClock(Clock* clock) {
    current = clock ? clock : &steadyClock;
}
