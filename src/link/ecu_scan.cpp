/*
 * Asks the vehicle, one diagnostic service after another, what its units support, fills the ECU
 * registry and both logs with the answers, then runs the nested maker-specific and discovery
 * scans. It works through table rows: a state's entry action sends a request and notes it in
 * `scan`, and the reply event runs a parser that filters the answers against that note. What the
 * parser returns picks the next state, so the loops over PID groups, O2 sensors and optional
 * values run through states. Service 01 comes first because it resets `scan` and stores the
 * support bits that decide which single PIDs are requested later.
 */
#include "link/ecu_scan.h"

#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "link/connection_log.h"
#include "link/ecu_discovery.h"
#include "link/obd_link.h"
#include "tasks/oem/oem.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

namespace {

using std::to_string;

// Outcomes that actions return besides SM_Done. A row of the same state that names one picks the
// next state: in state 57 NoSensorLeft leaves the sensor loop for state 66, while SM_Done goes on
// to state 58.
enum : SM_Result {
    NextGroup = 139,
    HeadersStayOn = 140,
    NoSensorLeft = 141,
    NoUnitFound = 142,
    NoVin = 147,
    NoPidLeft = 149,
};

constexpr std::uint32_t GenericUnit = 1; // the ECU kind of a unit that this scan finds
constexpr std::uint8_t GroupSize = 0x20;
// Eight groups of 0x20 PIDs begin at 0x00, 0x20 and so on up to 0xE0, which covers the whole range
// of a one-byte PID.
constexpr std::uint8_t GroupCount = 8;
constexpr std::uint8_t MakeService = 0x21;
constexpr std::uint8_t ObdStandardPid = 0x1C;
constexpr std::uint32_t ObdStandardRow = 37;
constexpr std::uint8_t VinInfoType = 2;

// The registry's support classes: service - 1, but for these.
constexpr std::uint8_t VehicleInfoClass = 8;
// Service 05 has a class for each O2 sensor, 10 to 17 for the eight positions, so 18 is the first
// number free after them.
constexpr std::uint8_t FirstO2SensorClass = 10;
constexpr std::uint8_t MakeServiceClass = 18;

// What the actions share between steps of the state machine. There is one instance for one request
// at a time: a new request overwrites what the parsers compare a reply with.
struct Scan {
    std::uint8_t service = 0; // of the request in flight
    std::uint8_t pid = 0;
    // The last PID that CNX_NextSubValuePid looked at; its next call resumes behind it.
    std::uint8_t subValuePid = 0;
    std::uint8_t o2Position = 0; // 1 + the bit of the sensor being scanned
} scan;

SM_Result Request(std::uint8_t service, std::uint8_t pid = OBD_None) {
    scan.service = service;
    scan.pid = pid;
    // Service 05 needs o2Position to be at least 1, as CNX_NextO2Sensor leaves it: at 3 the sensor
    // is bit 2, so the mask is ECU_BitMask(2). For other services the mask is not evaluated, so a
    // position of 0 does no harm.
    const std::uint8_t third = service == 2 ? 0 : service == 5 ? ECU_BitMask(scan.o2Position - 1) : OBD_None;
    OBD_Request(service, pid, third); // after the PID: the freeze frame's number, or the O2 sensor
    return SM_Done;
}

// Captures service and PID by value, because the action sits in the table and runs long after this
// call has returned.
SM_Action Requesting(std::uint8_t service, std::uint8_t pid = OBD_None) {
    return [=] { return Request(service, pid); };
}

// The positive answers to the request in flight.
std::vector<EcuResponse> Answers() {
    std::vector<EcuResponse> answers = OBD_Responses();
    // Refusals and late replies to another service go out here: while service 09 is in flight,
    // only records with service 0x49 stay.
    std::erase_if(answers,
                  [](const EcuResponse& answer) { return answer.service != scan.service + OBD_PositiveReply; });
    return answers;
}

// On CAN a list of codes, and the VIN, begin with a count.
std::string WithoutCount(const std::string& data) {
    // The data is text in hexadecimal digits, so a one-byte count takes up two characters.
    return std::string(HEX_Slice(data, OBD_IsCan() ? 2 : 0));
}

// Also valid for services without an enumerator, such as 6 or 8: the enum has a fixed underlying
// type, so it can hold any byte.
ReplyKind ServiceKind() {
    return static_cast<ReplyKind>(scan.service);
}

// Which PIDs are supported

std::uint8_t SupportClass() {
    // With o2Position at 3, service 05 gives 10 + 3 - 1 = 12. Service 09 gives 8, the class that
    // RequestVin looks up.
    if (scan.service == 5)
        return FirstO2SensorClass + scan.o2Position - 1;
    return scan.service == MakeService ? MakeServiceClass : scan.service - 1;
}

void LogDetectedUnit(std::uint16_t header) {
    const std::string name = ECU_Name(header, OBD_Protocol());
    // "ECU detected at 0xYYY address"
    CNX_LogLine(TR_GetTextArg(510, "XXX", HEX_FromU32(header, 3)) + (name.empty() ? "" : " - " + name));
}

SM_Result CNX_ParseSupportGroup() {
    const bool firstOfAll = scan.service == 1 && scan.pid == 0;
    if (firstOfAll)
        OBD_SetErrorDisplay(true);

    SM_Result result = SM_Done;
    for (const EcuResponse& answer : Answers()) {
        if (firstOfAll)
            LogDetectedUnit(answer.header);
        // Off CAN, services 06 and 09 put a byte of their own before the bitmap.
        const bool offset = (scan.service == 6 || scan.service == 9) && !OBD_IsCan() && answer.data.size() != 8;
        // Counted in digits: a bitmap is 4 bytes, so a reply of exactly 8 digits has no extra byte
        // and is kept whole, while one of 10 digits loses its first two.
        const std::string bitmap(HEX_Slice(answer.data, offset ? 2 : 0));
        ECU_SetSupportBits(answer.header, GenericUnit, SupportClass(), scan.pid, bitmap);
        if (scan.service == MakeService)
            LOG_Event(answer.header, answer.service, bitmap);
        else
            CNX_LogReply(ServiceKind(), answer.header, bitmap);
        // One unit that announces the next group is enough to ask for it. After the last group
        // 0xE0 + 0x20 wraps to 0, but there the outcome does not matter: NextGroup and a plain
        // reply both lead to `after`.
        if (ECU_IsPidSupported(answer.header, SupportClass(), static_cast<std::uint8_t>(scan.pid + GroupSize)))
            result = NextGroup;
    }
    return result;
}

// The very first answer: without a unit in it, there is nothing to scan, whatever else came back.
SM_Result CNX_ParseFirstSupportGroup() {
    const SM_Result result = CNX_ParseSupportGroup();
    return ECU_Count() == 0 ? SM_Result{NoUnitFound} : result;
}

// Eight states, one per group of 32 PIDs; a group is asked for only when the one before announces it. `start` asks
// for the first.
void AddGroupScan(SM_Table& table, std::uint8_t first, std::uint8_t service, const SM_Action& start,
                  const std::vector<SM_Row>& firstRows, std::uint8_t after) {
    for (std::uint8_t group = 0; group < GroupCount; ++group) {
        const auto state = static_cast<std::uint8_t>(first + group);
        // Only the first group uses `start`, which may do more than send the request, such as log
        // the summary of the service before.
        std::vector<SM_Row> rows{
            {SM_Entry, group == 0 ? start : Requesting(service, group * GroupSize)},
            {NextGroup, SM_ActionDone, group + 1 < GroupCount ? static_cast<std::uint8_t>(state + 1) : after}};
        // The caller's rows stand ahead of the common ones, because service 01 brings an EV_Reply
        // row of its own that has to take precedence over the one below.
        if (group == 0)
            rows.insert(rows.end(), firstRows.begin(), firstRows.end());
        rows.push_back({EV_Failure, SM_ActionDone, after});
        rows.push_back({EV_Reply, CNX_ParseSupportGroup, after});
        table.Add({{state, rows}});
    }
}

void AddGroupScan(SM_Table& table, std::uint8_t first, std::uint8_t service, const SM_Action& start,
                  std::uint8_t after) {
    AddGroupScan(table, first, service, start, {}, after);
}

// One line per unit: "ECU 0x7E8 Mode 1 (Sensor) supported".
SM_Result CNX_ShowServiceSummary(std::uint8_t service) {
    // Indexed by service number. Services 3 and 4 have no text, and no caller asks for their
    // summary.
    constexpr std::int32_t TextOfService[] = {0, 514, 515, 0, 0, 516, 517, 518, 519, 520, 521};
    const std::uint8_t function = service == 5 ? FirstO2SensorClass : service - 1;
    for (std::uint8_t i = 0; i < ECU_Count(); ++i) {
        const std::uint16_t header = ECU_Header(i);
        const bool supported = ECU_HasFunction(header, function);
        // Only the missing service is recorded here; a supported one already left its record when
        // its reply was parsed.
        if (!supported)
            LOG_Record("YC", {to_string(service), to_string(header), "Non"});
        CNX_LogLine(TR_GetTextArg(TextOfService[service], ECU_HeaderText(header)) + ' ' +
                    TR_GetText(supported ? 32 : 33));
    }
    return SM_Done;
}

// Puts the summary of one service into the entry of the state that follows it, when its replies
// are all in. The result of `then` is passed on, so the state behaves as if `then` were its
// action.
SM_Action Summarising(std::uint8_t service, SM_Action then = SM_ActionDone) {
    return [=] {
        CNX_ShowServiceSummary(service);
        return then();
    };
}

// Service 01

SM_Result CNX_ScanSupport() {
    // Without this reset a second connection would start with o2Position and subValuePid where the
    // last scan left them, and would pass over sensors and PIDs.
    scan = {};
    CNX_LogLine(TR_GetText(512)); // "Scanning vehicle functions"
    return Request(1, 0);
}

SM_Result CNX_RequestObdStandard() {
    if (ECU_AnySupports(ECU_CurrentDataClass, ObdStandardPid))
        return Request(1, ObdStandardPid);
    // No request went out, so no reply will come; the posted event moves the state on in its
    // place.
    OBD_PostLinkEvent(EV_Reply);
    return SM_Done;
}

SM_Result CNX_OnObdStandard() {
    // The event may be the one posted for a skipped request. scan.service is then still 1, so
    // Answers() could not tell earlier service 01 replies from an answer to this PID.
    if (!ECU_AnySupports(ECU_CurrentDataClass, ObdStandardPid))
        return SM_Done;
    for (const EcuResponse& answer : Answers()) {
        const std::string standard = PARAM_FormatText(ParamClass::CurrentData, ObdStandardRow, answer.data);
        CNX_LogLine(TR_GetTextArg(854, ECU_HeaderText(answer.header)) + ": " + standard); // "ECU XXX compatible"
        CNX_LogReply(ReplyKind::ObdStandard, answer.header, answer.data);
    }
    return SM_Done;
}

SM_Result CNX_OnMonitorStatus() {
    for (const EcuResponse& answer : Answers())
        CNX_LogReply(ReplyKind::MonitorStatus, answer.header, answer.data);
    return SM_Done;
}

SM_Result CNX_OnO2Layout() {
    for (const EcuResponse& answer : Answers()) {
        ECU_SetO2Layout(answer.header, scan.pid, HEX_ToByte(answer.data));
        // Written directly, since a record from CNX_LogReply has no field for the PID, which tells
        // the two layouts apart.
        LOG_Record("YC", {to_string(static_cast<int>(ReplyKind::O2Layout)), to_string(answer.header),
                          to_string(scan.pid), answer.data});
    }
    return SM_Done;
}

// Passed without a request when no unit has the PID.
SM_State O2LayoutState(std::uint8_t number, std::uint8_t pid, std::uint8_t next) {
    const auto request = [pid] {
        return ECU_AnySupports(ECU_CurrentDataClass, pid) ? Request(1, pid) : SM_Result{SM_Done};
    };
    // With a request on its way the state stays until the reply is handled; with none, it moves on
    // to `next` at once.
    const auto wait = [pid] { return ECU_AnySupports(ECU_CurrentDataClass, pid) ? SM_Stay : SM_Done; };
    SM_State state = OBD_CommandState(number, request, next, CNX_OnO2Layout);
    state.rows.push_back({SM_Any, wait, next});
    return state;
}

// The PIDs whose first byte says which of their values the unit has.
SM_Result CNX_NextSubValuePid() {
    // States 45 and 46 alternate: each call finds one PID, state 46 requests it, and the next call
    // goes on behind it. The increment comes first, so PID 0, the support bitmap, is never picked.
    while (++scan.subValuePid < ECU_MaxPid()) {
        if (ECU_AnySupports(ECU_CurrentDataClass, scan.subValuePid) &&
            PARAM_KindByPid(PARAM_StandardTable, ParamClass::CurrentData, scan.subValuePid) == PARAM_KindOptionalValue)
            return SM_Done;
    }
    return NoPidLeft;
}

SM_Result CNX_OnSubValuePid() {
    for (const EcuResponse& answer : Answers())
        PARAM_StoreByPid(answer.header, scan.pid, answer.data);
    return SM_Done;
}

// The other services

SM_Result CNX_OnStoredCodes() {
    for (const EcuResponse& answer : Answers())
        CNX_LogReply(ReplyKind::StoredCodes, answer.header, WithoutCount(answer.data));
    return SM_Done;
}

SM_Result CNX_NextO2Sensor() {
    // The position is raised even as its bit is tested: starting from 0, a sensor at bit 0 leaves
    // o2Position at 1. At 8 all bits have been tried.
    while (scan.o2Position < 8) {
        if (ECU_AnyO2Sensor(scan.o2Position++))
            return SM_Done;
    }
    return NoSensorLeft;
}

// Services 07, 08 and 10 are requested without a support bitmap, so a positive answer is itself
// the proof that the unit has the service.
SM_Result CNX_OnServiceAnswer() {
    for (const EcuResponse& answer : Answers()) {
        ECU_AddService(answer.header, GenericUnit, SupportClass());
        CNX_LogReply(ServiceKind(), answer.header, "Oui");
        if (ServiceKind() == ReplyKind::PendingService)
            CNX_LogReply(ReplyKind::PendingCodes, answer.header, WithoutCount(answer.data));
    }
    return SM_Done;
}

// Test id 00 with five zero bytes, which sets nothing going.
SM_Result RequestControlService() {
    // This request does not pass through Request(), so `scan` is set by hand; otherwise Answers()
    // would still expect the previous service.
    scan.service = 8;
    scan.pid = 0;
    OBD_SendCmdWithArg(CMD_RawRequest, "08000000000000");
    return SM_Done;
}

SM_Result RequestVin() {
    if (ECU_AnySupports(VehicleInfoClass, VinInfoType))
        return Request(9, VinInfoType);
    // EV_Failure leads straight to state 79. NoVin, by contrast, leads from state 77 to a second
    // try in state 78.
    OBD_PostLinkEvent(EV_Failure);
    return SM_Done;
}

SM_Result CNX_OnVin() {
    constexpr std::size_t VinDigits = 2 * 17;
    const std::vector<EcuResponse> answers = Answers();
    for (const EcuResponse& answer : answers) {
        const std::string data = WithoutCount(answer.data);
        CNX_LogReply(ReplyKind::Vin, answer.header, data);
        // Off CAN the 17 characters come in five messages of four, behind three zero bytes.
        std::string_view vin = data;
        // 20 bytes are 40 digits: three rounds remove the six zeros and stop at 34. The size test
        // keeps a VIN of the right length from being shortened, even if it starts with zeros.
        while (vin.size() > VinDigits && vin.starts_with("00"))
            vin.remove_prefix(2);
        ECU_SetVin(answer.header, vin);
    }
    return answers.empty() ? SM_Result{NoVin} : SM_Result{SM_Done};
}

SM_Result StartMakeServiceScan() {
    Request(MakeService, 0);
    CNX_ShowServiceSummary(10);
    CNX_LogLine(TR_GetText(525)); // "Scan vehicle specific functions (Not compliant with OBD standard)"
    return SM_Done;
}

// With a single unit off CAN the headers tell nothing, and the replies are shorter without them.
SM_Result CNX_ChooseHeadersOff() {
    // SM_Done leads to state 94, which sends ATH0; HeadersStayOn goes directly to CNX_Connected.
    return !OBD_IsCan() && ECU_Count() < 2 ? SM_Result{SM_Done} : SM_Result{HeadersStayOn};
}

} // namespace

// Each group scan takes eight numbers in a row from its first: 32 to 39, 47 to 54, 58 to 65, 66 to
// 73 and 80 to 87. The single states fill the gaps, so moving one means changing each row that
// names its number.
void CNX_AddScanStates(SM_Table& table, const SM_Row& noAnswer) {
    const SM_Action go = SM_ActionDone;
    AddGroupScan(table, CNX_FirstScanState, 1, CNX_ScanSupport,
                 {noAnswer, {NoUnitFound, noAnswer.action, noAnswer.next}, {EV_Reply, CNX_ParseFirstSupportGroup, 40}},
                 40);
    AddGroupScan(table, 47, 2, Requesting(2, 0), 55);
    // `after` is 57, which picks the next sensor and comes back here, until NoSensorLeft leads to
    // 66.
    AddGroupScan(table, 58, 5, Requesting(5, 0), 57); // once per sensor
    AddGroupScan(table, 66, 6, Summarising(5, Requesting(6, 0)), 74);
    AddGroupScan(table, 80, MakeService, StartMakeServiceScan, 88);
    // clang-format off
    table.Add({
        {40, {{SM_Any, Summarising(1), 41}}},
        OBD_CommandState(41, CNX_RequestObdStandard, 42, CNX_OnObdStandard),
        OBD_CommandState(42, Requesting(1, 0x01), 43, CNX_OnMonitorStatus),
        O2LayoutState(43, ECU_TwoBankLayoutPid, 44),
        O2LayoutState(44, ECU_FourBankLayoutPid, 45),
        {45, {{NoPidLeft, go, 47}, {SM_Any, CNX_NextSubValuePid, 46}}},
        OBD_CommandState(46, [] { return Request(1, scan.subValuePid); }, 45, CNX_OnSubValuePid),

        {55, {{SM_Any, Summarising(2), 56}}},
        OBD_CommandState(56, Requesting(3), 57, CNX_OnStoredCodes),
        {57, {{NoSensorLeft, go, 66}, {SM_Any, CNX_NextO2Sensor, 58}}},

        OBD_CommandState(74, Summarising(6, Requesting(7)), 75, CNX_OnServiceAnswer),
        OBD_CommandState(75, Summarising(7, RequestControlService), 76, CNX_OnServiceAnswer),
        {76, {{SM_Entry, Summarising(8, Requesting(9, 0))}, {NextGroup, go, 77}, {EV_Failure, go, 77},
              {EV_Reply, CNX_ParseSupportGroup, 77}}},
        {77, {{SM_Entry, Summarising(9, RequestVin)}, {NoVin, go, 78}, {EV_Failure, go, 79},
              {EV_Reply, CNX_OnVin, 79}}},
        {78, {{SM_Entry, Summarising(9, RequestVin)}, {NoVin, go, 79}, {EV_Failure, go, 79},
              {EV_Reply, CNX_OnVin, 79}}},
        OBD_CommandState(79, Requesting(10), 80, CNX_OnServiceAnswer),

        SM_NestedState(88, [] { return OEM_ParamScanStart(GenericUnit); }, OEM_ParamScanStep, 89),
        SM_NestedState(89, ECUD_Start, ECUD_Step, 90),
        SM_NestedState(90, OEM_RenaultKwpEngineStart, OEM_RenaultKwpEngineStep, 91),
        SM_NestedState(91, [] { return OEM_DiscoveryStart(2); }, OEM_DiscoveryStep, 92),
        SM_NestedState(92, [] { return OEM_DiscoveryStart(3); }, OEM_DiscoveryStep, 93),
        {93, {{HeadersStayOn, go, CNX_Connected}, {SM_Any, CNX_ChooseHeadersOff, 94}}},
        OBD_CommandState(94, OBD_Sending(CMD_ATH0), CNX_Connected),
    });
    // clang-format on
}

void CNX_LogReply(ReplyKind kind, std::uint16_t header, const std::string& text) {
    const std::string number = to_string(static_cast<int>(kind));
    StringList fields{number, to_string(header), text};
    // The O2 sensor's bit number, 0 to 7, since the service number alone does not say which sensor
    // the bitmap belongs to.
    if (kind == ReplyKind::O2Tests)
        fields.push_back(to_string(scan.o2Position - 1));
    LOG_Record("YC", fields);

    using enum ReplyKind;
    // The connection log gets only service numbers below 10, without the trouble codes of 3 and 7;
    // the kinds from 28 up are in the session log alone.
    if (kind != StoredCodes && kind != PendingService && kind < PermanentService)
        CNX_LogLine(TR_GetTextArg(513, ECU_HeaderText(header), number, text)); // "ECU XXX Mode YYY, PID : ZZZ"
}
