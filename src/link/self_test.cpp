#include "link/self_test.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/settings_store.h"
#include "core/text_utils.h"
#include "core/timers.h"
#include "core/translation.h"
#include "link/awaited_command.h"
#include "link/obd_link.h"
#include "link/usb_discovery.h"
#include "ui/display.h"
#include "vehicle/ecu_registry.h"

#include <algorithm>

namespace {

enum : SM_Result { Extended = 129, RateTests = 130, ScanOver = 132 };
enum : std::uint8_t { Idle = 1 };

// Stored entries.
enum Entry : std::int32_t {
    NoLabel = -1,
    VersionLabel = 25,
    VersionError = 26,
    RateDivisorLabel = 33,
    RateEnableLabel = 34,
    HighRateResetLabel = 35,
    StandardRateResetLabel = 36,
    BannerLabel = 37,
    VoltageLabel = 38,
    CanProtocolLabel = 40,
    CanRequestLabel = 41,
    CanError = 42,
    KwpProtocolLabel = 43,
    SlowInitLabel = 44,
    KwpRequestLabel = 45,
    KwpError = 46,
    FailedWord = 47,
    NotApplicableWord = 48,
    DoneAt = 49, // "Done at XXX in YYY s": the time of day and the seconds taken
    Summary = 50,
};

struct SelfTest {
    SM_Context context;
    AwaitedCommand command;
    TMR_Timer timer;
    bool extended = false;
    std::string rateArgument;
    bool failed = false;
    double startSeconds = 0;
    std::uint8_t scanHighByte = 0;
    std::uint8_t scanLowByte = 0;
    std::string scanList;
} test;

void Write(const std::string& text) {
    SCR_ConsoleAppendColored(text, MsgKind::Plain, false);
}

void ShowError(const std::string& text) {
    DLG_DisplayMsg(TR_GetMessageText(54), text, DlgStyle::Error, DlgParent::Main); // "Internal error"
}

SM_Result ADT_ShowOk() {
    SCR_ConsoleAppendColored("OK\r\n", MsgKind::Success, true);
    return SM_Done;
}

SM_Result ADT_ShowFailed() {
    test.failed = true;
    SCR_ConsoleAppendColored(TR_GetStored(FailedWord) + "\r\n", MsgKind::Error, true);
    return SM_Done;
}

SM_Result ADT_StartTest() {
    SCR_ConsoleClear();
    test.failed = false;
    test.startSeconds = TMR_NowSeconds();
    return SM_Done;
}

// Version

void ADT_OnVersion(const std::string& version) {
    constexpr std::string_view Known[] = {"ELM327v1.4", "ELM327v1.4a", "ELM327v1.4b", "ELM327v2.1"};
    Write(version + ' ');
    if (std::ranges::find(Known, version) != std::end(Known)) {
        ADT_ShowOk();
    } else {
        ADT_ShowFailed();
        ShowError(TR_GetStored(VersionError) + version);
    }
}

SM_Result ADT_VersionNoAnswer() {
    ADT_ShowFailed();
    ShowError(TR_GetStored(VersionError));
    return SM_Done;
}

// Serial rate

// The new rate is stored in the adapter for good, so it is set only where the next detection will find it again.
SM_Result ADT_CheckRateTests() {
    const bool wireless = OBD_IsBluetooth() || OBD_LinkType() == LinkType::Wifi;
    // The simulated adapter has no serial rate to change.
    const bool simulated = OBD_LinkMode() == LinkMode::Simulated;
    if (PREFS_GetAutoDetect() && !wireless && !simulated && USB_ChipOfComPort(OBD_ComPort()) != UsbChip::SiliconLabs &&
        !UTL_Contains(test.rateArgument, "38400"))
        return RateTests;
    for (const Entry label : {RateDivisorLabel, RateEnableLabel, HighRateResetLabel, BannerLabel})
        Write(TR_GetStored(label) + TR_GetStored(NotApplicableWord) + "\r\n");
    return SM_Done;
}

void ADT_OnResetBanner(const std::string& banner) {
    ADT_ShowOk();
    Write(TR_GetStored(BannerLabel) + banner + ' ');
}

// The command goes out at the old rate, and the banner comes back at the new one.
SM_Result ResetAt(std::uint32_t rate) {
    test.command.SendWithCallback(CMD_ATZ, ADT_OnResetBanner);
    if (OBD_IsOutstanding(CMD_ATZ)) {
        TMR_SleepUs(2000);
        LINK_Reopen(rate);
    }
    return SM_Done;
}

// Voltage and buses

void ADT_OnVoltage(const std::string& reply) {
    const std::string text = UTL_RemoveAll(reply, "V");
    const double volts = UTL_AnsiToFloat(text).value_or(0);
    const bool passed = volts >= 9.0 && volts <= 16.0;
    SCR_ConsoleAppendColored(text + "V ", passed ? MsgKind::Plain : MsgKind::Error, !passed);
    passed ? ADT_ShowOk() : ADT_ShowFailed();
}

SM_Result ADT_CheckExtended() {
    return test.extended ? SM_Result{Extended} : SM_Result{SM_Done};
}

SM_Action RequestingPids(bool showAdapterErrors) {
    return [=] {
        OBD_SetErrorDisplay(showAdapterErrors);
        return test.command.Request(1, 0);
    };
}

SM_Action Judging(Entry error) {
    return [error] {
        if (std::ranges::count(OBD_Responses(), OBD_PositiveReply + 1, &EcuResponse::service) > 0)
            return ADT_ShowOk();
        ADT_ShowFailed();
        ShowError(TR_GetStored(error));
        return SM_Result{SM_Done};
    };
}

SM_Result ADT_ShowSummary() {
    SCR_ConsoleAppendColored(TR_GetStored(Summary), test.failed ? MsgKind::Error : MsgKind::Success, true);
    const std::string seconds = UTL_FormatFloat("0.000", TMR_NowSeconds() - test.startSeconds);
    Write('\n' + UTL_ReplaceAll(UTL_ReplaceAll(TR_GetStored(DoneAt), "XXX", SYS_NowTime()), "YYY", seconds) + '\n');
    OBD_PostLinkEvent(EV_Disconnect);
    return SM_Done;
}

// Identifier scan

std::string ScanRequest() {
    return "22" + HEX_ByteToChars(test.scanHighByte) + HEX_ByteToChars(test.scanLowByte);
}

SM_Result ADT_StartIdScan() {
    test.scanLowByte = 0;
    test.scanList.clear();
    return SM_Done;
}

SM_Result ADT_CollectIdReply() {
    EcuResponse response;
    if (OBD_GetResponseFrom(ECU_CurrentHeader(), response) && response.service == OBD_PositiveReply + 0x22)
        test.scanList += ScanRequest() + "\r\n";
    return SM_Done;
}

SM_Result ADT_NextId() {
    if (test.scanLowByte++ < 255)
        return SM_Done;
    const bool none = test.scanList.empty();
    SCR_ConsoleAppendColored(none ? "No PID respond\r\n" : test.scanList, none ? MsgKind::Error : MsgKind::Success,
                             true);
    return ScanOver;
}

// The table

SM_Action Sending(ElmCommand command) {
    return [command] { return test.command.Send(command); };
}

SM_Action Sending(ElmCommand command, const char* argument) {
    return [=] { return test.command.Send(command, argument); };
}

SM_Action Asking(ElmCommand command, void (*callback)(const std::string&)) {
    return [=] { return test.command.SendWithCallback(command, callback); };
}

struct Way {
    SM_Action action;
    std::uint8_t next;
};

// Writes its label, sends its command and waits. A command that the link refuses fails like an unanswered one.
SM_State Step(std::uint8_t number, Entry label, SM_Action send, Way answered, Way failed) {
    const auto enter = [=] {
        Write(TR_GetStored(label));
        return send();
    };
    return {number,
            {{SM_Entry, enter},
             {AwaitedCommand::Answered, answered.action, answered.next},
             {AwaitedCommand::Unanswered, failed.action, failed.next},
             {AwaitedCommand::Refused, failed.action, failed.next},
             {SM_Any, [] { return test.command.Outcome(); }}}};
}

SM_State SilentStep(std::uint8_t number, Entry label, SM_Action send, std::uint8_t next) {
    return Step(number, label, std::move(send), {SM_ActionDone, next}, {SM_ActionDone, next});
}

SM_State CheckedStep(std::uint8_t number, Entry label, SM_Action send, std::uint8_t next,
                     SM_Action onReply = ADT_ShowOk) {
    return Step(number, label, std::move(send), {std::move(onReply), next}, {ADT_ShowFailed, next});
}

SM_State Pause(std::uint8_t number, std::uint32_t milliseconds, std::uint8_t next) {
    const auto start = [milliseconds] {
        TMR_Start(milliseconds, test.timer);
        return SM_Done;
    };
    return {number, {{SM_Entry, start}, {SM_Any, [] { return TMR_Expired(test.timer) ? SM_Done : SM_Stay; }, next}}};
}

// clang-format off
const SM_Table Table{
    {0, {{SM_Any, SM_ActionDone, Idle}}},
    {Idle, {{EV_StartIdScan, ADT_StartIdScan, 25}, {EV_StartSelfTest, ADT_StartTest, 2}}},
    SilentStep(2, NoLabel, Sending(CMD_ATE0), 3),
    Step(3, VersionLabel, Asking(CMD_ATI, ADT_OnVersion), {SM_ActionDone, 4}, {ADT_VersionNoAnswer, 4}),

    {4, {{RateTests, SM_ActionDone, 5}, {SM_Any, ADT_CheckRateTests, 11}}},
    Step(5, RateDivisorLabel, Sending(CMD_ATPP0CSV23), {ADT_ShowOk, 6}, {ADT_ShowFailed, 9}),
    Step(6, RateEnableLabel, Sending(CMD_ATPP0CON), {ADT_ShowOk, 7}, {ADT_ShowFailed, 9}),
    Step(7, HighRateResetLabel, [] { return ResetAt(115200); }, {ADT_ShowOk, 8}, {ADT_ShowFailed, 9}),
    Pause(8, 50, 11),
    CheckedStep(9, StandardRateResetLabel, [] { return ResetAt(38400); }, 10),
    Pause(10, 50, 11),

    CheckedStep(11, VoltageLabel, Asking(CMD_ATRV, ADT_OnVoltage), 12, SM_ActionDone),
    {12, {{Extended, SM_ActionDone, 13}, {SM_Any, ADT_CheckExtended, 24}}},

    SilentStep(13, NoLabel, Sending(CMD_ATH1), 14),
    CheckedStep(14, CanProtocolLabel, Sending(CMD_ATSP, "6"), 15),
    SilentStep(15, NoLabel, Asking(CMD_ATDPN, nullptr), 16),
    SilentStep(16, CanRequestLabel, RequestingPids(false), 17), // only wakes the bus
    Pause(17, 1500, 18),
    CheckedStep(18, NoLabel, RequestingPids(true), 19, Judging(CanError)),

    CheckedStep(19, KwpProtocolLabel, Sending(CMD_ATSP, "4"), 20),
    SilentStep(20, NoLabel, Asking(CMD_ATDPN, nullptr), 21),
    CheckedStep(21, SlowInitLabel, Sending(CMD_ATSI), 22),
    CheckedStep(22, NoLabel, Sending(CMD_SearchProtocol), 23, SM_ActionDone),
    CheckedStep(23, KwpRequestLabel, RequestingPids(true), 24, Judging(KwpError)),
    {24, {{SM_Any, ADT_ShowSummary, Idle}}},

    Step(25, NoLabel, [] { return test.command.Send(CMD_RawRequest, ScanRequest()); }, {ADT_CollectIdReply, 26},
         {SM_ActionDone, 26}),
    {26, {{ScanOver, SM_ActionDone, Idle}, {SM_Any, ADT_NextId, 25}}},
};
// clang-format on

} // namespace

void ADT_Init() {
    test = {};
    LINK_SetConsoleEcho(false);
    SM_Start(test.context, Table);
}

void ADT_Step() {
    SM_Step(test.context);
}

void ADT_StartSelfTest(bool extended, const std::string& rateArgument) {
    if (SM_GetState(test.context) != Idle)
        return;
    test.extended = extended;
    test.rateArgument = rateArgument;
    EVQ_Post(EV_StartSelfTest);
}

void ADT_StartScan(std::uint8_t highByte) {
    if (SM_GetState(test.context) != Idle)
        return;
    test.scanHighByte = highByte;
    EVQ_Post(EV_StartIdScan);
}
