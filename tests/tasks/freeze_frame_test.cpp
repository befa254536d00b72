// The advanced-diagnostic tab: freeze frames, pending and permanent codes.
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "tasks/freeze_frame_task.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <QLineEdit>

namespace {

using enum ParamClass;

// Looks the code lists and description boxes up by widget name on each call, so a test always
// reads what the form shows at that moment. The simulated and the scripted fixtures below share
// it.
struct AdvancedFixture : AppFixture {
    QListWidget* Pending() const { return Find<QListWidget>(*form, "LBLastDTC"); }
    QListWidget* Permanent() const { return Find<QListWidget>(*form, "LBPermDTC"); }
    std::string PendingDescription() const { return Find<QTextEdit>(*form, "RELastDesc")->toPlainText().toStdString(); }
    std::string PermanentDescription() const {
        return Find<QTextEdit>(*form, "REPermDesc")->toPlainText().toStdString();
    }
};

struct AdvancedOnTheSimulation : AdvancedFixture {
    void SetUp() override {
        ASSERT_TRUE(ConnectToSimulation(20, true));
        form->PageControl1->setCurrentIndex(TAB_AdvancedDiagnostic);
        RunTicks(2);
        // Connecting may leave messages behind; clearing them lets the test's final check for an
        // empty list count only what the reads themselves raise.
        dialogs.messages.clear();
    }
};

TEST_F(AdvancedOnTheSimulation, ReadsFrameZeroAndThePendingAndPermanentCodes) {
    Click("BBReadMode7");
    ASSERT_TRUE(RunUntil([this] { return Pending()->count() > 0; }));
    EXPECT_EQ(ListTexts(Pending()), StringList{"P0136"});
    EXPECT_EQ(Pending()->currentRow(), 0);
    EXPECT_EQ(PendingDescription(), "O2 sensor circuit (bank 1, sensor 2)");
    // The codes are also kept as raw hex digits, four to a code: P0136 is "0136", and the zeros
    // after it are an empty group.
    EXPECT_EQ(DTR_PendingCodes().substr(0, 8), "01360000");

    Click("BBReadModeA");
    ASSERT_TRUE(RunUntil([this] { return Permanent()->count() > 0; }));
    EXPECT_EQ(ListTexts(Permanent()), StringList{"P0000"});

    Click("BBReadMode2");
    // The rows are listed before their values arrive, so waiting for a row count would end too
    // early; a fixed run of ticks covers all the requests.
    RunTicks(300);
    const QTreeWidget* frame = form->LVFreeze;
    EXPECT_EQ(ColumnTexts(frame, 0), UTL_SplitToList("O-02-0 O-03-0 O-03-1 O-04-0 O-05-0 O-06-0 O-07-0 O-0B-0 "
                                                     "O-0C-0 O-0D-0",
                                                     ' '));
    // Formats raw hex with the program's own parameter table, so the checks below prove which
    // reply bytes reach which row, not how a value is worded. The key must exist, because the
    // lookup result is dereferenced unchecked. For example, "1908" for O-0C-0 is 0x1908 = 6408
    // quarter turns, or 1602 rpm.
    const auto decoded = [](const char* key, const char* data) {
        return PARAM_FormatText(FreezeFrame, *PARAM_FindByKey(FreezeFrame, key), data);
    };
    // Values are picked by row, so the indexes follow the key list above: PID 03 takes rows 1 and
    // 2, which puts O-0C-0 at row 8.
    const StringList values = ColumnTexts(frame, 2);
    EXPECT_EQ(values[0], "P0100");
    EXPECT_EQ(values[1], decoded("O-03-0", "0200"));
    EXPECT_EQ(values[2], decoded("O-03-1", "0200")); // both from one reply
    EXPECT_EQ(values[8], decoded("O-0C-0", "1908"));
    EXPECT_EQ(ColumnTexts(frame, 1)[8], "Engine RPM");
    EXPECT_EQ(ColumnTexts(frame, 3)[8], "rpm");
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(AdvancedOnTheSimulation, AFrameNumberThatIsNoneAsksNothing) {
    auto* chooser = Find<QComboBox>(*form, "CBFrameIdx");
    // Qt ignores setEditText on a combo box that is not editable.
    chooser->setEditable(true);
    for (const char* typed : {"Frame", "Frame x", "Frame 12"}) {
        SCOPED_TRACE(typed);
        chooser->setEditText(typed);
        // 255 means that the text holds no frame number, while "Frame 12" is taken as frame 1.
        const std::uint8_t expected = std::string(typed) == "Frame 12" ? 1 : 255;
        EXPECT_EQ(SCR_GetFrameIndex(), expected);
    }
    chooser->setEditText("Frame");
    Click("BBReadMode2");
    RunTicks(100);
    // Without this check an empty tree would pass the next comparison, since both lists would then
    // have no elements.
    EXPECT_GT(form->LVFreeze->topLevelItemCount(), 0); // listed, but not read
    EXPECT_EQ(ColumnTexts(form->LVFreeze, 2), StringList(form->LVFreeze->topLevelItemCount(), ""));
}

// A scripted adapter on 11-bit CAN

struct AdvancedOnCan : AdvancedFixture {
    void SetUp() override {
        // The log has to be open because the tests look for anomaly records in it. The link and
        // protocol come next, then the engine's services, and the engine is selected once it is
        // registered.
        ASSERT_TRUE(LOG_Open(false));
        OpenLink(adapter);
        UseProtocol(adapter, 6);
        // A service is registered under a number one below its request byte: 6 allows request 07
        // (pending codes) and 9 allows 0A (permanent codes).
        for (const std::uint8_t support :
             {ECU_CurrentDataClass, ECU_FreezeFrameClass, std::uint8_t{6}, std::uint8_t{9}})
            ECU_AddService(Engine, 1, support);
        ECU_SelectByHeader(Engine);
    }
    static constexpr std::uint16_t Engine = 0x7E8;
    SerialAdapter adapter;
};

// Builds the code part of a reply, numbered from 1 in four hex digits each: Codes(3) gives
// "000100020003", and the 32nd code is "0020".
std::string Codes(int count) {
    std::string digits;
    for (int code = 1; code <= count; ++code)
        digits += HEX_FromU32(static_cast<std::uint32_t>(code), 4);
    return digits;
}

TEST_F(AdvancedOnCan, EachFormOfAPendingCodeReply) {
    struct Case {
        const char* name;
        std::optional<std::string> reply; // nothing: no answer
        StringList listed;
        std::string message = {}; // the one message shown, when one is
        std::string logged = {};  // the anomaly record, when one is written
    };
    const std::string tooMany = "#0010 Too much DTC to read (more than 30)\nContact us for more information";
    // P0001 to P001E, the codes that must still be listed when a reply holds more than the limit.
    const StringList thirty = [] {
        StringList codes;
        for (int code = 1; code <= 30; ++code)
            codes.push_back("P" + HEX_FromU32(static_cast<std::uint32_t>(code), 4));
        return codes;
    }();
    // On CAN the byte after 47 is the number of codes. In the first case 02 covers 0123 and 0456,
    // so the surplus 0000 is not listed but is logged as record 8. In the fifth, 0x20 announces 32
    // codes, and only the first 30 are listed.
    const Case cases[] = {
        {"a count and two codes", CanReply("4702012304560000"), {"P0123", "P0456"}, "", "8"},
        {"a count only", CanReply("4700"), {"P0000"}},
        {"a count and one code", CanReply("47010136"), {"P0136"}},
        {"a count larger than the codes", CanReply("47030136"), {"P0136"}},
        {"more than 30 codes", CanReply("4720" + Codes(32)), thirty, tooMany, "2"},
        // 80 codes announced: 322 digits, which an 8-bit length would take for 66.
        {"a count beyond a byte's length", CanReply("4750" + Codes(31)), thirty, tooMany, "2"},
        // Not a clean car: the user is told that nothing came.
        {"no answer", std::nullopt, {}, "Reading failed! Interface timeout!"},
        {"a refusal", CanReply("7F0712"), {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        adapter.script = [&](const std::string& command) -> std::optional<std::string> {
            // No value leaves the command to the adapter's ordinary replies, whereas an empty
            // string means that the adapter stays silent.
            if (command != "07")
                return std::nullopt;
            return test.reply ? *test.reply + "\r\r>" : std::string();
        };
        dialogs.messages.clear();
        Pending()->clear();
        // An empty list is a valid outcome here, so the wait cannot look for rows. The marker row
        // shows when the read has touched the list, and also that old results do not survive a
        // failed read.
        Pending()->addItem("old");
        Click("BBReadMode7");
        ASSERT_TRUE(RunUntil([this] { return ListTexts(Pending()) != StringList{"old"}; }));
        // The wait above already ends when the list is merely cleared, so a few more ticks let the
        // rest of the result appear.
        RunTicks(3);
        EXPECT_EQ(ListTexts(Pending()), test.listed);
        EXPECT_EQ(dialogs.Texts(), test.message.empty() ? StringList{} : StringList{test.message});
        if (!test.logged.empty()) {
            EXPECT_THAT(SessionRecords(), Contains(StartsWith("<XX," + test.logged + ",")));
        }
        if (test.listed.empty()) { // why nothing is listed
            // In 7F0712, 7F marks a refusal, 07 is the refused service and 12 the reason, whose
            // text is shown. Silence gets a different text, so the two empty lists can be told
            // apart.
            EXPECT_EQ(PendingDescription(),
                      test.reply ? TR_GetText(NRC_TextId(0x12)) : "No response from Electronic Controller");
        }
    }
}

TEST_F(AdvancedOnCan, PermanentCodesAndTheirDescriptionsInAnotherLanguage) {
    adapter.replies["0A"] = CanReply("4A0201000200");
    TR_SetLanguage("fr");
    Click("BBReadModeA");
    ASSERT_TRUE(RunUntil([this] { return Permanent()->count() > 0; }));
    EXPECT_EQ(ListTexts(Permanent()), (StringList{"P0100", "P0200"}));
    const StringList lines = UTL_SplitToList(PermanentDescription(), '\n');
    // In the language, then the English original.
    EXPECT_EQ(lines, (StringList{"Débitmètre d'air massique ou volumique A : dysfonctionnement du circuit", " ",
                                 TR_GetText(149), "Mass or volume air flow sensor A circuit"}));

    // Selecting a row must replace the whole description, both the translation and the English
    // original.
    Permanent()->setCurrentRow(1); // as the user clicks
    RunTicks(2);
    EXPECT_EQ(UTL_SplitToList(PermanentDescription(), '\n'),
              (StringList{"Injecteur : circuit défectueux/ouvert", " ", TR_GetText(149), "Injector circuit/open"}));
    EXPECT_EQ(DTR_PermanentCodes().substr(0, 8), "01000200");
    // Other tests compare English texts, so the language is put back.
    TR_SetLanguage("en");
}

// Off CAN the codes have no count, so a refusal's own bytes would read as the code "P0A12".
TEST_F(AdvancedOnCan, ARefusalOffCanIsNoCode) {
    UseProtocol(adapter, 3);
    // Off CAN the engine is known by its one-byte address, 0x10, which is the third byte of the
    // reply header 48 6B 10.
    ECU_AddService(0x10, 1, 9);
    ECU_SelectByHeader(0x10);
    adapter.replies["0A"] = "486B107F0A12CC";
    Click("BBReadModeA");
    // A refusal adds no row, so the wait is on the description instead.
    ASSERT_TRUE(RunUntil([this] { return !PermanentDescription().empty(); }));
    EXPECT_THAT(ListTexts(Permanent()), IsEmpty());
    EXPECT_EQ(PermanentDescription(), TR_GetText(NRC_TextId(0x12)));
    adapter.replies["0A"] = "486B104A0136000002A0CC";
    Click("BBReadModeA");
    ASSERT_TRUE(RunUntil([this] { return Permanent()->count() > 0; }));
    EXPECT_EQ(ListTexts(Permanent()), (StringList{"P0136", "P02A0"})); // a zero group between codes is no code
}

TEST_F(AdvancedOnCan, AFreezeFramePidThatIsRefusedOrUnansweredLeavesTheOthersInTheirRows) {
    // The bits count from the left, starting at PID 01: 0x38 is 0011 1000, which sets the third,
    // fourth and fifth.
    ECU_SetSupportBits(Engine, 1, ECU_FreezeFrameClass, 0, "38000000"); // PIDs 03, 04, 05
    adapter.replies["020300"] = CanReply("7F0212");
    // After 42 come the PID, 05, and the frame number, 00; only the last byte, 50, is data.
    adapter.replies["020500"] = CanReply("42050050");
    adapter.script = [](const std::string& command) -> std::optional<std::string> {
        return command == "020400" ? std::optional<std::string>("") : std::nullopt;
    };
    form->PageControl1->setCurrentIndex(TAB_AdvancedDiagnostic);
    Click("BBReadMode2");
    // PID 05 is the last one listed, so a value in the last row shows that the read got past both
    // failures.
    ASSERT_TRUE(RunUntil([this] {
        const StringList values = ColumnTexts(form->LVFreeze, 2);
        return !values.empty() && !values.back().empty();
    }));
    // Three PIDs give four rows. The refusal leaves both rows of PID 03 blank, the unanswered PID
    // 04 shows "-", and the value of PID 05 still lands in its own row.
    EXPECT_EQ(ColumnTexts(form->LVFreeze, 0), (StringList{"O-03-0", "O-03-1", "O-04-0", "O-05-0"}));
    EXPECT_EQ(ColumnTexts(form->LVFreeze, 2),
              (StringList{"", "", "-", PARAM_FormatText(FreezeFrame, *PARAM_FindByKey(FreezeFrame, "O-05-0"), "50")}));
}

TEST_F(AdvancedOnCan, RefusesWithoutALinkOrWithoutTheService) {
    // Drops the services registered in SetUp, so that the engine keeps current data only.
    ECU_ResetAll();
    ECU_AddService(Engine, 1, ECU_CurrentDataClass);
    ECU_SelectByHeader(Engine);
    Click("BBReadMode7");
    Click("BBReadMode2");
    RunTicks(5);
    ASSERT_THAT(dialogs.messages, testing::SizeIs(2));
    EXPECT_EQ(dialogs.messages[0].text, TR_GetText(169));
    EXPECT_EQ(dialogs.messages[1].text, TR_GetText(169));
    // Service 0A is not registered either, so getting text 165 instead of 169 shows that the link
    // is checked before the service.
    OBD_SetTransportState(TransportState::Closed);
    Click("BBReadModeA");
    RunTicks(5);
    ASSERT_THAT(dialogs.messages, testing::SizeIs(3));
    EXPECT_EQ(dialogs.messages[2].text, TR_GetText(165));
    EXPECT_THAT(dialogs.messages[2].caption, testing::EndsWith(TR_GetText(164)));
    // Each refusal must come before anything is sent to the adapter.
    EXPECT_THAT(adapter.commands, IsEmpty());
}

} // namespace
