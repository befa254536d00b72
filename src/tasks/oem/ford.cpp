// Ford's units take KWP2000 services over CAN as well as UDS ones, so the procedures ask both ways. The engine answers
// on 0x7E8 to 0x7E0; a second unit on 0x768 to 0x760.
#include "tasks/oem/ford.h"

#include "core/hex_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/replies.h"
#include "tasks/oem/steps.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_registry.h"

namespace {

constexpr std::uint16_t SecondUnit = 0x768;
constexpr std::uint16_t SecondUnitRequest = 0x760;
constexpr std::uint16_t InstrumentPanel = 0x728;
constexpr std::uint8_t CodesByStatus = 0x58;  // KWP2000
constexpr std::uint8_t DtcInformation = 0x59; // UDS
constexpr std::uint32_t SecondUnitKind = 2;
constexpr std::uint8_t TroubleCodeService = 2;
constexpr std::int32_t InstrumentPanelText = 79;
constexpr std::int32_t AbsText = 75;

SM_Result ReadCodesOf(std::uint16_t header) {
    const auto reply = OEM_ReplyFrom(header);
    if (!OEM_IsCodeReply(reply, CodesByStatus))
        return SM_Done;
    if (header == SecondUnit)
        ECU_AddService(SecondUnit, SecondUnitKind, TroubleCodeService);
    OEM_AppendCountedCodes(*reply, reply->data.size());
    if (header != SecondUnit)
        OEM_LogDtcRecord(reply->header, reply->data);
    return SM_Done;
}

SM_Result ReadEngineCodes() {
    return ReadCodesOf(ECU_CurrentHeader());
}

SM_Result ReadSecondUnitCodes() {
    return ReadCodesOf(SecondUnit);
}

SM_Result ReadUdsCodes() {
    const auto reply = OEM_SelectedReply();
    if (OEM_IsCodeReply(reply, DtcInformation)) {
        OEM_SetDtcReadResult(true);
        DTC_ParseList4(reply->data, OEM_MessageDigits(*reply), DTCT_Codes());
    }
    return SM_Done;
}

// Several clear requests are tried; once one has been accepted, later refusals do not undo it.
SM_Result CheckClearOf(std::uint16_t header) {
    const auto reply = OEM_ReplyFrom(header);
    if (!reply)
        return SM_Done;
    if (const auto stored = OEM_GetClearResult(); stored && stored->accepted)
        return SM_Done;
    OEM_StoreClearAnswer(*reply);
    return SM_Done;
}

SM_Result CheckEngineClear() {
    return CheckClearOf(ECU_CurrentHeader());
}

SM_Result CheckSecondUnitClear() {
    return CheckClearOf(SecondUnit);
}

// The selected unit's own request identifier: 7E0 for 7E8.
void AddressEngine(AwaitedCommand& line) {
    line.Send(CMD_ATSH, HEX_FromU32(ECU_CurrentHeader() - 8u, 3));
}

// clang-format off
SM_Table OEM_FordEcu2Open() {
    return OEM_Steps({
        OEM_FlowControl(SecondUnitRequest, SecondUnitRequest, {0x30}),   // 1
    });
}

SM_Table OEM_FordEcu2ReadDtc() {
    return OEM_Steps({
        OEM_Raw("1800FF00", ReadSecondUnitCodes),   // 1
    });
}

SM_Table OEM_FordEcu2ClearDtc() {
    return OEM_Steps({
        OEM_Raw("14FF00", CheckSecondUnitClear),    // 1
    });
}

SM_Table OEM_FordCanReadDtc() {
    return OEM_Steps({
        OEM_Raw("1800FF00", ReadEngineCodes),       // 1  on the functional header
        OEM_Send(AddressEngine),                    // 2
        OEM_Raw("1800FF00", ReadEngineCodes),       // 3  physically addressed
        OEM_Raw("19028F", ReadUdsCodes),            // 4  UDS, status mask 8F
        OEM_Command(CMD_ATSH, "7DF"),               // 5
    });
}

SM_Table OEM_FordCanClearDtc() {
    return OEM_Steps({
        OEM_Raw("14FF00", CheckEngineClear),        // 1
        OEM_Send(AddressEngine),                    // 2
        OEM_Raw("14FF00", CheckEngineClear),        // 3
        OEM_Raw("14FFFFFF", CheckEngineClear),      // 4  UDS, all groups
        OEM_Command(CMD_ATSH, "7DF"),               // 5
    });
}

// During the connection. Only the engine's codes are kept; every other answer goes to the session log.
SM_Table OEM_FordCanDiscovery() {
    return OEM_Steps({
        OEM_Command(CMD_ATSH, "7E0"),               // 1
        OEM_Raw("1800FF00", ReadEngineCodes),       // 2
        OEM_Raw("22E3", OEM_LogAnswers),            // 3
        OEM_Raw("221172", OEM_LogAnswers),          // 4
        OEM_Raw("22E221", OEM_LogAnswers),          // 5
        OEM_Raw("22E21A", OEM_LogAnswers),          // 6
        OEM_Raw("22E200", OEM_LogAnswers),          // 7
        OEM_Raw("2701", OEM_LogAnswers),            // 8  the seed only; no key is ever sent
        OEM_Raw("23000100400080", OEM_LogAnswers),  // 9  memory by address
        OEM_Raw("22C92E", OEM_LogAnswers),          // 10
        OEM_Raw("230000EFE00007", OEM_LogAnswers),  // 11
        OEM_Raw("19028F", OEM_LogAnswers),          // 12
        OEM_Raw("22D111", OEM_LogAnswers),          // 13
        OEM_Raw("22F18C", OEM_LogAnswers),          // 14
        OEM_Raw("22F113", OEM_LogAnswers),          // 15
        OEM_Raw("22F191", OEM_LogAnswers),          // 16
        OEM_Raw("22F188", OEM_LogAnswers),          // 17
        OEM_Raw("22F124", OEM_LogAnswers),          // 18
        OEM_Raw("22F111", OEM_LogAnswers),          // 19
        OEM_Command(CMD_ATSH, "734"),               // 20
        OEM_Raw("1800FF00", OEM_LogAnswers),        // 21
        OEM_Command(CMD_ATSH, "720"),               // 22
        OEM_Raw("1800FF00", OEM_LogAnswers),        // 23
        OEM_Command(CMD_ATSH, "7DF"),               // 24
    });
}
// clang-format on

} // namespace

std::string OEM_FordEcuName(std::uint16_t header, ObdProtocol protocol) {
    if (protocol != 6 && protocol != 8)
        return {};
    if (header == InstrumentPanel)
        return TR_GetText(InstrumentPanelText);
    if (header == SecondUnit)
        return TR_GetText(AbsText);
    return {};
}

void OEM_PlugFord() {
    using enum OemProcedure;
    OEM_Plug(FordEcu2Open, OEM_FordEcu2Open());
    OEM_Plug(FordEcu2ReadDtc, OEM_FordEcu2ReadDtc());
    OEM_Plug(FordEcu2ClearDtc, OEM_FordEcu2ClearDtc());
    OEM_Plug(FordCanReadDtc, OEM_FordCanReadDtc());
    OEM_Plug(FordCanClearDtc, OEM_FordCanClearDtc());
    OEM_Plug(FordCanDiscovery, OEM_FordCanDiscovery());
    OEM_Plug(OemNames::Ford, OEM_FordEcuName);
}
