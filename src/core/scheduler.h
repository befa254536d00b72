// The cooperative scheduler. Everything runs on the GUI thread: a 10 ms tick that takes one event and steps every task
// once, a 100 ms tick, and the fast link poll, which the main window runs as soon as the adapter's port has bytes and
// again after every tick (for the time-outs, and for the simulated adapter and the replay, which have no port). What
// they run is listed in task_list.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

using SCH_Job = std::function<void()>;

struct SCH_Jobs {
    std::vector<SCH_Job> tasks;      // every tick, in this order
    SCH_Job linkPoll;                // by the fast poll once it has run, or else by the tick after the tasks
    std::vector<SCH_Job> afterPoll;  // every tick, last
    std::vector<SCH_Job> everySixth; // the slow displays
    std::vector<SCH_Job> every100ms;
};

// Averages over the last six ticks, for the developer window.
struct SCH_Timings {
    std::uint32_t periodUs = 0;
    std::uint32_t taskTimeUs = 0;
};

void SCH_InitTimeBase();
// Keeps the splash up for another 500 ms when start-up took less than that.
void SCH_SplashDelay();
// Installs the jobs and leaves the scheduler paused until one SCH_Enable. The fast-poll switch keeps its value.
void SCH_Reset(SCH_Jobs jobs);
// What the ticks run instead while they cannot run the jobs: the scheduler paused, or held by a window that one of the
// jobs has opened. SCH_Reset removes it.
void SCH_SetWhileHeld(SCH_Job job);

// Pauses nest: the scheduler runs again when every SCH_Disable has had its SCH_Enable.
void SCH_Disable();
void SCH_Enable();
bool SCH_IsEnabled();

class SchedulerPause {
public:
    SchedulerPause() { SCH_Disable(); }
    ~SchedulerPause() { SCH_Enable(); }
    SchedulerPause(const SchedulerPause&) = delete;
    SchedulerPause& operator=(const SchedulerPause&) = delete;
};

// The setting "Thread_1ms". Off, the link is polled by the tick alone; on, the first fast poll takes the link over from
// the tick until it is switched off.
void SCH_EnableFastPoll();
void SCH_DisableFastPoll();
bool SCH_IsFastPollEnabled();

// None of the three runs inside another, even from the event loop of a window that a task has opened. The two ticks
// run the job of SCH_SetWhileHeld instead.
void SCH_Tick();
void SCH_Tick100ms();
// False when it did not poll: paused, inside a tick or another poll, or switched off.
bool SCH_FastLinkPoll();

SCH_Timings SCH_GetTimings();
