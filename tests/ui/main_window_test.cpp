/*
 * Works the main window through its own widgets and checks what comes out: events in the queue,
 * commands at a serial adapter played by the test, dialogs asked of a recording presenter, and
 * settings found again after a restart. A click posts events, ticks hand them to the program's
 * machines, and replies come back through the port. The queue, the link and the settings are
 * shared by the whole program, so tests take the events out between steps and run ticks or Qt's
 * event loop before they look at a result. RestartWith begins from given settings, Restart from
 * those the window has left.
 */
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/instance_lock.h"
#include "core/locale_info.h"
#include "core/scheduler.h"
#include "core/settings_file.h"
#include "core/settings_store.h"
#include "core/translation.h"
#include "lang/language_table.h"
#include "link/link_settings.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "ui/FRM_Loading.h"
#include "ui/FRM_WaitReading.h"
#include "ui/display.h"
#include "vehicle/ecu_registry.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

struct MainWindow : AppFixture {
    static StringList ItemsOf(const QComboBox* list) {
        StringList items;
        for (int i = 0; i < list->count(); ++i)
            items.push_back(list->itemText(i).toStdString());
        return items;
    }

    // A page that has not been shown has no settled layout, so the tab is selected and the pending
    // layout events are run before the height is read.
    int HeightWhenShown(MainTab tab, const char* panel) {
        SCR_SelectTab(tab);
        QCoreApplication::processEvents();
        return Find<QWidget>(*form, panel)->height();
    }
};

TEST_F(MainWindow, StartsOnTheConnectionTabWithEveryComponent) {
    // The loading window is built just for its label and destroyed at the end of the statement.
    EXPECT_EQ(TFLoading().LVersion->text(), "Version 2.24.0359");
    EXPECT_EQ(form->windowTitle(), "Quenvar by Tarnwick - 2.24.0359");
    EXPECT_EQ(form->size(), QSize(800, 600));
    EXPECT_EQ(form->PageControl1->currentIndex(), TAB_Connection);
    EXPECT_EQ(form->focusWidget(), form->BConnect);
    // Name and caption are joined in tab order, which is not the order of the names: TabSheet6
    // follows TabSheet4 and TabSheet5 comes last.
    std::string tabs;
    for (int tab = 0; tab < form->PageControl1->count(); ++tab)
        tabs += (form->PageControl1->widget(tab)->objectName() + ' ' + form->PageControl1->tabText(tab) + ',')
                    .toStdString();
    EXPECT_EQ(
        tabs,
        "TabSheet1 Connection,TabSheet2 Diagnostic,TabSheet3 Advanced diagnostic,TabSheet4 Sensors,TabSheet6 O2 Sensor,TabSheet7 Monitored system results,TabSheet8 Vehicle info,TabSheet5 Terminal,");

    for (
        const std::string& name : UTL_SplitToList(
            "MM File1 Language1 Special1 Aide1 PIDDecoder1 Connector1 DecodeUDS1 Debug1 SBar PMCopy LInterface LConnection "
            "GBDiagGeneral IMil LDiagGeneral LMILStatusRes LDTCNb LDtcConfirmNumber LDtcPendingNumber LMILDistanceTitle "
            "LMILDistance LMILDurationTitle LMILDuration LMonitor PCMonitoring TSPID01 TSPID41 LCodeList LDesc REDtcDesc "
            "PAdvDiag3 LLastDTC RELastDesc LPermDTC REPermDesc LFreeze CBFrameIdx LO2Sensor PO2sensor2 LMode6Title PInfo2 "
            "LInfoDetails BVinDetails",
            ' '))
        EXPECT_NO_THROW(Find<QObject>(*form, name)) << name;
    // isHidden is true for a widget that was itself hidden, not for one that merely lies on a tab
    // in the background. With !isVisible most of these would pass without proving anything.
    for (const char* name : {"BBSaveDtc", "BBReloadDtc", "BBGenerateReport", "BBCheckRange", "SBPendingDisplay",
                             "BVinDetails", "BPrevO2SPicture", "PBarMain"})
        EXPECT_TRUE(Find<QWidget>(*form, name)->isHidden()) << name;
    EXPECT_THAT(ItemsOf(Find<QComboBox>(*form, "CBFrameIdx")),
                testing::AllOf(testing::SizeIs(10), Contains("Frame 9")));

    // The status panels are filled by the ticks, so they are read after a few of them.
    RunTicks(6);
    EXPECT_EQ(form->StatusPanels[0]->text() + form->StatusPanels[1]->text(),
              " COM : Not connected Interface not connected");
    // The three are joined with "or", so a single one that is visible or enabled fails the check.
    EXPECT_FALSE(form->ITx->isVisible() || form->ECUs1->isEnabled() || form->BBReset->isEnabled());
}

TEST_F(MainWindow, EveryLanguageFitsTheDefaultSize) {
    for (const LanguageChoice& language : TR_GetLanguages()) {
        // The settings hold nothing but the language, so the size comes from the defaults. Longer
        // captions in some language must not push the window beyond it.
        RestartWith("[General]\nCurrent_lang=" + language.code);
        EXPECT_EQ(form->size(), QSize(800, 600)) << language.code;
        EXPECT_EQ(form->BConnect->text().toStdString(), TR_GetText(102));
        for (const QPushButton* button : form->findChildren<QPushButton*>())
            EXPECT_FALSE(button->text().isEmpty()) << button->objectName().toStdString();
    }
}

TEST_F(MainWindow, EveryButtonAndMenuItemPostsItsEvents) {
    // A disabled button ignores clicks and would post nothing, so these two and the ECU menu are
    // enabled first.
    for (QWidget* control : std::initializer_list<QWidget*>{form->BBReset, form->BBDisconnect})
        control->setEnabled(true);
    SCR_EnableEcuMenu(true);
    // Codes are listed in the order they are posted, and an empty list means that the click posts
    // none. A button and the menu item for the same task share their codes, such as BBChart and
    // Graphicsandlogs1 with 50, 65, 67.
    const std::pair<const char*, std::vector<EventCode>> cases[] = {
        {"BConnect", {40}},         {"BBReset", {41}},        {"BBDisconnect", {42}},   {"BBReadDTC", {43}},
        {"BBClear", {44}},          {"BBReadMode7", {46}},    {"BBReadMode2", {48}},    {"BBReadModeA", {80}},
        {"BBReadMode1", {49}},      {"BBCheckRange", {92}},   {"BBReadMode5", {52}},    {"BBReadMode6", {53}},
        {"BBReadInfos", {55}},      {"BBSaveDtc", {96}},      {"BBReloadDtc", {95}},    {"BConnectAndTag", {40}},
        {"BBCANAnalyser", {50, 85}}, {"CANbusAnalyser", {50, 85}}, {"BBChart", {50, 65, 67}}, {"Graphicsandlogs1", {50, 65, 67}},
        {"BBDashBoard", {50, 68}},  {"Consumption", {50}},    {"ECUs1", {50, 100}},      {"Interface1", {50}},
        {"Settings1", {}},          {"About1", {}},           {"BBGenerateReport", {}}, {"Diagnosisreport1", {}},
        {"SBPendingDisplay", {46}},
    };
    for (const auto& [name, events] : cases) {
        Click(name);
        // The events are taken after each click, so one control's events cannot be counted for the
        // next.
        EXPECT_EQ(TakeEvents(), events) << name;
    }
    // The analyser, shown with its hardware filter off, asks the task to reset the adapter's filter.
    EXPECT_THAT(dialogs.forms, ElementsAre("FCANalyser", "FCANalyser", "FChart", "FChart", "FSelectECU", "FInterface",
                                           "FPreferences", "FAbout"));
    // Of all the clicks above, exactly two end in this warning.
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Interface not connected", "Interface not connected"));
    EXPECT_EQ(form->PageControl1->currentIndex(), TAB_AdvancedDiagnostic);
    // Nothing was typed in the console, so this line was put there by one of the clicks.
    EXPECT_EQ(form->CBConsole->currentText(), "_fulltest");

    // The same button starts and stops the live reading: with the stop face it posts 50 instead of
    // the 49 in the table above.
    SCR_SetLiveButtonStop();
    Click("BBReadMode1");
    EXPECT_THAT(TakeEvents(), ElementsAre(50));
}

TEST_F(MainWindow, ChoicesInListsAndTabsPostTheirEvents) {
    for (const char* name : {"LBCode", "LBLastDTC", "LBPermDTC"}) {
        auto* list = Find<QListWidget>(*form, name);
        list->addItem("P0100");
        // Selecting the row posts the event; clear() then takes the current row away, which must
        // post nothing. Three lists therefore give three events: 45, 47 and 81.
        list->setCurrentRow(0);
        list->clear();
    }
    form->LVInfos->setCurrentItem(new QTreeWidgetItem(form->LVInfos));
    EXPECT_THAT(TakeEvents(), ElementsAre(45, 47, 81, 56));

    form->CBO2Sensor->addItems(QString("1 2 3 4 5 6 7 8 9").split(' '));
    // Sensor entries 0 to 7 have the codes 71 to 78, so index 7 gives 78. Index 8 has none and is
    // ignored.
    for (const int index : {0, 7, 8})
        Choose(form->CBO2Sensor, index);
    EXPECT_THAT(TakeEvents(), ElementsAre(71, 78));

    SCR_SetTabVisible(TAB_AdvancedDiagnostic, false);
    // There are eight tabs, 0 to 7, so 8 is out of range and must be ignored.
    SCR_SetTabVisible(8, false);
    for (const int tab : {TAB_Sensors, TAB_Console})
        form->PageControl1->setCurrentIndex(tab);
    SCR_SelectTab(TAB_Sensors);
    form->PageControl1->setCurrentIndex(TAB_Connection);
    // Sensors is reached twice but its 60 appears once: SCR_SelectTab moves the tab for the
    // program and does not post the event of a user's choice.
    EXPECT_THAT(TakeEvents(), ElementsAre(60, 50, 64, 50, 57));
}

TEST_F(MainWindow, TheLinkCannotBeChangedWhileConnected) {
    Choose(form->CBInterfaceType, 4);
    Choose(form->CBConnection, 1);
    // With the simulation chosen there is no interface to pick, so its list is disabled.
    EXPECT_FALSE(form->CBInterfaceType->isEnabled());
    // Idle means an open link with no command under way, which counts as connected for the two
    // choices below.
    OBD_SetTransportState(TransportState::Idle);
    Choose(form->CBInterfaceType, 3);
    Choose(form->CBConnection, 0);

    EXPECT_THAT(dialogs.Texts(),
                ElementsAre(StartsWith("You must be disconnected"), StartsWith("You must be disconnected")));
    // A refused choice is also undone in the box, so what it shows still agrees with the link
    // mode.
    EXPECT_EQ(form->CBConnection->currentText(), "Simulation");
    EXPECT_EQ(OBD_LinkMode(), LinkMode::Simulated);
    Restart();
    // The simulation is not carried over: after a restart the connection is back on the vehicle.
    EXPECT_EQ(form->CBInterfaceType->currentText() + ' ' + form->CBConnection->currentText(), "ELM 327 RS232 Vehicle");
}

TEST_F(MainWindow, InReplayModeConnectAsksForALog) {
    Choose(form->CBConnection, 2);
    // No file is lined up for the dialog yet, so it returns as if cancelled and the replay is
    // aborted. The second click gets a file that does not exist.
    Click("BConnect");
    dialogs.filesToChoose = {PathOf("missing.txt")};
    Click("BConnect");
    EXPECT_EQ(dialogs.fileRequests.at(0).folder, SYS_GetLogFolder());
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Replay aborted!", StartsWith("Open file failed")));
    // Neither failure may post the connect event, or the connection would start without a log.
    EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_F(MainWindow, TheConsoleSendsEchoesAndRemembersItsLines) {
    // Without a link the line is refused with a message. It is neither sent nor remembered: the
    // history at the end has no ATZ in capitals.
    TypeInConsole("ATZ");
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Interface not ready"));

    SerialAdapter adapter;
    OpenLink(adapter);
    SCR_SelectTab(TAB_Console);
    // keyClicks types into whatever the field holds, so it is emptied first.
    form->CBConsole->lineEdit()->clear();
    QTest::keyClicks(form->CBConsole, "ATRV");
    QTest::keyClick(form->CBConsole, Qt::Key_Return);
    RunTicks(3);
    EXPECT_THAT(Console(), ElementsAre("ATRV", "12.6V", "", ">"));
    for (const char* line : {"", "_unknown", "atz", "1", "2°", "3", "4", "5", "ATRV"}) {
        TypeInConsole(line);
        EXPECT_EQ(form->CBConsole->currentText(), "") << "the next command starts on a fresh line";
        RunTicks(3);
    }
    // The empty line and the unknown underscore command send nothing. "2°" goes out as "2",
    // because the adapter takes plain ASCII, and "atz" is sent as typed, without a change to
    // capitals.
    EXPECT_THAT(adapter.commands, ElementsAre("ATRV", "atz", "1", "2", "3", "4", "5", "ATRV"));
    Restart();
    // Newest first. The history keeps the line as typed, "2°" included, and also the unknown
    // command. ATRV, sent again at the end, stays in its old place and is not entered twice.
    EXPECT_THAT(ItemsOf(form->CBConsole), ElementsAre("5", "4", "3", "2°", "1", "atz", "_unknown", "ATRV"));
}

// Typed key by key, as the user does: a line left from the command before would be sent with the new one.
TEST_F(MainWindow, EachTypedCommandIsSentAloneAndATaggedLineIsReplacedByTyping) {
    SerialAdapter adapter;
    OpenLink(adapter);
    SCR_SelectTab(TAB_Console);
    // The field is deliberately not cleared between calls: if the window left the last line in it,
    // "ATRV" followed by "ATI" would reach the adapter as one command.
    const auto type = [&](const char* command, bool byButton) {
        QTest::keyClicks(form->CBConsole, command);
        if (byButton)
            Click("BSend");
        else
            QTest::keyClick(form->CBConsole, Qt::Key_Return);
        RunTicks(3);
    };
    type("ATRV", false);
    type("ATI", false);
    type("ATRV", true);
    type("ATI", true);
    EXPECT_THAT(adapter.commands, ElementsAre("ATRV", "ATI", "ATRV", "ATI"));
    EXPECT_THAT(Console(), ElementsAre("ATRV", "12.6V", "", ">", "ATI", "ELM327v1.4b", "", ">", "ATRV", "12.6V", "",
                                       ">", "ATI", "ELM327v1.4b", "", ">"));
    EXPECT_THAT(ItemsOf(form->CBConsole), ElementsAre("ATI", "ATRV")) << "the history keeps them";

    // A tagged connection sends its line itself and keeps it for the next one; typing replaces it.
    form->CBConsole->setEditText("ATRV");
    // Sent by the program rather than typed, so the line stays in the field. The last command in
    // the list is then "ATI" and not "ATRVATI", which shows that typing replaced it.
    MAIN_SendConsoleLine();
    RunTicks(3);
    EXPECT_EQ(form->CBConsole->currentText(), "ATRV");
    type("ATI", false);
    EXPECT_THAT(adapter.commands, ElementsAre("ATRV", "ATI", "ATRV", "ATI", "ATRV", "ATI"));
}

TEST_F(MainWindow, PlacementWidthsAndHeightsSurviveARestart) {
    EXPECT_EQ(HeightWhenShown(TAB_O2Sensor, "PO2sensor1"), 250);
    EXPECT_EQ(HeightWhenShown(TAB_AdvancedDiagnostic, "PAdvDiag2"), 100);
    // The panel's parent is the splitter. Handle 1 lies between the first and second panel; handle
    // 0 is never shown.
    QSplitterHandle* handle = qobject_cast<QSplitter*>(Find<QWidget>(*form, "PAdvDiag1")->parentWidget())->handle(1);
    // Pressed at the top and moved to y = 40, the handle pulls the first panel taller. The exact
    // gain depends on the style, so the height reached is measured and compared later.
    QTest::mousePress(handle, Qt::LeftButton, {}, {5, 0});
    QTest::mouseMove(handle, {5, 40});
    QTest::mouseRelease(handle, Qt::LeftButton);
    const int dragged = HeightWhenShown(TAB_AdvancedDiagnostic, "PAdvDiag1");
    EXPECT_GT(dragged, 100);
    form->move(30, 20);
    form->resize(900, 650);
    form->SGPID41->setColumnWidth(1, 111);
    form->LVO2Sensors->setColumnWidth(4, 77);
    form->LVO2Sensors->setColumnWidth(6, 88);
    WIFI_SetAddress("10.0.0.1");
    PREFS_SetLastComPort(7);

    Restart();
    // Position and size are checked together as one rectangle, since both are restored from the
    // settings.
    EXPECT_EQ(QRect(form->pos(), form->size()), QRect(30, 20, 900, 650));
    EXPECT_EQ(form->SGPID41->columnWidth(1), 111);
    EXPECT_THAT((std::vector{form->LVO2Sensors->columnWidth(3), form->LVO2Sensors->columnWidth(5),
                             form->LVO2Sensors->columnWidth(6)}),
                ElementsAre(77, 90, 88));
    EXPECT_EQ(WIFI_Address(), "10.0.0.1");
    EXPECT_EQ(PREFS_GetLastComPort(), 7);
    EXPECT_EQ(PrefsIniFile().ReadString("General", "LastRelease", ""), "2.24.0359");

    Restart(); // the page has not been looked at in between
    // The splitter's page stayed in the background during the last run, where it has no real
    // height. The stored height must be passed on then, not overwritten with that of a page never
    // laid out.
    EXPECT_EQ(HeightWhenShown(TAB_AdvancedDiagnostic, "PAdvDiag1"), dragged);
    EXPECT_EQ(HeightWhenShown(TAB_VehicleInfo, "PInfo1"), 200);
}

TEST_F(MainWindow, OnlyAMaximisedWindowRestartsMaximised) {
    form->resize(820, 610);
    // A minimised window must come back at its normal size, or the program would seem not to have
    // started.
    form->showMinimized();
    Restart();
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->size(), QSize(820, 610));

    form->showMaximized();
    Restart();
    EXPECT_TRUE(form->isMaximized());
    // FW keeps the width of the normal window, 820, not that of the screen, so there is a size to
    // return to after maximising.
    EXPECT_EQ(PrefsIniFile().ReadInteger("General", "FW", 0), 820);
}

TEST_F(MainWindow, DamagedSettingsGiveAUsableWindow) {
    // Each value is well formed as text but unusable: places off the screen, sizes too large or
    // negative, a negative column width, a language with a path in it and an interface type that
    // does not exist.
    RestartWith(
        "[General]\nPH=99999\nPV=-500\nFW=2000000000\nFH=-1\nSGS_COL2=-9\nCurrent_lang=../x\n[Interface]\nType=77");
    // A bad value gives way to the default and is not cut to the nearest limit: a width of
    // 2000000000 becomes 800, not the width of the screen.
    EXPECT_EQ(QRect(form->pos(), form->size()), QRect(0, 0, 800, 600));
    EXPECT_EQ(form->LVSensors->columnWidth(1), 359);
    EXPECT_EQ(form->CBInterfaceType->currentIndex(), 0);
    EXPECT_EQ(TR_GetText(0), "fr");
    // Just the "x" of "../x" gets into the file name, so the file of codes is made inside the DTC
    // folder.
    EXPECT_TRUE(SYS_FileExists(SYS_GetDataFolder() + "/DTC/CODES-x.ini"));
}

TEST_F(MainWindow, TheLinkIsReadWhenItsPortWakesTheWindowAndNoLongerOnceClosing) {
    SerialAdapter adapter;
    OpenLink(adapter);
    ASSERT_EQ(OBD_SendCmd(CMD_ATH1), SendResult::Sent);
    adapter.Serve();
    // No tick is run here. The arrival of data at the port wakes the event loop, and that alone
    // must read the reply and post its event.
    QCoreApplication::processEvents();
    EXPECT_EQ(OBD_TransportState(), TransportState::Idle);
    EXPECT_THAT(TakeEvents(), ElementsAre(EV_Reply));

    // A second command is left waiting for its answer when the window closes.
    ASSERT_EQ(OBD_SendCmd(CMD_ATH1), SendResult::Sent);
    Click("Quit1");
    adapter.Serve();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible() || form->TmrPolling->isActive() || SCH_IsEnabled() || OBD_IsConnected());
    // The answer arrived after Quit1. Reading it would post EV_Reply to machines that are already
    // stopped.
    EXPECT_THAT(TakeEvents(), IsEmpty());
}

// A reply's events follow each other through the machines without waiting for the 10 ms tick, a few ticks at most.
TEST_F(MainWindow, TheTicksThatTakeAReplysEventsFollowAtOnce) {
    SerialAdapter adapter;
    OpenLink(adapter);
    // Lets a tick follow at once while events are waiting, which is the behaviour under test.
    form->expediteTicks = true;
    ASSERT_EQ(OBD_SendCmd(CMD_ATH1), SendResult::Sent);
    adapter.Serve();
    // processEvents does not wait for timers that are not yet due, so these passes are over well
    // before five ticks of 10 ms could have run.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    EXPECT_FALSE(EVQ_HasWaiting());
    EXPECT_EQ(EVQ_Current(), EV_Reply); // taken by a tick that no timer of 10 ms ran

    // A machine that kept posting could not make the ticks run on.
    ASSERT_EQ(OBD_SendCmd(CMD_ATH1), SendResult::Sent);
    // Ten events and the reply's own make eleven in the queue.
    for (int event = 0; event < 10; ++event)
        EVQ_Post(EV_FirstTab);
    adapter.Serve();
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
    int waiting = 0;
    for (; EVQ_HasWaiting(); ++waiting)
        EVQ_Fetch();
    // A tick takes one event, and at most four ticks follow at once. The other seven wait for the
    // regular timer, so steady posting cannot keep the event loop from painting and input.
    EXPECT_EQ(waiting, 11 - 4);
}

TEST_F(MainWindow, ChoosingALanguageRestartsInIt) {
    RestartWith("[General]\nCurrent_lang=fr");
    std::string items;
    for (const QAction* item : Find<QMenu>(*form, "Language1")->actions()) {
        // An asterisk marks the ticked language, so one string checks the order, the names and the
        // tick.
        items += item->objectName().toStdString() + (item->isChecked() ? "* " : " ");
        // An entry shows either its tick or its icon, never both.
        EXPECT_EQ(item->icon().isNull(), item->isChecked());
    }
    EXPECT_EQ(items, "en fr* sv da nl no de es it fi pt pl ");

    // The program holds its folder; the one it starts must find it free, or it would end at once.
    const std::string lock = UTL_PathJoin(SYS_FindDataRoot(), SYS_DataRootLockName);
    // The fixture runs without the lock, so it is taken here to bring about the state of a running
    // program.
    ASSERT_EQ(SYS_ClaimDataRoot(SYS_FindDataRoot()), DataRootClaim::Taken);
    ASSERT_TRUE(SYS_FileExists(lock));
    Click("de");
    EXPECT_THAT(dialogs.Texts(), ElementsAre(TR_GetText(100)));
    EXPECT_FALSE(form->isVisible());
    // The presenter records the program's own path instead of starting it.
    EXPECT_THAT(dialogs.opened, ElementsAre(QCoreApplication::applicationFilePath().toStdString()));
    // The lock must be gone by the time the new program starts.
    EXPECT_FALSE(SYS_FileExists(lock));
    SYS_ReleaseDataRoot();
    Restart();
    EXPECT_EQ(form->BConnect->text(), "Verbinden");
}

TEST_F(MainWindow, HelpUpdatesAndAboutOpenTheirPages) {
    // The handler clicks the link while the dialog is open, so its address comes third in the
    // list, after the help and the update page.
    dialogs.onForm["FAbout"] = [](QDialog& about) {
        EXPECT_EQ(Find<QLabel>(about, "LVersion")->text(), "Version : 2.24  Build 0359 (10/03/2015)");
        QTest::mouseClick(Find<QLabel>(about, "LSiteLink"), Qt::LeftButton);
    };
    for (const char* item : {"Help1", "Checkversion1", "About1"})
        Click(item);
    EXPECT_THAT(dialogs.opened, ElementsAre(testing::EndsWith("/help/index.html"),
                                            "https://quenvar.example.org/check-update.php?version=2.24.0359",
                                            "http://quenvar.example.org"));
    // From here on the desktop reports that it cannot open anything, and the user is told where
    // the help lies instead.
    dialogs.desktopOpens = false;
    Click("Help1");
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Please consult " + SYS_GetAppFolder() +
                                             "/help/index.html file located in the application directory"));
}

TEST_F(MainWindow, DisplayFunctionsIgnoreWhatIsOutOfRange) {
    // Step, count and expected percent. 53 of 104 is 50.96 and shows as 50, so it is cut, not
    // rounded; 200 of 97 is held at 100; a count of 0 gives 0 without dividing by it.
    for (const auto& [step, count, percent] :
         {std::tuple{53, 104, 50}, {0, 104, 0}, {104, 104, 100}, {5, 1, 0}, {200, 97, 100}, {5, 0, 0}}) {
        SCR_SetProgress(step, count);
        EXPECT_EQ(form->PBarMain->value(), percent);
    }
    // The first call reaches the last row of SGPID01. The two after it lie outside SGPID41 and
    // must be dropped without a trace.
    SCR_Pid01SetCell(1, 10, "last");
    SCR_Pid41SetCell(1, 10, "past the last");
    SCR_Pid41SetCell(2, 0, "past the last");
    EXPECT_EQ(form->SGPID01->item(10, 1)->text(), "last");
    for (int row = 0; row < form->SGPID41->rowCount(); ++row) {
        // SCR_Pid41GetCell counts the heading as row 0, so its row 1 is row 0 of the widget.
        for (int column = 0; column < form->SGPID41->columnCount(); ++column)
            EXPECT_EQ(SCR_Pid41GetCell(column, row + 1), form->SGPID41->item(row, column)->text().toStdString());
    }
    EXPECT_THAT(form->SGPID41->findItems("past the last", Qt::MatchExactly), IsEmpty());
    EXPECT_EQ(form->SGPID41->horizontalHeaderItem(1)->text(), "Status");
}

TEST_F(MainWindow, TheO2PictureTogglesOnlyForAKnownLayout) {
    Click("BNextO2SPicture");
    // Without a known sensor layout there is no second picture to turn to.
    EXPECT_EQ(form->shownO2Picture, 0);
    ECU_SetO2Layout(0x7E8, 0x13, 0x33);
    // With the layout set, the same button goes from 0 to 3 and back to 0.
    for (const int picture : {3, 0}) {
        Click("BPrevO2SPicture");
        EXPECT_EQ(form->shownO2Picture, picture);
    }
}

TEST_F(MainWindow, TheProgressWindowSweepsOrCounts) {
    // Looked up afresh at each use, because opening and closing replace or remove the window and a
    // kept pointer could be stale.
    const auto window = [&] { return dynamic_cast<TFWaitReading*>(form->findChild<QDialog*>("FWaitReading")); };
    // Set while no window is open, this text must not turn up in the next one, which starts with
    // the standard sentence.
    WREAD_SetText("forgotten");
    WREAD_Open(5);
    // The timer's step is called directly, so the test does not wait for real time. After 52 steps
    // the bar stands at 2: it has come round again instead of stopping at its end.
    for (int step = 0; step < 52; ++step)
        window()->TLoopTimer();
    EXPECT_EQ(window()->PBReading->value(), 2);
    EXPECT_EQ(window()->LLine1->text() + window()->LLine2->text(), "Please wait, reading in progress...");

    WREAD_Open(0);
    WREAD_SetText("Step");
    window()->TLoopTimer();
    EXPECT_EQ(window()->LLine2->text(), "Step");

    WREAD_OpenCounted(30);
    WREAD_SetPosition(12);
    EXPECT_EQ(window()->PBReading->value(), 12);
    // In the counted mode the caller moves the bar; a running timer would move it as well and
    // spoil the count.
    EXPECT_FALSE(window()->TLoop->isActive());
    WREAD_Close();
    // A late position after closing is ignored and does not open the window again.
    WREAD_SetPosition(1);
    EXPECT_EQ(window(), nullptr);
}

// Each tab holds its whole caption and lies inside the bar, with no need to scroll.
void ExpectWholeCaptionsInSight(const QTabWidget& tabs, const std::string& language) {
    const QTabBar* bar = tabs.tabBar();
    // With eliding on, a caption could be shortened with dots and the tab would still lie inside
    // the bar.
    EXPECT_EQ(tabs.elideMode(), Qt::ElideNone);
    for (int tab = 0; tab < bar->count(); ++tab) {
        const QRect place = bar->tabRect(tab);
        // The 8 pixels leave some room around the text, so a caption that just touches the edges
        // does not pass.
        EXPECT_GE(place.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(tab)) + 8) << language << ' ' << tab;
        // tabRect is measured in the bar and the bar's geometry in the tab widget, so two checks
        // are needed: the tab within the bar, and the bar within the widget.
        EXPECT_TRUE(bar->rect().contains(place)) << language << ' ' << tab;
        EXPECT_TRUE(tabs.rect().contains(bar->geometry())) << language << ' ' << tab;
    }
}

TEST_F(MainWindow, EveryTabCaptionIsWholeAtTheDefaultSize) {
    for (const LanguageChoice& language : TR_GetLanguages()) {
        RestartWith("[General]\nCurrent_lang=" + language.code);
        // The new window's layout has to settle before its tabs can be measured.
        QCoreApplication::processEvents();
        ASSERT_EQ(form->size(), QSize(800, 600));
        EXPECT_EQ(form->PageControl1->tabText(TAB_Connection).toStdString(), TR_GetText(101));
        ExpectWholeCaptionsInSight(*form->PageControl1, language.code);
    }

    // Russian is built in but not offered; its captions fit all the same.
    int tab = 0;
    // The text numbers of the eight captions in tab order, beginning with 101 for the connection
    // tab. They are set on the open window directly, as Russian cannot be chosen by a restart.
    for (const std::int32_t id : {101, 122, 154, 192, 200, 209, 213, 261})
        form->PageControl1->setTabText(tab++, QString::fromStdString((*LANG_TableRU.texts)[id]));
    QCoreApplication::processEvents();
    ExpectWholeCaptionsInSight(*form->PageControl1, "ru");

    // Narrower than the captions need, the bar scrolls rather than cutting them.
    form->resize(500, 600);
    QCoreApplication::processEvents();
    const QTabBar* bar = form->PageControl1->tabBar();
    EXPECT_TRUE(bar->usesScrollButtons());
    // The last tab ends beyond the edge of the bar, so the tabs have kept their widths and are
    // reached by scrolling.
    EXPECT_GT(bar->tabRect(bar->count() - 1).right(), bar->width());
}

TEST_F(MainWindow, TheCurrentLanguageIsTickedWhateverTheCaseOfItsCode) {
    // Returns all the ticked codes, so the checks below also prove that no second language is
    // ticked.
    const auto ticked = [this] {
        std::vector<std::string> codes;
        for (const QAction* item : Find<QMenu>(*form, "Language1")->actions())
            if (item->isChecked())
                codes.push_back(item->objectName().toStdString());
        return codes;
    };
    RestartWith("[General]\nCurrent_lang=DE"); // as a first start takes it from the locale
    EXPECT_THAT(ticked(), ElementsAre("de"));
    // The texts must follow the code as loosely as the tick does, or the menu would show German
    // over a window in another language.
    EXPECT_EQ(form->BConnect->text(), "Verbinden");

    RestartWith("[General]\nCurrent_lang=Pl");
    EXPECT_THAT(ticked(), ElementsAre("pl"));
}

// What the platform's file and colour dialogs show, opened by the real presenter over the main window.
struct QtDialogTexts {
    std::string fileCancel, fileNameLabel, colorCancel;
};

QtDialogTexts OpenQtDialogs(Presenter& presenter) {
    QtDialogTexts texts;
    // The dialog blocks its caller, so the reading is queued beforehand and runs in the dialog's
    // own event loop. The references stay valid because `texts` outlives both calls.
    const auto readAndClose = [](std::string& cancel, std::string* label) {
        QTimer::singleShot(0, [&cancel, label] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text().toStdString();
            // The colour dialog has no label for a file name, so the caller passes null for it.
            if (label)
                *label = dialog->findChild<QLabel*>("fileNameLabel")->text().toStdString();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    };
    readAndClose(texts.fileCancel, &texts.fileNameLabel);
    // The qualified name calls the base class and goes past the recording presenter, which would
    // open no dialog at all. Escape closes the dialog, hence the empty result.
    EXPECT_EQ(presenter.Presenter::ChooseFile({false, "", "", "Text|*.txt"}), std::nullopt);
    readAndClose(texts.colorCancel, nullptr);
    EXPECT_EQ(presenter.Presenter::ChooseColor(0), std::nullopt);
    return texts;
}

TEST_F(MainWindow, QtsOwnDialogsSpeakTheProgramsLanguage) {
    // Code, Cancel button and file name label; the ampersand marks the shortcut letter. "DE" is in
    // capitals to show that the case of the code does not matter for Qt's texts either.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"DE", "Abbrechen", "Datei&name:"}, {"es", "Cancelar", "&Nombre de fichero:"},
        {"pl", "Anuluj", "Nazwa &pliku:"},  {"pt", "Cancelar", "&Nome do arquivo:"},
        {"en", "Cancel", "File &name:"},
    };
    for (const auto& [code, cancel, fileName] : cases) {
        RestartWith(std::string("[General]\nCurrent_lang=") + code);
        const QtDialogTexts texts = OpenQtDialogs(dialogs);
        EXPECT_EQ(texts.fileCancel, cancel) << code;
        EXPECT_EQ(texts.fileNameLabel, fileName) << code;
        EXPECT_EQ(texts.colorCancel, cancel) << code;
    }
}

TEST_F(MainWindow, ASettingThatBeginsWithUFEFFKeepsIt) {
    const std::string mark = "\xEF\xBB\xBF"; // only at the very start of the file is it a byte-order mark
    // The first mark must be skipped, or the [General] line would not be recognised. The second
    // belongs to the value and has to stay.
    RestartWith(mark + "[General]\r\nConsole1=" + mark + "ATZ\r\n");
    EXPECT_THAT(ItemsOf(form->CBConsole), Contains(mark + "ATZ"));
    // The first start has only read the file; this one reads what the window has written itself.
    Restart();
    EXPECT_THAT(ItemsOf(form->CBConsole), Contains(mark + "ATZ"));
    EXPECT_THAT(ReadFile(UTL_PathJoin(SYS_GetPrefsFolder(), "Prefs.ini")),
                HasSubstr("\r\nConsole1=" + mark + "ATZ\r\n"));
}

TEST_F(MainWindow, TheBluetoothWizardStartsOnTheFirstBluetoothPort) {
    // The value that both cases below must fall back to, read from the file beside the program.
    EXPECT_EQ(IniFile(UTL_PathJoin(SYS_GetAppFolder(), "Tarnwick.ini")).ReadInteger("Interface", "BTCOM", 0), 65);
    // The port is absent in the first case and not a number in the second.
    for (const char* settings : {"[Interface]\nType=2\n", "[Interface]\nType=2\nBTCOM=x\n"}) {
        RestartWith(settings);
        std::string shown;
        // The wizard opens later, from a tick, so its fields are copied out while it is open and
        // the test waits until there is something in `shown`.
        dialogs.onForm["FBluetooth"] = [&shown](QDialog& wizard) {
            shown =
                (Find<QLineEdit>(wizard, "ECOM")->text() + ' ' + Find<QLabel>(wizard, "LDevice")->text()).toStdString();
        };
        Click("BConnect");
        ASSERT_TRUE(RunUntil([&] { return !shown.empty(); })) << settings;
        // Port number 65 stands for the device /dev/rfcomm0, so the number and the device shown
        // must agree.
        EXPECT_EQ(shown, "65 /dev/rfcomm0") << settings;
    }
}

} // namespace
