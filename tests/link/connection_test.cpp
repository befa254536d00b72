/*
 * Drives the connection form through whole attempts against fake adapters with scripted answers,
 * and checks the commands sent, the log on the form, the records of the session log and the
 * buttons left enabled. A test typically attaches an adapter, fills in its replies, presses a
 * button through the fixture and compares what came out. Many tests then feed the session log just
 * recorded to a fresh run and expect the same connection log, unit count and VIN. That step
 * restarts the application, so what it is compared with has to be collected beforehand.
 */
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "core/timers.h"
#include "link/link_settings.h"
#include "link/obd_link.h"
#include "link/replay.h"
#include "platform/usb_devices.h"
#include "support/app_fixture.h"
#include "ui/display.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <QLabel>
#include <QListWidget>
#include <QTextBlock>

#include <cstring>
#include <filesystem>
#include <ranges>

namespace {

// Lines of the connection log are compared whole, with their leading dash. The session log holds
// the same text without it, which is why one test takes Ready.substr(2).
const std::string Ready = "- Interface connected and initialized, ready to use";
const std::string NoPort = "- Cannot connect to any comport";
const std::string NoAdapter = "- No response from interface.";
const std::string LastAdvice = "- Check the FAQ section in the help file for more information";

// An engine and a gearbox on 11-bit CAN.
void PutCanCarBehind(FakeAdapter& adapter) {
    // insert leaves a key that is already there alone, so a reply set before this call wins and
    // one to be changed afterwards has to be assigned. The support masks form a chain: the last
    // bit of 0100, 0120 and 0140 announces the next block, and the 02 in 0160's answer is PID 67.
    // The VIN spans three frames: 0x14 is 20 bytes, namely 49 02 01 and 17 characters, split 3, 7
    // and 7.
    adapter.replies.insert({
        {"ATDPN", "A6"},
        {"0100", "7E8 06 41 00 BE 3F A8 13\r7E9 06 41 00 80 00 00 00"},
        {"0120", "7E8 06 41 20 00 00 00 01"},
        {"0140", "7E8 06 41 40 00 00 00 01"},
        {"0160", "7E8 06 41 60 02 00 00 00"},
        {"0167", "7E8 05 41 67 02 00 50"},
        {"011C", "7E8 03 41 1C 06"},
        {"0113", "7E8 03 41 13 11"},
        {"03", "7E8 04 43 01 01 33\r7E9 02 43 00"},
        {"0600", "7E8 06 46 00 80 00 00 00"},
        {"07", "7E9 02 47 00"},
        {"0900", "7E8 06 49 00 40 00 00 00"},
        {"0902", "7E8 10 14 49 02 01 31 44 34\r7E8 21 47 50 30 30 52 35 35\r7E8 22 42 31 32 33 34 35 36"},
        {"0A", "7E8 03 7F 0A 11"},
        {"1902FF", "7E8 03 59 02 FF"},
    });
    // Assigning the script drops one that was there before, so a test with its own script sets it
    // after this call. An empty optional falls back to the replies. A script's answer needs its
    // own prompt, as "NO DATA\r\r>" has elsewhere; this one has none, because monitoring runs
    // until it is stopped. Its lines carry identifier, data length and data.
    adapter.script = [](const std::string& command) -> std::optional<std::string> {
        if (command == "ATMA")
            return "201 2 00 01\r7E8 1 00\r201 3 00 01 02\r";
        return std::nullopt;
    };
}

struct Connection : AppFixture {
    Connection() {
        // These windows open in the middle of an attempt and would hold it up, so each is answered
        // by a click on its button. A test that wants another answer replaces or erases the
        // handler in dialogs.onForm.
        for (const char* window : {"FWifi", "FBluetooth", "FSelectMake"})
            dialogs.WhenShown(window, [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); });
    }

    // With detection off, an attempt stays with the configured port, so the commands and log lines
    // of a test come from one port at one rate.
    void UseConfiguredPort(FakeAdapter& adapter) {
        Attach(adapter);
        PutCanCarBehind(adapter);
        PREFS_SetAutoDetect(false);
    }

    void ChooseLink(LinkType type) { Choose(form->CBInterfaceType, static_cast<int>(type)); }
    void ChooseMode(LinkMode mode) { Choose(form->CBConnection, static_cast<int>(mode)); }

    // Until the attempt has ended, one way or another.
    void Press(const char* button) {
        Click(button);
        // On a reset the Disconnect button is still enabled from the connection before, so waiting
        // for it to go off first keeps the second wait from succeeding at once. After a disconnect
        // the button stays off, and there is no second wait. A failed ASSERT leaves only this
        // method; the calling test goes on with its own checks.
        ASSERT_TRUE(RunUntil([&] { return !form->BBDisconnect->isEnabled(); }));
        if (std::string(button) != "BBDisconnect") {
            ASSERT_TRUE(RunUntil([&] { return form->BBDisconnect->isEnabled(); }, 200'000));
        }
        RunTicks(10);
    }

    // Reduces the records to their two-letter tags, leaves out those in the list and folds
    // neighbours that repeat. For example ZP, LW, MD, YC, YC becomes "ZP LW MD YC ". The space
    // after each tag keeps the search in the list and the test for a repeat on whole tags.
    static std::string Tags() {
        std::string tags;
        for (const std::string& record : SessionRecords()) {
            const std::string tag = record.substr(1, 2) + ' ';
            if (!UTL_Contains("OM OR EY LD FB JF ", tag) && !tags.ends_with(tag))
                tags += tag;
        }
        return tags;
    }

    // Only "connect " and "reset " end in a space, so the expected texts are "connect ",
    // "disconnect" and "reset disconnect".
    std::string Buttons() const {
        return std::string(form->BConnect->isEnabled() ? "connect " : "") +
               (form->BBReset->isEnabled() ? "reset " : "") + (form->BBDisconnect->isEnabled() ? "disconnect" : "");
    }

    // Waits for the replay itself to end and not for the buttons as Press does, because one
    // recording can hold several attempts, and Press would return after the first of them.
    void ReplayInANewRun(const std::string& path) {
        Restart();
        ChooseMode(LinkMode::Replay);
        dialogs.filesToChoose = {path};
        Click("BConnect");
        ASSERT_TRUE(RunUntil([] { return !RPL_IsActive(); }, 200'000));
        RunTicks(20);
    }

    // The user lingers in the make chooser, which leaves the replay far behind.
    void ExpectTheReplayToEndTheSame(StringList log, int lingerMs = 45'000) {
        // VIN and unit count are read here because the restart below discards the state they come
        // from. The log is passed by value for the same reason. Renaming the session log keeps the
        // recording apart from the file that the new run may open under the usual name.
        const std::string vin = ECU_GetVin(0);
        const int units = ECU_Count();
        std::filesystem::rename(LOG_GetFileName(), PathOf("recorded.txt"));
        dialogs.onForm["FSelectMake"] = [=, this](QDialog&) { clock.AdvanceMs(lingerMs); };
        ReplayInANewRun(PathOf("recorded.txt"));
        EXPECT_EQ(ConnectionLog(), log);
        EXPECT_EQ(ECU_Count(), units);
        EXPECT_EQ(ECU_GetVin(0), vin);
    }
};

TEST_F(Connection, TheSimulationConnectsWithoutAnyAdapter) {
    ChooseMode(LinkMode::Simulated);
    // Declining the question must leave no trace: Connect stays available and no session log has
    // been started.
    dialogs.confirm = false;
    Click("BConnect");
    RunTicks(100);
    EXPECT_EQ(Buttons(), "connect ");
    EXPECT_FALSE(LOG_IsActive());

    dialogs.confirm = true;
    StringList offered;
    dialogs.onForm["FSelectECU"] = [&](QDialog& chooser) {
        const auto* list = Find<QListWidget>(chooser, "LBSelectECU");
        for (int row = 0; row < list->count(); ++row)
            offered.push_back(list->item(row)->text().toStdString());
    };
    Press("BConnect");
    StringList expected = ReadLines(TESTS_FOLDER "/link/data/simulated_connection.txt");
    // The system's name depends on the machine running the test, so this line is added here and
    // not kept in the data file.
    expected.insert(expected.begin(), "- OS version: " + SYS_DetectOsName());
    EXPECT_EQ(ConnectionLog(), expected);
    // The document's last block is the one after the final line break, so the Ready line is in the
    // block before it. Success is shown in bold green.
    const QTextCharFormat last = form->REConnection->document()->lastBlock().previous().begin().fragment().charFormat();
    EXPECT_EQ(last.foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(last.fontWeight(), QFont::Bold);
    EXPECT_THAT(offered, ElementsAre("ECU Engine: 0x010", "ECU Transmission: 0x018"));
    EXPECT_EQ(ECU_GetVin(0), "WF0UXXGAJU9U99999");
    EXPECT_EQ(Buttons(), "reset disconnect");
    EXPECT_TRUE(form->ECUs1->isEnabled() && form->PBarMain->isHidden() && !form->BNextO2SPicture->isHidden());
    EXPECT_EQ(form->StatusPanels[2]->text() + form->StatusPanels[4]->text(), " ECU: 0x010 ISO 14230-4 (fast init)");
    EXPECT_THAT(LOG_GetFileName(), testing::EndsWith("/log_demo.txt"));
    EXPECT_EQ(Tags(), "ET XY GE UD ZP LW MD YC EP ");

    TypeInConsole("ATRV");
    RunTicks(20);
    // The last record is still the one for the Ready line, so a line typed in the console during a
    // simulation adds nothing to the session log.
    EXPECT_EQ(SessionRecords().back(), "<LD," + Ready.substr(2) + '>');

    StringList replayed = ConnectionLog(); // a replay shows the banner itself, and the port's device
    std::ranges::replace(replayed, std::string("- Interface DEMO"), std::string("- Interface ELM327v1.4a"));
    for (std::string& line : replayed)
        line = UTL_ReplaceAllAnsi(line, "(simulated)", "(/dev/ttyUSB0)");
    ExpectTheReplayToEndTheSame(replayed, 0);
}

TEST_F(Connection, ARealConnectionAfterTheSimulationIsLoggedInTheSameFile) {
    SerialAdapter adapter;
    UseConfiguredPort(adapter);
    ChooseMode(LinkMode::Simulated);
    Press("BConnect");
    Press("BBDisconnect");
    EXPECT_THAT(ConnectionLog(), IsEmpty());
    EXPECT_EQ(Buttons(), "connect ");
    EXPECT_FALSE(OBD_IsConnected());
    EXPECT_EQ(SessionRecords().back(), "<LD,Disconnected! End of diagnosis>");

    ChooseMode(LinkMode::Real);
    Press("BConnect");
    // The second connection starts again at XY without another ET, since it goes on in the file
    // that the simulation opened. It also brings LS and HE, which the simulation does not record.
    EXPECT_EQ(Tags(), "ET XY GE UD ZP LW MD YC EP XY GE UD ZP LW MD YC LS EP HE ");

    // The name is taken while the form is still open. Closing the form adds the final record, and
    // the complete file is then replayed.
    const std::string path = LOG_GetFileName();
    form->close();
    EXPECT_EQ(ReadLines(path).back(), "<CV>");
    ReplayInANewRun(path);
    // Header 0x7E9 belongs to the CAN car, while the simulation offers 0x010 and 0x018. Finding it
    // shows that the replay went through both connections and ended with the second.
    EXPECT_EQ(ECU_Header(1), 0x7E9);
    EXPECT_EQ(ConnectionLog().back(), Ready);
}

TEST_F(Connection, ACanCarIsFoundWithItsServicesAndPids) {
    SerialAdapter adapter;
    UseConfiguredPort(adapter);
    Press("BConnect");

    // The order is part of the check. The first 0100 is the probe, ATDPN then asks for the
    // protocol, and the second 0100 begins the scan. Monitoring is framed by ATCAF0 ATD1 before
    // and ATCAF1 ATD0 after; without that return, later answers would come in the format meant for
    // monitoring.
    EXPECT_EQ(
        adapter.commands,
        UTL_SplitToList(
            "stop ATZ STI ATPC ATE0 ATL0 ATS0 ATRV ATSP0 ATH1 0100 ATDPN 0100 0120 0140 0160 011C 0101 0113 0167 "
            "020000 03 050001 050010 0600 07 08000000000000 0900 0902 0A 2100 1003 1800FF00 1902FF 2200 0601 ATCAF0 ATD1 ATMA stop ATCAF1 ATD0 "
            "ATSH7DF ATFCSM0", // the chooser, closed, opens the engine
            ' '));
    EXPECT_THAT(ConnectionLog(),
                testing::IsSupersetOf(
                    StringList{"- Comport 1 (" + adapter.path + ") opened at 38400 baud", "- Interface ELM327v1.4b",
                               "- Vehicle voltage : 12.6V", "- ECU detected at 0x7E9 address - Transmission",
                               "- ECU 0x7E8 compatible: EOBD", "- ECU 0x7E8 Mode 7 (Not confirmed DTC) not supported",
                               "- ECU 0x7E9 Mode 7 (Not confirmed DTC) supported",
                               "- ECU 0x7E8 Mode 10 (Permanent DTC) not supported", Ready}));
    // In BE 3F A8 13 the second byte covers PIDs 09 to 10; 3F is 0011 1111, so 0C is set. The
    // gearbox answers 80 00 00 00, which is PID 01 alone, hence its count of 1.
    EXPECT_TRUE(ECU_IsPidSupported(0x7E8, 0, 0x0C) && ECU_IsPidSupported(0x7E8, 0, 0x67));
    EXPECT_EQ(ECU_SupportedCount(0x7E9, 0), 1);
    EXPECT_EQ(ECU_GetVin(0), "1D4GP00R55B123456");
    EXPECT_THAT(dialogs.messages, IsEmpty());

    EXPECT_EQ(Tags(), "ET XY GE UD ZP LW MD YC LS EP HE ");
    // Identifiers are recorded in decimal: 2024 is 0x7E8 and 2025 is 0x7E9. EP holds the number of
    // units and then their headers. LS sums up the monitored frames: 513 is 0x201, seen twice with
    // up to 3 data bytes, and 2024 was seen once with 1 byte.
    EXPECT_THAT(SessionRecords(),
                testing::IsSupersetOf({"<ZP,1,38400>", "<LW,ELM327v1.4b,0,>", "<MD,Other / Generic>", "<YC,29,0,6>",
                                       "<YC,3,2024,0133>", "<YC,33,2024,19,11>", "<YC,7,2025,Oui>", "<YC,7,2024,Non>",
                                       "<LS,513,3,2,2024,1,1,0,0,0>", "<EP,2,2024,2025>"}));
    EXPECT_THAT(SessionRecords(), Contains(StartsWith("<JF,")).Times(1));
    ExpectTheReplayToEndTheSame(ConnectionLog());
}

// As real CAN cars do: every frame is eight bytes long, the last ones padding.
TEST_F(Connection, ACarThatPadsItsFramesIsReadAsOneThatDoesNot) {
    SerialAdapter adapter;
    UseConfiguredPort(adapter);
    for (auto& [command, reply] : adapter.replies) {
        if (!reply.starts_with("7E"))
            continue;
        std::string padded;
        for (std::string line : UTL_SplitToList(reply, '\r')) {
            // The width is 3 characters of identifier plus 8 bytes of a space and two digits each,
            // 27 in all. "7E8 03 41 1C 06" has 15 characters and gets four times " 55". Replies
            // that do not start with 7E, such as those to AT commands, were skipped above.
            while (line.size() < 3 + 8 * 3)
                line += " 55";
            padded += line + '\r';
        }
        reply = padded;
    }
    Press("BConnect");

    StringList pids;
    for (const std::string& line : ConnectionLog()) {
        if (UTL_Contains(line, "PID : "))
            pids.push_back(line);
    }
    EXPECT_THAT(pids,
                testing::IsSupersetOf({"- ECU 0x7E8 Mode 1, PID : BE3FA813", "- ECU 0x7E9 Mode 1, PID : 80000000"}));
    // A support mask is four bytes, so exactly eight digits may follow. A longer text would mean
    // that padding had been taken for data, which the check for the two known masks alone would
    // not reveal.
    EXPECT_THAT(pids, Each(testing::MatchesRegex(".*PID : [0-9A-F]{8}")));
    EXPECT_EQ(ConnectionLog().back(), Ready);
    EXPECT_EQ(ECU_GetVin(0), "1D4GP00R55B123456");
    EXPECT_THAT(SessionRecords(), testing::IsSupersetOf({"<YC,1,2024,BE3FA813>", "<YC,3,2024,0133>"}));
}

TEST_F(Connection, ACloneThatEchoesSearchesAndPromptsLateStillConnects) {
    SerialAdapter adapter;
    UseConfiguredPort(adapter);
    adapter.echo = true;
    adapter.promptDelayTicks = 15;
    adapter.replies["0100"].insert(0, "SEARCHING...\r");
    // The length has to be given because the text starts with a zero byte, at which a plain C
    // string would end. It is 2 bytes of noise, 2 carriage returns and 11 characters of name, 15
    // together.
    adapter.replies["ATZ"] = std::string("\0\xFC\r\rELM327 v2.1", 15);
    Press("BConnect");
    EXPECT_EQ(ConnectionLog().back(), Ready);
    EXPECT_EQ(ECU_Count(), 2);
    EXPECT_EQ(ECU_GetVin(0), "1D4GP00R55B123456");
    ExpectTheReplayToEndTheSame(ConnectionLog());
}

// No PID 1C and no VIN, so the task posts the events for them itself.
TEST_F(Connection, ASingleKLineUnitEndsWithTheHeadersOff) {
    SerialAdapter adapter;
    // These go in before UseConfiguredPort, whose insert then leaves them alone; afterwards the
    // CAN car's answers would already hold both keys. The mask 80 00 00 00 offers PID 01 only, so
    // neither 1C nor 13 may be requested.
    adapter.replies.insert({{"ATDPN", "3"}, {"0100", "48 6B 10 41 00 80 00 00 00 C4"}});
    UseConfiguredPort(adapter);
    // The CAN car's answers, which the fixture puts behind the adapter, never come from this one.
    for (const char* request : {"03", "0600", "07", "0900", "0A", "1902FF"})
        adapter.replies[request] = "NO DATA";
    PREFS_SetInitWait(0);
    const std::uint32_t start = TMR_NowMs();
    Press("BConnect");
    // With the initial wait set to 0, the bound shows that the skipped requests do not each cost a
    // timeout. A task that waited for an answer to a request it never sent would exceed it.
    EXPECT_LT(TMR_NowMs() - start, 4000u);
    EXPECT_THAT(adapter.commands,
                Not(testing::AnyOf(Contains("011C"), Contains("0113"), Contains("0902"), Contains("ATMA"))));
    EXPECT_EQ(adapter.commands.back(), "ATH0");
    ExpectTheReplayToEndTheSame(ConnectionLog());
}

TEST_F(Connection, AWifiAdapterIsReachedAtTheAddressOfTheSettings) {
    WifiAdapter adapter;
    // The address comes from the settings text here, so this covers the path from the stored
    // settings to the socket. The neighbouring Wi-Fi test sets the address through the WIFI
    // functions instead.
    RestartWith("[Interface]\nType=3\n[Wifi]\nIP=127.0.0.1\nPort=" + std::to_string(adapter.port));
    Attach(adapter);
    PutCanCarBehind(adapter);
    Press("BConnect");
    EXPECT_THAT(ConnectionLog(), Contains(HasSubstr("IP : 127.0.0.1 (Port " + std::to_string(adapter.port))));
    EXPECT_EQ(ConnectionLog().back(), Ready);
    EXPECT_EQ(Tags(), "ET XY GE UD LW MD YC LS EP HE ");
    EXPECT_EQ(PREFS_GetLastComPort(), 1);
    // Copied before the adapter hangs up, because the loss adds a line to the connection log.
    const StringList connected = ConnectionLog();
    adapter.HangUp();
    EXPECT_TRUE(RunUntil([&] { return form->StatusPanels[1]->text() == " Interface not connected"; }));
    EXPECT_EQ(ConnectionLog().back(), "- Interface not connected");
    ExpectTheReplayToEndTheSame(connected); // a replay has no adapter to lose
}

TEST_F(Connection, AnUnansweredResetOnWifiDoesNotFallIntoPortDetection) {
    WifiAdapter adapter;
    Attach(adapter);
    PutCanCarBehind(adapter);
    ChooseLink(LinkType::Wifi);
    WIFI_SetAddress("127.0.0.1");
    WIFI_SetPort(adapter.port);
    Press("BConnect");
    adapter.silent = true;
    Press("BBReset");
    // "omport" matches both "Comport" and "comport", so any line about serial ports fails the
    // test, among them the one in NoPort. The reset must report the missing answer once and leave
    // only Disconnect.
    EXPECT_THAT(ConnectionLog(), testing::AllOf(Contains(NoAdapter).Times(1), Not(Contains(HasSubstr("omport")))));
    EXPECT_EQ(Buttons(), "disconnect");

    Press("BBDisconnect");
    // The temporary adapter is destroyed at the end of this statement, which leaves a port number
    // that was free to listen on a moment ago and now refuses the connection.
    WIFI_SetPort(WifiAdapter().port); // where nobody listens any more
    Press("BConnect");
    EXPECT_EQ(ConnectionLog().back(), "- Impossible to connect to WiFi");
    EXPECT_FALSE(OBD_IsConnected());
}

TEST_F(Connection, BluetoothUsesItsOwnPortAt115200Baud) {
    SerialAdapter adapter(65);
    Attach(adapter);
    BTH_SetComPort(65);
    ChooseMode(LinkMode::Terminal);
    for (const LinkType type : {LinkType::Bluetooth, LinkType::BluetoothAutomatic}) {
        ChooseLink(type);
        Press("BConnect");
        EXPECT_EQ(adapter.Rate(), 115200u);
        // The exchange empties the list, so the second link type is checked against its own
        // commands. A terminal connection stops after identifying the adapter and never addresses
        // the vehicle, hence the EP record with zero units.
        EXPECT_THAT(std::exchange(adapter.commands, {}), ElementsAre("stop", "ATZ", "STI"));
        EXPECT_THAT(SessionRecords(), Contains("<EP,0>"));
        Press("BBDisconnect");
    }
    // Two link types were connected but the wizard appeared once, so only one of them asks. With
    // its handler erased below, the attempt ends before a single command reaches the adapter.
    EXPECT_THAT(dialogs.forms, ElementsAre("FBluetooth"));

    ChooseLink(LinkType::Bluetooth);
    dialogs.onForm.erase("FBluetooth"); // the user closes the wizard
    Press("BConnect");
    EXPECT_EQ(ConnectionLog().back(), NoPort);
    EXPECT_THAT(adapter.commands, IsEmpty());
}

TEST_F(Connection, DetectionTriesEveryPortFromItsFirstRate) {
    // The last port used is gone after its first rate, the next is silent, and the third has the adapter.
    auto unplugged = std::make_unique<SerialAdapter>(1);
    SerialAdapter silent(3), adapter(2);
    silent.silent = true;
    Attach(silent);
    Attach(adapter);
    PutCanCarBehind(adapter);
    // At a rate other than 38400 the adapter answers with noise, as a real one does when the rates
    // differ. At 38400 the empty optional lets the normal replies through.
    adapter.script = [&](const std::string&) {
        return adapter.Rate() == 38400 ? std::nullopt : std::optional<std::string>("\xF8\x80");
    };
    std::vector<UsbSerialDevice> devices;
    for (const SerialAdapter* device : {unplugged.get(), &adapter, &silent})
        devices.push_back({0x0403, 0x6001, device->path, "/sys", "ftdi_sio"});
    PLT_OverrideUsbSerialDevices(devices);
    PREFS_SetLastBaudRate(115200);
    // Runs after each tick but acts once: the first "No response" line marks the end of port 1 at
    // its first rate, and the reset pointer then blocks a second pass. The variable points port 1
    // at a path that does not exist.
    afterEachTick.push_back([&] {
        if (unplugged && std::ranges::count(ConnectionLog(), NoAdapter) == 1) {
            unplugged.reset();
            qputenv("QUENVAR_COM1", "/nonexistent");
        }
    });
    Press("BConnect");
    // The environment belongs to the whole process, so the variable would otherwise still redirect
    // port 1 in the tests that follow.
    qunsetenv("QUENVAR_COM1");

    std::string tried;
    for (const std::string& record : SessionRecords())
        tried += record.starts_with("<FB,Established") ? record.substr(16) : "";
    // substr(16) cuts "<FB,Established" and the character after it, leaving port, rate and the
    // closing bracket. Each port starts at 115200, the last rate used. Silent port 3 goes through
    // three rates, port 1 is given up after its second, and port 2 answers at 38400, which is then
    // stored.
    EXPECT_EQ(tried, "1,115200>1,38400>3,115200>3,38400>3,9600>2,115200>2,38400>");
    EXPECT_EQ(ConnectionLog().back(), Ready);
    EXPECT_EQ(PREFS_GetLastComPort(), 2);
    EXPECT_EQ(PREFS_GetLastBaudRate(), 38400u);
}

TEST_F(Connection, NoAdapterEndsWithTheLinkFailure) {
    Press("BConnect");
    // The wildcard stands for the line with the system's name. The three parts differ in how far
    // they get: no USB device, a port that opens but stays silent, and a port that cannot be
    // opened. Only the second reports a missing answer, since only there was something asked.
    EXPECT_THAT(ConnectionLog(), ElementsAre(testing::_, "- Error: USB driver not found", NoPort,
                                             "- Please check your USB driver installation"));
    EXPECT_EQ(Buttons(), "disconnect");
    Press("BBDisconnect");

    SerialAdapter adapter;
    UseConfiguredPort(adapter);
    adapter.silent = true;
    Press("BConnect");
    EXPECT_THAT(ConnectionLog(), ElementsAre(testing::_, HasSubstr("opened"), NoAdapter, NoPort));
    EXPECT_FALSE(OBD_IsConnected());
    Press("BBDisconnect");

    PREFS_SetComPort(250);
    Press("BConnect");
    EXPECT_THAT(ConnectionLog(),
                ElementsAre(testing::_, "- Error: Can not open comport COM250 to 38400 bauds", NoPort));
}

TEST_F(Connection, ASilentVehicleGetsSevenProbesAndThenAReset) {
    SerialAdapter adapter;
    UseConfiguredPort(adapter);
    // Keeps the good answer while the car is silent, so that it can be put back before the reset.
    const std::string answer = std::exchange(adapter.replies["0100"], "UNABLE TO CONNECT");
    Press("BConnect");
    std::erase_if(adapter.commands,
                  [](const std::string& command) { return command != "0100" && !command.starts_with("ATSP"); });
    // After the fifth, the make's protocol search sets KWP with fast initialisation.
    EXPECT_EQ(adapter.commands,
              UTL_SplitToList("ATSP0 0100 ATSP4 0100 ATSP5 0100 ATSP3 0100 ATSP6 0100 ATSP5 0100 0100", ' '));
    EXPECT_THAT(ConnectionLog(), Contains("- Connecting to vehicle  attempt #7"));
    EXPECT_EQ(ConnectionLog().back(), LastAdvice);
    EXPECT_EQ(Buttons(), "reset disconnect");

    adapter.replies["0100"] = answer;
    // The list keeps growing over a session, so without this the front would still be the first
    // command of the failed attempt and not the one that the reset starts with.
    adapter.commands.clear();
    Press("BBReset");
    EXPECT_EQ(adapter.commands.front(), "ATWS");
    EXPECT_EQ(ConnectionLog().back(), Ready);
    ExpectTheReplayToEndTheSame(ConnectionLog(), 1000);
}

TEST_F(Connection, AForcedProtocolIsConfirmedAndProbedOnce) {
    SerialAdapter adapter;
    UseConfiguredPort(adapter);
    adapter.replies["0100"] = "CAN ERROR";
    PREFS_SetProtocol(7);
    dialogs.confirm = false;
    Press("BConnect");
    EXPECT_THAT(dialogs.Texts(), ElementsAre(HasSubstr("ISO 15765-4 (29 bit ID, 500 Kbaud)")));
    // The question comes after the voltage has been read and before a protocol is set, so a
    // refusal leaves ATRV as the last command and the car is never addressed.
    EXPECT_EQ(adapter.commands.back(), "ATRV");
    EXPECT_EQ(Buttons(), "disconnect");
    Press("BBDisconnect");

    dialogs.confirm = true;
    Press("BConnect");
    // The commands of both attempts are in this list. The declined one sent no 0100, so a count of
    // one shows that a forced protocol is not followed by the seven probes of the automatic
    // search.
    EXPECT_THAT(adapter.commands, testing::AllOf(Contains("ATSP7"), Contains("0100").Times(1)));
    EXPECT_EQ(ConnectionLog().back(), LastAdvice);
    EXPECT_EQ(dialogs.messages.size(), 2u); // and no box for the adapter's error
}

// The adapter says so; an adapter that says nothing at all is a lost one.
TEST_F(Connection, AVehicleThatFallsSilentAfterTheProbeIsAFailure) {
    SerialAdapter adapter;
    UseConfiguredPort(adapter);
    adapter.script = [](const std::string& command) -> std::optional<std::string> {
        // The protocol is set once the probe has been understood, so the probe still gets its real
        // answer and the vehicle requests after it do not. AT commands are no hex text and go on
        // working.
        if (OBD_Protocol() != 0 && UTL_IsHexText(command))
            return "NO DATA\r\r>";
        return std::nullopt;
    };
    Press("BConnect");
    EXPECT_EQ(ConnectionLog().back(), LastAdvice);
    EXPECT_EQ(Buttons(), "reset disconnect");
}

TEST_F(Connection, ARefusalIsNotTakenForASupportByte) {
    SerialAdapter adapter;
    UseConfiguredPort(adapter);
    const std::uint32_t secondValue = PARAM_FindByKey(ParamClass::CurrentData, "O-67-1").value();
    Press("BConnect");
    EXPECT_TRUE(ECU_IsSubValueSupported(0x7E8, secondValue));
    // The good answer is 41 67 02 and this one 7F 01 12, so 12 stands exactly where the support
    // byte was. 0x12 is 0001 0010 and contains the bit 0x02, so a reader that ignored the 7F would
    // still call the value supported.
    adapter.replies["0167"] = "7E8 03 7F 01 12"; // 0x12 has that value's bit too
    Press("BBReset");
    EXPECT_FALSE(ECU_IsSubValueSupported(0x7E8, secondValue));
}

TEST_F(Connection, AConsoleLineCannotDerailAnAttempt) {
    SerialAdapter adapter;
    UseConfiguredPort(adapter);
    adapter.promptDelayTicks = 3;
    afterEachTick.push_back([&] {
        // Types only while the transport is idle in the middle of an attempt, the moment when a
        // console line could slip in between two requests. Once the first line has been refused
        // with a message the condition is false, so exactly one box is expected.
        if (OBD_Protocol() != 0 && OBD_TransportState() == TransportState::Idle && dialogs.messages.empty())
            TypeInConsole("ATI");
    });
    Press("BConnect");
    EXPECT_THAT(dialogs.Texts(), ElementsAre("Interface not ready"));
    EXPECT_EQ(ConnectionLog().back(), Ready);
}

TEST_F(Connection, ItGoesOnWithoutASessionLog) {
    // remove deletes a folder only when it is empty and throws otherwise, so this has to come
    // before a session log is created.
    std::filesystem::remove(SYS_GetLogFolder());
    ChooseMode(LinkMode::Simulated);
    Press("BConnect");
    EXPECT_THAT(dialogs.Texts(), Contains("Warning! Cannot create log file!"));
    EXPECT_EQ(ConnectionLog().back(), Ready);
}

TEST_F(Connection, ALogThatBreaksOffLeavesTheUserAWayOut) {
    WriteFile(PathOf("short.txt"), "0.000 <OM,40>\n");
    PREFS_SetAutoDetect(false);
    ChooseMode(LinkMode::Replay);
    dialogs.filesToChoose = {PathOf("short.txt")};
    // Press itself checks the way out: it fails unless Disconnect becomes enabled again, although
    // the recording ends after one record and never brings an answer.
    Press("BConnect");
    EXPECT_EQ(ConnectionLog().back(), NoPort);
}

TEST_F(Connection, ATaggedConnectionIsCopiedToTheConsoleAndSendsItsLine) {
    SerialAdapter adapter;
    UseConfiguredPort(adapter);
    ChooseMode(LinkMode::Terminal);
    form->CBConsole->setEditText("ATRV");
    Click("BConnectAndTag");
    // Waits for the prompt in the console because the tagged line is sent after the connection has
    // ended. The test for an empty console comes first, as back() needs an element.
    ASSERT_TRUE(RunUntil([&] { return !Console().empty() && Console().back() == ">"; }));
    StringList expected = ConnectionLog();
    expected.insert(expected.end(), {"ATRV", "12.6V", "", ">"});
    EXPECT_EQ(Console(), expected);
}

// Adapters that will not give the protocol's number

// An engine alone with three stored codes, P0133, P0220 and P0171, and the lamp on; it supports PID 01 only.
struct CloneCase {
    const char* car;
    const char* digit;       // what an adapter that does give the number answers to "ATDPN"
    const char* description; // the clone's answer to "ATDP"
    std::uint8_t forced;     // the protocol of the settings; 0 automatic
    // The answers as they come with headers on; the fixture cuts the K-line ones down when headers
    // are off.
    std::map<std::string, std::string> replies;
    const char* protocol; // in the status bar
    const char* unit;     // offered by the ECU chooser
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CloneCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CloneCase& c, std::ostream* out) {
    *out << c.car;
}

// In the answer to 0101, 83 is the lamp bit 80 plus 3 codes. On CAN, 10 08 announces 8 bytes: 43,
// the count 03 and three codes of two bytes; the zeros after 01 71 are padding and must not become
// codes. On K-line the codes follow 43 directly, without a count. Unit 0x010 is the sender's byte,
// the last of 18 DA F1 10 and the third of 48 6B 10.
const CloneCase CloneCases[] = {
    {"CAN, 11 bits, named",
     "A6",
     "AUTO, ISO 15765-4 (CAN 11/500)",
     0,
     {{"0100", "7E8 06 41 00 80 00 00 00"},
      {"0101", "7E8 06 41 01 83 07 65 00"},
      {"03", "7E8 10 08 43 03 01 33 02 20\r7E8 21 01 71 00 00 00 00 00"}},
     " ISO 15765-4 (11 bit ID, 500 Kbaud) ",
     "ECU Engine: 0x7E8"},
    // "AUTO" alone names no protocol: the form of the answer tells it.
    {"CAN, 11 bits, unnamed",
     "A6",
     "AUTO",
     0,
     {{"0100", "7E8 06 41 00 80 00 00 00"},
      {"0101", "7E8 06 41 01 83 07 65 00"},
      {"03", "7E8 10 08 43 03 01 33 02 20\r7E8 21 01 71 00 00 00 00 00"}},
     " ISO 15765-4 (11 bit ID, 500 Kbaud) ",
     "ECU Engine: 0x7E8"},
    // The name gives the speed, which the form of the answer cannot tell.
    {"CAN, 11 bits at 250 kbaud, named",
     "A8",
     "AUTO, ISO 15765-4 (CAN 11/250)",
     0,
     {{"0100", "7E8 06 41 00 80 00 00 00"},
      {"0101", "7E8 06 41 01 83 07 65 00"},
      {"03", "7E8 10 08 43 03 01 33 02 20\r7E8 21 01 71 00 00 00 00 00"}},
     " ISO 15765-4 (11 bit ID, 250 Kbaud) ",
     "ECU Engine: 0x7E8"},
    {"CAN, 29 bits at 250 kbaud, named",
     "A9",
     "ISO 15765-4 (CAN 29/250)",
     0,
     {{"0100", "18 DA F1 10 06 41 00 80 00 00 00"},
      {"0101", "18 DA F1 10 06 41 01 83 07 65 00"},
      {"03", "18 DA F1 10 10 08 43 03 01 33 02 20\r18 DA F1 10 21 01 71 00 00 00 00 00"}},
     " ISO 15765-4 (29 bit ID, 250 Kbaud) ",
     "ECU Engine: 0x010"},
    // The form gives the identifier's width; the speed is the one the user set.
    {"CAN, 11 bits at 250 kbaud, set by the user",
     "8",
     "?",
     8,
     {{"0100", "7E8 06 41 00 80 00 00 00"},
      {"0101", "7E8 06 41 01 83 07 65 00"},
      {"03", "7E8 10 08 43 03 01 33 02 20\r7E8 21 01 71 00 00 00 00 00"}},
     " ISO 15765-4 (11 bit ID, 250 Kbaud) ",
     "ECU Engine: 0x7E8"},
    {"CAN, 29 bits, unnamed",
     "A7",
     "?",
     0,
     {{"0100", "18 DA F1 10 06 41 00 80 00 00 00"},
      {"0101", "18 DA F1 10 06 41 01 83 07 65 00"},
      {"03", "18 DA F1 10 10 08 43 03 01 33 02 20\r18 DA F1 10 21 01 71 00 00 00 00 00"}},
     " ISO 15765-4 (29 bit ID, 500 Kbaud) ",
     "ECU Engine: 0x010"},
    {"K-line, KWP, named",
     "A5",
     "ISO 14230-4 (KWP FAST)",
     0,
     {{"0100", "86 F1 10 41 00 80 00 00 00 CC"},
      {"0101", "86 F1 10 41 01 83 07 65 00 CC"},
      {"03", "87 F1 10 43 01 33 02 20 01 71 CC"}},
     " ISO 14230-4 (fast init)",
     "ECU Engine: 0x010"},
    {"K-line, ISO 9141-2, unnamed",
     "A3",
     "?",
     0,
     {{"0100", "48 6B 10 41 00 80 00 00 00 CC"},
      {"0101", "48 6B 10 41 01 83 07 65 00 CC"},
      {"03", "48 6B 10 43 01 33 02 20 01 71 CC"}},
     " ISO 9141 (5 baud initialization)",
     "ECU Engine: 0x010"},
};

struct CloneConnection : Connection, testing::WithParamInterface<CloneCase> {
    // What a connection and a Read on the Diagnostic tab give.
    struct Seen {
        StringList commands;
        StringList log;
        std::string protocol;
        StringList offered;
        std::vector<std::uint16_t> units;
        StringList codes;
        std::string count;
        std::string lamp;
    };

    // Does without PutCanCarBehind, whose insert would add services that these cars lack and whose
    // script would take the place of the one below.
    CloneConnection() {
        Attach(adapter);
        PREFS_SetAutoDetect(false);
        PREFS_SetProtocol(GetParam().forced);
        adapter.replies.insert(GetParam().replies.begin(), GetParam().replies.end());
        // Once the headers are off, a K-line message comes without its three bytes and its check byte.
        adapter.script = [this](const std::string& command) -> std::optional<std::string> {
            if (command == "ATH1" || command == "ATH0")
                headers = command == "ATH1";
            const auto found = adapter.replies.find(command);
            if (headers || found == adapter.replies.end() || !UTL_IsHexText(command))
                return std::nullopt;
            // Three header bytes with their spaces take 9 characters, and the check byte with its
            // space takes 3, hence the 12. "48 6B 10 43 01 33 02 20 01 71 CC" has 32 characters,
            // of which the 20 from position 9 remain: "43 01 33 02 20 01 71".
            std::string reply;
            for (const std::string& line : UTL_SplitToList(found->second, '\r'))
                reply += line.substr(9, line.size() - 12) + '\r';
            return reply + "\r>";
        };
        dialogs.onForm["FSelectECU"] = [this](QDialog& chooser) {
            offered = ListTexts(Find<QListWidget>(chooser, "LBSelectECU"));
        };
        afterEachTick.push_back([this] { readsEnded += EVQ_Current() == EV_DtcReadEnded; });
    }

    // Runs one connection and one read of the codes and returns copies, so that the results of two
    // runs can be compared. The commands are cleared at the start and copied at the end, and
    // therefore include those of the read.
    Seen ConnectAndRead() {
        adapter.commands.clear();
        Press("BConnect");
        Seen seen;
        seen.log = ConnectionLog();
        seen.protocol = form->StatusPanels[4]->text().toStdString();
        seen.offered = offered;
        for (std::uint8_t i = 0; i < ECU_Count(); ++i)
            seen.units.push_back(ECU_Header(i));
        RunTicks(50); // the chooser's unit is being opened
        form->PageControl1->setCurrentIndex(TAB_Diagnostic);
        // Remembered before the click, so that the end of a read from the earlier connection does
        // not satisfy the wait.
        const int ended = readsEnded;
        Click("BBReadDTC");
        EXPECT_TRUE(RunUntil([&] { return readsEnded > ended; }));
        seen.codes = ListTexts(Find<QListWidget>(*form, "LBCode"));
        seen.count = SCR_GetDtcConfirmed();
        seen.lamp = Find<QLabel>(*form, "LMILStatusRes")->text().toStdString();
        seen.commands = adapter.commands;
        return seen;
    }

    SerialAdapter adapter;
    bool headers = true;
    StringList offered;
    int readsEnded = 0;
};

// The clone goes second, so that the replay of the session ends with it.
TEST_P(CloneConnection, FindsTheProtocolTheUnitAndItsCodesAsAnAdapterThatGivesTheNumber) {
    const CloneCase& c = GetParam();
    adapter.replies["ATDPN"] = c.digit;
    const Seen genuine = ConnectAndRead();
    Press("BBDisconnect");
    adapter.replies["ATDPN"] = "?";
    adapter.replies["ATDP"] = c.description;
    const Seen clone = ConnectAndRead();

    const std::string setting = "ATSP" + std::to_string(c.forced);
    const StringList start{"stop", "ATZ",  "STI",   "ATPC", "ATE0", "ATL0",
                           "ATS0", "ATRV", setting, "ATH1", "0100", "ATDPN"};
    // Has to stop the test here, since the next line builds a range of start.size() elements from
    // the list.
    ASSERT_GT(genuine.commands.size(), start.size());
    EXPECT_EQ(StringList(genuine.commands.begin(), genuine.commands.begin() + start.size()), start);
    StringList expected = genuine.commands;
    // start holds 12 commands and ends with ATDPN, so ATDP goes in at index 12. The scan's 0100
    // must then follow at index 13, which shows that the clone's protocol is settled without
    // another probe.
    expected.insert(expected.begin() + start.size(), "ATDP"); // and nothing else
    EXPECT_EQ(clone.commands, expected);
    // A connection that ended early fails with what it lacks, and never reads past what was sent.
    const auto at = [](const auto& list, std::size_t index) {
        return index < list.size() ? list[index] : typename std::decay_t<decltype(list)>::value_type{};
    };
    EXPECT_EQ(at(clone.commands, start.size() + 1), "0100");

    EXPECT_EQ(clone.protocol, c.protocol);
    EXPECT_THAT(clone.offered, ElementsAre(c.unit));
    EXPECT_THAT(clone.codes, ElementsAre("P0133", "P0220", "P0171"));
    EXPECT_EQ(clone.count, "3 Trouble Code(s)");
    EXPECT_EQ(clone.lamp, "On");
    EXPECT_EQ(at(clone.log, clone.log.size() - 1), Ready);
    EXPECT_THAT(clone.log, Contains("- Protocol detected:" + std::string(c.protocol)));
    EXPECT_EQ(clone.log, genuine.log);
    EXPECT_EQ(clone.units, genuine.units);
    EXPECT_EQ(clone.offered, genuine.offered);
    EXPECT_EQ(clone.protocol, genuine.protocol);
    EXPECT_EQ(clone.codes, genuine.codes);
    // The last character is the protocol's number: "A6" gives 6, and "8" gives 8. The record must
    // appear twice, once for each adapter, although the clone never told its number.
    const std::string digit(1, c.digit[std::strlen(c.digit) - 1]);
    EXPECT_THAT(SessionRecords(), Contains("<YC,29,0," + digit + ">").Times(2));
    EXPECT_THAT(SessionRecords(), Contains("<EP,1," + std::to_string(at(clone.units, 0)) + ">").Times(2));
    // Only the question of a protocol that the user set.
    EXPECT_EQ(dialogs.Texts().size(), c.forced ? 2u : 0u);
    EXPECT_THAT(dialogs.Texts(), Each(HasSubstr("has been set manually")));

    ExpectTheReplayToEndTheSame(clone.log);
    // The replay has to arrive at the clone's protocol as well, which it can only take from the
    // recording.
    EXPECT_EQ(form->StatusPanels[4]->text().toStdString(), c.protocol);
}

INSTANTIATE_TEST_SUITE_P(Cars, CloneConnection, testing::ValuesIn(CloneCases));

// Such a record marks a completed connection. Comparing their number before and after an attempt
// shows that a failed one leaves none behind.
bool IsConnectedRecord(const std::string& record) {
    return record.starts_with("<EP,");
}

// Nothing answers the scan, or nothing could read it: the attempt fails as one that the car does not answer.
TEST_F(Connection, AnAttemptThatFindsNoUnitIsAFailureThatResetCanRetry) {
    struct Case {
        const char* car;
        std::map<std::string, std::string> replies;
        std::function<std::optional<std::string>(const std::string&, int probes)> script;
        StringList lines; // from the probe on
    };
    const StringList advice{"- No response from Electronic Controller", "- Is the ignition key on ?",
                            "- Is your vehicle EOBD/OBD2 compatible ?", "- Press Reset to try again", LastAdvice};
    // The first 0100 is the probe and gets the normal reply, so the protocol is found; from the
    // second on the request belongs to the scan and gets the given answer. The prompt is added
    // because a script's answer is sent as it stands.
    const auto scanAnswer = [](const char* reply) {
        return [reply](const std::string& command, int probes) -> std::optional<std::string> {
            if (command == "0100" && probes > 1)
                return std::string(reply) + "\r\r>";
            return std::nullopt;
        };
    };
    const StringList found{"- Connecting to vehicle", "- Protocol detected: ISO 15765-4 (11 bit ID, 500 Kbaud) ",
                           "- Scanning vehicle functions"};
    const Case cases[] = {
        {"the scan's request gets NO DATA", {}, scanAnswer("NO DATA"), found},
        {"the scan's request is refused", {}, scanAnswer("7E8 03 7F 01 12"), found},
        {"an answer of no unit's form", {}, scanAnswer("41 00 BE 3F A8 13"), found},
        // Headers, protocol number and name refused: the probe's answer cannot tell the protocol.
        {"a clone that tells no protocol",
         {{"ATDPN", "?"}, {"ATDP", "?"}, {"ATH1", "?"}, {"0100", "41 00 BE 3F A8 13"}},
         {},
         {"- Connecting to vehicle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        SerialAdapter adapter;
        UseConfiguredPort(adapter);
        for (const auto& [command, reply] : c.replies)
            adapter.replies[command] = reply;
        int probes = 0;
        if (c.script) {
            adapter.script = [&](const std::string& command) {
                // Counted before the script is asked, so the probe is seen as 1 and the scan as 2.
                probes += command == "0100";
                return c.script(command, probes);
            };
        }
        const std::size_t connected = std::ranges::count_if(SessionRecords(), IsConnectedRecord);
        Press("BConnect");
        const StringList log = ConnectionLog();
        const auto probe = std::ranges::find(log, "- Connecting to vehicle");
        StringList expected = c.lines;
        expected.insert(expected.end(), advice.begin(), advice.end());
        // Compares from the first "Connecting" line to the end, which rules out a second attempt
        // line as well. If that line is missing the range is empty, and the comparison fails.
        EXPECT_EQ(StringList(probe, log.end()), expected);
        EXPECT_EQ(Buttons(), "reset disconnect");
        EXPECT_EQ(ECU_Count(), 0);
        EXPECT_EQ(std::ranges::count_if(SessionRecords(), IsConnectedRecord), connected);
        EXPECT_THAT(dialogs.messages, IsEmpty());
        // Nothing more is asked once the attempt has failed.
        const auto lastProbe = std::ranges::find(adapter.commands | std::views::reverse, "0100");
        // base() of a reverse iterator points one past the element found, so one step back gives
        // the last 0100 itself. After a failed scan nothing follows it; where the protocol stays
        // unknown, the two questions for its number and name do.
        EXPECT_THAT(StringList(lastProbe.base() - 1, adapter.commands.end()),
                    ElementsAreArray(c.script ? StringList{"0100"} : StringList{"0100", "ATDPN", "ATDP"}));

        // Reset tries again on the open link, and finds the car that has come to answer.
        adapter.script = {};
        PutCanCarBehind(adapter);
        // These keys are assigned because PutCanCarBehind does not overwrite them, and the last
        // case has left refusals in them.
        adapter.replies["ATDPN"] = "A6";
        adapter.replies["ATH1"] = "OK";
        adapter.replies["0100"] = "7E8 06 41 00 BE 3F A8 13\r7E9 06 41 00 80 00 00 00";
        adapter.commands.clear();
        Press("BBReset");
        EXPECT_EQ(StringList(adapter.commands.begin(), adapter.commands.begin() + 2), (StringList{"stop", "ATZ"}));
        EXPECT_EQ(ConnectionLog().back(), Ready);
        EXPECT_EQ(ECU_Count(), 2);
        // Closes the link while this round's adapter still exists and makes Connect available for
        // the next case.
        Press("BBDisconnect");
    }
}

} // namespace
