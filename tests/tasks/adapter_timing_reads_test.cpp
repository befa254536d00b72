// The reads against an adapter that goes quiet, one that is slow, and a unit that asks for more time. A request that
// ends by the program's own time-out without a byte from the adapter is followed by one check of the adapter ("ATI")
// before anything else is sent: unanswered, the link ends as a lost adapter's does, with at most the read's own box
// before the user is told. What is slow but alive ends nothing, and a unit's "response pending" is waited for.
#include "core/scheduler.h"
#include "core/settings_store.h"
#include "core/timers.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "support/later_replies.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr const char* NoResponse = "No response from interface.";
constexpr const char* Timeout = "Reading failed! Interface timeout!";
const std::string Codes = "codes: P0133";

struct Box {
    std::string caption;
    std::string text;
    bool operator==(const Box&) const = default;
};

void PrintTo(const Box& box, std::ostream* out) {
    *out << '{' << box.caption << ": " << box.text << '}';
}

const Box LostAdapter{"Quenvar - Error message", NoResponse};

// One engine on 11-bit CAN with one stored code, its freeze frame, an oxygen-sensor monitor and its VIN.
struct SlowAdapter : AppFixture {
    // For the table's functions.
    using AppFixture::Click;
    using AppFixture::Console;
    using AppFixture::DiagnosticTab;
    using AppFixture::form;
    using AppFixture::TypeInConsole;
    using CoreFixture::dialogs;

    SlowAdapter() {
        PassLinkWindows();
        ChooseMakeWhenAsked("Other / Generic");
        adapter.replies.insert(CanEngineWithOneCode.begin(), CanEngineWithOneCode.end());
        adapter.replies.insert({{"010C", "7E8 04 41 0C 26 88"},
                                {"010D", "7E8 03 41 0D 20"},
                                {"0113", "7E8 03 41 13 01"},
                                {"020000", "7E8 07 42 00 00 40 00 00 00"},
                                {"020200", "7E8 05 42 02 00 01 33"},
                                {"0600", "7E8 06 46 00 80 00 00 00"},
                                {"0601", CanReply("4601010A00E1000000FF")},
                                {"0900", "7E8 06 49 00 40 00 00 00"},
                                {"0902", "7E8 10 14 49 02 01 31 44 34\r7E8 21 47 50 30 30 52 35 35\r"
                                         "7E8 22 42 31 32 33 34 35 36"}});
        adapter.script = [this](const std::string& command) -> std::optional<std::string> {
            if (const auto stopped = later.Interrupted())
                return stopped;
            if (command == silentFrom) {
                adapter.silent = true;
                silentSinceMs = TMR_NowMs();
                return std::string();
            }
            return script ? script(command) : std::nullopt;
        };
        PREFS_SetAutoDetect(false);
        PREFS_SetMode2WithMode3(false);
        Attach(adapter);
        afterEachTick.push_back([this] {
            later.Serve();
            arrivals.Note(adapter.commands);
        });
    }

    void Show(MainTab tab) {
        form->PageControl1->setCurrentIndex(tab);
        RunTicks(3);
        if (tab == TAB_O2Sensor)
            form->CBO2Sensor->setCurrentIndex(0);
        RunTicks(2);
        adapter.commands.clear();
        arrivals.Clear();
        dialogs.messages.clear();
    }

    std::vector<Box> Boxes() const {
        std::vector<Box> boxes;
        for (const auto& message : dialogs.messages)
            boxes.push_back({message.caption, message.text});
        return boxes;
    }

    std::uint32_t ArrivalOf(const std::string& command, int nth = 1) const { return arrivals.Of(command, nth); }

    bool UserTold() const {
        return std::ranges::find(dialogs.messages, NoResponse, &DialogRecorder::Message::text) !=
               dialogs.messages.end();
    }

    // The link is up and nothing has said otherwise.
    void ExpectStillConnected() const {
        EXPECT_THAT(dialogs.Texts(), Not(Contains(NoResponse)));
        EXPECT_THAT(ConnectionLog(), Not(Contains(std::string("- ") + NoResponse)));
        EXPECT_NE(OBD_TransportState(), TransportState::Closed);
        EXPECT_TRUE(form->BBDisconnect->isEnabled());
        EXPECT_FALSE(form->BConnect->isEnabled());
    }

    // The user's answer each read, in order, with the reply of each request a unit answers at once.
    std::string Answer(const std::string& request) const {
        const auto found = adapter.replies.find(request);
        return (found != adapter.replies.end() ? found->second : "NO DATA") + "\r\r>";
    }

    SerialAdapter adapter;
    LaterReplies later{adapter};
    std::function<std::optional<std::string>(const std::string&)> script;
    std::string silentFrom;
    std::uint32_t silentSinceMs = 0;
    Arrivals arrivals;
};

// What the user sees of an adapter that goes quiet during a read: at most the read's own box, then the lost adapter's
// message, within 6 s of the silence; the check of the adapter is the last line sent.
TEST_F(SlowAdapter, ASilenceDuringAReadIsCheckedOnceAndEndsTheLink) {
    const Box notConnected{"Quenvar - Warning", "Interface not connected"};
    const Box failed{"Quenvar - Warning", Timeout};
    const struct {
        const char* read;
        MainTab tab;
        const char* button;
        const char* silentFrom;
        StringList sent;
        std::vector<Box> boxes;
    } cases[] = {
        {"the code read's first request",
         TAB_Diagnostic,
         "BBReadDTC",
         "0101",
         {"0101", "ATI"},
         {notConnected, LostAdapter}},
        {"the code read's stored codes",
         TAB_Diagnostic,
         "BBReadDTC",
         "03",
         {"0101", "07", "03", "ATI"},
         {notConnected, LostAdapter}},
        {"the freeze frame", TAB_AdvancedDiagnostic, "BBReadMode2", "020200", {"020200", "ATI"}, {failed, LostAdapter}},
        {"the vehicle information",
         TAB_VehicleInfo,
         "BBReadInfos",
         "0902",
         {"011C", "0902", "ATI"},
         {failed, LostAdapter}},
        {"the oxygen-sensor tests", TAB_O2Sensor, "BBReadMode5", "0601", {"0601", "ATI"}, {failed, LostAdapter}},
        {"the on-board tests", TAB_OnBoardTests, "BBReadMode6", "0601", {"0601", "ATI"}, {failed, LostAdapter}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        adapter.silent = false;
        silentFrom.clear();
        ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
        Show(c.tab);
        silentFrom = c.silentFrom;
        Click(c.button);
        ASSERT_TRUE(RunUntil([&] { return UserTold(); }, 6000));
        EXPECT_LE(TMR_NowMs() - silentSinceMs, 6000u);
        // The request's own time-out comes first, then the check's.
        EXPECT_EQ(ArrivalOf("ATI") - ArrivalOf(c.silentFrom), 2500u);
        RunTicks(300);
        EXPECT_EQ(adapter.commands, c.sent);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(ConnectionLog().back(), std::string("- ") + NoResponse);
        EXPECT_EQ(OBD_TransportState(), TransportState::Closed);
        EXPECT_TRUE(form->BConnect->isEnabled());
        EXPECT_FALSE(form->BBDisconnect->isEnabled());
        EXPECT_FALSE(ReadingWindowShown());
    }
}

// Reads with more to ask after the request that went unanswered: once the link has ended, nothing more is asked and
// no box comes after the read's own, whatever the order in which the tasks and the link are served.
TEST_F(SlowAdapter, AReadWithMoreToAskEndsWithItsOwnBoxWhenTheLinkEnds) {
    const Box failed{"Quenvar - Warning", Timeout};
    adapter.replies["020000"] = "7E8 07 42 00 00 40 18 00 00"; // the code, the engine speed and the vehicle speed
    adapter.replies["0900"] = "7E8 06 49 00 50 00 00 00";      // the VIN and the calibration names
    const struct {
        const char* read;
        MainTab tab;
        const char* button;
        const char* silentFrom;
        StringList sent;
    } cases[] = {
        {"the freeze frame", TAB_AdvancedDiagnostic, "BBReadMode2", "020200", {"020200", "ATI"}},
        {"the vehicle information", TAB_VehicleInfo, "BBReadInfos", "0902", {"011C", "0902", "ATI"}},
    };
    for (const bool fastPoll : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.read) + (fastPoll ? ", the link also served between ticks" : ""));
            adapter.silent = false;
            silentFrom.clear();
            ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
            Show(c.tab);
            silentFrom = c.silentFrom;
            if (fastPoll)
                SCH_EnableFastPoll();
            Click(c.button);
            // As the fast timer does: the link is served between two ticks of the tasks.
            ASSERT_TRUE(RunUntil(
                [&] {
                    if (fastPoll)
                        SCH_FastLinkPoll();
                    return UserTold();
                },
                6000));
            RunTicks(300);
            SCH_DisableFastPoll();
            EXPECT_EQ(adapter.commands, c.sent);
            EXPECT_EQ(Boxes(), (std::vector<Box>{failed, LostAdapter}));
            EXPECT_EQ(ConnectionLog().back(), std::string("- ") + NoResponse);
            EXPECT_TRUE(form->BConnect->isEnabled());
        }
    }
}

// The adapter answers the check, so the request was only unanswered: the read goes on, and the next silence is checked
// the same way.
TEST_F(SlowAdapter, AnAnsweredCheckLetsTheReadGoOn) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
    Show(TAB_Diagnostic);
    script = [this](const std::string& command) -> std::optional<std::string> {
        if (command == "07")
            return std::string();
        if (command == "ATI" && !adapter.commands.empty() && adapter.commands.size() < 4) {
            silentFrom = "03";
            return "ELM327 v1.4b\r\r>";
        }
        return std::nullopt;
    };
    Click("BBReadDTC");
    ASSERT_TRUE(RunUntil([&] { return UserTold(); }, 10'000));
    RunTicks(300);
    EXPECT_EQ(adapter.commands, (StringList{"0101", "07", "ATI", "03", "ATI"}));
    // The first check's own time-out ends it, whatever came: then the read goes on.
    EXPECT_GE(ArrivalOf("03") - ArrivalOf("ATI"), 500u);
    EXPECT_LT(ArrivalOf("03") - ArrivalOf("ATI"), 600u);
    EXPECT_EQ(Boxes(), (std::vector<Box>{{"Quenvar - Warning", "Interface not connected"}, LostAdapter}));
    EXPECT_TRUE(form->BConnect->isEnabled());
}

// A slow adapter, a long search, a slow initialisation and a unit that asks for time again and again: each byte that
// comes shows the adapter is there, and none of them ends the link.
TEST_F(SlowAdapter, WhatIsSlowButAliveEndsNothing) {
    const struct {
        const char* what;
        MainTab tab;
        std::function<void(SlowAdapter&)> start;
        std::function<std::optional<std::string>(SlowAdapter&, const std::string&)> answer;
        std::function<void(SlowAdapter&)> expect;
    } cases[] = {
        {"every live value 200 ms late for 30 s", TAB_Sensors, [](SlowAdapter& t) { t.Click("BBReadMode1"); },
         [](SlowAdapter& t, const std::string& command) -> std::optional<std::string> {
             if (!command.starts_with("01"))
                 return std::nullopt;
             t.later.Add(200, t.Answer(command));
             return std::string();
         },
         [](SlowAdapter& t) {
             EXPECT_GE(t.adapter.commands.size(), 125u); // 30 s of them
             EXPECT_THAT(ColumnTexts(t.form->LVSensors, 2), Contains(HasSubstr("2466")));
             t.Click("BBReadMode1");
         }},
        {"a console search that says SEARCHING... for 12 s", TAB_Console,
         [](SlowAdapter& t) { t.TypeInConsole("0100"); },
         [](SlowAdapter& t, const std::string& command) -> std::optional<std::string> {
             if (command != "0100")
                 return std::nullopt;
             t.later.Add(12'000, "7E8 06 41 00 BE 3F A8 13\r\r>");
             return "SEARCHING...\r";
         },
         [](SlowAdapter& t) { EXPECT_THAT(t.Console(), Contains("7E8064100BE3FA813")); }},
        {"a console request whose BUS INIT: ...OK takes 6 s", TAB_Console,
         [](SlowAdapter& t) { t.TypeInConsole("0100"); },
         [](SlowAdapter& t, const std::string& command) -> std::optional<std::string> {
             if (command != "0100")
                 return std::nullopt;
             t.later.Add(6000, "OK\r7E8 06 41 00 BE 3F A8 13\r\r>");
             return "BUS INIT: ...";
         },
         [](SlowAdapter& t) { EXPECT_THAT(t.Console(), Contains("7E8064100BE3FA813")); }},
        {"a unit that asks for time every 2 s for 20 s", TAB_Diagnostic, [](SlowAdapter& t) { t.Click("BBReadDTC"); },
         [](SlowAdapter& t, const std::string& command) -> std::optional<std::string> {
             if (command != "03")
                 return std::nullopt;
             for (std::uint32_t ms = 2000; ms < 20'000; ms += 2000)
                 t.later.Add(ms, "7E8 03 7F 03 78\r");
             t.later.Add(20'000, t.Answer("03"));
             return "7E8 03 7F 03 78\r";
         },
         [](SlowAdapter& t) {
             EXPECT_EQ(t.DiagnosticTab()[3], Codes);
             EXPECT_THAT(t.adapter.commands, ElementsAre("0101", "07", "03"));
             EXPECT_THAT(t.dialogs.Texts(), IsEmpty());
         }},
    };
    ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.tab);
        script = [&](const std::string& command) { return c.answer(*this, command); };
        c.start(*this);
        RunTicks(3500);
        ExpectStillConnected();
        c.expect(*this);
        script = {};
        RunTicks(300);
    }
}

// "7F 03 78" at once, and the codes 3 s later before the adapter's prompt: the request waits for them.
TEST_F(SlowAdapter, APendingAnswerIsWaitedFor) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
    Show(TAB_Diagnostic);
    script = [this](const std::string& command) -> std::optional<std::string> {
        if (command != "03")
            return std::nullopt;
        later.Add(3000, Answer("03"));
        return "7E8 03 7F 03 78\r";
    };
    Click("BBReadDTC");
    RunTicks(600);
    EXPECT_EQ(DiagnosticTab()[1], "1 Trouble Code(s)");
    EXPECT_EQ(DiagnosticTab()[3], Codes);
    EXPECT_EQ(adapter.commands, (StringList{"0101", "07", "03"}));
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

// A unit that asks for time for ever: the read fails 30 s after its request, as one unanswered, and the link stays.
TEST_F(SlowAdapter, AUnitThatAsksForTimeForEverEndsAsAFailure) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
    Show(TAB_Diagnostic);
    script = [this](const std::string& command) -> std::optional<std::string> {
        if (command != "03")
            return std::nullopt;
        for (std::uint32_t ms = 2000; ms <= 40'000; ms += 2000)
            later.Add(ms, "7E8 03 7F 03 78\r");
        return "7E8 03 7F 03 78\r";
    };
    Click("BBReadDTC");
    ASSERT_TRUE(RunUntil([&] { return !dialogs.messages.empty(); }, 40'000));
    EXPECT_GE(TMR_NowMs() - ArrivalOf("03"), 30'000u);
    EXPECT_LT(TMR_NowMs() - ArrivalOf("03"), 30'100u);
    EXPECT_EQ(Boxes(), (std::vector<Box>{{"Quenvar - Warning", Timeout}}));
    RunTicks(1500);
    EXPECT_EQ(DiagnosticTab()[1], "Trouble Code(s): No response");
    EXPECT_EQ(adapter.commands, (StringList{"0101", "07", "03"}));
    ExpectStillConnected();
}

} // namespace
