// The transport's waits: a protocol search that stays quiet past its own time-out goes the connection's way after it
// (ATPC, the other protocols) and connects the car; an adapter that is gone is told only after a command's own
// time-out and one check; a unit's "response pending" gives its request a new wait; a replay has no silence.
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "core/text_utils.h"
#include "core/timers.h"
#include "link/obd_link.h"
#include "link/replay.h"
#include "support/app_fixture.h"
#include "support/later_replies.h"

#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace {

constexpr const char* NoResponse = "No response from interface.";
const std::string Ready = "- Interface connected and initialized, ready to use";

struct Car {
    const char* name;
    ObdProtocol protocol;
    std::map<std::string, std::string> messages; // by request, without the K-line's header and check byte
};

const Car CanCar{"11-bit CAN", 6, {CanEngineWithOneCode.begin(), CanEngineWithOneCode.end()}};
const Car KLineCar{"ISO 9141-2",
                   3,
                   {{"0100", "41 00 BE 3E B8 11"},
                    {"0101", "41 01 81 07 65 00"},
                    {"03", "43 01 33 00 00 00 00"},
                    {"07", "47 00 00 00 00 00 00"}}};

// An adapter in automatic mode that prints nothing while it searches, in front of one car. Set to another protocol
// than the car's, it fails as an ELM327 does.
struct QuietSearch : AppFixture {
    // For the table's functions.
    using AppFixture::Click;
    using AppFixture::form;
    using AppFixture::TypeInConsole;
    using CoreFixture::clock;

    QuietSearch() {
        PassLinkWindows();
        ChooseMakeWhenAsked("Other / Generic");
        PREFS_SetAutoDetect(false);
        adapter.script = [this](const std::string& command) { return Answer(command); };
        Attach(adapter);
        afterEachTick.push_back([this] {
            later.Serve();
            found = found || (searching && !later.Busy());
            searching = searching && later.Busy();
            arrivals.Note(adapter.commands);
        });
    }

    std::string Reply(const std::string& request) const {
        const auto found = car->messages.find(request);
        if (found == car->messages.end() || request == "ATDPN")
            return "NO DATA\r\r>";
        if (IsCanProtocol(car->protocol))
            return found->second + "\r\r>";
        return (headers ? "48 6B 10 " + found->second + " CC" : found->second) + "\r\r>";
    }

    std::optional<std::string> Answer(const std::string& command) {
        if (const auto stopped = later.Interrupted()) {
            searching = false;
            return stopped;
        }
        if (command.starts_with("ATSP"))
            set = static_cast<ObdProtocol>(command.back() - '0');
        if (command == "ATH0" || command == "ATH1")
            headers = command == "ATH1";
        if (command == "ATDPN")
            return (set == 0 ? "A" : "") + std::to_string(car->protocol) + "\r\r>";
        if (!UTL_IsHexText(command))
            return std::nullopt;
        if (set == 0 && !found) {
            later.Add(searchMs, Reply(command));
            searching = true;
            return std::string();
        }
        if (set != 0 && set != car->protocol)
            return set <= 5 ? "BUS INIT: ...ERROR\r\r>" : "CAN ERROR\r\r>";
        return Reply(command);
    }

    std::uint32_t ArrivalOf(const std::string& command, int nth = 1) const { return arrivals.Of(command, nth); }

    StringList SentUpTo(const std::string& last) const {
        const auto end = std::ranges::find(adapter.commands, last);
        return {adapter.commands.begin(), end == adapter.commands.end() ? end : end + 1};
    }

    SerialAdapter adapter;
    LaterReplies later{adapter};
    const Car* car = &CanCar;
    std::uint32_t searchMs = 0;
    ObdProtocol set = 0;
    bool searching = false;
    bool found = false; // by the automatic search, which is then over
    bool headers = true;
    Arrivals arrivals;
};

const StringList SetUp = UTL_SplitToList("stop ATZ STI ATPC ATE0 ATL0 ATS0 ATRV ATSP0 ATH1", ' ');

StringList Then(const std::string& lines) {
    StringList sent = SetUp;
    for (const std::string& line : UTL_SplitToList(lines, ' '))
        sent.push_back(line);
    return sent;
}

// Answered within the search's 6000 ms, the first probe finds the car; later, the way after its time-out does.
TEST_F(QuietSearch, ASearchQuietForSevenSecondsEndsReadyWithTheCarsProtocol) {
    const struct {
        const Car* car;
        std::uint32_t searchMs;
        StringList sent; // up to the protocol's read-back
        const char* protocol;
    } cases[] = {
        {&CanCar, 5500, Then("0100 ATDPN"), "ISO 15765-4 (11 bit ID, 500 Kbaud) "},
        {&CanCar, 7000, Then("0100 ATPC ATSP4 0100 ATPC ATSP5 0100 ATPC ATSP3 0100 ATPC ATSP6 0100 ATDPN"),
         "ISO 15765-4 (11 bit ID, 500 Kbaud) "},
        {&KLineCar, 5500, Then("0100 ATDPN"), "ISO 9141 (5 baud initialization)"},
        {&KLineCar, 7000, Then("0100 ATPC ATSP4 0100 ATPC ATSP5 0100 ATPC ATSP3 0100 ATDPN"),
         "ISO 9141 (5 baud initialization)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.car->name) + ", answered after " + std::to_string(c.searchMs) + " ms");
        car = c.car;
        searchMs = c.searchMs;
        set = 0;
        found = false;
        headers = true;
        adapter.commands.clear();
        arrivals.Clear();
        ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
        EXPECT_EQ(SentUpTo("ATDPN"), c.sent);
        if (c.searchMs > 6000) {                                             // the search's own time-out, then ATPC
            EXPECT_NEAR(ArrivalOf("ATPC", 2) - ArrivalOf("0100"), 6000, 10); // and the tick that takes its end
        }
        const StringList log = ConnectionLog();
        EXPECT_THAT(log, Contains(std::string("- Protocol detected: ") + c.protocol));
        EXPECT_THAT(log, Not(Contains(std::string("- ") + NoResponse)));
        EXPECT_EQ(log.back(), Ready);

        form->PageControl1->setCurrentIndex(TAB_Diagnostic);
        RunTicks(3);
        Click("BBReadDTC");
        RunTicks(500);
        EXPECT_EQ(DiagnosticTab()[3], "codes: P0133");
        EXPECT_THAT(dialogs.Texts(), IsEmpty());
        Click("BBDisconnect");
        RunTicks(100);
    }
}

// Gone for good: the command's own time-out and the way after it come first, then one check, then the user is told.
TEST_F(QuietSearch, AnAdapterGoneIsToldAfterTheCommandsOwnTimeOutAndOneCheck) {
    const struct {
        const char* when;
        std::function<void(QuietSearch&)> start;
        StringList sent; // from the first line that got no answer on
        std::vector<std::uint32_t> waits;
    } cases[] = {
        {"during the search", [](QuietSearch& t) { t.Click("BConnect"); }, {"0100", "ATPC", "ATI"}, {6000, 500}},
        {"at a console line",
         [](QuietSearch& t) {
             t.form->PageControl1->setCurrentIndex(TAB_Console);
             // Typed between two ticks, which then come at another fraction of a millisecond.
             t.clock.AdvanceUs(900);
             t.TypeInConsole("0101");
             t.clock.AdvanceUs(9100);
         },
         {"0101", "ATI"},
         {10'000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        adapter.silent = false;
        car = &CanCar;
        searchMs = 0;
        set = 0;
        if (std::string(c.when) != "during the search") {
            ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
        }
        adapter.script = [this, &c](const std::string& command) -> std::optional<std::string> {
            if (command == c.sent.front())
                adapter.silent = true;
            return adapter.silent ? std::optional<std::string>("") : Answer(command);
        };
        adapter.commands.clear();
        arrivals.Clear();
        dialogs.messages.clear();
        c.start(*this);
        ASSERT_TRUE(RunUntil([&] { return !dialogs.messages.empty(); }, 60'000));
        RunTicks(300);
        const auto first = std::ranges::find(adapter.commands, c.sent.front());
        EXPECT_EQ(StringList(first, adapter.commands.end()), c.sent);
        std::vector<std::uint32_t> waits;
        const auto& list = arrivals.List();
        const auto silent = std::ranges::find(list, c.sent.front(), &Arrivals::Arrival::first);
        for (auto arrival = silent; arrival != list.end() && arrival + 1 != list.end(); ++arrival)
            waits.push_back((arrival + 1)->second - arrival->second);
        ASSERT_EQ(waits.size(), c.waits.size());
        for (std::size_t i = 0; i < waits.size(); ++i) // a console line goes out between two ticks
            EXPECT_NEAR(waits[i], c.waits[i], 10) << i;
        EXPECT_THAT(dialogs.Texts(), ElementsAre(NoResponse));
        EXPECT_EQ(ConnectionLog().back(), std::string("- ") + NoResponse);
        EXPECT_EQ(OBD_TransportState(), TransportState::Closed);
        EXPECT_FALSE(form->BBDisconnect->isEnabled());
        EXPECT_TRUE(form->BConnect->isEnabled());
        adapter.script = [this](const std::string& command) { return Answer(command); };
    }
}

// A transport on an open link, with headers shown unless said.
struct PendingAnswer : AppFixture {
    PendingAnswer() {
        OpenLink(adapter);
        afterEachTick.push_back([this] { later.Serve(); });
    }

    // The request's end: its event and when it came, from the request on.
    std::pair<EventCode, std::uint32_t> Ask(std::uint8_t service) {
        TakeSeenEvents();
        const std::uint32_t start = TMR_NowMs();
        OBD_Request(service);
        EXPECT_TRUE(RunUntil([] { return OBD_TransportState() == TransportState::Idle; }, 60'000));
        const std::uint32_t ended = TMR_NowMs() - start;
        RunTicks(2);
        const std::vector<EventCode> events = TakeSeenEvents();
        EXPECT_EQ(events.size(), 1u);
        return {events.empty() ? EventCode{EV_None} : events.front(), ended};
    }

    static std::string Data() {
        std::string text;
        for (const EcuResponse& response : OBD_Responses())
            text += HEX_FromU32(response.header, 3) + ':' + response.data + ' ';
        return text;
    }

    SerialAdapter adapter;
    LaterReplies later{adapter};
};

// At once the pending line, no prompt, and 3 s later the answer: the request has it, and nothing else was sent.
TEST_F(PendingAnswer, APendingLineGivesTheRequestANewWaitOnEveryLayout) {
    const struct {
        const char* layout;
        ObdProtocol protocol;
        bool headersShown;
        const char* pending;
        const char* answer;
        const char* data;
    } cases[] = {
        {"11-bit CAN", 6, true, "7E8 03 7F 03 78", "7E8 04 43 01 01 33", "7E8:010133 "},
        {"29-bit CAN", 7, true, "18 DA F1 10 03 7F 03 78", "18 DA F1 10 04 43 01 01 33", "010:010133 "},
        {"ISO 9141-2", 3, true, "48 6B 10 7F 03 78 CC", "48 6B 10 43 01 33 00 00 00 00 CC", "010:013300000000 "},
        {"KWP, length in its own byte", 5, true, "80 F1 10 03 7F 03 78 CC", "83 F1 10 43 01 33 CC", "010:0133 "},
        {"headers hidden", 6, false, "7F 03 78", "43 01 01 33", "FFF:010133 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        UseProtocol(adapter, c.protocol);
        if (!c.headersShown)
            Exchange(CMD_ATH0);
        adapter.commands.clear();
        adapter.script = [&](const std::string& command) -> std::optional<std::string> {
            if (command != "03")
                return std::nullopt;
            later.Add(3000, std::string(c.answer) + "\r\r>");
            return std::string(c.pending) + '\r';
        };
        const auto [event, endedMs] = Ask(0x03);
        EXPECT_EQ(event, EV_Reply);
        EXPECT_GE(endedMs, 3000u);
        EXPECT_LT(endedMs, 3030u);
        EXPECT_EQ(Data(), c.data);
        EXPECT_THAT(adapter.commands, ElementsAre("03"));
        adapter.script = {};
    }
}

// Each pending line waits 5000 ms from itself, and no request waits more than 30 s in all; a refusal of another
// service is no pending answer of this one.
TEST_F(PendingAnswer, TheWaitsArePendingLineByLineAndBounded) {
    UseProtocol(adapter, 6);
    const struct {
        const char* what;
        std::vector<std::uint32_t> pendingAtMs;
        const char* line;
        std::uint32_t endsAtMs;
    } cases[] = {
        {"one pending line, then nothing", {1000}, "7E8 03 7F 03 78", 6000},
        {"a pending line every 2 s for ever",
         {0, 2000, 4000, 6000, 8000, 10'000, 12'000, 14'000, 16'000, 18'000, 20'000, 22'000, 24'000, 26'000, 28'000,
          30'000, 32'000},
         "7E8 03 7F 03 78",
         30'000},
        {"another service's", {0}, "7E8 03 7F 01 78", 2500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        adapter.commands.clear();
        adapter.script = [&](const std::string& command) -> std::optional<std::string> {
            if (command != "03")
                return std::nullopt;
            for (const std::uint32_t atMs : c.pendingAtMs)
                later.Add(atMs, std::string(c.line) + '\r');
            return std::string();
        };
        const auto [event, endedMs] = Ask(0x03);
        EXPECT_EQ(event, EV_Failure);
        EXPECT_GE(endedMs, c.endsAtMs);
        EXPECT_LT(endedMs, c.endsAtMs + 30);
        EXPECT_THAT(adapter.commands, ElementsAre("03"));
        RunTicks(400); // what the unit still says goes nowhere
        adapter.script = {};
    }
}

// A session log with a 6 s gap between a request and its recorded reply: the replay plays on as it does without it.
struct GappedReplay : QuietSearch {
    // The log, with every record from the first reply of the code read on `gapSeconds` later.
    std::string Shifted(const std::string& log, double gapSeconds) {
        std::ifstream in(log, std::ios::binary);
        std::ostringstream out;
        bool read = false, gap = false;
        for (std::string line; std::getline(in, line);) {
            read = read || UTL_Contains(line, "<OM," + std::to_string(EV_ReadDtc) + ">");
            gap = gap || (read && UTL_Contains(line, "<EY,"));
            const std::size_t record = line.find('<');
            if (gap && record != std::string::npos && record > 1) {
                const double stamp = UTL_StrToFloat(line.substr(0, record - 1)).value_or(0) + gapSeconds;
                std::ostringstream shifted;
                shifted << std::fixed << std::setprecision(3) << stamp;
                line = shifted.str() + line.substr(record - 1);
            }
            out << line << '\n';
        }
        EXPECT_TRUE(gap);
        const std::string path = PathOf("shifted" + std::to_string(static_cast<int>(gapSeconds)) + ".txt");
        WriteFile(path, out.str());
        return path;
    }

    // What a replay of the file shows at its end.
    StringList Replayed(const std::string& path) {
        Restart();
        Choose(form->CBConnection, static_cast<int>(LinkMode::Replay));
        dialogs.filesToChoose = {path};
        dialogs.messages.clear();
        Click("BConnect");
        EXPECT_TRUE(RunUntil([] { return !RPL_IsActive(); }, 400'000));
        StringList shown = ConnectionLog();
        for (const std::string& line : DiagnosticTab())
            shown.push_back(line);
        EXPECT_THAT(dialogs.Texts(), ElementsAre("Replay is over!"));
        return shown;
    }
};

TEST_F(GappedReplay, ARecordedSixSecondGapEndsNothing) {
    car = &CanCar;
    ASSERT_NO_FATAL_FAILURE(ConnectAndSettle());
    form->PageControl1->setCurrentIndex(TAB_Diagnostic);
    RunTicks(3);
    Click("BBReadDTC");
    RunTicks(500);
    const std::string log = LOG_GetFileName();
    const std::string asRecorded = Shifted(log, 0), gapped = Shifted(log, 6);

    const StringList shown = Replayed(asRecorded);
    EXPECT_THAT(shown, Contains(Ready));
    EXPECT_THAT(shown, Contains("lamp 1 On"));
    EXPECT_EQ(Replayed(gapped), shown);
    EXPECT_THAT(shown, Not(Contains(std::string("- ") + NoResponse)));
}

} // namespace
