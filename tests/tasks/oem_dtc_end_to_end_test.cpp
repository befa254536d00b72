// A BMW and a Ford, connected through the real connection task with the make chosen in the make chooser, then read
// and cleared with the buttons of the Diagnostic tab: the make's own codes are listed beside the standard ones.
#include "core/event_queue.h"
#include "core/settings_store.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "tasks/oem/oem.h"
#include "ui/FRM_SelectECU.h"
#include "ui/FRM_SelectMake.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"

#include <QListWidget>
#include <QTextEdit>

namespace {

struct MakeCar : AppFixture {
    MakeCar() {
        afterEachTick.push_back([this] { readsEnded += EVQ_Current() == EV_DtcReadEnded; });
        PassLinkWindows();
        adapter.replies.insert(CanEngineWithOneCode.begin(), CanEngineWithOneCode.end());
        adapter.replies.insert({"010C", "7E8 04 41 0C 00 00"});
        PREFS_SetAutoDetect(false);
        PREFS_SetMode2WithMode3(false);
        PREFS_SetSaveDiagBeforeErase(false);
        Attach(adapter);
    }

    void ConnectAs(int makeRow) {
        dialogs.onForm["FSelectMake"] = [makeRow](QDialog& dialog) {
            static_cast<TFSelectMake&>(dialog).LBMake->setCurrentRow(makeRow);
            Find<QPushButton>(dialog, "BNext")->click();
        };
        Click("BConnect");
        ASSERT_TRUE(RunUntil([&] { return form->BBDisconnect->isEnabled(); }, 200'000));
        RunTicks(10);
        dialogs.messages.clear();
        form->PageControl1->setCurrentIndex(TAB_Diagnostic);
    }

    void Read() {
        const int ended = readsEnded;
        adapter.commands.clear();
        Click("BBReadDTC");
        ASSERT_TRUE(RunUntil([&] { return readsEnded > ended; }, 200'000));
    }

    StringList Codes() const {
        StringList codes;
        const auto* list = Find<QListWidget>(*form, "LBCode");
        for (int row = 0; row < list->count(); ++row)
            codes.push_back(list->item(row)->text().toStdString());
        return codes;
    }

    std::string Description() const { return Find<QTextEdit>(*form, "REDtcDesc")->toPlainText().toStdString(); }

    // As the user would; until the outcome is reported.
    void Clear() {
        adapter.commands.clear();
        Click("BBClear");
        ASSERT_TRUE(RunUntil([&] { return dialogs.messages.size() >= 2; }, 200'000));
        RunTicks(20);
    }

    SerialAdapter adapter;
    int readsEnded = 0;
};

TEST_F(MakeCar, ABmwsEngineCodesComeOverExtendedAddressing) {
    adapter.replies["1802FFFF"] = "612 F1 10 08 58 02 12 34 08\r612 F1 21 29 43 24";
    ConnectAs(5);
    EXPECT_EQ(OEM_MakeName(), "BMW");

    Read();
    EXPECT_THAT(Codes(), ElementsAre("P0133", "P1234", "P2943"));
    EXPECT_THAT(adapter.commands, testing::IsSupersetOf(StringList{"ATCEA12", "1802FFFF", "ATSP6"}));
    EXPECT_THAT(dialogs.messages, IsEmpty());

    adapter.replies["04"] = "7E8 03 7F 04 22";
    adapter.replies["14FF00"] = "612 F1 03 54 FF 00";
    Clear();
    EXPECT_EQ(dialogs.messages[1].text, "Trouble codes successfully deleted");
    EXPECT_THAT(adapter.commands, Contains("14FF00"));
}

TEST_F(MakeCar, AFordsUdsCodesAreListedWithTheirFailureTypes) {
    adapter.replies["1800FF00"] = "7E8 03 7F 18 11";
    adapter.replies["19028F"] = "7E8 10 0B 59 02 8F 01 96 1C\r7E8 21 2F 0A 18 13 2F";
    ConnectAs(18);
    EXPECT_EQ(OEM_MakeName(), "Ford");
    EXPECT_EQ(ECU_Name(0x768, 6), "ABS");

    Read();
    EXPECT_THAT(Codes(), ElementsAre("P0133", "P0196-1C", "P0A18-13"));
    // A code chosen in the list is described with its failure type.
    Find<QListWidget>(*form, "LBCode")->setCurrentRow(1);
    RunTicks(5);
    EXPECT_THAT(Description(), HasSubstr("Failure: "));

    // Accepted by the first request; the unit refuses the repeats, the gearbox the functional one.
    adapter.replies["04"] = "NO DATA";
    int clears = 0;
    adapter.script = [&clears](const std::string& line) -> std::optional<std::string> {
        if (line != "14FF00")
            return std::nullopt;
        return ++clears == 1 ? "7E8 03 54 FF 00\r7E9 03 7F 14 22\r\r>" : "7E8 03 7F 14 22\r\r>";
    };
    adapter.replies["14FFFFFF"] = "7E8 03 7F 14 31";
    Clear();
    EXPECT_EQ(dialogs.messages[1].text, "Trouble codes successfully deleted");
    EXPECT_EQ(std::ranges::count(adapter.commands, "14FF00"), 2);
}

} // namespace
