// The Renault group's engine unit on CAN (ISO 15765-4, 11-bit, 500 kbaud), which answers as 0x7E8: its codes by the
// KWP2000 and UDS services, its manufacturer rows, and its identification.
#include "tasks/oem/renault_engine.h"
#include "core/hex_utils.h"
#include "link/obd_link.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/params.h"
#include "tasks/oem/renault_can.h"
#include "tasks/oem/replies.h"
#include "tasks/oem/steps.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/renault_param_rows.h"

namespace {

enum : SM_Result { ScanDone = 129 };

constexpr std::uint16_t Engine = 0x7E8;
constexpr std::uint32_t GenericUnit = 1;
constexpr std::uint8_t VehicleInfoClass = 8;
constexpr std::size_t VinBytes = 17;
constexpr std::size_t InjectorCodeBytes = 20;

// 7E0 for the unit that answers as 7E8; the other units' requests lie 0x20 below their answers.
void RequestHeader(AwaitedCommand& line) {
    const std::uint16_t reply = ECU_CurrentHeader();
    // By the first rule the answer 0x7E8 gives the request header 0x7E0; by the second, 0x763
    // gives 0x743.
    const std::uint16_t request = reply >= 0x7E8 && reply <= 0x7EF ? reply - 8 : reply - 0x20;
    line.Send(CMD_ATSH, HEX_FromU32(request, 3));
}

// The header is read when the reply is checked, because the table is built once, when it is
// plugged in, while the selected unit may differ from run to run.
SM_Result CodesByStatus() {
    return OEM_RenaultCodesOf17(ECU_CurrentHeader());
}

SM_Result CodesByMask() {
    return OEM_RenaultCodesOf19(ECU_CurrentHeader());
}

// Checks both clear requests of the table, so it runs twice in one procedure.
SM_Result Clear() {
    return OEM_RenaultCheckClear(ECU_CurrentHeader());
}

// The engine's positive answer to the request just sent registers it for the vehicle information.
std::optional<EcuResponse> EngineAnswer() {
    auto reply = OEM_ReplyFrom(Engine);
    if (!reply || !OEM_IsPositive(*reply))
        return std::nullopt;
    // Registration needs only the matching positive service, so an answer with short or empty data
    // registers the engine too.
    ECU_AddService(Engine, GenericUnit, VehicleInfoClass);
    return reply;
}

// The item offsets count from the byte after the local identifier, so the data must arrive without
// that echo. The K-line code sends 2180 raw and cuts the echo off itself; here the request goes
// through Request() and the data is passed on whole.
SM_Result Identification() {
    if (const auto reply = EngineAnswer())
        OEM_RenaultAddIdentItems(reply->data, OemIdentLayout::Can);
    return SM_Done;
}

SM_Result Vin() {
    if (const auto reply = EngineAnswer())
        OEM_AddEcuInfo("M-01", OEM_RenaultChars(reply->data, 0, VinBytes));
    return SM_Done;
}

// "Cylinder #1 injector code" to "#4": "M-11" to "M-14" for the identifiers FD 25 to FD 28.
OEM_Step InjectorCode(std::uint8_t cylinder) {
    // Cylinder 1 gives 0x24 + 1 = 0x25, and the key number 0x10 + 1 = 0x11, written in hexadecimal
    // as "M-11".
    const auto identifier = static_cast<std::uint8_t>(0x24 + cylinder);
    const std::string key = "M-" + HEX_FromU32(0x10 + cylinder, 2);
    // Both lambdas capture by value because they run after this function has returned.
    return OEM_Send([identifier](AwaitedCommand& line) { line.Request(0x22, 0xFD, identifier); },
                    [key] {
                        if (const auto reply = EngineAnswer())
                            OEM_AddEcuInfo(key, OEM_RenaultChars(reply->data, 0, InjectorCodeBytes));
                        return SM_Done;
                    });
}

// The scan walks every row of the engine's table, one request each.

SM_Result StartScan() {
    // The index is shared state that keeps its value between runs; without this reset a second
    // scan would find it past the last row and end at once.
    OEM_ParamScanIndex() = OEM_FirstParamIndex;
    return SM_Done;
}

// Tested before each request, so an empty table ends the scan before anything is sent. With N rows
// the last one asked has the index OEM_FirstParamIndex + N - 1.
SM_Result ScanLoop() {
    return OEM_ParamScanIndex() >= OEM_FirstParamIndex + OEM_RenaultCanParams.size() ? SM_Result{ScanDone}
                                                                                     : SM_Result{SM_Done};
}

// RequestRow has already moved the index on, hence the minus 1. Before the first request the
// subtraction wraps to the largest 32-bit value, which fails the bounds test and gives a null
// pointer.
const ParamDef* ScannedRow() {
    const std::uint32_t row = OEM_ParamScanIndex() - 1 - OEM_FirstParamIndex;
    return row < OEM_RenaultCanParams.size() ? &OEM_RenaultCanParams[row] : nullptr;
}

void RequestRow(AwaitedCommand& line) {
    // There is no bounds check here: ScanLoop must have returned SM_Done just before.
    const ParamDef& row = OEM_RenaultCanParams[OEM_ParamScanIndex() - OEM_FirstParamIndex];
    std::string request = HEX_ByteToChars(row.service);
    for (const std::uint8_t byte : OEM_ParamRequestBytes(row))
        request += HEX_ByteToChars(byte);
    // Advancing when the request is sent, not when it is answered, carries the loop past rows that
    // the engine refuses or ignores.
    ++OEM_ParamScanIndex();
    line.Send(CMD_RawRequest, request);
}

// A row counts as available only after a positive answer from 0x7E8, stored as the service and the
// first two request bytes. Anything else is passed over and the scan goes on.
SM_Result RowAnswered() {
    const auto reply = OEM_ReplyFrom(Engine);
    const ParamDef* row = ScannedRow();
    if (row && reply && OEM_IsPositive(*reply))
        ECU_AddTriple(Engine, GenericUnit, OBD_LastService(), row->requestBytes[0], row->requestBytes[1]);
    return SM_Done;
}

// clang-format off
SM_Table OEM_RenaultCanReadDtc() {
    // Neither code request depends on the other's outcome: both are sent, so a unit that knows
    // just one of the two services is still read.
    return OEM_Steps({
        OEM_Send(RequestHeader),                  // 1
        OEM_Raw("10C0"),                          // 2: diagnostic session 0xC0
        OEM_Raw("17FF00", CodesByStatus),         // 3
        OEM_Raw("1902AC", CodesByMask),           // 4: by status mask 0xAC
        OEM_Command(CMD_ATSH, "7DF"),             // 5: the functional header again
    });
}

SM_Table OEM_RenaultCanClearDtc() {
    return OEM_Steps({
        OEM_Send(RequestHeader),                  // 1
        OEM_Raw("10C0"),                          // 2
        OEM_Raw("14FF00", Clear),                 // 3
        OEM_Raw("14FFFFFF", Clear),               // 4
        OEM_Command(CMD_ATSH, "7DF"),             // 5
    });
}

SM_Table OEM_RenaultCanParamScan() {
    // The start row resets the index and enters row 1. Rows 1 and 2 then alternate until ScanDone
    // leads to 0, which ends the procedure.
    return OEM_Steps({
        OEM_Do(ScanLoop).On(ScanDone, 0),         // 1
        OEM_Send(RequestRow, RowAnswered).Then(1),// 2
    }, {SM_Any, StartScan, 1});
}

SM_Table OEM_RenaultCanIdent() {
    // No step sets a header, so the requests go out on the one the adapter holds, and only answers
    // from 0x7E8 are used.
    return OEM_Steps({
        OEM_Send([](AwaitedCommand& line) { line.Request(0x21, 0x80); }, Identification), // 1
        OEM_Send([](AwaitedCommand& line) { line.Request(0x21, 0x81); }, Vin),            // 2
        InjectorCode(1),                          // 3
        InjectorCode(2),                          // 4
        InjectorCode(3),                          // 5
        InjectorCode(4),                          // 6
    });
}
// clang-format on

} // namespace

void OEM_PlugRenaultCanEngine() {
    using enum OemProcedure;
    OEM_Plug(RenaultCanReadDtc, OEM_RenaultCanReadDtc());
    OEM_Plug(RenaultCanClearDtc, OEM_RenaultCanClearDtc());
    OEM_Plug(RenaultCanParamScan, OEM_RenaultCanParamScan());
    OEM_Plug(RenaultCanIdent, OEM_RenaultCanIdent());
}

void OEM_PlugRenaultEngineUnits() {
    OEM_PlugParams(OemParamTable::RenaultCan, OEM_RenaultCanParams);
    OEM_PlugParams(OemParamTable::RenaultKwp, OEM_RenaultKwpParams);
    OEM_PlugRenaultCanEngine();
    OEM_PlugRenaultKline();
    OEM_PlugRenaultDiscovery();
}
