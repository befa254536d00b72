// The manufacturer procedures and rows through their real callers: the Diagnostic tab's read and clear, and the
// Sensors tab, with the make chosen in the make chooser.
#include "core/event_queue.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "tasks/oem/oem.h"
#include "ui/FRM_SelectMake.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_registry.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// A test calls Use once for protocol, unit and make, scripts replies, then calls Read or Clear and
// compares the lines sent with what the form shows. Both helpers wait for the outcome.
struct OemCallers : AppFixture {
    OemCallers() {
        OpenLink(adapter);
        EXPECT_TRUE(LOG_Open(false));
        PREFS_SetMode2WithMode3(false);
        PREFS_SetSaveDiagBeforeErase(false);
        // The event is current only for a moment, so it is counted after each tick rather than
        // looked up later; the bool adds 0 or 1.
        afterEachTick.push_back([this] { readsEnded += EVQ_Current() == EV_DtcReadEnded; });
    }
    ~OemCallers() override { OEM_ResetSession(); }

    // The unit of the generic scan, and the make as the user picks it from the list.
    void Use(ObdProtocol protocol, std::uint16_t header, const char* make) {
        UseProtocol(adapter, protocol);
        ECU_ResetAll();
        ECU_SetSupportBits(header, 1, ECU_CurrentDataClass, 0x00, "80000000");
        ECU_SelectByHeader(header);
        ChooseMakeWhenAsked(make);
        SMAKE_ShowModal();
        ASSERT_EQ(OEM_MakeName(), make);
    }
    void Read() {
        // The count is taken before the click, so a second read in the same test cannot end on the
        // event of the first.
        const int ended = readsEnded;
        adapter.commands.clear();
        Click("BBReadDTC");
        ASSERT_TRUE(RunUntil([&] { return readsEnded > ended; }));
    }
    void Clear() {
        adapter.commands.clear();
        dialogs.messages.clear();
        Click("BBClear");
        // The tests read the outcome as messages[1]; waiting for two messages keeps that index in
        // range.
        ASSERT_TRUE(RunUntil([&] { return dialogs.messages.size() >= 2; }));
        RunTicks(20);
    }
    StringList Codes() const { return ListTexts(Find<QListWidget>(*form, "LBCode")); }
    std::string Sent() {
        std::string lines;
        for (const std::string& line : std::exchange(adapter.commands, {}))
            lines += (lines.empty() ? "" : " ") + line;
        return lines;
    }

    SerialAdapter adapter;
    int readsEnded = 0;
};

TEST_F(OemCallers, AKiaOnCanReadsItsOwnCodesAfterTheStandardOnesAndClearsThem) {
    Use(6, 0x7E8, "Kia");
    adapter.replies["03"] = "7E8 04 43 01 01 23";
    // The length 07 covers 57 and two records of three bytes with no count before them, 01 33 E0
    // and 04 20 60; the standard 43 has the count 01 first.
    adapter.replies["17FF00"] = "7E8 07 57 01 33 E0 04 20 60";
    Read();
    EXPECT_THAT(Sent(), testing::EndsWith("03 10C0 17FF00"));
    EXPECT_EQ(Codes(), (StringList{"P0123", "P0133-E0", "P0420-60"})); // with the third byte of their records

    // One accepted request is enough for success: 54 outweighs the refused 04, and 44 the refused
    // 14. With both refused, the text gives 31, the reason sent for 14, not the 22 sent for 04.
    const struct {
        std::string reply04;
        std::string reply14;
        std::string message;
    } cases[] = {
        {"7E8 03 7F 04 22", "7E8 01 54", "Trouble codes successfully deleted"},
        {"7E8 03 7F 04 22", "7E8 03 7F 14 31", "Failed to delete trouble codes (" + TR_GetText(NRC_TextId(0x31)) + ')'},
        {"7E8 01 44", "7E8 03 7F 14 31", "Trouble codes successfully deleted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply14);
        Read();
        adapter.replies["04"] = c.reply04;
        adapter.replies["14FFFFFF"] = c.reply14;
        Clear();
        EXPECT_THAT(adapter.commands, testing::IsSupersetOf({"04", "14FFFFFF"}));
        EXPECT_EQ(dialogs.messages[1].text, c.message);
    }
}

TEST_F(OemCallers, AJeepOnTheKLineIsWokenForItsCodesAndSetUpAgain) {
    Use(5, 0x10, "Jeep");
    adapter.replies["03"] = "86 F1 10 43 01 00 01 10 00 00 CC";
    // Here a count, 02, stands before the three-byte records. Unlike the Kia's, these codes are
    // listed without their third byte, and the log record holds just 0133 and 0420; its 16 is the
    // unit's address, 10 in hex.
    adapter.replies["1800FF00"] = "87 F1 10 58 02 01 33 E0 04 20 60 CC";
    Read();
    EXPECT_THAT(Sent(),
                testing::EndsWith("ATPC ATH1 ATAL ATIIA10 ATWM8110F13E ATSP3 ATSI ATSH8410F1 1800FF00 ATPC ATWS "
                                  "ATE0 ATL0 ATS0 ATSP5 ATH1 0100 0100"));
    EXPECT_EQ(Codes(), (StringList{"P0100", "P0110", "P0133", "P0420"}));
    EXPECT_THAT(SessionRecords(), Contains("<YC,3,16,01330420>"));

    // The standard clear goes unanswered, so the success message has to come from the 54.
    adapter.replies["04"] = "NO DATA";
    adapter.replies["14FF00"] = "81 F1 10 54 D6";
    Clear();
    EXPECT_THAT(adapter.commands, Contains("14FF00"));
    EXPECT_EQ(dialogs.messages[1].text, "Trouble codes successfully deleted");
}

TEST_F(OemCallers, AnotherMakeHasNoManufacturerCodes) {
    Use(6, 0x7E8, "Peugeot");
    adapter.replies["03"] = "7E8 04 43 01 01 23";
    Read();
    // The space before 03 makes it a whole line, and nothing may follow it.
    EXPECT_THAT(Sent(), testing::EndsWith(" 03"));
    EXPECT_EQ(Codes(), StringList{"P0123"});
}

// A Fiat on 29-bit CAN: the engine's manufacturer rows follow the standard ones, each asked on its own header.
TEST_F(OemCallers, AFiatListsAndReadsItsManufacturerRows) {
    Use(7, 0x10, "Fiat");
    // The highest bit is PID 01, so PID 0C lies eleven places lower: 80000000 becomes 00100000.
    ECU_SetSupportBits(0x10, 1, ECU_CurrentDataClass, 0x00, "00100000"); // PID 0C
    for (const std::uint8_t second : {0x01, 0x04, 0x02})
        ECU_AddTriple(0x10, 1, 0x22, 0x20, second);
    ECU_AddTriple(0x10, 1, 0x22, 0x10, 0x04);
    ECU_AddTriple(0x10, 1, 0x22, 0x19, 0x3C);
    adapter.replies["010C"] = "18DAF110 04 41 0C 0C 80";
    adapter.replies["222001"] = "18DAF110 06 62 20 01 01 86 A0";
    adapter.replies["222004"] = "18DAF110 04 62 20 04 03";
    adapter.replies["222002"] = "18DAF110 03 7F 22 31";
    adapter.replies["221004"] = "18DAF110 05 62 10 04 65 90";
    adapter.replies["22193C"] = "18DAF110 05 62 19 3C 01 90";

    form->PageControl1->setCurrentIndex(TAB_Sensors);
    RunTicks(3);
    const auto column = [](std::uint16_t n) {
        StringList cells;
        for (std::uint16_t row = 0; row < SCR_SensorsCount(); ++row)
            cells.push_back(SCR_SensorsGetCell(n, row));
        return cells;
    };
    EXPECT_EQ(column(0), (StringList{"O-0C-0", "M-01-0", "M-02-0", "M-06-0", "M-09-0", "M-11-0"}));
    EXPECT_EQ(column(1), (StringList{"Engine RPM", "Mileage", "Over revolution count", "Odometer at last programming",
                                     "Battery voltage", "Intake air quantity"}));
    EXPECT_EQ(column(3), (StringList{"rpm", "km", "", "km", "Volt", ""}));

    adapter.commands.clear();
    Click("BBReadMode1");
    // Row 5 is the last of the six, so a value there means the list has been gone through once.
    ASSERT_TRUE(RunUntil([] { return !SCR_SensorsGetCell(2, 5).empty(); }));
    Click("BBReadMode1");
    RunTicks(50);
    // 0C80 is 3200 quarter turns, 800 rpm; 0186A0 is 100000 tenths, 10000.0 km; 6590 is 26000,
    // shown as 13.000. The refused row shows the reason in place of a value.
    EXPECT_EQ(column(2), (StringList{"800", "10000.0", "3", TR_GetText(NRC_TextId(0x31)), "13.000", "0.00"}));
    // Their own header for the manufacturer rows; the functional one again for the standard row.
    ASSERT_GE(adapter.commands.size(), 9u);
    // The ninth line, the functional header again, opens the next round; the size check before it
    // keeps begin() + 9 inside the list.
    EXPECT_EQ(StringList(adapter.commands.begin(), adapter.commands.begin() + 9),
              UTL_SplitToList("ATSHDB33F1 010C ATSHDA10F1 222001 222004 222002 221004 22193C ATSHDB33F1", ' '));
}

} // namespace
