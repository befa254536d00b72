// A session recorded against an adapter, played back, and ended with the Disconnect button half-way.
#include "core/event_queue.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "link/obd_link.h"
#include "link/replay.h"
#include "support/app_fixture.h"

#include <QPushButton>
#include <QTabWidget>

#include <fstream>

namespace {

// The event posted when the Sensors tab is shown: tab events are numbered from EV_FirstTab by tab
// index.
constexpr EventCode SensorsShown = EV_FirstTab + static_cast<EventCode>(TAB_Sensors);

// Answers the windows of a connection by itself and lists the events seen, so a test can record a
// live session and then replay its log in the same form.
struct ReplayedSession : AppFixture {
    ReplayedSession() {
        for (const char* window : {"FWifi", "FSelectMake"})
            dialogs.WhenShown(window, [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); });
        // Looks at the current event after each tick and skips EV_None, so an empty list means
        // that nothing was posted.
        afterEachTick.push_back([this] {
            if (EVQ_Current() != EV_None)
                events.push_back(EVQ_Current());
        });
        // insert adds the missing commands and leaves any reply the adapter already has. The 03
        // reply holds one stored code, 0133, and the 07 reply none.
        adapter.replies.insert({{"ATDPN", "A6"},
                                {"0100", "7E8 06 41 00 BE 3F A8 13"},
                                {"0101", "7E8 06 41 01 81 07 65 00"},
                                {"03", "7E8 04 43 01 01 33"},
                                {"07", "7E8 02 47 00"}});
        PREFS_SetAutoDetect(false);
        PREFS_SetMode2WithMode3(false);
        Attach(adapter);
    }

    [[nodiscard]] bool Connected() {
        // The Disconnect button becoming enabled is taken as the sign that connecting has
        // finished.
        return RunUntil([&] { return form->BBDisconnect->isEnabled(); }, 200'000);
    }

    // Connects, and then, a few seconds apart, shows the Sensors tab, reads the codes and disconnects.
    std::string Record() {
        Click("BConnect");
        EXPECT_TRUE(Connected());
        RunTicks(300);
        form->PageControl1->setCurrentIndex(TAB_Sensors);
        RunTicks(300);
        form->PageControl1->setCurrentIndex(TAB_Diagnostic);
        Click("BBReadDTC");
        // back() needs a list that is not empty; the tab changes and the click before it have
        // posted events by now.
        EXPECT_TRUE(RunUntil([&] { return events.back() == EV_DtcReadEnded; }));
        RunTicks(300);
        Click("BBDisconnect");
        RunTicks(100);
        EXPECT_THAT(dialogs.Texts(), IsEmpty());
        // The path of the log just written, for the file chooser of the replay.
        return LOG_GetFileName();
    }

    SerialAdapter adapter;
    std::vector<EventCode> events;
};

TEST_F(ReplayedSession, DisconnectEndsTheReplay) {
    const std::string log = Record();
    // The log must really hold a tab change and a code read, or their absence after the Disconnect
    // would prove nothing.
    ASSERT_THAT(events, testing::IsSupersetOf(std::vector<EventCode>{SensorsShown, EV_ReadDtc}));

    Choose(form->CBConnection, static_cast<int>(LinkMode::Replay));
    // Queued before the click, because connecting in Replay mode asks for the file.
    dialogs.filesToChoose.push_back(log);
    Click("BConnect");
    ASSERT_TRUE(RPL_IsActive());
    ASSERT_TRUE(Connected());
    RunTicks(10); // the ECU chooser closes on the engine
    // From here on, front() is the first event after the click.
    events.clear();
    Click("BBDisconnect");
    RunTicks(100);
    EXPECT_FALSE(RPL_IsActive());
    EXPECT_TRUE(form->BConnect->isEnabled());
    ASSERT_FALSE(events.empty()) << "the Disconnect posted nothing";
    EXPECT_EQ(events.front(), EV_Disconnect);
    EXPECT_THAT(events, Not(Contains(EV_ReadDtc)));

    // Nothing that the log still holds happens.
    const int tab = form->PageControl1->currentIndex();
    events.clear();
    // Long enough for recorded events to show up if the replay were still running.
    RunTicks(3000);
    EXPECT_THAT(events, IsEmpty());
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
    EXPECT_EQ(form->PageControl1->currentIndex(), tab);
    // Ending the replay closes the connection but leaves the chosen mode alone.
    EXPECT_EQ(OBD_LinkMode(), LinkMode::Replay);
}

// A Disconnect that the log recorded ends only its own connection: the replay goes on to what follows it.
TEST_F(ReplayedSession, ARecordedDisconnectLeavesTheReplayGoing) {
    const std::string log = Record();
    // The added record stands last, stamped 120 seconds, so only a replay that outlives the
    // recorded Disconnect reaches it. The temporary stream is closed at the end of the statement,
    // before the log is opened for playing.
    std::ofstream(log, std::ios::app) << "120.000 <OM," << SensorsShown << ">\r\n";

    Choose(form->CBConnection, static_cast<int>(LinkMode::Replay));
    dialogs.filesToChoose.push_back(log);
    Click("BConnect");
    ASSERT_TRUE(Connected());
    // Here the button is disabled by the recorded Disconnect, as the test has not clicked it.
    ASSERT_TRUE(RunUntil([&] { return !form->BBDisconnect->isEnabled(); }, 200'000));
    EXPECT_TRUE(RPL_IsActive());
    // The recorded session showed the Sensors tab once already; clearing makes sure that the event
    // found below comes from the added record.
    events.clear();
    ASSERT_TRUE(RunUntil([&] { return form->PageControl1->currentIndex() == TAB_Sensors; }, 1'000'000));
    RunTicks(2);
    EXPECT_THAT(events, Contains(SensorsShown));
}

// A session whose adapter was pulled out plays back to the same end: the connection ends as it did.
TEST_F(ReplayedSession, ARecordedLossEndsTheReplayedConnection) {
    Click("BConnect");
    ASSERT_TRUE(Connected());
    RunTicks(300);
    adapter.HangUp();
    // The application has noticed the loss by itself once Connect is enabled again, and the log
    // then holds it.
    ASSERT_TRUE(RunUntil([&] { return form->BConnect->isEnabled(); }, 1000));
    const std::string log = LOG_GetFileName();

    Choose(form->CBConnection, static_cast<int>(LinkMode::Replay));
    dialogs.filesToChoose.push_back(log);
    Click("BConnect");
    ASSERT_TRUE(Connected());
    events.clear();
    ASSERT_TRUE(RunUntil([&] { return form->BConnect->isEnabled(); }, 200'000));
    // The replayed connection ends through the event for a lost link, with no click on Disconnect
    // and no adapter involved.
    EXPECT_THAT(events, Contains(EV_LinkEnded));
    EXPECT_FALSE(form->BBDisconnect->isEnabled());
    EXPECT_EQ(OBD_TransportState(), TransportState::Closed);
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

} // namespace
