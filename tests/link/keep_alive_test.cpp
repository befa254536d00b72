// The link's keep-alive while a window holds the scheduler: it alone goes on.
#include "core/event_queue.h"
#include "core/scheduler.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"

namespace {

struct HeldKeepAlive : AppFixture {
    HeldKeepAlive() {
        OpenLink(adapter);
        UseProtocol(adapter, 6);
        adapter.replies["3E00"] = "7E8 01 7E";
        // Forgets what opening the link and choosing the protocol have sent and posted, so that
        // the tests count from zero.
        adapter.commands.clear();
        TakeSeenEvents();
    }

    SerialAdapter adapter;
};

TEST_F(HeldKeepAlive, ItGoesOutWhileTheSchedulerIsPausedAndPostsNothing) {
    OBD_SetKeepAlive(1500, "3E00");
    {
        const SchedulerPause box; // as a message box does
        // 3200 ms hold two periods of 1500 ms; a third keep-alive would be due at 4500 ms.
        RunTicks(320);
        EXPECT_THAT(adapter.commands, ElementsAre("3E00", "3E00"));
        EXPECT_FALSE(EVQ_HasWaiting());
    }
    EXPECT_EQ(OBD_TransportState(), TransportState::Idle) << "its answers were read";
    // Stopped, it stays stopped under a window too.
    OBD_SetKeepAlive(0);
    const SchedulerPause box;
    RunTicks(320);
    // Still the two from before, though another 3200 ms have passed.
    EXPECT_EQ(adapter.commands.size(), 2u);
}

TEST_F(HeldKeepAlive, AReplyWaitingUnderTheWindowIsLeftToTheTasks) {
    OBD_SetKeepAlive(1500, "3E00");
    adapter.replies["010D"] = "7E8 03 41 0D 32";
    ASSERT_EQ(OBD_Request(1, 0x0D), SendResult::Sent);
    {
        const SchedulerPause box;
        // The clock moves on by 3000 ms while the reply lies unread. Once the pause ends, the
        // reply has to be read before the time-out is judged, or the request would fail although
        // it was answered.
        RunTicks(300);
        EXPECT_THAT(adapter.commands, ElementsAre("010D")) << "no keep-alive while a command waits";
        EXPECT_FALSE(EVQ_HasWaiting()) << "its reply is not taken under the window";
    }
    TakeSeenEvents();
    RunTicks(3);
    const std::vector<EventCode> seen = TakeSeenEvents();
    EXPECT_THAT(seen, Contains(EV_Reply));
    EXPECT_THAT(seen, Not(Contains(EV_Failure))) << "the reply, not a time-out";
    EcuResponse reply;
    ASSERT_TRUE(OBD_GetResponseFrom(0x7E8, reply));
    // Of "03 41 0D 32" the length, the service and the identifier are stripped, which leaves 32.
    EXPECT_EQ(reply.data, "32");
}

} // namespace
