/*
 * Plays scripts and types underscore commands into the console of the running application, then
 * checks the text shown, the commands that reach the adapter and the dialogs raised. ConsoleWindow
 * holds the shared ways to drive the console; ConsoleTools adds a serial adapter opened directly,
 * while SimulatedConsole connects through the main window's button. Input only starts the work:
 * RunUntil and RunTicks then let time pass until the expected text or event is there. Replies have
 * to be set in the adapter before the command that needs them goes out, since a test cannot step
 * in between.
 */
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/session_log.h"
#include "core/settings_file.h"
#include "core/settings_store.h"
#include "core/timers.h"
#include "link/link_settings.h"
#include "link/obd_link.h"
#include "link/script_player.h"
#include "support/app_fixture.h"
#include "vehicle/ecu_registry.h"

#include <QDir>

namespace {

struct ConsoleWindow : AppFixture {
    bool Shows(const std::string& text) const { return form->REConsole->toPlainText().contains(text.c_str()); }

    // The console is cleared first because the wait looks for the closing line anywhere in it; one
    // left from an earlier script would end the wait at once. A failed ASSERT_TRUE leaves only
    // this helper, and the calling test goes on.
    void Play(const std::string& script) {
        WriteFile(PathOf("script.txt"), script);
        SCR_ConsoleClear();
        ATS_Start(PathOf("script.txt"));
        ASSERT_TRUE(RunUntil([&] { return Shows("Script complete"); }));
    }

    // Without the last line, which holds the time of day.
    StringList SelfTest(const std::string& command) {
        SCR_ConsoleClear();
        TypeInConsole(command);
        // The newline is part of the searched text, so " s" inside a line does not end the wait;
        // only a finished line such as "Done at 10:20:30 in 1.234 s" does.
        EXPECT_TRUE(RunUntil([&] { return Shows(" s\n"); }));
        // The closing event may come after the last line of text, so two more ticks run before the
        // events are taken. EV_Disconnect has to be the last of them.
        RunTicks(2);
        EXPECT_EQ(TakeSeenEvents().back(), EV_Disconnect);
        StringList report = Console();
        EXPECT_THAT(report.back(), testing::MatchesRegex("Done at [0-9:]{8} in [0-9]+\\.[0-9]{3} s"));
        report.pop_back();
        return report;
    }

    // The found cursor stands at the end of the match, so this is the colour of the last matched
    // character. Text that is not found gives the default black, which equals neither the green
    // nor the red that the tests expect.
    QColor ColorOf(const QString& text) const {
        return form->REConsole->document()->find(text).charFormat().foreground().color();
    }
};

struct ConsoleTools : ConsoleWindow {
    ConsoleTools() { OpenLink(adapter); }

    // Declared below the constructor but built before its body runs, so OpenLink gets a complete
    // adapter. It is destroyed before the fixture underneath.
    SerialAdapter adapter;
};

TEST_F(ConsoleTools, AScriptSendsWaitsAndSaves) {
    std::vector<std::uint32_t> sentAt;
    // The hook only notes the time of each command. Returning no text leaves the answer to the
    // replies table, or to "?" for a command that the table lacks.
    adapter.script = [&](const std::string&) {
        sentAt.push_back(TMR_NowMs());
        return std::nullopt;
    };
    adapter.replies["ATZ"] = "ELM327 v1.5";
    WriteFile(PathOf("saved.txt"), "old content");
    // The name is chosen without an extension, yet the overwrite question appears for saved.txt:
    // the extension is added before the check for an existing file.
    dialogs.filesToChoose = {PathOf("saved")};
    // "#gone" must vanish through [CLS]. The byte E9 is é in Latin-1 and has to arrive as é in
    // UTF-8. The blank in "5 00" is dropped, giving 500 ms, while the blank before ATRV is kept
    // and sent.
    Play("#gone\r\n[CLS]\r\n#init \xE9\r\n[TX]ATZ\r\n[WAIT]5 00\r\n[TX] ATRV\r\n[SAVE]\r\n");

    StringList shown{"#init é", "ATZ", "ELM327v1.5", "", ">", "Waiting 500 ms", " ATRV", "?", "", ">"};
    EXPECT_EQ(ReadLines(PathOf("saved.txt")), shown);
    // The script saves while it is still playing, so the closing line is on the console but not in
    // the file.
    shown.push_back("Script complete");
    EXPECT_EQ(Console(), shown);
    EXPECT_THAT(adapter.commands, ElementsAre("ATZ", " ATRV"));
    // Accepts 500 to 560 ms: not shorter than the wait asked for, with some ticks to spare for the
    // reply and the next command.
    EXPECT_NEAR(sentAt.at(1) - sentAt.at(0), 530, 30);
    EXPECT_THAT(dialogs.Texts(), ElementsAre("This file already exists.\nDo you want to overwrite it?"));
}

TEST_F(ConsoleTools, AScriptGoesOnPastWhatItCannotDo) {
    WriteFile(PathOf("kept.txt"), "old content");
    dialogs.confirm = false;
    // Two names serve three [SAVE] lines. The first is refused at the overwrite question, the
    // second lies in a folder that does not exist, and the third finds nothing to choose and
    // passes without a message.
    dialogs.filesToChoose = {PathOf("kept.txt"), PathOf("missing/new.txt")};
    const std::uint32_t start = TMR_NowMs();
    // Commands count only in capitals and at the start of the line. The last line has 1026
    // characters and is cut after 1023: "#" with 1022 x is shown as a remark, and the remaining 3
    // x are taken as a line of their own.
    Play("[cls]\r\n [TX]ATZ\r\n\r\n[WAIT]0\n[WAIT]-5\n[WAIT]soon\n[SAVE]\n[SAVE]\n[SAVE]\n#" + std::string(1025, 'x'));

    EXPECT_THAT(Console(), ElementsAre("Unknown command \"[cls]\"", "Unknown command \" [TX]ATZ\"",
                                       "Unknown command \"\"", "Waiting 0 ms", "Waiting -5 ms", "Waiting soon ms",
                                       '#' + std::string(1022, 'x'), "Unknown command \"xxx\"", "Script complete"));
    // Zero, negative and non-numeric waits must not hold the script up. A -5 taken as an unsigned
    // number would wait for weeks.
    EXPECT_LT(TMR_NowMs() - start, 300u);
    EXPECT_EQ(ReadFile(PathOf("kept.txt")), "old content");
    EXPECT_THAT(dialogs.Texts(), ElementsAre(HasSubstr("overwrite"), HasSubstr("could not be saved")));
}

TEST_F(ConsoleTools, AScriptEndsAtACommandThatFails) {
    adapter.silent = true;
    Play("[TX]ATZ\n[TX]04\n");
    // The time-out ends the script before "04" is sent, but the closing line still comes; Play
    // relies on that to return.
    EXPECT_THAT(Console(), ElementsAre("ATZ", "No response from interface.", "Script complete"));
    EXPECT_THAT(adapter.commands, ElementsAre("ATZ"));

    // With the transport closed the command is refused at once: not even its text is shown, and
    // the remark after it is not played.
    OBD_SetTransportState(TransportState::Closed);
    Play("[TX]ATZ\n#not played\n");
    EXPECT_THAT(Console(), ElementsAre("Script complete"));
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Interface not ready"));
}

TEST_F(ConsoleTools, OnlyOneScriptRunsAndNoneWithoutAFile) {
    WriteFile(PathOf("first.txt"), "[WAIT]100\n#first\n");
    WriteFile(PathOf("second.txt"), "#second\n");
    ATS_Start(PathOf("missing.txt"));
    ATS_Start(PathOf("first.txt"));
    RunTicks(5);
    // Five ticks are less than the 100 ms wait, so the first script is still running and this
    // start is refused with "Interface not ready".
    ATS_Start(PathOf("second.txt"));
    RunTicks(50);
    EVQ_Post(EV_ScriptStarted); // as a replay does
    RunTicks(5);
    // The second closing line comes from the posted event: no script is open by then, so it
    // finishes without playing anything.
    EXPECT_THAT(Console(), ElementsAre("Waiting 100 ms", "#first", "Script complete", "Script complete"));
    EXPECT_THAT(dialogs.Texts(), ElementsAre(StartsWith("Open file failed"), "Interface not ready"));
}

TEST_F(ConsoleTools, TheExampleScriptsPlayFromTheScriptButton) {
    const QFileInfoList examples = QDir(SYS_GetScriptFolder().c_str()).entryInfoList(QDir::Files);
    // With an empty folder the loop would check nothing and the test would still pass.
    ASSERT_FALSE(examples.isEmpty());
    for (const QFileInfo& example : examples) {
        SCR_ConsoleClear();
        dialogs.filesToChoose = {example.filePath().toStdString()};
        TypeInConsole("_script");
        ASSERT_TRUE(RunUntil([&] { return Shows("Script complete"); }));
        EXPECT_FALSE(Shows("Unknown command")) << example.fileName().toStdString();
    }
    EXPECT_EQ(dialogs.fileRequests.front().folder, SYS_GetScriptFolder());
    EXPECT_EQ(PREFS_ReadLastScriptPath(), SYS_GetScriptFolder() + '/');
}

TEST_F(ConsoleTools, InternalCommandsAnswerInTheConsole) {
    // A description of a make's own code, for the _dtcuser rows: the section name is put in front
    // and <CR> breaks the line, giving "Ford: One" and "Two".
    IniFile(SYS_GetDataFolder() + "/DTC/CODES-en.ini").WriteString("Ford", "P1000", "One<CR>Two");
    const std::string wrongCode = "A trouble code has five characters, for example P0100.";
    const std::string noDescription = "No description available for this trouble code";
    // An empty list means that the line is ignored in silence. A trailing blank spoils "_labelson
    // " but not the code given to _dtcuser.
    const std::pair<const char*, StringList> cases[] = {
        {"_labelson", {"Chart value labels are shown."}},
        {"_labelsoff", {"Chart value labels are hidden."}},
        {"_labelson ", {}},
        {"_nothing", {}},
        {"_dtcdesc U0100", {"U0100", "Lost communication with ECM/PCM \"A\""}},
        {"_dtcdesc P1FFF", {"P1FFF", noDescription}},
        {"_dtcdesc P01", {"P01", wrongCode}},
        {"_dtcuser P1000 ", {"P1000", "Ford: One", "Two"}},
        {"_dtcuser P0100", {"P0100", noDescription}},
        {"_dtcuser", {wrongCode}},
        {"_keepalive 1500", {}},
        {"_keepalive x 3E", {}},
        {"_keepalive -1 3E", {}},
        {"_timeout=2", {"Serial time-out profile stored."}},
        {"_timeout=4", {}},
        {"_timeout=-1", {}},
        {"_timeout", {}},
    };
    for (const auto& [line, answer] : cases) {
        SCR_ConsoleClear();
        TypeInConsole(line);
        EXPECT_EQ(Console(), answer) << line;
    }
    // 300 ticks are 3000 ms, two periods of 1500 ms, so a keep-alive wrongly started by one of the
    // incomplete lines would show among the commands.
    RunTicks(300);
    EXPECT_THAT(adapter.commands, IsEmpty());
    // The refused values 4 and -1 and the missing one came after "_timeout=2" and have left it in
    // place.
    EXPECT_EQ(LINK_ComTimeoutMode(), 2);
}

TEST_F(ConsoleTools, InternalCommandsReachTheirActions) {
    TypeInConsole("_echoon");
    Exchange(CMD_ATE0);
    TypeInConsole("_echooff");
    TypeInConsole("_keepalive 100 3E00");
    // Twelve ticks are 120 ms: room for one keep-alive at a period of 100 ms, not for two.
    RunTicks(12);
    EXPECT_THAT(Console(), ElementsAre(testing::_, "ATE0", "OK", "", ">", testing::_, "OK"));
    EXPECT_THAT(adapter.commands, ElementsAre("ATE0", "3E00"));

    EXPECT_FALSE(form->Developpermenu1->menuAction()->isVisible());
    TypeInConsole("_developer");
    EXPECT_TRUE(form->Developpermenu1->menuAction()->isVisible());

    dialogs.onForm["FSelectMake"] = [](QDialog& chooser) {
        Find<QListWidget>(chooser, "LBMake")->setCurrentRow(18);
        Find<QPushButton>(chooser, "BNext")->click();
    };
    TypeInConsole("_make");
    EXPECT_EQ(form->StatusPanels[3]->text(), " Ford");

    ASSERT_TRUE(LOG_Open(false));
    // Events are switched off first, so the record of event 43 can appear only if _logall has
    // switched them on again.
    LOG_DisableCategory(LogCategory::Events);
    TypeInConsole("_logall");
    EVQ_Post(43);
    EXPECT_THAT(SessionRecords(), ElementsAre("<OM,43>"));
}

TEST_F(ConsoleTools, AGoodAdapterPassesTheExtendedSelfTest) {
    adapter.replies.insert({{"ATDPN", "6"}, {"ATSI", "BUS INIT: ...OK"}, {"0100", "7E8 06 41 00 BE 3F A8 13"}});
    adapter.replies["ATRV"] = "16.0V";
    EXPECT_THAT(SelfTest("_fulltest"),
                ElementsAre("Firmware version: ELM327v1.4b OK", "Setting the rate divisor for 115200 baud: OK",
                            "Enabling the new rate: OK", "Reset at 115200 baud: OK",
                            "Answer to the reset: ELM327v1.4b OK", "Supply voltage: 16.0V OK",
                            "Selecting the CAN protocol: OK", "Request on the CAN bus: OK",
                            "Selecting the KWP protocol: OK", "Slow initialisation: OK", "Request on the KWP bus: OK",
                            "Self-test finished."));
    EXPECT_EQ(ColorOf("Self-test finished."), QColor(0, 128, 0));
    // The new rate stays in force after the test has ended.
    EXPECT_EQ(adapter.Rate(), 115200u);
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

TEST_F(ConsoleTools, APoorAdapterFailsTheSelfTest) {
    adapter.replies["ATI"] = "ELM327 v1.5";
    adapter.replies["ATRV"] = "8.9V";
    // Refusing the divisor makes the test leave out the step that enables the new rate, so the
    // reset is made at 38400 baud.
    adapter.replies["ATPP0CSV23"] = "?";
    EXPECT_THAT(SelfTest("_selftest"),
                ElementsAre("Firmware version: ELM327v1.5 Failed", "Setting the rate divisor for 115200 baud: Failed",
                            "Reset at 38400 baud: OK", "Answer to the reset: ELM327v1.4b OK",
                            "Supply voltage: 8.9V Failed", "Self-test finished."));
    EXPECT_EQ(ColorOf("Self-test finished."), QColor(255, 0, 0));
    EXPECT_THAT(dialogs.Texts(), ElementsAre(testing::EndsWith("ELM327v1.5")));

    // SelfTest clears the console but not the adapter's list, which still holds the ATPP command
    // of the first run.
    adapter.commands.clear();
    EXPECT_THAT(SelfTest("_fulltest 38400"), testing::AllOf(Contains(HasSubstr("Not applicable")).Times(4),
                                                            Contains("Request on the CAN bus: Failed")));
    EXPECT_THAT(adapter.commands, Not(Contains(StartsWith("ATPP"))));
}

TEST_F(ConsoleTools, TheSelfTestEndsEvenWithoutALink) {
    OBD_SetTransportState(TransportState::Closed);
    // Steps fail without a link, but the closing line and EV_Disconnect still have to come, as
    // SelfTest waits for both.
    EXPECT_THAT(SelfTest("_fulltest"), Not(Contains(HasSubstr("OK"))));
    EXPECT_THAT(adapter.commands, IsEmpty());
}

TEST_F(ConsoleTools, TheScanListsTheIdentifiersThatTheSelectedUnitAnswers) {
    UseProtocol(adapter, 6);
    ECU_AddService(0x7E8, 1, 0);
    // In "7E80462F10001" 7E8 is the unit, 04 the length and 62 F1 00 the positive answer. 22F101
    // is refused with 7F, and 22F102 is answered by 7E9, which is not the selected unit, so
    // neither is listed.
    adapter.replies.insert({{"22F100", "7E80462F10001"},
                            {"22F101", "7E8037F2231"},
                            {"22F102", "7E90462F10201"},
                            {"22F1FF", "7E80462F1FF01"}});
    TypeInConsole("_scanservice F1");
    RunTicks(20);
    TypeInConsole("_scanservice 02"); // ignored while one runs
    ASSERT_TRUE(RunUntil([&] { return !Console().empty(); }));
    EXPECT_THAT(Console(), ElementsAre("22F100", "22F1FF"));
    // One request for each low byte from 00 to FF. The wait ended at the first output, so the list
    // appears only after the last request, and the second scan has added nothing.
    EXPECT_EQ(adapter.commands.size(), 256u);

    TypeInConsole("_scanservice");
    EXPECT_TRUE(RunUntil([&] { return Shows("No PID respond"); }));
    // Without an argument the high byte is 00, so the scan ends at 2200FF.
    EXPECT_EQ(adapter.commands.back(), "2200FF");
}

struct SimulatedConsole : ConsoleWindow {
    SimulatedConsole() {
        // The answers to the dialogs must be in place before the click, because connecting raises
        // them.
        dialogs.confirm = true;
        dialogs.onForm["FSelectMake"] = [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); };
        Choose(form->CBConnection, static_cast<int>(LinkMode::Simulated));
        Click("BConnect");
        EXPECT_TRUE(RunUntil([&] { return form->BBReset->isEnabled(); }, 200'000));
        // Drops what connecting has shown, so that a test sees only its own messages.
        dialogs.messages.clear();
    }
};

// The simulated adapter passes the whole self-test; it has no serial rate to change, so the rate tests do not apply.
TEST_F(SimulatedConsole, TheSimulatedAdapterPassesTheSelfTest) {
    EXPECT_THAT(SelfTest("_selftest"),
                ElementsAre("Firmware version: ELM327v1.4a OK",
                            "Setting the rate divisor for 115200 baud: Not applicable",
                            "Enabling the new rate: Not applicable", "Reset at 115200 baud: Not applicable",
                            "Answer to the reset: Not applicable", "Supply voltage: 13.6V OK", "Self-test finished."));
    EXPECT_EQ(ColorOf("Self-test finished."), QColor(0, 128, 0));
    EXPECT_THAT(dialogs.messages, IsEmpty());
}

// Nobody reads the simulated adapter once the user has disconnected, so it must not go on monitoring into its buffer.
TEST_F(SimulatedConsole, DisconnectingSilencesTheSimulatedAdapter) {
    TypeInConsole("ATMA");
    RunTicks(50);
    // Proves that monitoring is under way; otherwise the silence after disconnecting would prove
    // nothing.
    EXPECT_TRUE(Shows("0908FF03130405160708"));
    Click("BBDisconnect");
    RunTicks(1000);
    EXPECT_THAT(dialogs.Texts(), IsEmpty());

    Click("BConnect");
    ASSERT_TRUE(RunUntil([&] { return form->BBReset->isEnabled(); }, 200'000));
    EXPECT_THAT(dialogs.Texts(), Not(Contains(HasSubstr("FIFO"))));
    EXPECT_EQ(ConnectionLog().back(), "- Interface connected and initialized, ready to use");
}

} // namespace
