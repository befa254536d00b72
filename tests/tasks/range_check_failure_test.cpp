// A range check, and the live values, when requests fail: each way an adapter on 11-bit CAN fails them, for every
// request and for one. A value that could not be read is never passed as within its limits, nor shown as a value.
#include "core/translation.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "support/failed_replies.h"
#include "vehicle/ecu_registry.h"

#include <QPlainTextEdit>

namespace {

constexpr std::uint16_t Engine = 0x7E8;
const std::string Timeout = "Reading failed! Interface timeout!";
const std::string AllWithin = "None of the sensors are outside the limits of normal working";

// How the requests fail: one of the adapter's ways, or a console line that waits for its prompt, which holds the link
// so that nothing can go out.
enum class Failure { None, BusyLink, TimeOut, NoEcuAnswers, Refusal, ErrorWordsOnly, OtherEcuOnly };

ReadFailure AdapterFailure(Failure failure) {
    switch (failure) {
    case Failure::NoEcuAnswers:
        return ReadFailure::NoEcuAnswers;
    case Failure::Refusal:
        return ReadFailure::Refusal;
    case Failure::ErrorWordsOnly:
        return ReadFailure::ErrorWordsOnly;
    case Failure::OtherEcuOnly:
        return ReadFailure::OtherEcuOnly;
    default:
        return ReadFailure::TimeOut;
    }
}

// An engine on 11-bit CAN with coolant temperature, engine speed and vehicle speed, all within their limits while
// the engine runs at 2466 rpm.
struct FailingRequests : AppFixture {
    FailingRequests() {
        OpenLink(adapter);
        UseProtocol(adapter, 6);
        ECU_AddService(Engine, 1, ECU_CurrentDataClass);
        ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0x00, "08180000"); // PIDs 05, 0C and 0D
        ECU_SelectByHeader(Engine);
        adapter.replies["0105"] = CanReply("41055A"); // 50 °C
        adapter.replies["010C"] = CanReply("410C2688");
        adapter.replies["010D"] = CanReply("410D20"); // 32 km/h
        dialogs.WhenShown("FRangeResult", [this](QDialog& window) {
            report = UTL_SplitToList(Find<QPlainTextEdit>(window, "MResult")->toPlainText().toStdString(), '\n');
        });
        form->PageControl1->setCurrentIndex(TAB_Sensors);
        RunTicks(3);
    }

    // The requests in `failing` fail so; the others are answered.
    void Fail(Failure failure, const StringList& failing) {
        adapter.script = [this, failure, failing](const std::string& command) -> std::optional<std::string> {
            if (failure == Failure::BusyLink)
                return command == "ATI" ? std::optional<std::string>("") : std::nullopt; // the prompt comes later
            if (failure == Failure::None || std::ranges::find(failing, command) == failing.end())
                return std::nullopt;
            return FailingAnswer(AdapterFailure(failure), HEX_ToByte(command));
        };
        if (failure != Failure::BusyLink)
            return;
        TypeInConsole("ATI");
        RunTicks(2);
        // Of a single request: the prompt comes as soon as the first row's has failed, and is read after the next
        // row's has failed as well.
        TakeSeenEvents();
        if (failing.size() == 1)
            afterEachTick.push_back([this, prompted = false]() mutable {
                for (const EventCode event : TakeSeenEvents())
                    if (event == EV_RawFailed && !std::exchange(prompted, true))
                        adapter.Send("ELM327 v1.4b\r\r>");
            });
    }

    // The boxes of the reads, without the adapter's own for its error words, which the link shows.
    StringList ReadBoxes() const {
        StringList texts = dialogs.Texts();
        std::erase_if(texts, [](const std::string& text) {
            return text.find("CAN ERROR") != std::string::npos || text.find("CANERROR") != std::string::npos;
        });
        return texts;
    }

    SerialAdapter adapter;
    std::optional<StringList> report;
};

TEST_F(FailingRequests, ARangeCheckNeverPassesAValueItCouldNotRead) {
    const std::string coolant = "O-05-0 Coolant temperature:  ";
    const StringList asked{"010C", "0105", "010C", "010D"}; // the engine speed first, then the rows
    struct Case {
        const char* name;
        Failure failure;
        StringList failing;
        StringList requests;             // those that reached the car
        std::optional<StringList> shown; // the result window's lines; none when it must not open
        StringList boxes;
    };
    const Case cases[] = {
        {"every value read", Failure::None, {}, asked, StringList{AllWithin}, {}},
        // Every request fails: the check failed, and no result says otherwise.
        {"a busy link, every request", Failure::BusyLink, asked, {}, std::nullopt, {Timeout}},
        {"time-outs, every request", Failure::TimeOut, asked, asked, std::nullopt, {Timeout}},
        {"no ECU answers, every request", Failure::NoEcuAnswers, asked, asked, std::nullopt, {Timeout}},
        {"refusals, every request", Failure::Refusal, asked, asked, std::nullopt, {"Conditions not correct"}},
        {"error words only, every request", Failure::ErrorWordsOnly, asked, asked, std::nullopt, {Timeout}},
        {"another ECU only, every request", Failure::OtherEcuOnly, asked, asked, std::nullopt, {Timeout}},
        // The coolant temperature's request fails: the other two are within their limits, and it is listed.
        {"a busy link, the first two rows",
         Failure::BusyLink,
         {"0105"},
         {"010D"},
         StringList{coolant + "No response", "O-0C-0 Engine RPM:  No response"},
         {}},
        {"a time-out, one request", Failure::TimeOut, {"0105"}, asked, StringList{coolant + "No response"}, {}},
        {"no ECU answers, one request",
         Failure::NoEcuAnswers,
         {"0105"},
         asked,
         StringList{coolant + "No response"},
         {}},
        {"a refusal, one request",
         Failure::Refusal,
         {"0105"},
         asked,
         StringList{coolant + "Conditions not correct"},
         {}},
        {"error words only, one request",
         Failure::ErrorWordsOnly,
         {"0105"},
         asked,
         StringList{coolant + "No response"},
         {}},
        {"another ECU only, one request",
         Failure::OtherEcuOnly,
         {"0105"},
         asked,
         StringList{coolant + "No response"},
         {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Fail(test.failure, test.failing);
        adapter.commands.clear();
        dialogs.messages.clear();
        report.reset();
        Click("BBCheckRange");
        RunUntilQuiet(adapter, 300);
        EXPECT_EQ(VehicleRequests(adapter), test.requests);
        EXPECT_EQ(report, test.shown);
        EXPECT_EQ(ReadBoxes(), test.boxes);
        EXPECT_FALSE(ReadingWindowShown());
        // Idle again, with the link free for the next case.
        if (test.failure == Failure::BusyLink) {
            if (test.failing.size() > 1)
                adapter.Send("ELM327 v1.4b\r\r>");
            else
                afterEachTick.pop_back();
            RunTicks(5);
        }
    }
}

// A live row whose request fails reads as why, in place of the value it had: never an old value, nor one read from a
// reply that answers another request or is cut short.
TEST_F(FailingRequests, ALiveRowWhoseRequestFailsReadsAsWhy) {
    struct Case {
        const char* name;
        std::optional<std::string> coolant; // what the adapter sends to 0105; nothing: silence
        std::string shown;
    };
    const Case cases[] = {
        {"a time-out", std::nullopt, "No response"},
        {"no ECU answers", "NO DATA\r\r>", "No response"},
        {"a refusal", "7E8037F0122\r\r>", "Conditions not correct"},
        {"a refusal of another service", "7E8037F0922\r\r>", "No response"},
        {"error words only", "CAN ERROR\r\r>", "No response"},
        {"another ECU only", "7E90341055A\r\r>", "No response"},
        {"the reply of another PID", "7E803410D20\r\r>", "No response"},
        {"a reply cut short", "7E8024105\r\r>", "No response"},
    };
    const auto values = [this] { return ColumnTexts(form->LVSensors, 2); };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        adapter.script = {};
        dialogs.messages.clear();
        Click("BBReadMode1");
        ASSERT_TRUE(RunUntil([&] { return values() == StringList{"50", "2466", "32"}; }));
        adapter.script = [&test](const std::string& command) -> std::optional<std::string> {
            return command == "0105" ? std::optional<std::string>(test.coolant.value_or("")) : std::nullopt;
        };
        ASSERT_TRUE(RunUntil([&] { return values().front() != "50"; }));
        EXPECT_EQ(values(), (StringList{test.shown, "2466", "32"}));
        Click("BBReadMode1");
        RunTicks(200);
        EXPECT_EQ(form->BBReadMode1->text(), "Read (Mode 1)");
    }
}

// Started while a console line holds the link, the rows read "No response" until it is free again.
TEST_F(FailingRequests, LiveRowsRefusedByABusyLinkReadNoResponse) {
    const auto values = [this] { return ColumnTexts(form->LVSensors, 2); };
    adapter.script = [](const std::string& command) -> std::optional<std::string> {
        return command == "ATI" ? std::optional<std::string>("") : std::nullopt;
    };
    TypeInConsole("ATI");
    RunTicks(2);
    Click("BBReadMode1");
    ASSERT_TRUE(RunUntil([&] { return values() == StringList{"No response", "No response", "No response"}; }));
    EXPECT_EQ(adapter.commands, StringList{"ATI"});
    adapter.Send("ELM327 v1.4b\r\r>");
    ASSERT_TRUE(RunUntil([&] { return values() == StringList{"50", "2466", "32"}; }));
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
    Click("BBReadMode1");
    RunTicks(200);
}

} // namespace
