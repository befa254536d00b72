// Dacia, Nissan and Renault on 11-bit CAN at 500 kbaud: the ABS unit (kind 2) and the airbag unit (kind 3), which the
// generic scan does not reach. KWP2000 services on CAN, and UDS $19 for the codes. Each positive reply registers the
// unit, which is how their discovery finds them.
#include "tasks/oem/renault_can.h"

#include "core/hex_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/params.h"
#include "tasks/oem/replies.h"
#include "tasks/oem/steps.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/make_param_rows.h"

namespace {

constexpr std::uint8_t CodesByStatus = 0x57;
constexpr std::uint8_t CodesByMask = 0x59;
constexpr std::uint8_t ReadDataByLocalId = 0x21;
constexpr std::uint8_t TroubleCodeSupport = 2;
constexpr std::uint8_t VehicleInfoSupport = 8;
constexpr std::int32_t AbsText = 75;
constexpr std::int32_t AirbagText = 76;

struct Unit {
    std::uint16_t requestId;
    std::uint16_t replyHeader;
    std::uint32_t kind;
};

constexpr Unit Abs{0x740, OEM_RenaultAbsReply, 2};
constexpr Unit Airbag{0x752, OEM_RenaultAirbagReply, 3};

std::uint8_t OEM_LastLocalId = 0; // of the ABS unit's parameter scan

SM_Result CodesOf(std::uint16_t replyHeader, std::optional<std::uint32_t> registerAs, std::uint8_t positive,
                  DtcParseResult (*parse)(std::string_view, std::size_t, DtcList&)) {
    const auto reply = OEM_ReplyFrom(replyHeader);
    if (!OEM_IsCodeReply(reply, positive))
        return SM_Done;
    if (registerAs)
        ECU_AddService(reply->header, *registerAs, TroubleCodeSupport);
    OEM_SetDtcReadResult(true);
    parse(reply->data, OEM_ParseLength(*reply), DTCT_Codes());
    return SM_Done;
}

// Each unit's own session, kept open by tester present (3E 01) while the link is idle.
OEM_Step StartSession() {
    return OEM_Send([](AwaitedCommand& line) {
        line.Send(CMD_RawRequest, "10C0");
        OBD_SetKeepAlive(1500, "3E01");
    });
}

OEM_Step ReadLocalId(std::uint8_t localId, SM_Action check) {
    return OEM_Send(
        [localId](AwaitedCommand& line) {
            OEM_LastLocalId = localId;
            line.Request(ReadDataByLocalId, localId);
        },
        std::move(check));
}

SM_Action AbsTriple() {
    return [] {
        const auto reply = OEM_ReplyFrom(Abs.replyHeader);
        if (reply && OEM_IsPositive(*reply))
            ECU_AddTriple(Abs.replyHeader, Abs.kind, ReadDataByLocalId, OEM_LastLocalId, ECU_NoByte);
        return SM_Done;
    };
}

SM_Action AirbagTriple() {
    return [] {
        const auto reply = OEM_ReplyFrom(Airbag.replyHeader);
        if (reply && OEM_IsPositive(*reply))
            ECU_AddTriple(Airbag.replyHeader, Airbag.kind, OBD_LastService(), OBD_LastPid(), ECU_NoByte);
        return SM_Done;
    };
}

SM_Action IdentCheck(Unit unit) {
    return [unit] {
        const auto reply = OEM_ReplyFrom(unit.replyHeader);
        if (!reply || !OEM_IsPositive(*reply))
            return SM_Done;
        ECU_AddService(unit.replyHeader, unit.kind, VehicleInfoSupport);
        OEM_RenaultUnitIdentItems(*reply);
        return SM_Done;
    };
}

SM_Action VinCheck(Unit unit) {
    return [unit] {
        const auto reply = OEM_ReplyFrom(unit.replyHeader);
        if (!reply || !OEM_IsPositive(*reply))
            return SM_Done;
        ECU_AddService(unit.replyHeader, unit.kind, VehicleInfoSupport);
        OEM_AddEcuInfo("M-01", OEM_DigitsAsText(OEM_DataBytes(*reply, 0, 17)));
        return SM_Done;
    };
}

SM_Table Open(Unit unit) {
    return OEM_Steps({
        OEM_FlowControl(unit.requestId, unit.requestId, {0x30}), // 1
        StartSession(),                                          // 2
    });
}

SM_Table Ident(Unit unit) {
    return OEM_Steps({
        ReadLocalId(0x80, IdentCheck(unit)), // 1
        ReadLocalId(0x81, VinCheck(unit)),   // 2
    });
}

// clang-format off
SM_Table OEM_RenaultEcu2ReadDtc() {
    const auto codes17 = [] { return OEM_RenaultCodesOf17(Abs.replyHeader, Abs.kind); };
    return OEM_Steps({
        OEM_Raw("17FF00", codes17),                                                        // 1
        OEM_Raw("17FFFF", codes17),                                                        // 2
        OEM_Raw("19023B", [] { return OEM_RenaultCodesOf19(Abs.replyHeader, Abs.kind); }), // 3: status mask 3B
    });
}

SM_Table OEM_RenaultEcu3ReadDtc() {
    return OEM_Steps({OEM_Raw("19023B", [] { return OEM_RenaultCodesOf19(Airbag.replyHeader, Airbag.kind); })});
}

SM_Table OEM_RenaultEcu2ClearDtc() {
    return OEM_Steps({OEM_Raw("144000", [] { return OEM_RenaultCheckClear(Abs.replyHeader); })});
}

SM_Table OEM_RenaultEcu3ClearDtc() {
    return OEM_Steps({OEM_Raw("14FFFFFF", [] { return OEM_RenaultCheckClear(Airbag.replyHeader); })});
}

// Each local identifier is asked, whether or not the one before was answered.
SM_Table OEM_RenaultEcu2ParamScan() {
    return OEM_Steps({
        ReadLocalId(0x02, AbsTriple()),   // 1
        ReadLocalId(0x04, AbsTriple()),   // 2
        ReadLocalId(0x06, AbsTriple()),   // 3
    });
}

// No parameter table applies to the airbag unit: the scan registers it.
SM_Table OEM_RenaultEcu3ParamScan() {
    return OEM_Steps({ReadLocalId(0x04, AirbagTriple())});
}
// clang-format on

} // namespace

SM_Result OEM_RenaultCodesOf17(std::uint16_t replyHeader, std::optional<std::uint32_t> registerAs) {
    return CodesOf(replyHeader, registerAs, CodesByStatus, DTC_ParseList3);
}

SM_Result OEM_RenaultCodesOf19(std::uint16_t replyHeader, std::optional<std::uint32_t> registerAs) {
    return CodesOf(replyHeader, registerAs, CodesByMask, DTC_ParseList4);
}

SM_Result OEM_RenaultCheckClear(std::uint16_t replyHeader) {
    const auto reply = OEM_ReplyFrom(replyHeader);
    const auto stored = OEM_GetClearResult();
    if (reply && !(stored && stored->accepted))
        OEM_StoreClearAnswer(*reply);
    return SM_Done;
}

void OEM_RenaultUnitIdentItems(const EcuResponse& reply) {
    OEM_AddEcuInfo("M-0B", OEM_DataBytes(reply, 0, 5));
    OEM_AddEcuInfo("M-0D", OEM_DataBytes(reply, 5, 1));
    OEM_AddEcuInfo("M-0C", OEM_DigitsAsText(OEM_DataBytes(reply, 6, 3)));
    OEM_AddEcuInfo("M-0E", OEM_DataBytes(reply, 9, 5));
    OEM_AddEcuInfo("M-0F", OEM_DataBytes(reply, 14, 2));
    OEM_AddEcuInfo("M-10", OEM_DataBytes(reply, 16, 3));
}

std::string_view OEM_RenaultDigits(std::string_view data, std::size_t first, std::size_t count) {
    const std::string_view digits = HEX_Slice(data, 2 * first, 2 * count);
    return digits.substr(0, digits.size() & ~std::size_t{1}); // whole bytes only
}

std::string OEM_RenaultChars(std::string_view data, std::size_t first, std::size_t count) {
    return OEM_DigitsAsText(OEM_RenaultDigits(data, first, count));
}

void OEM_RenaultAddIdentItems(std::string_view data, OemIdentLayout layout) {
    const bool kLine = layout == OemIdentLayout::KLine;
    OEM_AddEcuInfo("M-0B", OEM_RenaultDigits(data, 0, 5));              // "MPR Reference"
    OEM_AddEcuInfo("M-0D", OEM_RenaultDigits(data, 5, 1));              // "VDIAG Number"
    OEM_AddEcuInfo("M-0C", OEM_RenaultChars(data, 6, 3));               // "Supplier"
    OEM_AddEcuInfo("M-0E", OEM_RenaultDigits(data, 9, 5));              // "Hardware version"
    OEM_AddEcuInfo("M-0F", OEM_RenaultDigits(data, 14, 2));             // "Program Number"
    OEM_AddEcuInfo("M-10", OEM_RenaultDigits(data, 16, kLine ? 2 : 3)); // "Software version"
    if (kLine)
        OEM_AddEcuInfo("M-1A", OEM_RenaultDigits(data, 18, 2)); // "Calibration number"
}

std::string OEM_RenaultCanUnitName(std::uint16_t header, ObdProtocol protocol) {
    if (protocol != 6 && protocol != 8)
        return {};
    if (header == Abs.replyHeader)
        return TR_GetText(AbsText);
    return header == Airbag.replyHeader ? TR_GetText(AirbagText) : "";
}

void OEM_PlugRenaultCanUnits() {
    using enum OemProcedure;
    OEM_Plug(RenaultEcu2Open, Open(Abs));
    OEM_Plug(RenaultEcu2ReadDtc, OEM_RenaultEcu2ReadDtc());
    OEM_Plug(RenaultEcu2ClearDtc, OEM_RenaultEcu2ClearDtc());
    OEM_Plug(RenaultEcu2ParamScan, OEM_RenaultEcu2ParamScan());
    OEM_Plug(RenaultEcu2Ident, Ident(Abs));
    OEM_Plug(RenaultEcu3Open, Open(Airbag));
    OEM_Plug(RenaultEcu3ReadDtc, OEM_RenaultEcu3ReadDtc());
    OEM_Plug(RenaultEcu3ClearDtc, OEM_RenaultEcu3ClearDtc());
    OEM_Plug(RenaultEcu3ParamScan, OEM_RenaultEcu3ParamScan());
    OEM_Plug(RenaultEcu3Ident, Ident(Airbag));
    OEM_PlugParams(OemParamTable::RenaultEcu2, OEM_RenaultEcu2Params);
}
