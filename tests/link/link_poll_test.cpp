/*
 * Checks how waiting bytes reach the link: through a wake-up from the port between ticks, through
 * the poll in the main window's tick, or both. LinkPoll keeps the two apart, with BetweenTicks
 * running only the event loop and Tick running the window's own timer handler; the fixture's
 * RunTicks leaves that handler out. Its tests follow replies, time-outs, lost adapters and unusual
 * line ends through to the events and the window. ReadableWatch leaves the link out and counts how
 * often the wake-up handler is called for a bare terminal.
 */
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/scheduler.h"
#include "core/settings_store.h"
#include "link/FRM_Interface.h"
#include "link/obd_link.h"
#include "platform/byte_stream.h"
#include "support/app_fixture.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <fcntl.h>

namespace {

// The link as the running program reads it: woken by the port between ticks, and polled after every tick.
struct LinkPoll : AppFixture {
    LinkPoll() {
        for (const char* window : {"FWifi", "FSelectMake"})
            dialogs.WhenShown(window, [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); });
    }

    // What the event loop does between two ticks; no tick runs.
    static void BetweenTicks() {
        // More than one pass, since handling one event can queue another.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    // The main window's own timer handler, which the fixture's ticks leave out.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The clock moves first, so the handler already sees the new time. The afterEachTick
            // jobs are run by hand because this loop takes the place of the fixture's.
            clock.AdvanceMs(10);
            form->TB();
            for (const auto& job : afterEachTick)
                job();
        }
    }

    [[nodiscard]] bool TickUntil(const std::function<bool()>& condition) {
        // The condition is tested before the first tick, so one that already holds costs no time.
        // The limit is a minute of the test clock, about 6000 ticks.
        for (int elapsedMs = 0; !condition(); elapsedMs += 10) {
            if (elapsedMs > 60'000)
                return false;
            Tick();
        }
        return true;
    }

    // Connects through the connection task to a car that answers only what a connection needs.
    void Connect(FakeAdapter& adapter) {
        Attach(adapter);
        // "A6" reports protocol 6, found automatically. The four zero bytes after 41 00 say that
        // the car supports none of the identifiers in that range, so connecting has little more to
        // ask.
        adapter.replies.insert({{"ATDPN", "A6"}, {"0100", "7E8 06 41 00 00 00 00 00"}});
        PREFS_SetAutoDetect(false);
        Click("BConnect");
        ASSERT_TRUE(RunUntil([&] { return form->BBDisconnect->isEnabled(); }, 200'000));
        ASSERT_EQ(ConnectionLog().back(), "- Interface connected and initialized, ready to use");
        RunTicks(6);
        ASSERT_EQ(form->StatusPanels[1]->text(), " Interface Tx/Rx");
    }

    // The state row of the interface window.
    std::string InterfaceWindowState() {
        std::string state;
        dialogs.onForm["FInterface"] = [&](QDialog& window) {
            state = Find<QTableWidget>(window, "SGIntParam")->item(0, 1)->text().toStdString();
        };
        // The call returns after the window has closed, so the handler has filled the text by
        // then.
        INTF_ShowModal();
        return state;
    }
};

TEST_F(LinkPoll, AReplyIsTakenAsSoonAsItArrivesUnlessTheFastPollIsOff) {
    SerialAdapter adapter;
    OpenLink(adapter);
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast);
        PREFS_SetThread1ms(fast);
        ASSERT_EQ(OBD_SendCmd(CMD_ATH1), SendResult::Sent);
        // The adapter answers here, but no tick has run. Only the wake-up can take the reply now;
        // without the fast poll the state stays CommandSent until the ticks below.
        adapter.Serve();
        BetweenTicks();
        EXPECT_EQ(OBD_TransportState(), fast ? TransportState::Idle : TransportState::CommandSent);
        Tick(2);
        EXPECT_EQ(OBD_TransportState(), TransportState::Idle);
        // Exactly one reply in both cases: the tick must not report again what the fast poll has
        // already taken.
        EXPECT_THAT(TakeSeenEvents(), ElementsAre(EV_Reply));
    }
}

TEST_F(LinkPoll, TimeOutsAndTheSimulationRunFromTheTickOnceTheFastPollHasTakenOver) {
    SerialAdapter adapter;
    OpenLink(adapter);
    adapter.silent = true;
    ASSERT_EQ(OBD_SendCmd(CMD_ATH1), SendResult::Sent);
    adapter.Serve();
    // No ">" follows, so the answer stays incomplete and the link goes on receiving.
    adapter.Send("?");
    BetweenTicks(); // the fast poll has run, and the fixture's own ticks poll no more
    // Ten seconds pass on the clock, but these ticks do not poll, so the time-out is not noticed
    // until Tick runs the window's handler.
    RunTicks(1000);
    EXPECT_EQ(OBD_TransportState(), TransportState::Receiving);
    Tick(2);
    EXPECT_THAT(TakeSeenEvents(), ElementsAre(EV_Failure));

    OBD_SetTransportState(TransportState::Closed);
    OBD_CloseLink();
    Choose(form->CBConnection, static_cast<int>(LinkMode::Simulated));
    OBD_SetTransportState(TransportState::Idle);
    ASSERT_EQ(OBD_SendCmd(CMD_ATH1), SendResult::Sent);
    // The simulated adapter has no port that could wake the program, so its answer has to come
    // from the ticks.
    ASSERT_TRUE(TickUntil([] { return OBD_TransportState() == TransportState::Idle; }));
    Tick();
    EXPECT_THAT(TakeSeenEvents(), ElementsAre(EV_Reply));
}

// The serial adapter unplugged, with and without the port's wake-up, and the Wifi adapter closing its connection.
TEST_F(LinkPoll, AnAdapterLostWhileConnectedIsClosedAtOnceAndShown) {
    const struct {
        const char* what;
        bool wifi;
        bool fast;
        const char* linkPanel;
    } cases[] = {{"serial", false, true, " COM : Not connected"},
                 {"serial, tick alone", false, false, " COM : Not connected"},
                 {"Wifi", true, true, " LAN/Wifi : Not connected"}};
    // Remembers how many jobs there were before an adapter was attached.
    const std::size_t observers = afterEachTick.size();
    for (const auto& [what, wifi, fast, linkPanel] : cases) {
        SCOPED_TRACE(what);
        std::unique_ptr<FakeAdapter> adapter;
        if (wifi) {
            // The plain pointer is kept because the port number is still needed after the owner
            // has been set.
            auto* socket = new WifiAdapter;
            adapter.reset(socket);
            RestartWith("[Interface]\nType=3\n[Wifi]\nIP=127.0.0.1\nPort=" + std::to_string(socket->port));
        } else {
            adapter = std::make_unique<SerialAdapter>();
            Restart();
        }
        // Drops the jobs added in an earlier round, so that none of them runs against an adapter
        // that is already gone.
        afterEachTick.resize(observers);
        ASSERT_NO_FATAL_FAILURE(Connect(*adapter));
        PREFS_SetThread1ms(fast);
        // Leaves a command waiting when the link breaks. The adapter falls silent before the next
        // tick, so no answer can end it first.
        ASSERT_EQ(OBD_SendCmdWithCallback(CMD_ATRV, {}), SendResult::Sent);
        adapter->silent = true;
        RunTicks(1);
        TakeSeenEvents();
        // Later only the records after this point count, as those from connecting are not of
        // interest.
        const std::size_t earlierRecords = SessionRecords().size();

        if (wifi)
            static_cast<WifiAdapter&>(*adapter).HangUp();
        else
            static_cast<SerialAdapter&>(*adapter).HangUp();
        // With the wake-up the loss must be noticed with no tick at all; without it, the first
        // tick has to find it.
        if (fast)
            BetweenTicks();
        else
            Tick();
        EXPECT_EQ(ConnectionLog().back(), "- Interface not connected");
        EXPECT_FALSE(OBD_IsLinkOpen());
        EXPECT_EQ(OBD_TransportState(), TransportState::Closed);
        // The connection ends, and the command that waited ends too, long before its time-out.
        Tick();
        EXPECT_THAT(TakeSeenEvents(), ElementsAre(EV_LinkEnded));
        Tick();
        // The order matters: the end of the link is reported first, the failed command one tick
        // later.
        EXPECT_THAT(TakeSeenEvents(), ElementsAre(EV_Failure));
        EXPECT_TRUE(form->BConnect->isEnabled());
        EXPECT_FALSE(form->BBDisconnect->isEnabled());
        EXPECT_FALSE(form->BBReset->isEnabled());

        Tick(6);
        EXPECT_EQ(form->StatusPanels[0]->text(), linkPanel);
        EXPECT_EQ(form->StatusPanels[1]->text(), " Interface not connected");
        EXPECT_EQ(InterfaceWindowState(), "Not connected");
        StringList records = SessionRecords();
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(earlierRecords));
        EXPECT_THAT(records, testing::IsSupersetOf({"<FB,Aborted>", "<LD,Interface not connected>"}));
        // The matcher above only asks that the record is there; this makes sure that the loss is
        // not logged twice.
        EXPECT_EQ(std::ranges::count(records, "<LD,Interface not connected>"), 1);

        // A task's next command ends at once, and nothing reaches the port.
        const std::uint32_t written = LINK_LinesWritten();
        // The command is refused, yet a failure is posted for the next tick, so a task that waits
        // for an event is not left hanging.
        EXPECT_EQ(OBD_SendCmd(CMD_ATH1), SendResult::Busy);
        TakeSeenEvents();
        Tick();
        EXPECT_THAT(TakeSeenEvents(), Contains(EV_Failure));
        EXPECT_EQ(LINK_LinesWritten(), written);
        adapter.reset();
    }
}

// Some adapters end their lines with a line feed alone.
TEST_F(LinkPoll, AnAdapterThatEndsItsLinesWithLineFeedsConnectsAndReadsCodes) {
    SerialAdapter adapter;
    adapter.replies.insert(CanEngineWithOneCode.begin(), CanEngineWithOneCode.end());
    // Builds the whole answer itself: from the table if the command is there, else "OK" for AT
    // commands, "NO DATA" for hex requests and "?" for the rest.
    adapter.script = [&adapter](const std::string& command) -> std::optional<std::string> {
        const auto reply = adapter.replies.find(command);
        std::string text = reply != adapter.replies.end() ? reply->second
                           : command.starts_with("AT")    ? "OK"
                           : UTL_IsHexText(command)       ? "NO DATA"
                                                          : "?";
        text = (adapter.echo ? command + '\r' : "") + text + "\r\r>";
        // Replaces the carriage returns everywhere, also in the echo and inside the replies of the
        // table, so the link sees none at all.
        std::ranges::replace(text, '\r', '\n');
        return text;
    };
    adapter.replies["ATZ"] = "\r\rELM327 v1.5";
    adapter.echo = true; // until "ATE0"
    ASSERT_NO_FATAL_FAILURE(Connect(adapter));
    EXPECT_THAT(ConnectionLog(), Contains("- Interface ELM327v1.5"));
    form->PageControl1->setCurrentIndex(TAB_Diagnostic);
    Click("BBReadDTC");
    ASSERT_TRUE(RunUntil([this] { return Find<QListWidget>(*form, "LBCode")->count() > 0; }));
    // More ticks after the first code, so that a wrong second entry or a message would have time
    // to appear.
    RunTicks(100);
    EXPECT_EQ(ListTexts(Find<QListWidget>(*form, "LBCode")), StringList{"P0133"});
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

// The watch itself, on a terminal whose far end the test holds.
struct ReadableWatch : testing::Test {
    ReadableWatch() {
        // Opened without blocking, so reading an empty terminal returns at once, and without
        // making it the controlling terminal of the test.
        stream.Reset(open(adapter.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
        PLT_SetReadableHandler([this] {
            ++calls;
            if (reads)
                while (stream.BytesInQueue() > 0)
                    stream.ReadByte();
            // The two switches are independent: "reads" decides whether the bytes are taken,
            // "runs" what the handler reports back.
            return runs;
        });
    }
    // The handler holds a pointer to this object and must be gone before it is destroyed.
    ~ReadableWatch() override { PLT_SetReadableHandler({}); }

    int CallsOverManyPasses() {
        calls = 0;
        // Unread bytes keep a port readable, so a watch that did not go to sleep would call the
        // handler on pass after pass. One call in twenty passes shows that it sleeps.
        for (int pass = 0; pass < 20; ++pass)
            QCoreApplication::processEvents();
        return calls;
    }

    SerialAdapter adapter{202};
    ByteStream stream;
    int calls = 0;
    bool runs = true;
    bool reads = true;
};

TEST_F(ReadableWatch, BytesThatAreReadWakeTheHandlerOnceEach) {
    for (int round = 0; round < 3; ++round) {
        adapter.Send("OK\r>");
        EXPECT_EQ(CallsOverManyPasses(), 1);
    }
    EXPECT_EQ(CallsOverManyPasses(), 0);
}

TEST_F(ReadableWatch, BytesLeftUnreadSleepUntilRearmed) {
    const struct {
        bool runs;
        bool reads;
    } cases[] = {{false, false}, {true, false}}; // a paused scheduler; a transport that reads nothing
    for (const auto& [willRun, willRead] : cases) {
        PLT_RearmReadable();
        runs = willRun;
        reads = willRead;
        adapter.Send("OK\r>");
        EXPECT_EQ(CallsOverManyPasses(), 1);
        // The same bytes are still unread, so arming the watch again must wake the handler once
        // more, and only once.
        PLT_RearmReadable();
        EXPECT_EQ(CallsOverManyPasses(), 1);
        // Empties the terminal, so that the next case starts without bytes left over.
        reads = true;
        PLT_RearmReadable();
        CallsOverManyPasses();
    }
}

TEST_F(ReadableWatch, AHungUpTerminalNeverSpinsTheEventLoop) {
    reads = false;
    EXPECT_FALSE(stream.HasFailed());
    adapter.HangUp();
    // A terminal that has hung up stays readable for good, and reading does not change that. The
    // handler may therefore be called only once for each arming.
    EXPECT_EQ(CallsOverManyPasses(), 1);
    EXPECT_TRUE(stream.HasFailed());
    PLT_RearmReadable();
    EXPECT_EQ(CallsOverManyPasses(), 1);
    // Letting go of the terminal also clears the failure, so the stream can be used for another
    // one.
    stream.Reset();
    EXPECT_FALSE(stream.HasFailed());
}

} // namespace
