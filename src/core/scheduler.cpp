/*
 * Runs the installed jobs from two ticks and a fast link poll, one of them at a time. Each needs a
 * pause count of zero and a clear running flag; a tick that is turned away runs the while-held job
 * instead. An admitted 10 ms tick fetches an event, then runs the tasks, the link poll unless the
 * fast poll has latched it, and the after-poll jobs. Every sixth such tick adds the slow jobs and
 * new timings.
 */
#include "core/scheduler.h"

#include "core/event_queue.h"
#include "core/timers.h"
#include "platform/clock.h"

#include <optional>

namespace {

constexpr std::uint32_t SplashMs = 500;
constexpr int TicksPerRefresh = 6;

struct Scheduler {
    SCH_Jobs jobs;
    int pauseDepth = 1;
    bool running = false;       // a tick or the fast poll is under way
    bool fastPollLatch = false; // the fast poll has taken the link over from the tick
    int tickCounter = 0;
    std::uint64_t tickTimeTotalUs = 0;
    std::optional<std::uint64_t> lastTimingsUs;
    SCH_Timings timings;
} scheduler;

bool fastPollSwitch = false;
SCH_Job whileHeld;

bool MayRun() {
    return SCH_IsEnabled() && !scheduler.running;
}

void Run(const std::vector<SCH_Job>& jobs) {
    for (const SCH_Job& job : jobs)
        job();
}

void RunWhileHeld() {
    if (whileHeld)
        whileHeld();
}

void SCH_ShowTimings() {
    const std::uint64_t now = TMR_NowUs();
    if (scheduler.lastTimingsUs) {
        // Six ticks spread over 60000 µs with 12000 µs of work give a period of 10000 and a task
        // time of 2000. The first window has no start time, so the timings stay zero until the
        // second.
        scheduler.timings = {static_cast<std::uint32_t>((now - *scheduler.lastTimingsUs) / TicksPerRefresh),
                             static_cast<std::uint32_t>(scheduler.tickTimeTotalUs / TicksPerRefresh)};
    }
    scheduler.tickTimeTotalUs = 0;
    scheduler.lastTimingsUs = now;
}

} // namespace

void SCH_InitTimeBase() {
    TMR_Init();
}

void SCH_SplashDelay() {
    if (TMR_NowUs() < SplashMs * 1000) {
        const SchedulerPause pause;
        PLT_Clock().SleepMs(SplashMs);
    }
}

void SCH_Reset(SCH_Jobs jobs) {
    scheduler = {};
    scheduler.jobs = std::move(jobs);
    whileHeld = {};
}

void SCH_SetWhileHeld(SCH_Job job) {
    whileHeld = std::move(job);
}

void SCH_Disable() {
    ++scheduler.pauseDepth;
}

void SCH_Enable() {
    // A surplus SCH_Enable is ignored, because a count below zero would read as paused.
    if (scheduler.pauseDepth > 0)
        --scheduler.pauseDepth;
}

bool SCH_IsEnabled() {
    return scheduler.pauseDepth == 0;
}

void SCH_EnableFastPoll() {
    fastPollSwitch = true;
}

void SCH_DisableFastPoll() {
    fastPollSwitch = false;
    // Without this the tick would go on skipping the link poll after the fast poll has stopped.
    scheduler.fastPollLatch = false;
}

bool SCH_IsFastPollEnabled() {
    return fastPollSwitch;
}

void SCH_Tick() {
    if (!MayRun()) {
        RunWhileHeld();
        return;
    }
    // Set before the first job, because a job that opens a window can let further ticks arrive
    // before it returns.
    scheduler.running = true;
    const std::uint64_t startUs = TMR_NowUs();

    EVQ_Fetch();
    Run(scheduler.jobs.tasks);
    if (!scheduler.fastPollLatch && scheduler.jobs.linkPoll)
        scheduler.jobs.linkPoll();
    Run(scheduler.jobs.afterPoll);
    // Taken before the slow jobs, which therefore do not count as task time.
    scheduler.tickTimeTotalUs += TMR_NowUs() - startUs;

    if (++scheduler.tickCounter == TicksPerRefresh) {
        scheduler.tickCounter = 0;
        Run(scheduler.jobs.everySixth);
        SCH_ShowTimings();
    }
    scheduler.running = false;
}

void SCH_Tick100ms() {
    if (MayRun())
        Run(scheduler.jobs.every100ms);
    else
        RunWhileHeld();
}

bool SCH_FastLinkPoll() {
    if (!MayRun() || !fastPollSwitch || !scheduler.jobs.linkPoll)
        return false;
    scheduler.running = true;
    scheduler.fastPollLatch = true;
    scheduler.jobs.linkPoll();
    scheduler.running = false;
    return true;
}

SCH_Timings SCH_GetTimings() {
    return scheduler.timings;
}
