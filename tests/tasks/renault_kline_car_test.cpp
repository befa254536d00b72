// A Renault on the K-line whose engine unit 0x7A answers the generic scan without a single PID, end to end through
// the real window: the connection finds it with the 5-baud initialisation, its codes are read and cleared, and its
// manufacturer rows are listed and read with their own formats.
#include "core/session_log.h"
#include "core/settings_store.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "tasks/oem/oem.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// With headers: format byte and length, tester, unit 0x7A; the message; a check byte.
std::string From7A(const std::string& message) {
    const std::size_t length = (message.size() + 1) / 3;
    char format[8];
    std::snprintf(format, sizeof format, "%02X", static_cast<unsigned>(0x80 + length));
    return std::string(format) + " F1 7A " + message + " CC";
}

struct RenaultKLineCar : AppFixture {
    RenaultKLineCar() {
        PREFS_SetAutoDetect(false);
        PREFS_SetInitWait(0);
        PREFS_SetSaveDiagBeforeErase(false);
        PREFS_SetMode2WithMode3(false);
        ChooseMakeWhenAsked("Renault");
        PassLinkWindows();
        // The car; once the program turns the headers off, the adapter leaves them out.
        replies = {
            {"ATDPN", "A4"},
            {"0100", From7A("41 00 00 00 00 00")},
            {"03", From7A("43 01 33 00 00 00 00")},
            {"04", From7A("44")},
            {"21A2", From7A("61 A2 00 00 00 00 00 00 00 0C 80 10 80 0A 0A 64 64 80 05 7D")},
            {"21A9", From7A("61 A9 00 00 00 00 00 00 00 00 00 00 00 10 00 64 00 00 00 00 00 00 00 00 00 00")},
            {"21A3", From7A("7F 21 12")},
            {"2180", From7A("61 80 77 01 23 45 67 44 53 41 47 10 20 30 40 50 AB CD 12 34 56 78")},
        };
        adapter.script = [this](const std::string& line) -> std::optional<std::string> {
            if (line == "ATH0" || line == "ATH1")
                headers = line == "ATH1";
            const auto found = replies.find(line);
            if (found == replies.end())
                return std::nullopt;
            std::string reply = found->second;
            if (!headers && reply.size() > 12)
                reply = reply.substr(9, reply.size() - 12); // the message alone
            return reply + "\r\r>";
        };
        Attach(adapter);
    }

    std::string Sent() {
        std::string lines;
        for (const std::string& line : std::exchange(adapter.commands, {}))
            lines += (lines.empty() ? "" : " ") + line;
        return lines;
    }
    StringList Column(std::uint16_t n) const {
        StringList cells;
        for (std::uint16_t row = 0; row < SCR_SensorsCount(); ++row)
            cells.push_back(SCR_SensorsGetCell(n, row));
        return cells;
    }

    SerialAdapter adapter;
    std::map<std::string, std::string> replies;
    bool headers = true;
};

TEST_F(RenaultKLineCar, IsFoundReadClearedAndShowsItsOwnRows) {
    Click("BConnect");
    ASSERT_TRUE(RunUntil([&] { return form->BBDisconnect->isEnabled(); }, 200'000));
    ASSERT_TRUE(RunUntil(
        [&] { return ConnectionLog().back() == "- Interface connected and initialized, ready to use"; }, 200'000));
    RunTicks(20);
    EXPECT_EQ(OEM_MakeName(), "Renault");
    EXPECT_EQ(ECU_CurrentHeader(), 0x7A);
    EXPECT_EQ(ECU_Name(0x7A, 4), "Engine");
    const std::string connection = Sent();
    // The discovery, then the engine sequence: the 5-baud wake-up, the code reads, the scan and the identification.
    EXPECT_THAT(connection, HasSubstr("10C0 2180 2181 17FF00"));
    EXPECT_THAT(connection, HasSubstr("ATPC ATSP4 ATIIA7A ATWM817AF13E ATSH827AF1 ATKW0 ATSI 10C0 21A0 21AF 21A1 21A2 "
                                      "21AE 21AD 21A2 21A3 21A6 21A7 21A9 21AA 21AD 2180"));
    EXPECT_TRUE(ECU_HasTriple(0x7A, 0x21, 0xA2, ECU_NoByte));
    EXPECT_TRUE(ECU_HasTriple(0x7A, 0x21, 0xA9, ECU_NoByte));
    EXPECT_FALSE(ECU_HasTriple(0x7A, 0x21, 0xA3, ECU_NoByte));

    // Its codes: the standard ones, and the manufacturer's reads, which add none.
    Click("BBReadDTC");
    ASSERT_TRUE(RunUntil([&] { return Find<QListWidget>(*form, "LBCode")->count() > 0; }));
    RunTicks(2000); // the manufacturer's reads follow the standard ones
    const auto* codes = Find<QListWidget>(*form, "LBCode");
    ASSERT_EQ(codes->count(), 1);
    EXPECT_EQ(codes->item(0)->text().toStdString(), "P0133");
    EXPECT_THAT(Sent(), HasSubstr("21A0 21AF 21A1 21A2 21AE 21AD"));
    dialogs.messages.clear();
    Click("BBClear");
    ASSERT_TRUE(RunUntil([&] { return dialogs.messages.size() >= 2; }));
    RunTicks(20);
    EXPECT_EQ(dialogs.messages[1].text, "Trouble codes successfully deleted");
    EXPECT_THAT(adapter.commands, Contains("04"));
    EXPECT_THAT(adapter.commands, Not(Contains("14FF00"))) << "no manufacturer code was read";
    RunTicks(2000); // the codes are read again after the clear, and no other read starts meanwhile

    // Its rows: those of the local identifiers it answered, read with their own formats.
    form->PageControl1->setCurrentIndex(TAB_Sensors);
    RunTicks(3);
    EXPECT_EQ(Column(0), (StringList{"M-01-0", "M-02-0", "M-03-0", "M-04-0", "M-05-0", "M-06-0", "M-07-0", "M-08-0",
                                     "M-09-0", "M-0A-0", "M-50-0", "M-50-1", "M-50-2", "M-50-3"}));
    EXPECT_EQ(Column(1)[8], "Upstream O2 sensor voltage");
    EXPECT_EQ(Column(3)[1], "mbar");
    adapter.commands.clear();
    Click("BBReadMode1");
    ASSERT_TRUE(RunUntil([&] { return !SCR_SensorsGetCell(2, 13).empty(); }));
    Click("BBReadMode1");
    RunTicks(50);
    EXPECT_EQ(Column(2), (StringList{"11.98", "162", "23.0", "23.0", "3200", "128", "5", "25", "98", "94", "988", "0",
                                     "38", "100"}));
    EXPECT_THAT(adapter.commands, Contains("21A2"));
    EXPECT_THAT(adapter.commands, Contains("21A9"));
}

} // namespace
