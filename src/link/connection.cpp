#include "link/connection.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/locale_info.h"
#include "core/scheduler.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "core/text_utils.h"
#include "core/timers.h"
#include "core/translation.h"
#include "core/version.h"
#include "link/FRM_Bluetooth.h"
#include "link/FRM_Wifi.h"
#include "link/connection_log.h"
#include "link/ecu_scan.h"
#include "link/link_settings.h"
#include "link/obd_link.h"
#include "link/replay.h"
#include "link/usb_discovery.h"
#include "livedata/chart_task.h"
#include "tasks/live_data_task.h"
#include "tasks/oem/oem.h"
#include "ui/FRM_SelectECU.h"
#include "ui/FRM_SelectMake.h"
#include "ui/display.h"
#include "vehicle/ecu_registry.h"

#include <algorithm>
#include <utility>

namespace {

using std::to_string;

enum : SM_Result {
    Opened = 129,
    NotOpened = 130,
    WifiTimedOut = 131,
    ChosenPort = 132,
    WifiChosen = 133,
    Abandoned = 134,
    NoPortLeft = 135,
    AnotherPort = 136,
    AnotherRate = 137,
    AdapterOnly = 138,
    FallBack = 143,
    MakeSearch = 144,
    SecondMakeSearch = 145,
    NoProtocol = 146,
};

enum : std::uint8_t {
    Idle = 1,
    AdapterFound = 12,
    NoVehicle = 29,
    ProtocolReadBack = 31,
    Failed = 96,
    Disconnecting = 97,
    ProtocolDescription = 98, // between the read-back and the scans, for an adapter that refuses "ATDPN"
};

constexpr std::uint32_t WifiTimeoutMs = 20'000;
constexpr std::uint32_t StopPauseMs = 1000;
constexpr std::uint32_t FallbackPauseMs = 5000;
constexpr std::uint32_t BluetoothRate = 115200;
constexpr std::uint32_t SystemRecordSeed = 0x51;
// KWP with 5-baud init, KWP with fast init, ISO 9141-2, CAN with 11 bits at 500 kbaud.
constexpr std::array<std::uint8_t, 4> FallbackProtocols{4, 5, 3, 6};
constexpr LogCategory DemonstrationSilence[] = {LogCategory::Plain, LogCategory::Received, LogCategory::Sent,
                                                LogCategory::Events};

struct Connection {
    SM_Context context;
    TMR_Timer timer;
    std::uint8_t failedProbes = 0;
    ObdProtocol setProtocol = 0; // by the last "ATSP" of this attempt; 0 automatic, or not known
    std::string probeAnswer;     // the line that answered the last probe
    bool logSilenced = false;
    bool endsReplay = false; // the user's Disconnect, not one that a replay brings back
    bool logKept = false;    // by a lost adapter, until the next Connect

    // The ports to try, and the rates to try on each. A port that the user chose has one rate.
    PortList ports;
    std::vector<std::uint32_t> rates;
    std::size_t portIndex = 0;
    std::size_t rateIndex = 0;
    bool detecting = false;
} task;

bool IsMode(LinkMode mode) {
    return OBD_LinkMode() == mode;
}

bool UsesWifi() {
    return OBD_LinkType() == LinkType::Wifi && !IsMode(LinkMode::Simulated);
}

std::uint16_t Port() {
    return task.portIndex < task.ports.size() ? task.ports[task.portIndex] : 0;
}

std::uint32_t Rate() {
    return task.rateIndex < task.rates.size() ? task.rates[task.rateIndex] : 0;
}

void TryPorts(PortList ports, std::vector<std::uint32_t> rates, bool detecting) {
    task.ports = std::move(ports);
    task.rates = std::move(rates);
    task.portIndex = task.rateIndex = 0;
    task.detecting = detecting;
}

void CloseLink() {
    OBD_SetTransportState(TransportState::Closed);
    OBD_CloseLink();
}

SM_Result SetProtocol(std::uint8_t protocol) {
    task.setProtocol = protocol;
    OBD_SendCmdWithArg(CMD_ATSP, to_string(protocol));
    return SM_Done;
}

// These waits are for the adapter's sake. A replay has none, and need not have been recorded with the same setting.
SM_Result StartWait(std::int32_t milliseconds) {
    TMR_StartWait(LINK_IsReplaying() ? 0 : milliseconds, task.timer);
    return SM_Done;
}

SM_Result WaitElapsed() {
    return TMR_WaitIsOver(task.timer) ? SM_Done : SM_Stay;
}

// The end of an attempt, whatever its outcome.
void ReleaseControls() {
    SCR_EnableDisconnect();
    SCR_EnableConnectionMode();
    if (!IsMode(LinkMode::Simulated))
        SCR_EnableInterfaceType();
    SCR_HideProgress();
}

// Starting

SM_Result CNX_Start() {
    const bool simulated = IsMode(LinkMode::Simulated);
    if (simulated && !DLG_MessageBoxW(TR_GetText(491), TR_GetText(492), BoxKind::WarningOkCancel))
        return SM_Stay;

    ECU_ResetAll();
    OBD_LinkInit();
    OEM_ResetSession();
    MAIN_ResetView();
    if (!LOG_IsActive()) {
        if (LOG_Open(simulated))
            LOG_Start();
        else
            DLG_DisplayMsg(TR_GetText(178), TR_GetText(490), DlgStyle::Error, DlgParent::Main);
    }
    LOG_EventCode(EV_Connect); // the one that started this was posted before there was a log

    SCR_ShowProgress();
    SCR_DisableConnect();
    SCR_DisableReset();
    SCR_DisableDisconnect();
    SCR_DisableConnectionMode();
    SCR_DisableInterfaceType();
    task.failedProbes = 0;
    task.setProtocol = 0;
    OBD_SetErrorDisplay(false);
    return SM_Done;
}

SM_Result CNX_WriteSessionHeader() {
    LOG_Record("XY", {"2", APP_Build, APP_Version, SYS_NowDate(), SYS_NowTime()});
    LOG_Record("GE", {"0", "0", "0", "0", "0", TR_GetLanguage(), SYS_GetLocaleLangCode(), to_string(SYS_GetLangId())});
    // The five zeros: platform id, service pack (two), suite mask and product type, which Linux does not have.
    const std::string system = "<UD,1," + to_string(SYS_GetOsMajorVersion()) + ',' +
                               to_string(SYS_GetOsMinorVersion()) + ',' + to_string(SYS_GetOsBuildNumber()) +
                               ",0,0,0,0,0,1,";
    LOG_Write(LogCategory::Plain, system + to_string(CRC_Update(system, SystemRecordSeed)) + ">\r\n");
    CNX_LogLine(TR_GetText(489) + ": " + SYS_DetectOsName());
    return SM_Done;
}

// Opening the link

SM_Result ChooseBluetoothPort() {
    // The automatic kind asks nothing: it takes the port that the wizard was last given.
    if (OBD_LinkType() == LinkType::Bluetooth) {
        BTH_ShowWizard();
        if (!BTH_Accepted())
            return Abandoned;
    }
    TryPorts({BTH_ComPort()}, {BluetoothRate}, false);
    return ChosenPort;
}

SM_Result CNX_SelectLink() {
    TryPorts({}, {}, false);
    if (UsesWifi()) {
        WIFI_ShowDialog();
        return WIFI_Accepted() ? WifiChosen : Abandoned;
    }
    if (OBD_IsBluetooth() && !IsMode(LinkMode::Simulated))
        return ChooseBluetoothPort();
    if (PREFS_GetAutoDetect())
        return SM_Done;
    TryPorts({PREFS_GetComPort()}, {PREFS_GetBaudRate()}, false);
    return ChosenPort;
}

// The rate of the last successful connection comes first.
std::vector<std::uint32_t> DetectionRates() {
    switch (PREFS_GetLastBaudRate()) {
    case 115200:
        return {115200, 38400, 9600};
    case 9600:
        return {9600, 38400, 115200};
    default:
        return {38400, 115200, 9600};
    }
}

SM_Result CNX_DetectPorts() {
    const SchedulerPause pause;
    const std::uint16_t lastPort = PREFS_GetLastComPort();
    // Neither the simulation nor a replay needs an adapter plugged in. A replay gets as many tries as were recorded.
    if (IsMode(LinkMode::Simulated) || IsMode(LinkMode::Replay))
        TryPorts(PortList(IsMode(LinkMode::Replay) ? USB_MaxPorts : 1, lastPort), DetectionRates(), true);
    else
        TryPorts(USB_AutoDetect(lastPort), DetectionRates(), true);
    return task.ports.empty() ? SM_Result{NoPortLeft} : SM_Result{SM_Done};
}

SM_Result CNX_OpenCom() {
    if (OBD_OpenCom(Port(), Rate()) != 0) {
        CNX_LogLine(TR_GetText(495) + " COM" + LINK_PortText(Port()) + " to " + to_string(Rate()) + " bauds");
        CloseLink();
        return NotOpened;
    }
    OBD_SetTransportState(TransportState::Idle);
    CNX_LogLine(TR_GetTextArg(496, LINK_PortText(Port()), to_string(Rate()))); // "Comport XXX opened at YYY baud"
    return Opened;
}

void WifiFailed() {
    CNX_LogLine(TR_GetText(344)); // "Impossible to connect to WiFi"
    CloseLink();
}

SM_Result CNX_OpenWifi() {
    if (OBD_OpenWifi(WIFI_Address(), WIFI_Port()) != 0) {
        WifiFailed();
        return NotOpened;
    }
    CNX_LogLine(TR_GetTextArg(342, WIFI_Address(), to_string(WIFI_Port())));
    TMR_Start(WifiTimeoutMs, task.timer);
    OBD_SetTransportState(TransportState::Idle);
    return Opened;
}

SM_Result CNX_WaitWifi() {
    if (OBD_IsLinkOpen())
        return SM_Done;
    if (!TMR_Expired(task.timer))
        return SM_Stay;
    WifiFailed();
    return WifiTimedOut;
}

// Finding the adapter

void CNX_OnBanner(const std::string& banner) {
    if (!UsesWifi()) {
        CNX_LogLine(TR_GetTextArg(497, LINK_PortText(Port()), to_string(Rate()))); // "Comport setting detected..."
        LOG_Record("ZP", {to_string(Port()), to_string(Rate())});
    }
    OBD_SetLinkDescription(IsMode(LinkMode::Simulated) ? "DEMO" : UTL_Trim(banner));
}

// "stop" ends whatever the adapter was doing; the reset follows a second later, from SendResetWhenDue.
SM_Result CNX_ResetAdapter() {
    OBD_SendCmd(CMD_StopNoWait);
    TMR_Start(StopPauseMs, task.timer);
    return SM_Done;
}

SM_Result SendResetWhenDue() {
    if (!TMR_Expired(task.timer))
        return SM_Stay;
    TMR_Stop(task.timer);
    return OBD_SendCmdWithCallback(CMD_ATZ, CNX_OnBanner) == SendResult::Sent ? SM_Stay : EV_Failure;
}

// While the reset is not yet sent, a reply or a time-out is that of an earlier command.
SM_Action OnceResetIsSent(SM_Action action) {
    return [action] { return task.timer.armed ? SM_Result{SM_Stay} : action(); };
}

void NoAnswerToReset() {
    CNX_LogLine(TR_GetText(500)); // "No response from interface."
    CloseLink();
}

SM_Result CNX_NextBaud() {
    NoAnswerToReset();
    if (!task.detecting)
        return NoPortLeft;
    return ++task.rateIndex < task.rates.size() ? SM_Result{AnotherRate} : SM_Result{SM_Done};
}

SM_Result CNX_NextPort() {
    task.rateIndex = 0;
    return ++task.portIndex < task.ports.size() ? AnotherPort : NoPortLeft;
}

// A Reset goes on from the port and the rate in use, and then tries the other rates too.
SM_Result RestartOnOpenLink() {
    const SM_Result result = CNX_Start();
    if (result == SM_Done && task.detecting)
        std::rotate(task.rates.begin(), task.rates.begin() + std::exchange(task.rateIndex, 0), task.rates.end());
    return result;
}

SM_Result CNX_LinkFailed() {
    if (!UsesWifi())
        CNX_LogError(TR_GetText(498)); // "Cannot connect to any comport"
    if (OBD_LinkType() == LinkType::Elm327Usb && task.detecting && task.ports.empty())
        CNX_LogError(TR_GetText(499)); // "Please check your USB driver installation"
    ReleaseControls();
    return SM_Done;
}

SM_Result ChosenLinkFailed() {
    NoAnswerToReset();
    return CNX_LinkFailed();
}

// Setting the adapter up

SM_Result CNX_ReadAdapterId() {
    OBD_SendCmdWithCallback(CMD_STI, [](const std::string& reply) { OBD_SetAdapterId(UTL_Trim(reply)); });
    return SM_Done;
}

SM_Result CNX_LogAdapter() {
    LOG_Record("LW", {OBD_LinkDescription(), to_string(static_cast<int>(OBD_LinkType())), OBD_AdapterId()});
    CNX_LogLine(TR_GetText(107) + ' ' + OBD_AdapterText(": "));
    return SM_Done;
}

SM_Result CNX_StoreLink() {
    // Only a real serial port says anything about where the next detection should begin.
    if (!UsesWifi() && !IsMode(LinkMode::Simulated) && !IsMode(LinkMode::Replay)) {
        PREFS_SetLastBaudRate(Rate());
        PREFS_SetLastComPort(Port());
    }
    return IsMode(LinkMode::Terminal) ? SM_Result{AdapterOnly} : SM_Result{SM_Done};
}

SM_Result CNX_ReadVoltage() {
    OBD_SendCmdWithCallback(CMD_ATRV, [](const std::string& reply) { CNX_LogLine(TR_GetText(501) + " : " + reply); });
    return SM_Done;
}

// During a replay the recorded answer stands.
SM_Result CNX_AskProtocol() {
    if (PREFS_GetProtocol() == 0 || LINK_IsReplaying())
        OBD_PostLinkEvent(EV_Confirmed);
    else
        DLG_DisplayMsg(TR_GetText(176), TR_GetTextArg(179, PREFS_GetProtocolName()), DlgStyle::OkCancel,
                       DlgParent::Main);
    return SM_Done;
}

SM_Result CNX_CancelConnect() {
    ReleaseControls();
    return SM_Done;
}

SM_Result CNX_SetProtocol() {
    SetProtocol(PREFS_GetProtocol());
    CNX_LogLine(TR_GetText(502) + ": " + PREFS_GetProtocolName());
    return SM_Done;
}

SM_Result CNX_ChooseMake() {
    SMAKE_ShowModal();
    SCR_SetStatusMake(OEM_MakeName());
    LOG_Record("MD", {OEM_MakeName()});
    return SM_Done;
}

SM_Result CNX_WaitInit() {
    CNX_LogLine(TR_GetTextArg(522, to_string(PREFS_GetInitWait())));
    return StartWait(PREFS_GetInitWait() * 1000);
}

// Finding the vehicle's protocol

SM_Result CNX_SearchProtocol() {
    task.probeAnswer.clear();
    OBD_SendCmdWithCallback(CMD_ProbeAnswer, [](const std::string& line) { task.probeAnswer = line; });
    const std::string attempt = task.failedProbes == 0 ? "" : "  " + TR_GetText(524) + to_string(task.failedProbes + 1);
    CNX_LogLine(TR_GetText(523) + attempt); // "Connecting to vehicle"
    return SM_Done;
}

SM_Result NoVehicleAnswer() {
    task.failedProbes = 0;
    for (std::int32_t text = 505; text <= 509; ++text) // "No response from Electronic Controller" and what to check
        CNX_LogError(TR_GetText(text));
    SCR_EnableReset();
    ReleaseControls();
    return SM_Done;
}

// After the four fall-back protocols come the two make-specific searches.
SM_Result CNX_ConnectFailed() {
    if (PREFS_GetProtocol() != 0 || task.failedProbes > FallbackProtocols.size() + 1)
        return NoVehicleAnswer();
    if (task.failedProbes < FallbackProtocols.size())
        return FallBack;
    return task.failedProbes++ == FallbackProtocols.size() ? MakeSearch : SecondMakeSearch;
}

SM_Result CNX_SetFallbackProtocol() {
    return SetProtocol(FallbackProtocols[task.failedProbes++]);
}

SM_Result CNX_WarmStart() {
    SCR_ShowProgress();
    SCR_DisableReset();
    SCR_DisableDisconnect();
    OBD_SetTransportState(TransportState::Idle); // gives up a console line that is still waiting for its reply
    OBD_SendCmdWithCallback(CMD_ATWS, {});
    return SM_Done;
}

void LogProtocol(const std::string& digit) {
    CNX_LogLine(TR_GetText(503) + ": " + OBD_ProtocolName()); // "Protocol detected"
    CNX_LogReply(ReplyKind::Protocol, 0, digit);
}

SM_Result CNX_ReadProtocol() {
    OBD_SendCmdWithCallback(CMD_ATDPN, [](const std::string& digit) {
        LogProtocol(digit);
        OBD_PostLinkEvent(EV_Reply);
    });
    return SM_Done;
}

// Some clones refuse "ATDPN". Their "ATDP" names the protocol, as "AUTO, ISO 15765-4 (CAN 11/500)", "ISO 14230-4
// (KWP FAST)", "ISO 9141-2" or "SAE J1850 VPW" (the blanks gone); 0 for a name that says no protocol of a car.
ObdProtocol ProtocolOfName(const std::string& reply) {
    const std::string name = UTL_UpperCase(UTL_RemoveAll(reply, " "));
    const auto has = [&](std::string_view part) { return UTL_Contains(name, part); };
    if (has("J1850"))
        return has("PWM") ? 1 : has("VPW") ? 2 : 0;
    if (has("9141"))
        return 3;
    if (has("14230"))
        return has("FAST") ? 5 : has("5BAUD") || has("SLOW") ? 4 : 0;
    if (!has("15765"))
        return 0;
    const ObdProtocol slow = has("/250") || has("250K") ? 2 : 0;
    if (has("11/") || has("11BIT"))
        return 6 + slow;
    return has("29/") || has("29BIT") ? 7 + slow : 0;
}

// Which protocols share the form of a reply.
int FormOf(ObdProtocol protocol) {
    if (IsCanProtocol(protocol))
        return IsCan29BitProtocol(protocol) ? 29 : 11;
    return protocol >= 4 ? 4 : protocol == 2 ? 3 : static_cast<int>(protocol);
}

// Where the adapter names no protocol, the form of the probe's answer tells the kind, with the headers on:
//
//     7E8 06 41 00 ...         CAN, 11 bits: three digits of identifier, then the length of the message
//     18 DA F1 10 06 41 00 ... CAN, 29 bits
//     86 F1 10 41 00 ... CC    ISO 14230-4: format, tester, sender; a check byte at the end
//     48 6B 10 41 00 ... CC    ISO 9141-2, or SAE J1850 VPW; "41 6B" is SAE J1850 PWM
//
// The kind's speed and initialisation are those the attempt set, when it set that kind; else the usual ones.
ObdProtocol ProtocolOfProbeAnswer(const std::string& line, ObdProtocol set) {
    const auto answersAt = [&](std::size_t at) {
        return line.size() >= at + 4 && line.compare(at, 4, "4100") == 0 && UTL_IsHexText(line.substr(0, at));
    };
    ObdProtocol protocol = 0;
    if (answersAt(3 + 2) && line[3] == '0')
        protocol = 6;
    else if (answersAt(8 + 2) && line[8] == '0')
        protocol = 7;
    else if (answersAt(6) && line.compare(2, 2, "F1") == 0)
        protocol = 5;
    else if (answersAt(6) && line.compare(2, 2, "6B") == 0)
        protocol = line.starts_with("41") ? 1 : 3;
    return protocol != 0 && FormOf(set) == FormOf(protocol) ? set : protocol;
}

SM_Result CNX_DescribeProtocol() {
    OBD_SendCmdWithCallback(CMD_ATDP, [](const std::string& name) { ELM_SetFoundProtocol(ProtocolOfName(name)); });
    return SM_Done;
}

// Without a protocol no reply could be read, and no unit found.
SM_Result CNX_TakeFoundProtocol() {
    if (OBD_Protocol() == 0)
        ELM_SetFoundProtocol(ProtocolOfProbeAnswer(task.probeAnswer, task.setProtocol));
    if (OBD_Protocol() == 0)
        return NoProtocol;
    LogProtocol(to_string(OBD_Protocol()));
    return SM_Done;
}

// The end states

SM_Result CNX_Finish() {
    StringList units{to_string(ECU_Count())};
    for (std::uint8_t i = 0; i < ECU_Count(); ++i)
        units.push_back(to_string(ECU_Header(i)));
    LOG_Record("EP", units);

    if (!IsMode(LinkMode::Terminal))
        SECU_ShowModal();
    SCR_SetO2PictureButtons(ECU_O2SensorConfig() != 0);
    SCR_EnableReset();
    SCR_EnableEcuMenu(true);
    ReleaseControls();
    CNX_LogSuccess(TR_GetText(526)); // "Interface connected and initialized, ready to use"
    OBD_SetErrorDisplay(true);

    if (IsMode(LinkMode::Simulated)) {
        task.logSilenced = true;
        std::ranges::for_each(DemonstrationSilence, LOG_DisableCategory);
    } else {
        LOG_StopChecksum();
        LOG_Record("HE", {"1", to_string(LOG_GetChecksum())});
    }
    if (CNX_IsTagged())
        MAIN_SendConsoleLine();
    return SM_Done;
}

// A Disconnect ends whatever ran on the link, each activity as its own Stop ends it; nothing could answer them.
void StopActivities() {
    for (const EventCode stop : {EV_StopLiveData, EV_ChartStop, EV_CanStop, EV_DashStop})
        OBD_PostLinkEvent(stop);
}

// What a Disconnect and a lost adapter share: the link is closed, and Connect can begin again.
void EndLink() {
    if (std::exchange(task.logSilenced, false)) {
        std::ranges::for_each(DemonstrationSilence, LOG_EnableCategory);
        LOG_EventCode(EV_Disconnect); // or a replay would not get to the next connection
    }
    SCR_EnableConnect();
    SCR_DisableDisconnect();
    SCR_DisableReset();
    StopActivities();
}

// On the tick of the Disconnect, before the replay can post anything more. A replay's own Disconnect ends one recorded
// connection, and the next may follow.
SM_Result CNX_EndReplay() {
    if (std::exchange(task.endsReplay, false))
        RPL_Close();
    return SM_Done;
}

SM_Result CNX_Disconnect() {
    CloseLink();
    EndLink();
    OBD_PostLinkEvent(EV_LinkEnded); // for what has no Stop of its own, such as a trouble-code read
    CNX_LogLine(TR_GetText(527));    // "Disconnected! End of diagnosis"
    SCR_ConnLogClear();
    return SM_Done;
}

// The adapter has gone once it had answered: the connection, or the attempt, ends as a Disconnect ends it. The link has
// closed and said so already (a replay, which has no port, only closes the transport as the recorded loss did), and
// the connection log keeps what led to the loss. Before the adapter has answered, the loss is the failed reply of a
// port that the attempt passes over.
void CNX_OnLinkLost() {
    OBD_SetTransportState(TransportState::Closed);
    SCR_HideProgress();
    SCR_EnableConnectionMode();
    if (!IsMode(LinkMode::Simulated))
        SCR_EnableInterfaceType();
    EndLink();
    LIVE_ForgetValuesOnLinkLost();
    CHT_ForgetValuesOnLinkLost();
    task.logKept = true;
}

// A Connect begins on an empty connection log, as after a Disconnect.
SM_Result CNX_Connect() {
    if (std::exchange(task.logKept, false))
        SCR_ConnLogClear();
    return CNX_Start();
}

// A make's own search may set any protocol.
SM_Action SettingItsOwnProtocol(SM_Result (*start)()) {
    return [start] {
        task.setProtocol = 0;
        return start();
    };
}

SM_Table BuildTable() {
    const SM_Action go = SM_ActionDone;
    // clang-format off
    SM_Table table{
        {0, {{SM_Any, go, Idle}}},
        {Idle, {{EV_Connect, CNX_Connect, 2}, {EV_Reset, CNX_Start, 10}}},
        {2, {{SM_Any, CNX_WriteSessionHeader, 3}}},
        {3, {{ChosenPort, go, 4}, {WifiChosen, go, 5}, {Abandoned, CNX_LinkFailed, Failed},
             {SM_Any, CNX_SelectLink, 8}}},

        // A link that the user chose.
        {4, {{Opened, go, 7}, {NotOpened, CNX_LinkFailed, Failed}, {SM_Any, CNX_OpenCom}}},
        {5, {{Opened, go, 6}, {NotOpened, CNX_LinkFailed, Failed}, {SM_Any, CNX_OpenWifi}}},
        {6, {{WifiTimedOut, CNX_LinkFailed, Failed}, {SM_Any, CNX_WaitWifi, 7}}},
        {7, {{SM_Entry, CNX_ResetAdapter}, {EV_Failure, OnceResetIsSent(ChosenLinkFailed), Failed},
             {EV_Reply, OnceResetIsSent(go), 12}, {SM_Any, SendResetWhenDue}}},

        // Automatic detection. A Reset starts in state 10 too.
        {8, {{NoPortLeft, CNX_LinkFailed, Failed}, {SM_Any, CNX_DetectPorts, 9}}},
        {9, {{Opened, go, 10}, {NotOpened, go, 11}, {SM_Any, CNX_OpenCom}}},
        {10, {{SM_Entry, CNX_ResetAdapter}, {AnotherRate, go, 9}, {NoPortLeft, CNX_LinkFailed, Failed},
              {EV_Failure, OnceResetIsSent(CNX_NextBaud), 11}, {EV_Reply, OnceResetIsSent(go), 12},
              {SM_Any, SendResetWhenDue}}},
        {11, {{NoPortLeft, CNX_LinkFailed, Failed}, {AnotherPort, go, 9}, {SM_Any, CNX_NextPort}}},

        {12, {{SM_Entry, CNX_ReadAdapterId}, {EV_Failure, CNX_LogAdapter, 13}, {EV_Reply, CNX_LogAdapter, 13}}},
        {13, {{AdapterOnly, go, CNX_Connected}, {SM_Any, CNX_StoreLink, 14}}},
        OBD_CommandState(14, OBD_Sending(CMD_ATPC), 15),
        SM_NestedState(15, OBD_StartFormatSetup, OBD_StepFormatSetup, 16),
        OBD_CommandState(16, CNX_ReadVoltage, 17),
        {17, {{SM_Entry, CNX_AskProtocol}, {EV_Cancelled, CNX_CancelConnect, Failed}, {EV_Confirmed, go, 18}}},
        OBD_CommandState(18, CNX_SetProtocol, 19),
        OBD_CommandState(19, OBD_Sending(CMD_ATH1), 20),
        {20, {{SM_Any, CNX_ChooseMake, 21}}},
        {21, {{SM_Entry, CNX_WaitInit}, {SM_Any, WaitElapsed, 22}}},

        // The protocol probe and its fall-backs.
        {22, {{SM_Entry, CNX_SearchProtocol}, {FallBack, go, 23}, {MakeSearch, go, 27}, {SecondMakeSearch, go, 28},
              {EV_Failure, CNX_ConnectFailed, NoVehicle}, {EV_Reply, go, 31}}},
        OBD_CommandState(23, OBD_Sending(CMD_ATPC), 24),
        {24, {{SM_Entry, [] { return StartWait(FallbackPauseMs); }}, {SM_Any, WaitElapsed, 25}}},
        {25, {{SM_Any, go, 26}}},
        OBD_CommandState(26, CNX_SetFallbackProtocol, 22),
        SM_NestedState(27, SettingItsOwnProtocol(OEM_ProtocolSearchStart), OEM_ProtocolSearchStep, 22),
        SM_NestedState(28, SettingItsOwnProtocol(OEM_ProtocolSearch2Start), OEM_ProtocolSearch2Step, 22),
        {NoVehicle, {{EV_Reset, go, 30}, {EV_Disconnect, CNX_EndReplay, Disconnecting}}},
        OBD_CommandState(30, CNX_WarmStart, 14),
        {ProtocolReadBack, {{SM_Entry, CNX_ReadProtocol}, {EV_Failure, go, ProtocolDescription},
                            {EV_Reply, go, CNX_FirstScanState}}},
        {ProtocolDescription, {{SM_Entry, CNX_DescribeProtocol}, {NoProtocol, NoVehicleAnswer, Failed},
                               {EV_Failure, CNX_TakeFoundProtocol, CNX_FirstScanState},
                               {EV_Reply, CNX_TakeFoundProtocol, CNX_FirstScanState}}},

        {CNX_Connected, {{SM_Entry, CNX_Finish}, {EV_Reset, RestartOnOpenLink, 10},
                         {EV_Disconnect, CNX_EndReplay, Disconnecting}}},
        {Failed, {{EV_Reset, RestartOnOpenLink, 10}, {EV_Disconnect, CNX_EndReplay, Disconnecting}}},
        {Disconnecting, {{SM_Any, CNX_Disconnect, 0}}},
    };
    // clang-format on
    CNX_AddScanStates(table, {EV_Failure, NoVehicleAnswer, Failed});
    return table;
}

} // namespace

void CNX_Init() {
    static const SM_Table table = BuildTable();
    task = {};
    SM_Start(task.context, table);
    SCR_DisableDisconnect();
    SCR_DisableReset();
    SCR_EnableEcuMenu(false);
    CNX_SetTagged(false);
}

void CNX_Step() {
    const std::uint8_t state = SM_GetState(task.context);
    if (EVQ_Current() == EV_LinkEnded && state >= AdapterFound && state != Disconnecting) {
        CNX_OnLinkLost();
        SM_Start(task.context, *task.context.table);
        return;
    }
    SM_Step(task.context);
}

void CNX_RequestDisconnect() {
    task.endsReplay = LINK_IsReplaying();
    EVQ_Post(EV_Disconnect);
}

bool CNX_IsConnecting() {
    const std::uint8_t state = SM_GetState(task.context);
    return state > Idle && state != NoVehicle && (state < CNX_Connected || state == ProtocolDescription);
}

void CNX_ShowProgress() {
    const std::uint8_t state = SM_GetState(task.context);
    SCR_SetProgress(state == ProtocolDescription ? std::uint8_t{ProtocolReadBack} : state, Disconnecting);
}

void CNX_ConnectAndTag() {
    CNX_SetTagged(true);
    SCR_ConsoleClear();
    EVQ_Post(EV_Connect);
}
