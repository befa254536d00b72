// The Renault group on the K-line. The engine unit answers at 0x7A after a 5-baud initialisation; when it gives no
// standard PID it is read with KWP2000 services. On ISO 14230-4 with fast initialisation the procedures talk to the
// unit at 0x11 with a start of communication of their own, and set the adapter up for the generic scan afterwards.
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/renault_can.h"
#include "tasks/oem/renault_engine.h"
#include "tasks/oem/replies.h"
#include "tasks/oem/steps.h"
#include "vehicle/ecu_registry.h"

namespace {

enum : SM_Result { KeepHeaders = 129, NoSilentUnit = 129 };

constexpr std::uint16_t FastInitUnit = 0x11;
constexpr std::uint16_t SlowInitUnit = 0x7A;
constexpr std::uint8_t IdentificationReply = 0x5A;
constexpr std::uint8_t LocalDataReply = 0x61;
constexpr std::uint8_t VehicleInfoClass = 8;
constexpr std::uint32_t GenericUnit = 1;
constexpr std::uint32_t OpenWaitMs = 4000;
constexpr std::uint32_t SearchWaitMs = 6000;

constexpr std::int32_t EngineText = 69;
constexpr std::int32_t TransmissionText = 70;
constexpr std::int32_t LpgText = 71;
constexpr std::int32_t AbsText = 75;
constexpr std::int32_t AirbagText = 76;
constexpr std::int32_t UchText = 77;
constexpr std::int32_t AirConditioningText = 78;
constexpr std::int32_t InstrumentPanelText = 79;

// The identifier byte of the last request of the running procedure; every procedure starts from 0, so a triple never
// carries what another procedure asked.
std::uint8_t lastLocalId = 0;

SM_Result ForgetLocalId() {
    lastLocalId = 0;
    return SM_Done;
}

const SM_Row FromOwnStart{SM_Any, ForgetLocalId, 1};

// A service-21 request: its local identifier is kept when it goes out.
OEM_Step Local(const std::string& request, SM_Action check = SM_ActionDone) {
    return OEM_Send(
        [request](AwaitedCommand& line) {
            lastLocalId = HEX_ToByte(request, 2);
            line.Send(CMD_RawRequest, request);
        },
        std::move(check));
}

std::vector<OEM_Step> Locals(std::initializer_list<const char*> requests, const SM_Action& check = SM_ActionDone) {
    std::vector<OEM_Step> steps;
    for (const char* request : requests)
        steps.push_back(Local(request, check));
    return steps;
}

SM_Action CodesFrom(std::uint16_t header) {
    return [header] { return OEM_RenaultCodesOf17(header); };
}

SM_Action ClearFrom(std::uint16_t header) {
    return [header] { return OEM_RenaultCheckClear(header); };
}

SM_Result CodesOfSelectedUnit() {
    return OEM_RenaultCodesOf17(ECU_CurrentHeader());
}

SM_Result ClearOfSelectedUnit() {
    return OEM_RenaultCheckClear(ECU_CurrentHeader());
}

// Reply to 1A 80, from any unit: a "YC" record and the VIN, engine code and hardware number. Some adapters leave the
// positive service byte at the head of the data.
SM_Result IdentificationOf1A() {
    for (const EcuResponse& record : OBD_Responses()) {
        std::size_t start = 0;
        if (HEX_ToByte(record.data) == IdentificationReply)
            start = 2;
        else if (record.service != IdentificationReply)
            continue;
        const std::string_view data = HEX_Slice(record.data, start); // from the echoed option byte
        LOG_Record("YC", {"30", std::to_string(record.header), std::string(OEM_RenaultDigits(data, 1, 17))});
        OEM_AddEcuInfo("M-01", OEM_RenaultChars(data, 1, 17));  // "Vehicle Identification Number"
        OEM_AddEcuInfo("M-02", OEM_RenaultChars(data, 66, 5));  // "Engine Type/Code"
        OEM_AddEcuInfo("M-03", OEM_RenaultChars(data, 29, 19)); // "ECU Hardware Number"
    }
    return SM_Done;
}

// The unit answered a request of this procedure: it is registered, with what was asked.
SM_Action TripleFrom(std::uint16_t header) {
    return [header] {
        const auto reply = OEM_ReplyFrom(header);
        if (reply && OEM_IsPositive(*reply))
            ECU_AddTriple(header, GenericUnit, OBD_LastService(), lastLocalId, ECU_NoByte);
        return SM_Done;
    };
}

SM_Action IdentificationFrom(std::uint16_t header) {
    return [header] {
        const auto reply = OEM_ReplyFrom(header);
        if (!reply || reply->service != LocalDataReply)
            return SM_Done;
        ECU_AddService(header, GenericUnit, VehicleInfoClass);
        OEM_RenaultAddIdentItems(HEX_Slice(reply->data, 2), OemIdentLayout::KLine); // after the local identifier
        return SM_Done;
    };
}

// On the K-line with the one unit, the headers go off again as the generic scan had them.
SM_Result HeadersOffChoice() {
    return !OBD_IsCan() && ECU_Count() <= 1 ? SM_Result{SM_Done} : SM_Result{KeepHeaders};
}

// Unit 0x7A answered the scan but with no standard PID, on ISO 14230-4 with the 5-baud initialisation.
SM_Result SilentUnitCheck() {
    const bool silent = ECU_HasFunction(SlowInitUnit, ECU_CurrentDataClass) &&
                        ECU_SupportedCount(SlowInitUnit, ECU_CurrentDataClass) == 0 && OBD_Protocol() == 4;
    return silent ? SM_Result{SM_Done} : SM_Result{NoSilentUnit};
}

std::vector<OEM_Step> Joined(std::vector<OEM_Step> steps, const std::vector<OEM_Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// clang-format off

// Fast initialisation towards unit 0x11, and a diagnostic session.
SM_Table OEM_RenaultKwp5Open() {
    return OEM_Steps({
        OEM_Command(CMD_ATPC),                  // 1
        OEM_Command(CMD_ATAL),                  // 2: long messages
        OEM_Wait(OpenWaitMs),                   // 3
        OEM_Command(CMD_ATSP, "5"),             // 4
        OEM_Command(CMD_ATWM, "8111F13E"),      // 5: tester present to 0x11 while idle
        OEM_Command(CMD_ATSH, "8111F1"),        // 6
        OEM_Raw("81"),                          // 7: start communication
        OEM_Raw("81"),                          // 8
        OEM_Command(CMD_ATSH, "8211F1"),        // 9
        OEM_Raw("10C0"),                        // 10
    });
}

// Back to the set-up of the generic scan.
SM_Table OEM_RenaultKwp5Close() {
    return OEM_Steps({
        OEM_Command(CMD_ATPC),                                  // 1
        OEM_Wait(OpenWaitMs),                                   // 2
        OEM_Command(CMD_ATWS),                                  // 3
        OEM_Nested(OBD_StartFormatSetup, OBD_StepFormatSetup),  // 4: echo, line feeds and spaces off
        OEM_Command(CMD_ATSP, "5"),                             // 5
        OEM_Command(CMD_ATH1),                                  // 6
        OEM_Command(CMD_SearchProtocol),                        // 7
        OEM_Command(CMD_SearchProtocol),                        // 8
    });
}

// For a unit 0x7A that gives standard PIDs: the selected unit's own codes.
SM_Table OEM_RenaultObdKwpReadDtc() {
    return OEM_Steps({
        OEM_Command(CMD_ATH1),                                  // 1
        OEM_Raw("10C0"),                                        // 2
        OEM_Raw("17FF00", CodesOfSelectedUnit),                 // 3
        OEM_Do(HeadersOffChoice).On(KeepHeaders, 0),            // 4
        OEM_Command(CMD_ATH0),                                  // 5
    });
}

SM_Table OEM_RenaultObdKwpClearDtc() {
    return OEM_Steps({
        OEM_Raw("10C0"),                                        // 1
        OEM_Raw("14FF00", ClearOfSelectedUnit),                 // 2
    });
}

SM_Table OEM_RenaultKwp5ReadDtc() {
    return OEM_Steps(Joined(Joined({
        OEM_Nested(OEM_RenaultKwp5Open()),                      // 1
        OEM_Command(CMD_ATSH, "8311F1"),                        // 2
        OEM_Raw("17FF00", CodesFrom(FastInitUnit)),             // 3
        OEM_Command(CMD_ATSH, "8211F1"),                        // 4
    }, Locals({"21A0", "21AF", "21A1", "21A2", "21AE", "21AD"})), { // 5-10: for the session log only
        OEM_Nested(OEM_RenaultKwp5Close()),                     // 11
    }), FromOwnStart);
}

SM_Table OEM_RenaultKwp5ClearDtc() {
    return OEM_Steps({
        OEM_Nested(OEM_RenaultKwp5Open()),                      // 1
        OEM_Command(CMD_ATSH, "8311F1"),                        // 2
        OEM_Raw("14FF00", ClearFrom(FastInitUnit)),             // 3
        OEM_Raw("140000", ClearFrom(FastInitUnit)),             // 4
        OEM_Nested(OEM_RenaultKwp5Close()),                     // 5
    });
}

SM_Table OEM_RenaultKwp5Discovery() {
    return OEM_Steps({
        OEM_Nested(OEM_RenaultKwp5Open()),                      // 1
        OEM_Raw("1A80", IdentificationOf1A),                    // 2
        OEM_Raw("1A81", TripleFrom(FastInitUnit)),              // 3: registers the unit
        Local("2180", IdentificationFrom(FastInitUnit)),        // 4
        Local("21A0"),                                          // 5
        Local("21A1"),                                          // 6
        OEM_Command(CMD_ATSH, "8311F1"),                        // 7
        OEM_Raw("17FF00", CodesFrom(FastInitUnit)),             // 8
        OEM_Nested(OEM_RenaultKwp5Close()),                     // 9
    }, FromOwnStart);
}

// The 5-baud initialisation of unit 0x7A after six seconds of quiet, and a diagnostic session.
SM_Table OEM_RenaultProtocolSearch() {
    return OEM_Steps({
        OEM_Command(CMD_ATPC),                  // 1
        OEM_Wait(SearchWaitMs),                 // 2
        OEM_Command(CMD_ATSP, "4"),             // 3
        OEM_Command(CMD_ATIIA, "7A"),           // 4
        OEM_Command(CMD_ATWM, "817AF13E"),      // 5: tester present to 0x7A while idle
        OEM_Command(CMD_ATSH, "827AF1"),        // 6
        OEM_Command(CMD_ATKW0),                 // 7: whatever key words the unit sends
        OEM_Command(CMD_ATSI),                  // 8
        OEM_Raw("10C0"),                        // 9
    });
}

// The replies reach the session log only: no code is added, so a later clear does not run.
SM_Table OEM_RenaultKwpReadDtc() {
    return OEM_Steps(Locals({"21A0", "21AF", "21A1", "21A2", "21AE", "21AD"}), FromOwnStart);
}

SM_Table OEM_RenaultKwpClearDtc() {
    return OEM_Steps({
        OEM_Raw("14FF00", ClearFrom(SlowInitUnit)),             // 1
        OEM_Raw("140000", ClearFrom(SlowInitUnit)),             // 2
    });
}

// The local identifiers that unit 0x7A answers make its manufacturer rows available.
SM_Table OEM_RenaultKwpParamScan() {
    return OEM_Steps(Locals({"21A2", "21A3", "21A6", "21A7", "21A9", "21AA", "21AD"}, TripleFrom(SlowInitUnit)),
                     FromOwnStart);
}

SM_Table OEM_RenaultKwpIdent() {
    return OEM_Steps({Local("2180", IdentificationFrom(SlowInitUnit))}, FromOwnStart);
}

SM_Table OEM_RenaultKwpEngineSequence() {
    return OEM_Steps({
        OEM_Do(SilentUnitCheck).On(NoSilentUnit, 0),            // 1
        OEM_Nested(OEM_RenaultProtocolSearch()),                // 2
        OEM_Nested(OEM_RenaultKwpReadDtc()),                    // 3
        OEM_Nested(OEM_RenaultKwpParamScan()),                  // 4
        OEM_Nested(OEM_RenaultKwpIdent()),                      // 5
    });
}

// clang-format on

} // namespace

std::string OEM_RenaultEcuName(std::uint16_t header, ObdProtocol protocol) {
    using Name = std::pair<std::uint16_t, std::int32_t>;
    static constexpr Name KLineNames[] = {{0x6E, TransmissionText}, {0x79, LpgText}, {0x7A, EngineText}};
    static constexpr Name CanNames[] = {{0x760, AbsText},
                                        {0x763, InstrumentPanelText},
                                        {0x764, AirConditioningText},
                                        {0x765, UchText},
                                        {0x772, AirbagText}};
    std::span<const Name> names;
    if (protocol >= 3 && protocol <= 5)
        names = KLineNames;
    else if (protocol == 6 || protocol == 8)
        names = CanNames;
    for (const auto& [unit, text] : names) {
        if (unit == header)
            return TR_GetText(text);
    }
    return {};
}

void OEM_PlugRenaultKline() {
    using enum OemProcedure;
    OEM_Plug(RenaultObdKwpReadDtc, OEM_RenaultObdKwpReadDtc());
    OEM_Plug(RenaultObdKwpClearDtc, OEM_RenaultObdKwpClearDtc());
    OEM_Plug(RenaultKwp5ReadDtc, OEM_RenaultKwp5ReadDtc());
    OEM_Plug(RenaultKwp5ClearDtc, OEM_RenaultKwp5ClearDtc());
    OEM_Plug(RenaultKwp5Discovery, OEM_RenaultKwp5Discovery());
    OEM_Plug(RenaultProtocolSearch, OEM_RenaultProtocolSearch());
    OEM_Plug(RenaultKwpReadDtc, OEM_RenaultKwpReadDtc());
    OEM_Plug(RenaultKwpClearDtc, OEM_RenaultKwpClearDtc());
    OEM_Plug(RenaultKwpIdent, OEM_RenaultKwpIdent());
    OEM_Plug(RenaultKwpEngineSequence, OEM_RenaultKwpEngineSequence());
    OEM_Plug(OemNames::Renault, OEM_RenaultEcuName);
}
