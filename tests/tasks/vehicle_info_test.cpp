// The vehicle information tab and the VIN details window, against the simulated adapter and a scripted one on CAN.
#include "core/FRM_Dialog.h"
#include "core/hex_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "support/tree_rows.h"
#include "tasks/vehicle_info_task.h"
#include "ui/FRM_VINViewDetails.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using enum ParamClass;

// Empty for a cell that does not exist.
std::string Cell(const QTreeWidget* list, int row, int column) {
    const QTreeWidgetItem* item = list->topLevelItem(row);
    return item ? item->text(column).toStdString() : std::string();
}

struct InfoFixture : AppFixture {
    QTreeWidget* Infos() const { return form->LVInfos; }
    QTreeWidget* Details() const { return form->LVInfosDetails; }
    std::string DetailsTitle() const { return Find<QLabel>(*form, "LInfoDetails")->text().toStdString(); }
    bool VinButtonShown() const { return !Find<QPushButton>(*form, "BVinDetails")->isHidden(); }
    void Select(int row) {
        Infos()->setCurrentItem(Infos()->topLevelItem(row));
        RunTicks(2);
    }
    // The memo of the VIN details window, as it opens on the button.
    StringList VinWindowLines(const std::function<void(TFVINViewDetails&)>& user = {}) {
        StringList lines;
        dialogs.onForm["FVINViewDetails"] = [&](QDialog& dialog) {
            auto& window = dynamic_cast<TFVINViewDetails&>(dialog);
            if (user)
                user(window);
            lines = UTL_SplitToList(window.MVINResult->toPlainText().toStdString(), '\n');
        };
        Click("BVinDetails");
        return lines;
    }
};

struct InfoOnTheSimulation : InfoFixture {
    void SetUp() override {
        ASSERT_TRUE(ConnectToSimulation(20, true));
        form->PageControl1->setCurrentIndex(TAB_VehicleInfo);
        RunTicks(2);
        dialogs.messages.clear();
        dialogs.forms.clear();
    }
    void Read() {
        Click("BBReadInfos");
        ASSERT_TRUE(RunUntil([this] {
            return Infos()->topLevelItemCount() > 0 && Cell(Infos(), Infos()->topLevelItemCount() - 1, 2) != "";
        }));
        RunTicks(5);
    }
};

TEST_F(InfoOnTheSimulation, ListsEveryInformationTypeThatTheEcuDeclares) {
    Read();
    const std::vector<StringList> expected{
        {"M-1B", "Protocol", OBD_ProtocolNameOf(5)},
        {"M-1C", "Design OBD requirements", "EOBD"},
        {"O-02", "Vehicle Identification Number", "WF0UXXGAJU9U99999"},
        {"O-04", "Calibration Identifications", "F14E901AB       "},
        {"O-06", "Calibration Verification Numbers", "0000F73A"},
        {"O-08", "In-use Performance Tracking",
         "003100450039007601390276002200000022005F003100450039007601390276002200000022005F"},
        {"O-0A", "ECU name", "ECM -EngineControl  "},
        {"O-0B", "In-use Performance Tracking", "003100450039007601390276002200000022005F003100450039007601390276"},
    };
    EXPECT_EQ(Rows(Infos()), expected);
    EXPECT_THAT(dialogs.messages, IsEmpty());
    // Nothing was selected: the protocol row's details, which are none.
    EXPECT_EQ(DetailsTitle(), "Details : Protocol");
    EXPECT_EQ(Details()->topLevelItemCount(), 0);
    EXPECT_FALSE(VinButtonShown());
}

TEST_F(InfoOnTheSimulation, DecodesTheSelectedRowIntoItsDetails) {
    Read();
    Select(2);
    EXPECT_EQ(DetailsTitle(), "Details : Vehicle Identification Number");
    EXPECT_EQ(Rows(Details()), (std::vector<StringList>{{"01", "Manufacturer code", "WF0 (Ford)", "-"},
                                                        {"02", "Vehicle composition", "UXXGAJ", "-"},
                                                        {"03", "Year code", "U", "-"},
                                                        {"04", "Plant code", "9", "-"},
                                                        {"05", "Serial number", "U99999", "-"},
                                                        {"", "", "", ""}}));
    EXPECT_TRUE(VinButtonShown());

    Select(3);
    EXPECT_EQ(Rows(Details()),
              (std::vector<StringList>{{"01", "CALID #1", "F14E901AB", "-"}, {"02", "CALID #2", "", "-"}}));
    EXPECT_FALSE(VinButtonShown());
    Select(4);
    EXPECT_EQ(Rows(Details()), (std::vector<StringList>{{"01", "CVN #1", "0000F73A", "-"}}));

    Select(5); // spark ignition: twenty counters of four digits
    ASSERT_EQ(Details()->topLevelItemCount(), 20);
    EXPECT_EQ(Row(Details(), 0), (StringList{"01", "OBD Monitoring Conditions Encountered Counts", "49", "Count(s)"}));
    EXPECT_EQ(Row(Details(), 5), (StringList{"06", TR_GetText(1476), "630", "Count(s)"}));
    EXPECT_EQ(Row(Details(), 19), (StringList{"20", TR_GetText(1490), "95", "Count(s)"}));

    Select(6);
    EXPECT_EQ(Rows(Details()),
              (std::vector<StringList>{
                  {"01", "ECU type", "ECM ", ""}, {"02", "ECU name", "EngineControl  ", "-"}, {"", "", "", ""}}));
    Select(7); // compression ignition: their own names
    ASSERT_EQ(Details()->topLevelItemCount(), 16);
    EXPECT_EQ(Row(Details(), 15), (StringList{"16", TR_GetText(1506), "630", "Count(s)"}));

    // Deselecting shows the first row's details again.
    Select(2);
    Infos()->clearSelection();
    RunTicks(2);
    EXPECT_EQ(DetailsTitle(), "Details : Protocol");
    EXPECT_EQ(Details()->topLevelItemCount(), 0);
    EXPECT_FALSE(VinButtonShown());
}

TEST_F(InfoOnTheSimulation, TheVinDetailsWindowDecodesTheVinAndWhatTheUserTypes) {
    Read();
    Select(2);
    EXPECT_EQ(VinWindowLines(), (StringList{"Make : Ford", "Model : Fusion", "Production year : 2009"}));
    EXPECT_THAT(dialogs.forms, ElementsAre("FVINViewDetails"));

    const auto typed = [this](const char* vin) {
        return VinWindowLines([vin](TFVINViewDetails& window) {
            window.EVINValue->setText(vin);
            window.BDecode->click();
        });
    };
    EXPECT_EQ(typed("1J4G6E4857W123456"),
              (StringList{"Make : Jeep", "Model : Cherokee", "Production year : 2007", "Check digit : Failed (5!=4)"}));
    EXPECT_EQ(typed("1J4G6E4847W123456").back(), "Check digit : OK (4)");
    EXPECT_EQ(typed("VF1BM0B05H1234567"), (StringList{"Make : Renault", "Model : Megane 2", "Body : 5 doors",
                                                      "Engine : 1.4 16V", "Fuel : Gasoline", "Horsepower in Hp : 98"}));
    EXPECT_EQ(typed("WF0UXXGAJU9U9999"), StringList{"VIN must contain 17 characters"});
    EXPECT_EQ(typed("WF0UXXGAJU9O99999"), StringList{"VIN contains illegal characters"});
    EXPECT_EQ(typed("ZZZUXXGAJU9U99999"), StringList{});
    const StringList withAccent{"Make : Ford", "Model : Fusion", "Production year : 2009"};
    EXPECT_EQ(typed("WF0UXXGAJU9U9999\xc3\xa9"), withAccent); // one character, not two bytes
}

// The button must not stand in the protocol row for a VIN that nobody selected.
TEST_F(InfoOnTheSimulation, TheVinDetailsButtonWithoutASelectedRowDoesNothing) {
    Read();
    Select(2);
    ASSERT_TRUE(VinButtonShown());
    Infos()->clearSelection(); // the button is still there until the next tick
    Click("BVinDetails");
    EXPECT_THAT(dialogs.forms, IsEmpty());
}

TEST_F(InfoOnTheSimulation, ARowSelectedDuringTheReadIsShownWhenItEnds) {
    Click("BBReadInfos");
    ASSERT_TRUE(RunUntil([this] { return Cell(Infos(), 2, 2) == "WF0UXXGAJU9U99999"; }));
    Select(2);
    EXPECT_EQ(Details()->topLevelItemCount(), 0); // not yet
    ASSERT_TRUE(RunUntil([this] { return Details()->topLevelItemCount() == 6; }));
    EXPECT_TRUE(VinButtonShown());
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(InfoOnTheSimulation, RefusesWithoutALink) {
    Click("BBDisconnect");
    RunTicks(50);
    dialogs.messages.clear();
    Infos()->clear();
    Click("BBReadInfos");
    RunTicks(5);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Interface not connected");
    EXPECT_EQ(Infos()->topLevelItemCount(), 0);
}

// A scripted adapter on 11-bit CAN

std::string Ascii(const std::string& text) {
    std::string digits;
    for (const char c : text)
        digits += HEX_ByteToChars(static_cast<std::uint8_t>(c));
    return digits;
}

struct InfoOnCan : InfoFixture {
    void SetUp() override {
        OpenLink(adapter);
        UseProtocol(adapter, 6);
        ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0x00, "00000010"); // PID 1C
        ECU_SetSupportBits(Engine, 1, 8, 0x00, "54400000");                    // types 02, 04, 06, 0A
        ECU_SelectByHeader(Engine);
    }
    // Until the read has ended, when the details of the protocol row are shown.
    void Read() {
        Find<QLabel>(*form, "LInfoDetails")->clear();
        Click("BBReadInfos");
        ASSERT_TRUE(RunUntil([this] { return DetailsTitle() == "Details : Protocol"; }));
        RunTicks(5);
    }
    static constexpr std::uint16_t Engine = 0x7E8;
    SerialAdapter adapter;
};

TEST_F(InfoOnCan, TakesEachValueFromTheDataItsMessageHolds) {
    adapter.replies["011C"] = CanReply("411C06");
    adapter.replies["0902"] = CanReply("490201" + Ascii("1J4G6E4847W123456"));
    adapter.replies["0904"] =
        CanReply("490402" + Ascii("CAL0001") + "000000000000000000" + Ascii("CAL02") + "0000000000000000000000");
    adapter.replies["0906"] = CanReply("49060212345678ABCDEF01");
    adapter.replies["090A"] = CanReply("490A01" + Ascii("ECM") + "002D" + Ascii("EngineControl") + "0000");
    Read();
    EXPECT_EQ(ColumnTexts(Infos(), 2),
              (StringList{OBD_ProtocolNameOf(6), "EOBD", "1J4G6E4847W123456", "CAL0001         CAL02           ",
                          "12345678ABCDEF01", "ECM -EngineControl  "}));
    Select(2);
    EXPECT_EQ(Row(Details(), 0)[2], "1J4 (Jeep)");
    EXPECT_TRUE(VinButtonShown());
    EXPECT_EQ(VinWindowLines().back(), "Check digit : OK (4)");
    Select(3);
    EXPECT_EQ(Rows(Details()),
              (std::vector<StringList>{{"01", "CALID #1", "CAL0001", "-"}, {"02", "CALID #2", "CAL02", "-"}}));
    Select(4);
    EXPECT_EQ(ColumnTexts(Details(), 2), (StringList{"12345678", "ABCDEF01"}));
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

// A frame's length that says less than the three bytes before the data, or more than came, reads only the data that is
// there.
TEST_F(InfoOnCan, AValueNeverReadsBeyondItsMessage) {
    const struct {
        const char* name;
        std::string reply;
        std::string value;
    } cases[] = {
        {"a whole name", CanReply("490A01" + Ascii("ECU")), "ECU"},
        {"a length below the three bytes", "7E802490A", ""},
        {"no data after the count", "7E803490A01", ""},
        {"a length of one data byte", "7E804490A0141AAAA", "A"},
    };
    adapter.replies["011C"] = CanReply("411C06");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        adapter.replies["090A"] = test.reply;
        Infos()->clear();
        Read();
        EXPECT_EQ(Cell(Infos(), 5, 2).substr(0, test.value.size()), test.value);
        EXPECT_LE(Cell(Infos(), 5, 2).size(), test.value.size() + 10);
        Select(5);
        EXPECT_LE(Details()->topLevelItemCount(), 3);
    }
}

// One silent ECU gives one box, not one per information type, with the progress window closed behind it; each type
// that went unanswered says so in its row, and the read asks for every type.
TEST_F(InfoOnCan, ATimeOutIsReportedOncePerRead) {
    adapter.script = [](const std::string& command) -> std::optional<std::string> {
        return command.starts_with("09") ? std::optional<std::string>("") : std::nullopt;
    };
    adapter.replies["011C"] = CanReply("411C06");
    std::vector<bool> progressBehind;
    dialogs.onForm["FDialog"] = [&](QDialog& box) {
        progressBehind.push_back(ReadingWindowShown());
        static_cast<TFDialog&>(box).BClose->click();
    };
    const StringList unanswered{OBD_ProtocolNameOf(6), "EOBD",        "No response",
                                "No response",         "No response", "No response"};
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        dialogs.messages.clear();
        progressBehind.clear();
        adapter.commands.clear();
        Read();
        EXPECT_EQ(adapter.commands, (StringList{"011C", "0902", "0904", "0906", "090A"}));
        EXPECT_EQ(ColumnTexts(Infos(), 2), unanswered);
        EXPECT_EQ(dialogs.Texts(), StringList{"Reading failed! Interface timeout!"}); // and once again on the next
        EXPECT_EQ(progressBehind, std::vector<bool>{false});
        EXPECT_FALSE(ReadingWindowShown());
    }
}

// A request that the link cannot send while a console line waits for its prompt ends the read: the progress window is
// closed before the box, nothing more is asked when the link is free again, and the rows not read stay empty beside the
// VIN's "No response". The next read, on a free link, reads everything.
TEST_F(InfoOnCan, ARequestRefusedByABusyLinkEndsTheRead) {
    ECU_ResetAll();
    ECU_SetSupportBits(Engine, 1, 8, 0x00, "54400000"); // types 02, 04, 06, 0A, without PID 1C
    ECU_SelectByHeader(Engine);
    adapter.replies["0902"] = CanReply("490201" + Ascii("1J4G6E4847W123456"));
    adapter.replies["0904"] = CanReply("490401" + Ascii("CAL1"));
    adapter.replies["0906"] = CanReply("49060112345678");
    adapter.replies["090A"] = CanReply("490A01" + Ascii("ECM"));
    adapter.script = [](const std::string& command) -> std::optional<std::string> {
        return command == "ATI" ? std::optional<std::string>("") : std::nullopt; // the prompt comes later
    };
    form->PageControl1->setCurrentIndex(TAB_VehicleInfo);
    RunTicks(3);
    std::vector<bool> progressBehind;
    dialogs.onForm["FDialog"] = [&](QDialog& box) {
        progressBehind.push_back(ReadingWindowShown());
        static_cast<TFDialog&>(box).BClose->click();
    };
    dialogs.messages.clear();
    adapter.commands.clear();
    TypeInConsole("ATI");
    RunTicks(2);
    Click("BBReadInfos");
    RunTicks(50);
    EXPECT_EQ(dialogs.Texts(), StringList{"Reading failed! Interface timeout!"});
    EXPECT_EQ(progressBehind, std::vector<bool>{false});
    EXPECT_FALSE(ReadingWindowShown());

    adapter.Send("ELM327 v1.4b\r\r>");
    RunTicks(300);
    EXPECT_EQ(adapter.commands, StringList{"ATI"});
    EXPECT_EQ(ColumnTexts(Infos(), 2), (StringList{OBD_ProtocolNameOf(6), "No response", "", "", ""}));
    EXPECT_EQ(dialogs.messages.size(), 1u);

    adapter.commands.clear();
    Read();
    EXPECT_EQ(adapter.commands, (StringList{"0902", "0904", "0906", "090A"}));
    EXPECT_EQ(ColumnTexts(Infos(), 2),
              (StringList{OBD_ProtocolNameOf(6), "1J4G6E4847W123456", "CAL1", "12345678", "ECM"}));
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(InfoOnCan, ARefusalShowsItsReasonAndNoDetails) {
    adapter.replies["011C"] = CanReply("7F0112");
    adapter.replies["0902"] = CanReply("7F0912");
    adapter.replies["0904"] = CanReply("490401" + Ascii("CAL1"));
    Read();
    const StringList values = ColumnTexts(Infos(), 2);
    // The requirements' row gives the reason, and the next value lands in its own row.
    EXPECT_EQ(values[1], TR_GetText(NRC_TextId(0x12)));
    EXPECT_EQ(values[2], TR_GetText(NRC_TextId(0x12)));
    EXPECT_EQ(values[3], "CAL1");
    Select(2);
    EXPECT_EQ(Details()->topLevelItemCount(), 0);
    EXPECT_FALSE(VinButtonShown());
}

TEST_F(InfoOnCan, AnEcuWithoutServiceNineListsTheProtocolAndTheRequirements) {
    ECU_ResetAll();
    ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0x00, "00000010");
    ECU_SelectByHeader(Engine);
    adapter.replies["011C"] = CanReply("411C06");
    Click("BBReadInfos");
    ASSERT_TRUE(RunUntil([this] { return Infos()->topLevelItemCount() == 2 && Cell(Infos(), 1, 2) != ""; }));
    RunTicks(5);
    EXPECT_EQ(ColumnTexts(Infos(), 2), (StringList{OBD_ProtocolNameOf(6), "EOBD"}));
    EXPECT_THAT(dialogs.messages, IsEmpty());

    ECU_ResetAll();
    ECU_AddService(Engine, 1, ECU_CurrentDataClass);
    ECU_SelectByHeader(Engine);
    Click("BBReadInfos");
    RunTicks(5);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "This mode is not supported by the calculator");
}

TEST(VehicleInfoHelpers, CountsAndSplitsItems) {
    EXPECT_EQ(VINF_NonCanItemCount(0x02, 40), 1);
    EXPECT_EQ(VINF_NonCanItemCount(0x04, 40), 2);
    EXPECT_EQ(VINF_NonCanItemCount(0x06, 0), 2);
    EXPECT_EQ(VINF_NonCanItemCount(0x08, 80), 20);
    EXPECT_EQ(VINF_NonCanItemCount(0x0B, 66), 16);
    EXPECT_EQ(VINF_NonCanItemCount(0x12, 8), 1);
    EXPECT_EQ(VINF_SplitCalibrationIds("  AB  CD E "), (StringList{"AB", "CD", "E"}));
    EXPECT_EQ(VINF_SplitCalibrationIds(""), StringList{});
    std::string many;
    for (int i = 0; i < 25; ++i)
        many += "C" + std::to_string(i) + " ";
    EXPECT_EQ(VINF_SplitCalibrationIds(many).size(), 20u);
}

} // namespace
