/*
 * Drives the reading and clearing of trouble codes by clicking the form's buttons, running the
 * program's ticks and comparing what the widgets, message boxes and session log then hold. The
 * fixtures build on each other: the base one counts the events that end a read, and the next ones
 * add either the simulated adapter or a scripted serial one. With the scripted adapter, a test
 * puts the answer to each command in `replies` and later looks at `commands` to see what was sent.
 * Replies, protocol and support bits have to be in place before the click, and looped cases empty
 * the collected messages first so that one case's boxes don't count for the next.
 */
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "tasks/dtc_task.h"
#include "ui/FRM_WaitReading.h"
#include "vehicle/ecu_registry.h"

#include <QApplication>
#include <QTabWidget>

namespace {

using testing::Contains;
using testing::Pair;

std::string Caption(const TMainForm& form, const char* label) {
    return Find<QLabel>(form, label)->text().toStdString();
}

// Column 0 and column 1 of every data row.
StringList Grid(const QTableWidget* grid) {
    StringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* name = grid->item(row, 0);
        const QTableWidgetItem* state = grid->item(row, 1);
        // A cell without an item counts as empty text, so a wholly blank row comes out as ": ",
        // which is what the last row of the PID 41 grid gives for the simulated engine.
        rows.push_back((name ? name->text() : "").toStdString() + ": " + (state ? state->text() : "").toStdString());
    }
    return rows;
}

struct TroubleCodesFixture : AppFixture {
    TroubleCodesFixture() {
        // The event is looked at after each tick, while it is still the current one. Counting the
        // ends, rather than setting a flag, lets one test read several times without resetting
        // anything.
        afterEachTick.push_back([this] { readsEnded += EVQ_Current() == EV_DtcReadEnded; });
    }

    // Until the read has ended.
    void Read() {
        // Taken before the click, so the end of an earlier read can't satisfy the wait. A failed
        // ASSERT below leaves just this method; the calling test goes on with whatever the tab
        // shows.
        const int ended = readsEnded;
        Click("BBReadDTC");
        ASSERT_TRUE(RunUntil([&] { return readsEnded > ended; }));
    }

    StringList Codes() const { return ListTexts(Find<QListWidget>(*form, "LBCode")); }
    StringList Description() const {
        return UTL_SplitToList(Find<QTextEdit>(*form, "REDtcDesc")->toPlainText().toStdString(), '\n');
    }

    int readsEnded = 0;
};

// The built-in simulated adapter, through a real connection.
struct SimulatedCodes : TroubleCodesFixture {
    SimulatedCodes() {
        // Answers the make selection by pressing its next button. It has to be registered before
        // the connection below, as nobody is there to close the dialog.
        dialogs.onForm["FSelectMake"] = [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); };
        EXPECT_TRUE(ConnectToSimulation(10));
        // Boxes shown while connecting are dropped, so a test that expects no messages judges the
        // read alone.
        dialogs.messages.clear();
        form->PageControl1->setCurrentIndex(TAB_Diagnostic);
    }
};

TEST_F(SimulatedCodes, ReadShowsTheCodesTheLampTheCountersAndTheReadiness) {
    PREFS_SetMode2WithMode3(false);
    Read();
    EXPECT_THAT(Codes(), ElementsAre("P0100", "P0110"));
    EXPECT_EQ(SCR_DtcListSelected(), 0);
    // The first byte of PID 01 is 0x82: its top bit is the lamp (on) and the other seven bits are
    // the count, 2, which the confirmed text repeats.
    EXPECT_EQ(Caption(*form, "LMILStatusRes"), "On");
    EXPECT_EQ(SCR_GetMilImage(), 1);
    EXPECT_EQ(SCR_GetDtcConfirmed(), "2 Trouble Code(s)");
    EXPECT_EQ(SCR_GetDtcPending(), "1 Last Trouble Code(s)");
    EXPECT_FALSE(Find<QWidget>(*form, "SBPendingDisplay")->isHidden());
    const auto* pending = Find<QLabel>(*form, "LDtcPendingNumber");
    EXPECT_GE(pending->width(), 118);
    EXPECT_GE(pending->width(), pending->fontMetrics().horizontalAdvance(pending->text())); // never cut
    EXPECT_EQ(SCR_GetMilDistance(), "328 km");
    EXPECT_EQ(SCR_GetMilDuration(), "5 hrs 38 min");
    // PID 01 8233FF63 and PID 41 00EE7878: a compression-ignition engine in this drive cycle.
    EXPECT_THAT(Grid(form->SGPID01),
                ElementsAre("Misfire: Not completed", "Fuel system: Not completed", "Components: not supported",
                            "Catalyst: Not completed", "Heated catalyst: Not completed",
                            "Evaporative system: Completed", "Secondary air system: Completed",
                            "A/C refrigerant: Completed", "Oxygen sensor: Not completed",
                            "Oxygen sensor heater: Not completed", "EGR system: Completed"));
    // Bit 3 of 0xEE marks compression ignition, which swaps in the diesel monitor names. The same
    // byte supports fuel system and components, both unfinished. 0x78 supports boost pressure,
    // exhaust gas sensor and PM filter (bits 3, 5, 6), and the second 0x78 leaves them unfinished.
    // The diesel set has nine names, so the tenth row is blank.
    EXPECT_THAT(Grid(form->SGPID41),
                ElementsAre("Misfire: not supported", "Fuel system: Not completed", "Components: Not completed",
                            "NMHC catalyst: not supported", "Nox aftertreatment: not supported",
                            "Boost pressure: Not completed", "Exhaust gas sensor: Not completed",
                            "PM filter: Not completed", "EGR and/or VVT system: not supported", ": "));
    EXPECT_TRUE(SCR_IsPid41TabVisible());
    EXPECT_EQ(SCR_Pid01GetCell(0, 0), "Description");
    // The first code's built-in description; freeze frames were not asked for.
    EXPECT_THAT(Description(), ElementsAre("Mass or volume air flow sensor A circuit", " ",
                                           "Engine state when the fault(s) appeared", "No data available"));
    EXPECT_THAT(dialogs.messages, IsEmpty());
    // The list of top-level widgets includes hidden ones, so the waiting window must be gone after
    // the read, not merely out of sight.
    for (const QWidget* window : QApplication::topLevelWidgets())
        EXPECT_NE(window->objectName(), "FWaitReading");
}

// In the longer languages the pending count is wider than its design width: the status box grows with it, so the
// ">" button never covers the text.
struct SimulatedCodesIn : TroubleCodesFixture, testing::WithParamInterface<const char*> {};

TEST_P(SimulatedCodesIn, ThePendingCountStaysClearOfItsButton) {
    // The language comes from the settings text given at the restart, so the connection and the
    // read have to follow it. That is why this fixture doesn't connect in its constructor.
    RestartWith(std::string("[General]\nCurrent_lang=") + GetParam());
    form->resize(800, 600);
    ASSERT_TRUE(ConnectToSimulation(10));
    form->PageControl1->setCurrentIndex(TAB_Diagnostic);
    Read();
    QApplication::processEvents(); // the layouts take the new widths

    const auto* pending = Find<QLabel>(*form, "LDtcPendingNumber");
    const std::string text = pending->text().toStdString();
    const auto* button = Find<QWidget>(*form, "SBPendingDisplay");
    const auto* box = Find<QWidget>(*form, "GBDiagGeneral");
    // A widget is visible to Qt only if its parents are too, so this also depends on the
    // Diagnostic tab having been made current above.
    ASSERT_TRUE(button->isVisible());
    EXPECT_GE(pending->width(), pending->fontMetrics().horizontalAdvance(pending->text())) << text;
    // QRect's right() is left + width - 1, so a button that starts directly after the label
    // passes: a label at 10 with width 118 ends at 127, and the button may start at 128.
    EXPECT_LT(pending->geometry().right(), button->geometry().left()) << text;
    // The button's position is relative to its own parent, so its origin is first mapped into the
    // box before the two rectangles are compared.
    const QRect buttonInBox(button->mapTo(box, QPoint(0, 0)), button->size());
    EXPECT_TRUE(box->contentsRect().contains(buttonInBox)) << text;
}

INSTANTIATE_TEST_SUITE_P(Languages, SimulatedCodesIn, testing::Values("en", "de", "es", "pl", "pt", "ru", "fi"));

// Both readiness grids fill their width at any window width: the monitor names take what the status column leaves,
// never less than their design width, and the status column keeps its own.
TEST_F(SimulatedCodes, TheReadinessColumnsEndAtTheGridsWidth) {
    Read();
    for (const int width : {800, 1280}) {
        form->resize(width, 700);
        for (const int tab : {0, 1}) {
            auto* pages = Find<QTabWidget>(*form, "PCMonitoring");
            // The page is brought to the front and the events are processed before measuring,
            // because the layout of a page that isn't shown may still hold the sizes of the
            // previous window width.
            pages->setCurrentIndex(tab);
            QApplication::processEvents();
            QTableWidget* grid = tab == 0 ? form->SGPID01 : form->SGPID41;
            const std::string name = grid->objectName().toStdString() + " at " + std::to_string(width);
            // The viewport leaves out the frame and any scroll bar, so the two columns must fill
            // exactly the area in which cells are drawn.
            EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width()) << name;
            EXPECT_GE(grid->columnWidth(0), 265) << name;
            EXPECT_EQ(grid->columnWidth(1), tab == 0 ? 173 : 174) << name;
        }
    }
}

TEST_F(SimulatedCodes, TheReadinessCellsCarryTheirColours) {
    Read();
    // Gives the name's background, then the state's background, text colour and boldness, so a
    // whole row can be compared at once or one part picked with std::get.
    const auto colours = [&](int row) {
        const QTableWidgetItem* name = form->SGPID01->item(row, 0);
        const QTableWidgetItem* state = form->SGPID01->item(row, 1);
        return std::tuple{name->background().color().name().toStdString(),
                          state->background().color().name().toStdString(),
                          state->foreground().color().name().toStdString(), state->font().bold()};
    };
    EXPECT_EQ(colours(2), std::tuple("#c0c0c0", "#c0c0c0", "#000000", false)); // not supported: silver
    EXPECT_EQ(std::get<2>(colours(0)), "#ff0000");                             // not completed: red, bold
    EXPECT_TRUE(std::get<3>(colours(0)));
    EXPECT_EQ(std::get<2>(colours(5)), "#008000"); // completed: green
    // The role itself is checked because background() on an item without one returns a default
    // brush, whose colour reads as black. An invalid QVariant shows that no background was set.
    EXPECT_EQ(form->SGPID01->item(5, 0)->data(Qt::BackgroundRole), QVariant());
}

TEST_F(SimulatedCodes, TheSecondUnitHasItsOwnCodeAndLamp) {
    // The index has to be set before the event is posted, since the event itself carries no unit.
    // The header is checked after the ticks, so a failed switch shows up there and not as puzzling
    // codes.
    ECU_SetChosenIndex(1);
    EVQ_Post(EV_EcuChosen);
    RunTicks(20);
    EXPECT_EQ(ECU_CurrentHeader(), 0x18);
    Read();
    EXPECT_THAT(Codes(), ElementsAre("P0801"));
    EXPECT_EQ(Caption(*form, "LMILStatusRes"), "Off");
    EXPECT_EQ(SCR_GetMilImage(), 0);
    EXPECT_EQ(SCR_GetDtcPending(), "1 Last Trouble Code(s)");
}

TEST_F(SimulatedCodes, FreezeFramesAreReadForEveryCodeWhenAskedFor) {
    PREFS_SetMode2WithMode3(true);
    Read();
    // One text per code, in the order of the list. The size is asserted first because entry 1 is
    // indexed further down.
    ASSERT_EQ(DTCT_FreezeTexts().size(), 2u);
    const StringList description = Description();
    const auto title = std::ranges::find(description, "Engine state when the fault(s) appeared");
    ASSERT_NE(title, description.end());
    // The search starts after the title, so a code named in the description above it can't pass
    // for a freeze frame.
    EXPECT_THAT(StringList(title + 1, description.end()), Contains(testing::AllOf(HasSubstr("P0100"))));
    EXPECT_THAT(DTCT_FreezeTexts()[1], HasSubstr("P0110"));

    form->findChild<QListWidget*>("LBCode")->setCurrentRow(1); // as the user's click, which posts 45
    RunTicks(2);
    EXPECT_THAT(Find<QTextEdit>(*form, "REDtcDesc")->toPlainText().toStdString(), HasSubstr("P0110"));
}

TEST_F(SimulatedCodes, ANewConnectionOrAnotherUnitEmptiesTheTab) {
    Read();
    MAIN_RefreshAllTabs();
    EXPECT_THAT(Codes(), IsEmpty());
    // 2 is neither the lit lamp (1) nor the dark one (0): with nothing read, the lamp must not
    // claim to be off.
    EXPECT_EQ(SCR_GetMilImage(), 2);
    EXPECT_EQ(SCR_GetMilDistance(), "  -   ");
    EXPECT_EQ(SCR_GetDtcPending(), "");
    EXPECT_TRUE(Find<QWidget>(*form, "SBPendingDisplay")->isHidden());
    EXPECT_FALSE(SCR_IsPid41TabVisible());
    // After the simulated read this row was "NMHC catalyst". Emptying the tab therefore also has
    // to bring back the spark-ignition names, not just blank the states.
    EXPECT_EQ(Grid(form->SGPID41)[3], "Catalyst: ");
    EXPECT_EQ(Grid(form->SGPID01)[10], "EGR system: ");
}

// A scripted adapter behind the serial port, with one ECU that supports only PID 01 of service 01.
struct ScriptedCodes : TroubleCodesFixture {
    ScriptedCodes() {
        OpenLink(adapter);
        // The log is opened so that SessionRecords() has records to return. Turning both
        // preferences off keeps freeze frame requests and the offer to save out of tests that
        // don't ask for them.
        EXPECT_TRUE(LOG_Open(false));
        PREFS_SetMode2WithMode3(false);
        PREFS_SetSaveDiagBeforeErase(false);
    }

    void Use(ObdProtocol protocol, std::uint16_t header, const std::string& pid01Bits = "80000000") {
        UseProtocol(adapter, protocol);
        ECU_ResetAll();
        // The first of the 32 bits stands for the PID after the base, so "80000000" with base 0x00
        // supports PID 01 alone. The bits go in after the reset, which would wipe them, and before
        // the ECU is selected.
        ECU_SetSupportBits(header, 1, ECU_CurrentDataClass, 0x00, pid01Bits);
        ECU_SelectByHeader(header);
    }

    SerialAdapter adapter;
};

// The layouts of a reply to service 03, as the adapter gives them, and the codes listed.
TEST_F(ScriptedCodes, EveryLayoutOfTheStoredCodesReply) {
    // 62 codes, P0101 to P013E, in a first frame and 18 consecutive frames.
    std::string bytes;
    // Two bytes a code, 01 01 to 01 3E, which makes 124 bytes or 248 hex digits.
    for (int code = 1; code <= 62; ++code)
        bytes += "01" + HEX_FromU32(code, 2);
    // The length 0x7E is 126: the service byte 43, the count 3E (62) and the 124 code bytes. A
    // first frame carries six bytes, so after 43 and 3E there is room for four, the first eight
    // digits.
    std::string manyCodes = "7E8 10 7E 43 3E" + bytes.substr(0, 8);
    // The other 240 digits go out 14 at a time, seven bytes a frame: 17 full frames and one with a
    // single byte. The sequence digit wraps after F, so frame 16 is sent as "20" and frame 17 as
    // "21".
    for (std::size_t at = 8, frame = 1; at < bytes.size(); at += 14, ++frame)
        manyCodes += "\r7E8 2" + HEX_FromU32(frame % 16, 1) + bytes.substr(at, 14);
    // On CAN (protocol 6) a count follows 43; in the older layouts the codes follow at once and
    // pairs of zeros are padding. The top two bits of a code choose its letter, from P, C, B and
    // U: 81 23 starts with binary 10 and gives B0123, C1 96 starts with 11 and gives U0196. An
    // answer from 7E9 while 7E8 is selected counts as no answer.
    const struct {
        ObdProtocol protocol;
        std::uint16_t header;
        std::string reply;
        StringList codes;
        StringList messages = {};
    } cases[] = {
        {6, 0x7E8, "7E8 06 43 02 01 00 01 10", {"P0100", "P0110"}},
        {6, 0x7E8, "7E8 02 43 00", {"P0000"}},
        {6, 0x7E8, "7E8 04 43 03 01 23", {"P0123"}},                // cut short
        {6, 0x7E8, "7E8 06 43 01 01 23 04 56", {"P0123"}},          // more bytes than the count announces
        {6, 0x7E8, "7E8 04 43 40 01 23", {"P0123"}},                // a count that would wrap
        {6, 0x7E8, "7E8 06 43 02 C1 23 U1 00", {"U0123", "P0100"}}, // "U1" is no hex: read as 0
        {5, 0x10, "86 F1 10 43 01 00 01 10 00 00 CC\r86 F1 10 43 01 20 00 00 00 00 CC", {"P0100", "P0110", "P0120"}},
        {3, 0x10, "48 6B 10 43 00 00 81 23 00 00 CC", {"B0123"}},
        {1, 0x10, "41 6B 10 43 01 43 C1 96 00 00 CC", {"P0143", "U0196"}},
        {6, 0x7E8, manyCodes, {}, {"#0010 Too much DTC to read (more than 30)\nContact us for more information"}},
        // A read that failed lists nothing, not even "P0000".
        {6, 0x7E8, "NO DATA", {}, {"Reading failed! Interface timeout!"}},
        {6, 0x7E8, "7E8 03 7F 03 22", {}, {"Conditions not correct"}},
        {6, 0x7E8, "7E9 06 43 02 01 00 01 10", {}, {"Reading failed! Interface timeout!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Use(c.protocol, c.header);
        adapter.replies["03"] = c.reply;
        dialogs.messages.clear();
        Read();
        // The long reply is checked by its length and its ends. It announces 62 codes but the list
        // stops at 60, so the last one is 0x3C, P013C, and the message tells of the excess.
        if (c.reply == manyCodes) {
            ASSERT_EQ(Codes().size(), 60u);
            EXPECT_EQ(Codes().front(), "P0101");
            EXPECT_EQ(Codes().back(), "P013C");
        } else {
            EXPECT_EQ(Codes(), c.codes);
        }
        EXPECT_EQ(dialogs.Texts(), c.messages);
    }
    // Looked at once after the loop, so it proves that at least one of these replies left such a
    // record, not which one.
    EXPECT_THAT(SessionRecords(), Contains(StartsWith("<XX,0,")));
}

TEST_F(ScriptedCodes, TheCanCountIsCheckedAgainstPid01AndTheFrameLength) {
    Use(6, 0x7E8);
    // 0x81 means lamp on and one code. 0x07 supports misfire, fuel system and components, all
    // finished; 0x65 supports catalyst, evaporative system, oxygen sensor and its heater (bits 0,
    // 2, 5, 6), and 0x01 leaves the catalyst unfinished.
    adapter.replies["0101"] = "7E8 06 41 01 81 07 65 01";
    // The count says two codes, but the frame length of 4 covers just 43, the count and one code.
    // What is there gets listed, and the shown count is 1.
    adapter.replies["03"] = "7E8 04 43 02 01 23";
    Read();
    EXPECT_THAT(Codes(), ElementsAre("P0123"));
    EXPECT_EQ(SCR_GetDtcConfirmed(), "1 Trouble Code(s)");
    const StringList records = SessionRecords();
    // 2024 is the header 0x7E8 in decimal. The closing 2,1 sets the count announced by the reply
    // against the one from PID 01; in the next record, the 4 is the frame's length byte.
    EXPECT_THAT(records, Contains("<XX,6,6,2024,2,1>"));
    EXPECT_THAT(records, Contains("<XX,7,6,2024,4,12>"));
    // PID 01 81076501: one code, and what its bits say.
    EXPECT_THAT(Grid(form->SGPID01),
                ElementsAre("Misfire: Completed", "Fuel system: Completed", "Components: Completed",
                            "Catalyst: Not completed", "Heated catalyst: not supported",
                            "Evaporative system: Completed", "Secondary air system: not supported",
                            "A/C refrigerant: not supported", "Oxygen sensor: Completed",
                            "Oxygen sensor heater: Completed", "EGR system: not supported"));
    // PID 41 is not supported, so it was not asked and its page stays hidden.
    EXPECT_THAT(adapter.commands, Not(Contains("0141")));
    EXPECT_FALSE(SCR_IsPid41TabVisible());
}

TEST_F(ScriptedCodes, ASparkIgnitionDriveCycleAndAReplyOfAnotherService) {
    // Support is chained in blocks of 32: the last bit of the first block stands for PID 20, the
    // last bit of the block at 0x20 for PID 40, and the first bit at 0x40 for PID 41. Without
    // these three steps PID 41 would not count as supported.
    Use(6, 0x7E8, "C0000001");
    ECU_SetSupportBits(0x7E8, 1, ECU_CurrentDataClass, 0x20, "00000001");
    ECU_SetSupportBits(0x7E8, 1, ECU_CurrentDataClass, 0x40, "80000000");
    // Bit 3 of 0x07 is clear, so the spark-ignition names apply, with the first three monitors
    // finished. 0x28 supports secondary air and oxygen sensor (bits 3 and 5), and 0x20 leaves the
    // oxygen sensor unfinished.
    adapter.replies["0141"] = "7E8 06 41 41 00 07 28 20";
    Read();
    EXPECT_THAT(Grid(form->SGPID41),
                ElementsAre("Misfire: Completed", "Fuel system: Completed", "Components: Completed",
                            "Catalyst: not supported", "Heated catalyst: not supported",
                            "Evaporative system: not supported", "Secondary air system: Completed",
                            "Oxygen sensor: Not completed", "Oxygen sensor heater: not supported",
                            "EGR and/or VVT system: not supported"));
    EXPECT_TRUE(SCR_IsPid41TabVisible());

    // 7F 01 12 is a refusal of service 01, not drive cycle data. The states of the read before
    // must not stay in the grid, so the page is hidden and the grid emptied.
    adapter.replies["0141"] = "7E8 03 7F 01 12";
    Read();
    EXPECT_FALSE(SCR_IsPid41TabVisible());
    EXPECT_EQ(Grid(form->SGPID41)[3], "Catalyst: ");
}

TEST_F(ScriptedCodes, WithoutALinkReadAndClearAreRefused) {
    OBD_SetTransportState(TransportState::Closed);
    Click("BBReadDTC");
    RunTicks(3);
    Click("BBClear");
    RunTicks(3);
    // Reading is refused at once, while clearing first asks its question and looks at the link
    // after the answer, hence three boxes for two clicks.
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Interface not connected", StartsWith("This will reset the MIL"),
                                             "Interface not connected"));
    // The events are compared completely and in order, so an extra one sent after a refusal would
    // fail here.
    EXPECT_THAT(TakeSeenEvents(), ElementsAre(43, 99, 44, 99));
    EXPECT_THAT(adapter.commands, IsEmpty());
}

TEST_F(ScriptedCodes, ClickingACodeBeforeAnyReadShowsNothing) {
    EVQ_Post(EV_DescribeStoredCode);
    RunTicks(2);
    EXPECT_THAT(Description(), IsEmpty());
}

// Clearing

struct Clearing : ScriptedCodes {
    Clearing() {
        // The 1 in the second byte of 80100000 is bit 12 counted from the left, so it stands for
        // PID 0C, the engine speed. The speed is scripted as 0, so the clear runs without a
        // warning unless a test changes it.
        Use(6, 0x7E8, "80100000"); // PID 01 and PID 0C
        adapter.replies["03"] = "7E8 04 43 01 01 23";
        adapter.replies["010C"] = "7E8 04 41 0C 00 00";
    }

    // Until the clear has been reported, or the task is back in its idle state.
    void Clear() {
        // Emptied so that Sent() counts the commands of this clear alone.
        adapter.commands.clear();
        Click("BBClear");
        // A fixed number of ticks instead of a wait for an event, because clears end in different
        // ways: cancelled, refused, or followed by a new read.
        RunTicks(200);
    }

    std::size_t Sent(const std::string& command) const { return std::ranges::count(adapter.commands, command); }
};

TEST_F(Clearing, CancelSendsNothing) {
    dialogs.confirm = false;
    Clear();
    EXPECT_THAT(adapter.commands, IsEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Clear data trouble codes");
    EXPECT_THAT(dialogs.messages[0].text, HasSubstr("including:\n    - Diagnostic trouble codes,"));
    EXPECT_THAT(dialogs.messages[0].text, testing::EndsWith(".\n\n Do you want clear diagnostic information?"));
}

TEST_F(Clearing, EachOutcomeOfServiceFour) {
    // A refusal's reason is added in brackets when its code has a text, as 22 has; 99 has none and
    // gives the plain message. Silence and another unit's answer count as failures too, since
    // success needs the selected ECU's own 44.
    const struct {
        std::string reply;
        std::string message;
        bool readsAgain;
    } cases[] = {
        {"7E8 01 44", "Trouble codes successfully deleted", true},
        {"7E8 03 7F 04 22", "Failed to delete trouble codes (Conditions not correct)", false},
        {"7E8 03 7F 04 99", "Failed to delete trouble codes", false},
        {"NO DATA", "Failed to delete trouble codes", false},
        {"7E9 01 44", "Failed to delete trouble codes", false}, // another unit's answer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        adapter.replies["04"] = c.reply;
        dialogs.messages.clear();
        Clear();
        EXPECT_EQ(Sent("010C"), 1u);
        EXPECT_EQ(Sent("04"), 1u);
        EXPECT_EQ(Sent("03"), c.readsAgain ? 1u : 0u);
        // The first box is the question and the second the outcome. A third would mean an engine
        // warning or a complaint from the new read that follows a success.
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_EQ(dialogs.messages[1].text, c.message);
        EXPECT_EQ(dialogs.messages[1].caption, c.readsAgain ? "Quenvar - Message" : "Quenvar - Warning");
    }
}

TEST_F(Clearing, ARunningEngineIsWarnedOfAbove50Rpm) {
    adapter.replies["04"] = "7E8 01 44";
    // The speed is the two bytes as one number divided by 4: 0C 80 is 3200 / 4 = 800, 00 C8 is 200
    // / 4 = 50 and 00 CC is 204 / 4 = 51. One turning engine among several answers is enough for
    // the warning, and no answer at all doesn't hold up the clear.
    const struct {
        std::string reply;
        bool warned;
    } cases[] = {
        {"7E8 04 41 0C 00 00\r7E9 04 41 0C 0C 80", true}, // 0 and 800 rpm
        {"7E8 04 41 0C 00 C8", false},                    // exactly 50 rpm
        {"7E8 04 41 0C 00 CC", true},                     // 51
        {"NO DATA", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        adapter.replies["010C"] = c.reply;
        dialogs.messages.clear();
        Clear();
        ASSERT_GE(dialogs.messages.size(), 2u);
        // Without a warning, the second box is already the outcome, so the comparison is false and
        // not out of range.
        EXPECT_EQ(dialogs.messages[1].text == "Engine is running, you need to turn it off before deleting trouble "
                                              "codes.\nDo you want to continue?",
                  c.warned);
        EXPECT_EQ(Sent("04"), 1u);
    }
    // "No" to the warning clears nothing.
    adapter.replies["010C"] = "7E8 04 41 0C 0C 80";
    dialogs.onForm["FDialog"] = [](QDialog&) {};
    Clear();
    EXPECT_EQ(Sent("04"), 0u);
}

TEST_F(Clearing, WithoutEngineSpeedTheCheckIsSkipped) {
    // Replaces the support bits from the constructor with PID 01 alone. The reply to 010C is still
    // scripted, so its absence from the commands shows that the support bits decided.
    Use(6, 0x7E8);
    adapter.replies["04"] = "7E8 01 44";
    Clear();
    EXPECT_EQ(Sent("010C"), 0u);
    EXPECT_EQ(Sent("04"), 1u);
}

TEST_F(Clearing, TheSaveIsOfferedOnlyWithCodesShownAndNeverWaitedForForGood) {
    PREFS_SetSaveDiagBeforeErase(true);
    // With a refusal no new read follows the clear, so the tab stays without codes until the
    // Read() below.
    adapter.replies["04"] = "7E8 03 7F 04 22";
    Clear(); // nothing read yet: no offer
    EXPECT_THAT(dialogs.Texts(), Not(Contains("Do you want to save the diagnosis before erasing faults?")));
    EXPECT_EQ(Sent("04"), 1u);

    Read();
    dialogs.messages.clear();
    TakeSeenEvents();
    adapter.commands.clear();
    Click("BBClear");
    // The request is taken away before the diagnosis record sees it, as from a record that never answers.
    ASSERT_TRUE(RunUntil([] { return EVQ_Current() == EV_Confirmed; }));
    EXPECT_THAT(TakeEvents(), Contains(EV_SaveDiagnosis));
    // Still inside the waiting time: the offer has been made and accepted, but service 04 must not
    // have gone out. The next ticks then take the wait past its limit.
    RunTicks(100);
    EXPECT_THAT(dialogs.Texts(), Contains("Do you want to save the diagnosis before erasing faults?"));
    EXPECT_EQ(Sent("04"), 0u); // waiting for the diagnosis record
    RunTicks(DTCT_SaveWaitTicks);
    EXPECT_EQ(Sent("04"), 1u); // which never answered

    // An answer lets the clear go on at once.
    adapter.commands.clear();
    Click("BBClear");
    // Lets the task get as far as waiting for the save, so that the answer posted next meets a
    // task that expects it.
    RunTicks(5);
    EVQ_Post(EV_DiagnosisSaved);
    // With the five ticks before, this makes 55, fewer than the 100 through which the first clear
    // was seen to wait. The command can therefore be put down to the answer and not to the wait
    // running out.
    RunTicks(50);
    EXPECT_EQ(Sent("04"), 1u);
}

} // namespace
