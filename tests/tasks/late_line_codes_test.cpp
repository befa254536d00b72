// The codes a read lists are exactly the car's: a late reply to another request in the same answer gives no code and
// hides none, and fillers ("0000") are no codes wherever they stand.
#include "core/event_queue.h"
#include "core/settings_store.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "tasks/dtc_task.h"
#include "vehicle/ecu_registry.h"

#include <QTextEdit>

namespace {

// Has to stay above P0133, which is built from it: constants in one file are initialised in the
// order they are defined.
const std::string NoFrame = "Engine state when the fault(s) appeared\nNo data available";
const std::string P0133 = "O2 sensor circuit slow response (bank 1, sensor 1)\n \n" + NoFrame;

// An engine that supports PID 01 of service 01 only, with one stored code, P0133, and the lamp on.
struct LateLineCodes : AppFixture {
    LateLineCodes() {
        OpenLink(adapter);
        PREFS_SetMode2WithMode3(false);
        // Polls the current event after each tick. The count may rise more than once for one read,
        // so callers test only whether it has grown.
        afterEachTick.push_back([this] { readsEnded += EVQ_Current() == EV_DtcReadEnded; });
    }

    void Use(ObdProtocol protocol, std::uint16_t engine) {
        UseProtocol(adapter, protocol);
        // One test runs cases for a K-line engine and a CAN engine in turn; without the reset the
        // previous case's engine would stay registered.
        ECU_ResetAll();
        ECU_SetSupportBits(engine, 1, ECU_CurrentDataClass, 0x00, "80000000");
        ECU_AddService(engine, 1, 6); // pending codes
        ECU_SelectByHeader(engine);
    }

    StringList ReadStored() {
        form->PageControl1->setCurrentIndex(TAB_Diagnostic);
        // Taken before the click, so the end of an earlier read cannot satisfy the wait.
        const int ended = readsEnded;
        Click("BBReadDTC");
        // EXPECT is used because ASSERT returns without a value, which a function returning a list
        // does not allow.
        EXPECT_TRUE(RunUntil([&] { return readsEnded > ended; }));
        return DiagnosticTab();
    }

    StringList ReadPending() {
        form->PageControl1->setCurrentIndex(TAB_AdvancedDiagnostic);
        auto* list = Find<QListWidget>(*form, "LBLastDTC");
        // Emptied first, so that any row belongs to this read. The wait also ends for a car
        // without codes, which gets the row "P0000".
        list->clear();
        Click("BBReadMode7");
        EXPECT_TRUE(RunUntil([&] { return list->count() > 0; }));
        RunTicks(3);
        return ListTexts(list);
    }

    SerialAdapter adapter;
    int readsEnded = 0;
};

TEST_F(LateLineCodes, ALateLineInTheCodesAnswerAddsNoCodeAndHidesNone) {
    // Each answer to 03 mixes the 43 line with a line of another service. Read as codes, 41 0C 1A
    // F8 would give a false P0C1A; on CAN its 0C would pass for a count of 12. In the reply to
    // 0101, 0x81 is the lamp bit plus one stored code.
    const struct {
        const char* what;
        ObdProtocol protocol;
        std::uint16_t engine;
        std::map<std::string, std::string> replies;
    } cases[] = {
        {"ISO 9141-2, a late rpm line",
         3,
         0x10,
         {{"0101", "48 6B 10 41 01 81 07 65 00 CC"},
          {"07", "48 6B 10 47 00 00 00 00 00 00 CC"},
          {"03", "48 6B 10 43 01 33 00 00 00 00 CC\r48 6B 10 41 0C 1A F8 CC"}}},
        {"ISO 9141-2, a late line of pending codes",
         3,
         0x10,
         {{"0101", "48 6B 10 41 01 81 07 65 00 CC"},
          {"07", "48 6B 10 47 00 00 00 00 00 00 CC"},
          {"03", "48 6B 10 43 01 33 00 00 00 00 CC\r48 6B 10 47 01 36 01 71 00 00 CC"}}},
        {"ISO 9141-2, the late line first",
         3,
         0x10,
         {{"0101", "48 6B 10 41 01 81 07 65 00 CC"},
          {"07", "48 6B 10 47 00 00 00 00 00 00 CC"},
          {"03", "48 6B 10 41 0C 1A F8 CC\r48 6B 10 43 01 33 00 00 00 00 CC"}}},
        {"CAN, a late rpm line first",
         6,
         0x7E8,
         {{"0101", "7E8 06 41 01 81 07 65 00"},
          {"07", "7E8 02 47 00"},
          {"03", "7E8 04 41 0C 1A F8\r7E8 04 43 01 01 33"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Use(c.protocol, c.engine);
        // Every case sets the same three commands, so no reply of the previous case remains.
        for (const auto& [command, reply] : c.replies)
            adapter.replies[command] = reply;
        dialogs.messages.clear();
        // The pending count stays 0 even when the late line carries pending codes 0136 and 0171,
        // because it arrived in the answer to 03.
        EXPECT_EQ(ReadStored(),
                  (StringList{"lamp 1 On", "1 Trouble Code(s)", "0 Last Trouble Code(s)", "codes: P0133", P0133}));
        // A stray line is neither a failed read nor something to tell the user.
        EXPECT_EQ(DTCT_ReadFailure(), "");
        EXPECT_THAT(dialogs.messages, IsEmpty());
    }
}

// Pending codes as the ECU lists them, fillers first, between or last; fillers alone are the clean car's "P0000".
TEST_F(LateLineCodes, FillersAreNoPendingCodesWhereverTheyStand) {
    const struct {
        const char* reply;
        StringList listed;
        const char* count;
    } cases[] = {
        {"48 6B 10 47 00 00 01 33 00 00 CC", {"P0133"}, "1 Last Trouble Code(s)"},
        {"48 6B 10 47 00 00 00 00 01 33 CC", {"P0133"}, "1 Last Trouble Code(s)"},
        {"48 6B 10 47 01 33 00 00 01 71 CC", {"P0133", "P0171"}, "2 Last Trouble Code(s)"},
        {"48 6B 10 47 00 00 00 00 00 00 CC", {"P0000"}, "0 Last Trouble Code(s)"},
    };
    Use(3, 0x10);
    // The status byte is 00, so lamp off and no stored code: only the pending codes differ between
    // cases.
    adapter.replies["0101"] = "48 6B 10 41 01 00 07 65 00 CC";
    adapter.replies["03"] = "48 6B 10 43 00 00 00 00 00 00 CC";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        adapter.replies["07"] = c.reply;
        // The same reply is read in two ways, as the list on the advanced tab and as the count on
        // the diagnostic tab, which is the third item. With fillers alone the list shows "P0000"
        // while the count is 0.
        EXPECT_EQ(ReadPending(), c.listed);
        EXPECT_EQ(ReadStored().at(2), c.count);
    }
}

} // namespace
