// The Fiat group's second unit on 29-bit CAN, at address 0x28 (the ABS unit), reached with UDS. Its procedures serve
// an ECU of kind 2, and its discovery registers it: each positive reply does.
#include "link/obd_link.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/fiat_can.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/replies.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/make_param_rows.h"

namespace {

constexpr std::uint16_t SecondUnit = 0x28;
constexpr std::uint32_t SecondUnitKind = 2;
constexpr HeaderPair Physical{0x18DA28F1, 9};
constexpr std::uint8_t CodesByMask = 0x59;
constexpr std::uint8_t TroubleCodeSupport = 2;

// Between the user's requests the unit would fall back to its default session.
SM_Result StartKeepAlive() {
    OBD_SetKeepAlive(1500, "3E00");
    return SM_Done;
}

SM_Result ReadCodes() {
    const auto reply = OEM_ReplyFrom(SecondUnit);
    if (!OEM_IsCodeReply(reply, CodesByMask))
        return SM_Done;
    ECU_AddService(reply->header, SecondUnitKind, TroubleCodeSupport);
    OEM_SetDtcReadResult(true);
    DTC_ParseList4(reply->data, OEM_ParseLength(*reply), DTCT_Codes());
    return SM_Done;
}

SM_Result CheckClear() {
    if (const auto reply = OEM_ReplyFrom(SecondUnit))
        OEM_StoreClearAnswer(*reply);
    return SM_Done;
}

// clang-format off
SM_Table OEM_FiatEcu2Open() {
    return OEM_Steps({
        OEM_Header(Physical),                          // 1
        OEM_Do(StartKeepAlive),                        // 2: tester present, 3E 00, while the link is idle
    });
}

SM_Table OEM_FiatEcu2ReadDtc() {
    return OEM_Steps({OEM_Raw("190208", ReadCodes)});  // confirmed codes
}

SM_Table OEM_FiatEcu2ClearDtc() {
    return OEM_Steps({OEM_Raw("14FFFFFF", CheckClear)}); // all groups
}

// Over all four rows, whichever the unit answers.
SM_Table OEM_FiatEcu2ParamScan() {
    return OEM_Steps(OEM_FiatScanSteps(OEM_FiatEcu2Params, SecondUnit, SecondUnitKind, 1, 0),
                     {SM_Any, OEM_FiatScanFromFirstRow, 1});
}

SM_Table OEM_FiatEcu2Ident() {
    return OEM_Steps(OEM_FiatIdentSteps(SecondUnit, SecondUnitKind));
}
// clang-format on

} // namespace

void OEM_PlugFiatEcu2() {
    OEM_Plug(OemProcedure::FiatEcu2Open, OEM_FiatEcu2Open());
    OEM_Plug(OemProcedure::FiatEcu2ReadDtc, OEM_FiatEcu2ReadDtc());
    OEM_Plug(OemProcedure::FiatEcu2ClearDtc, OEM_FiatEcu2ClearDtc());
    OEM_Plug(OemProcedure::FiatEcu2ParamScan, OEM_FiatEcu2ParamScan());
    OEM_Plug(OemProcedure::FiatEcu2Ident, OEM_FiatEcu2Ident());
}
