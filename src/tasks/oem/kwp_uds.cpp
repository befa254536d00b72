// The trouble codes of the makes without procedures of their own whose engine units answer the manufacturer services
// of KWP2000 or UDS: three services in turn until one answers, on CAN first on the functional header, then on the
// unit's physical one.
#include "core/hex_utils.h"
#include "link/obd_link.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/replies.h"
#include "tasks/oem/steps.h"
#include "vehicle/ecu_registry.h"

namespace {

enum : SM_Result { Can11Bit = 129, Can29Bit = 130, KLine = 131, Found = 132 };

using Parser = DtcParseResult (*)(std::string_view digits, std::size_t length, DtcList& list);

SM_Result ProtocolBranch() {
    switch (OBD_Protocol()) {
    case 3:
    case 4:
    case 5:
        return KLine;
    case 6:
    case 8:
        return Can11Bit;
    case 7:
    case 9:
        return Can29Bit;
    default:
        return SM_Done;
    }
}

// Found when the selected unit gave the service's positive reply; its codes are then in the list.
SM_Action CodesOf(std::uint8_t positiveService, Parser parse) {
    return [positiveService, parse]() -> SM_Result {
        const auto reply = OEM_SelectedReply();
        if (!OEM_IsCodeReply(reply, positiveService))
            return SM_Done;
        OEM_SetDtcReadResult(true);
        parse(reply->data, OEM_ParseLength(*reply), DTCT_Codes());
        return Found;
    };
}

const SM_Action ByStatus17 = CodesOf(0x57, DTC_ParseList3);    // A: code, code, status
const SM_Action ByStatus18 = CodesOf(0x58, DTC_ParseCounted3); // B: a count, then code, code, status
const SM_Action ByMask19 = CodesOf(0x59, DTC_ParseList4);      // C: after sub-function and mask, four bytes a code

// 7E0 for the unit that answers as 7E8.
void PhysicalHeader(AwaitedCommand& line) {
    line.Send(CMD_ATSH, HEX_FromU32(ECU_CurrentHeader() - 8u, 3));
}

// clang-format off
SM_Table OEM_KwpUdsReadDtc() {
    return OEM_Steps({
        OEM_Do(ProtocolBranch).On(Can11Bit, 2).On(Can29Bit, 0).On(KLine, 12).Then(0), // 1
        OEM_Raw("10C0"),                                   // 2: functional header
        OEM_Raw("17FF00", ByStatus17).On(Found, 0),        // 3
        OEM_Raw("1800FF00", ByStatus18).On(Found, 0),      // 4
        OEM_Raw("19023B", ByMask19).On(Found, 0),          // 5
        OEM_Send(PhysicalHeader),                          // 6
        OEM_Raw("10C0"),                                   // 7
        OEM_Raw("17FF00", ByStatus17).On(Found, 11),       // 8
        OEM_Raw("1800FF00", ByStatus18).On(Found, 11),     // 9
        OEM_Raw("19023B", ByMask19).On(Found, 11),         // 10
        OEM_Command(CMD_ATSH11, "7DF").Then(0),            // 11: functional again
        OEM_Raw("1800FF00", ByStatus18).On(Found, 0),      // 12: K-line
    });
}

SM_Table OEM_KwpUdsClearDtc() {
    return OEM_Steps({
        OEM_Do(ProtocolBranch).On(Can11Bit, 2).On(Can29Bit, 2).On(KLine, 3).Then(0), // 1
        OEM_Raw("14FFFFFF", OEM_CheckClear).Then(0),       // 2: UDS, all groups
        OEM_Raw("14FF00", OEM_CheckClear),                 // 3: KWP2000
    });
}
// clang-format on

} // namespace

void OEM_PlugKwpUdsCodes() {
    OEM_Plug(OemProcedure::KwpUdsReadDtc, OEM_KwpUdsReadDtc());
    OEM_Plug(OemProcedure::KwpUdsClearDtc, OEM_KwpUdsClearDtc());
}
