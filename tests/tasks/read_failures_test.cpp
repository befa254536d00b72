// A read of the oxygen-sensor tests, the on-board tests or the vehicle information that fails never leaves a list
// that looks like a car with nothing to report: the request that failed is named in its row with the reason, and a
// failure that is not the car's own refusal is also told in a box. A unit that answers with nothing in its reply
// still gets the list of a unit with nothing to report.
#include "core/FRM_Dialog.h"
#include "core/hex_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "support/tree_rows.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <QPushButton>

namespace {

using enum ParamClass;

constexpr std::uint16_t Engine = 0x7E8;
const std::string Timeout = "Reading failed! Interface timeout!";

// The same reply, from the transmission unit instead of the engine.
std::string FromAnotherUnit(std::string reply) {
    for (std::size_t at = reply.find("7E8"); at != std::string::npos; at = reply.find("7E8", at + 3))
        reply[at + 2] = '9';
    return reply;
}

// One engine on 11-bit CAN with one oxygen sensor (bank 1 sensor 1) and its monitor 01, and the VIN.
struct ReadFailures : AppFixture {
    ReadFailures() {
        OpenLink(adapter);
        UseProtocol(adapter, 6);
        ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0x00, "00002000"); // PID 13
        ECU_SetO2Layout(Engine, ECU_TwoBankLayoutPid, 0x01);
        ECU_SetSupportBits(Engine, 1, 5, 0x00, "80000000"); // monitor 01
        ECU_SetSupportBits(Engine, 1, 8, 0x00, "40000000"); // info type 02
        ECU_SelectByHeader(Engine);
        // Whether the progress window stood behind each box of the read's own.
        dialogs.WhenShown("FDialog", [this](QDialog& box) {
            if (dialogs.messages.back().text == Timeout)
                progressBehind.push_back(ReadingWindowShown());
            static_cast<TFDialog&>(box).BClose->click();
        });
    }

    void Read(MainTab tab, const char* button) {
        form->PageControl1->setCurrentIndex(tab);
        RunTicks(3);
        if (tab == TAB_O2Sensor)
            form->CBO2Sensor->setCurrentIndex(0);
        dialogs.messages.clear();
        progressBehind.clear();
        adapter.commands.clear();
        Click(button);
        // Until nothing has been asked for a while and no request is out.
        std::size_t asked = 0;
        int quiet = 0;
        ASSERT_TRUE(RunUntil(
            [&] {
                quiet =
                    adapter.commands.size() == asked && OBD_TransportState() == TransportState::Idle ? quiet + 1 : 0;
                asked = adapter.commands.size();
                return quiet > 100;
            },
            60'000));
    }

    SerialAdapter adapter;
    std::vector<bool> progressBehind;
};

TEST_F(ReadFailures, EveryFailedRequestIsNamedInItsRowWithTheReasonAndNoneLooksLikeACarWithNothing) {
    const std::string refusal = TR_GetText(NRC_TextId(0x12)); // "Sub function not supported"
    const std::string monitor = TR_GetText(PARAM_TextId(MonitorId, 0x01));
    const std::string busBusy = TR_GetText(184); // "ELM BUS BUSY Error detected!"
    const std::string protocol = OBD_ProtocolNameOf(6);
    struct Failure {
        const char* name;
        // What the adapter answers to the request; nullopt: nothing at all.
        std::function<std::optional<std::string>(const std::string& request)> answer;
        StringList boxes;
        std::string reason; // in the row of the request that failed
    };
    const Failure failures[] = {
        {"silence", [](const std::string&) { return std::optional<std::string>(""); }, {Timeout}, "No response"},
        {"a refusal",
         [](const std::string& request) { return CanReply("7F" + request.substr(0, 2) + "12") + "\r\r>"; },
         {},
         refusal},
        {"error words only",
         [](const std::string&) { return std::optional<std::string>("BUS BUSY\r\r>"); },
         {busBusy, Timeout},
         "No response"},
        {"another unit's reply",
         [](const std::string& request) {
             const std::string positive = request == "0902"   ? "490201" + std::string(34, '4')
                                          : request == "0601" ? "4601010A00E1000000FF"
                                                              : "4501010A";
             return std::optional<std::string>(FromAnotherUnit(CanReply(positive)) + "\r\r>");
         },
         {Timeout},
         "No response"},
    };
    struct Reading {
        const char* button;
        MainTab tab;
        std::string request;
        QTreeWidget* TMainForm::*list;
        std::function<std::vector<StringList>(const std::string& reason)> rows;
    };
    const Reading reads[] = {
        {"BBReadMode5", TAB_O2Sensor, "0601", &TMainForm::LVO2Sensors,
         [&](const std::string& reason) {
             return std::vector<StringList>{{"O-01", monitor, reason, "", "", "", ""}};
         }},
        {"BBReadMode6", TAB_OnBoardTests, "0601", &TMainForm::LVOBDMID,
         [&](const std::string& reason) {
             return std::vector<StringList>{{"O-01", "-", monitor, reason, "-", "-", "", "-"}};
         }},
        {"BBReadInfos", TAB_VehicleInfo, "0902", &TMainForm::LVInfos,
         [&](const std::string& reason) {
             return std::vector<StringList>{{"M-1B", "Protocol", protocol},
                                            {"O-02", TR_GetText(PARAM_TextId(InfoType, 2)), reason}};
         }},
    };
    for (const Reading& read : reads) {
        for (const Failure& failure : failures) {
            SCOPED_TRACE(std::string(read.button) + ", " + failure.name);
            adapter.script = [&](const std::string& command) -> std::optional<std::string> {
                return command == read.request ? failure.answer(command) : std::nullopt;
            };
            Read(read.tab, read.button);
            EXPECT_EQ(adapter.commands, StringList{read.request});
            EXPECT_EQ(dialogs.Texts(), failure.boxes);
            EXPECT_EQ(Rows((*form).*read.list), read.rows(failure.reason));
            EXPECT_THAT(progressBehind, testing::Each(false));
            EXPECT_FALSE(ReadingWindowShown());
        }
    }
}

// The oxygen-sensor tests of the K-line: the row of the test id that failed says so, and a refusal gives its reason.
TEST_F(ReadFailures, AnOxygenSensorTestThatFailsSaysSoInItsOwnRow) {
    ECU_ResetAll();
    UseProtocol(adapter, 5);
    ECU_SetSupportBits(0x10, 1, ECU_CurrentDataClass, 0x00, "00002000"); // PID 13
    ECU_SetO2Layout(0x10, ECU_TwoBankLayoutPid, 0x01);
    ECU_SetSupportBits(0x10, 1, 10, 0x00, "C0000000"); // sensor 1: test ids 01 and 02
    ECU_SelectByHeader(0x10);
    const std::string name1 = TR_GetText(PARAM_TextId(O2TestId, 1));
    const std::string name2 = TR_GetText(PARAM_TextId(O2TestId, 2));
    const std::string unit1 = TR_GetText(PARAM_UnitTextId(O2TestId, 1));
    const std::string unit2 = TR_GetText(PARAM_UnitTextId(O2TestId, 2));

    // Refused: not an empty value, and the read goes on. (The reply's code is lost: its data are read past the
    // request's own three bytes.)
    adapter.replies["050101"] = "83F1107F0512CC";
    adapter.replies["050201"] = "86F110450201201030CC";
    Read(TAB_O2Sensor, "BBReadMode5");
    EXPECT_EQ(adapter.commands, (StringList{"050101", "050201"}));
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
    EXPECT_EQ(Rows(form->LVO2Sensors), (std::vector<StringList>{{"O-01", name1, "-", "", "", unit1, ""},
                                                                {"O-02", name2, PARAM_FormatText(O2TestId, 2, "20"),
                                                                 PARAM_FormatText(O2TestId, 2, "10"),
                                                                 PARAM_FormatText(O2TestId, 2, "30"), unit2, "Yes"}}));

    // Unanswered: "No response" in its row, the box, and the read ends there.
    adapter.script = [](const std::string& command) -> std::optional<std::string> {
        return command == "050101" ? std::optional<std::string>("") : std::nullopt;
    };
    Read(TAB_O2Sensor, "BBReadMode5");
    EXPECT_EQ(adapter.commands, StringList{"050101"});
    EXPECT_EQ(dialogs.Texts(), StringList{Timeout});
    EXPECT_EQ(Rows(form->LVO2Sensors), (std::vector<StringList>{{"O-01", name1, "No response", "", "", unit1, ""},
                                                                {"O-02", name2, "", "", "", unit2, ""}}));
}

// A monitor answered without a test record lists only itself, and nothing is said: the car has nothing to report.
TEST_F(ReadFailures, AMonitorAnsweredWithoutRecordsStaysEmptyAndSilent) {
    adapter.replies["0601"] = CanReply("4601");
    Read(TAB_OnBoardTests, "BBReadMode6");
    EXPECT_EQ(Rows(form->LVOBDMID),
              (std::vector<StringList>{{"O-01", "", TR_GetText(PARAM_TextId(MonitorId, 0x01)), "", "", "", "", ""}}));
    EXPECT_THAT(dialogs.Texts(), IsEmpty());
}

} // namespace
