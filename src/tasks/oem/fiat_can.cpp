// Alfa Romeo, Fiat and Lancia on 29-bit CAN: UDS towards the engine unit at address 0x10. Each procedure addresses the
// unit physically, opens the extended session, asks, and gives the adapter back to the functional OBD address with no
// keep-alive.
#include "tasks/oem/fiat_can.h"

#include "core/hex_utils.h"
#include "core/session_log.h"
#include "link/obd_link.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/params.h"
#include "tasks/oem/replies.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/make_param_rows.h"

namespace {

// Outcome of the scan's row check that leaves the loop; OEM_FiatScanSteps ties it to the step
// number given as done.
enum : SM_Result { NoRowLeft = 129 };

constexpr std::uint16_t Engine = 0x10;
constexpr std::uint32_t EngineKind = 1;
// In these 29-bit identifiers the third byte is the target and the last the tester, 0xF1:
// 0x18DA10F1 reaches unit 0x10 alone, 0x18DB33F1 the functional OBD address 0x33.
constexpr HeaderPair Physical{0x18DA10F1, 9};
constexpr HeaderPair Functional{0x18DB33F1, 9};
// Positive answer to service 0x19: 0x19 + 0x40 = 0x59.
constexpr std::uint8_t CodesByMask = 0x59;
constexpr std::uint8_t VehicleInfoSupport = 8;

enum class Form { Hex, Text };

// One identifier to read: the whole request in hex digits (service 0x22 and two identifier bytes),
// the key its value is filed under, and whether the value is shown as hex digits or as text.
struct IdentRead {
    const char* request;
    const char* key;
    Form form;
};

// clang-format off
constexpr IdentRead IdentReads[] = {
    {"22F1A5", "M-15", Form::Hex},  // ECU ISO code
    {"22F187", "M-16", Form::Text}, // drawing number
    {"22F192", "M-17", Form::Text}, // hardware number
    {"22F193", "M-0E", Form::Hex},  // hardware version
    {"22F194", "M-18", Form::Text}, // software number
    {"22F195", "M-10", Form::Hex},  // software version
    {"22F196", "M-19", Form::Text}, // homologation number
};
// clang-format on

SM_Result StopKeepAlive() {
    OBD_SetKeepAlive(0);
    return SM_Done;
}

// The codes of the selected unit, and every answer but a refusal for the session log.
SM_Result ReadCodes() {
    const auto reply = OEM_SelectedReply();
    // Any other reply ends with SM_Done too, so the steps that stop the keep-alive and restore the
    // header still follow; the read result stays as it was and nothing is logged.
    if (!OEM_IsCodeReply(reply, CodesByMask))
        return SM_Done;
    OEM_SetDtcReadResult(true);
    DTC_ParseList4(reply->data, OEM_ParseLength(*reply), DTCT_Codes());
    for (const EcuResponse& record : OBD_Responses()) {
        if (record.service != OBD_NegativeReply)
            LOG_Event(record.header, record.service, record.data);
    }
    return SM_Done;
}

// clang-format off
SM_Table OEM_FiatCanOpen() {
    return OEM_Steps({
        OEM_Do(StopKeepAlive),                          // 1: a second unit's keep-alive ends
        OEM_Header(Functional),                         // 2
    });
}

// The physical header has to come before the session request, so that only the engine unit changes
// session; the last two steps undo what the first two set up.
SM_Table OEM_FiatCanReadDtc() {
    return OEM_Steps({
        OEM_Header(Physical),                           // 1
        OEM_Raw("1003"),                                // 2: extended session
        OEM_Raw("190208", ReadCodes),                   // 3: confirmed codes
        OEM_Do(StopKeepAlive),                          // 4
        OEM_Header(Functional),                         // 5
    });
}

SM_Table OEM_FiatCanClearDtc() {
    return OEM_Steps({
        OEM_Header(Physical),                           // 1
        OEM_Raw("1003"),                                // 2
        OEM_Raw("14FFFFFF", OEM_CheckClear),            // 3: all groups
        OEM_Do(StopKeepAlive),                          // 4
        OEM_Header(Functional),                         // 5
    });
}

// Two session openings five seconds apart, then every row once.
SM_Table OEM_FiatCanParamScan() {
    std::vector<OEM_Step> steps{
        OEM_Header(Physical),                           // 1
        OEM_Raw("1003"),                                // 2
        OEM_Wait(5000),                                 // 3
        OEM_Header(Physical),                           // 4
        OEM_Raw("1003"),                                // 5
    };
    // 6 and 8 are step numbers in this very list: the row check stands at 6, and 8 is the step
    // after the loop. A step added or removed before the loop shifts both.
    for (OEM_Step& step : OEM_FiatScanSteps(OEM_FiatCanParams, Engine, EngineKind, 6, 8))
        steps.push_back(std::move(step));               // 6, 7
    steps.push_back(OEM_Do(StopKeepAlive));             // 8
    steps.push_back(OEM_Header(Functional));            // 9
    // The entry action rewinds the row index before step 1, since the index outlives a run.
    return OEM_Steps(steps, {SM_Any, OEM_FiatScanFromFirstRow, 1});
}

SM_Table OEM_FiatCanIdent() {
    std::vector<OEM_Step> steps{OEM_Header(Physical)};  // 1
    for (OEM_Step& step : OEM_FiatIdentSteps(Engine, EngineKind))
        steps.push_back(std::move(step));               // 2 to 8
    steps.push_back(OEM_Do(StopKeepAlive));             // 9
    steps.push_back(OEM_Header(Functional));            // 10
    return OEM_Steps(steps);
}
// clang-format on

} // namespace

// Builds one request step for each entry of IdentReads, in table order. A refused or missing
// answer adds nothing and the next identifier is still asked.
std::vector<OEM_Step> OEM_FiatIdentSteps(std::uint16_t replyHeader, std::uint32_t kind) {
    std::vector<OEM_Step> steps;
    for (const IdentRead& read : IdentReads) {
        // The entry is captured by value because the check runs long after this loop has ended.
        const auto check = [read, replyHeader, kind] {
            const auto reply = OEM_ReplyFrom(replyHeader);
            if (!reply || !OEM_IsPositive(*reply))
                return SM_Result{SM_Done};
            ECU_AddService(replyHeader, kind, VehicleInfoSupport);
            const std::string digits = OEM_ValueDigits(*reply, 2); // after the echoed identifier
            OEM_AddEcuInfo(read.key, read.form == Form::Hex ? digits : OEM_DigitsAsText(digits));
            return SM_Result{SM_Done};
        };
        steps.push_back(OEM_Raw(read.request, check));
    }
    return steps;
}

// Returns two steps that form a loop: the first leaves for done when no row is left, the second
// sends one row and goes back to first. They must therefore be placed at positions first and first
// + 1. The rows are held as a span, so the table behind it must outlive the steps.
std::vector<OEM_Step> OEM_FiatScanSteps(std::span<const ParamDef> rows, std::uint16_t replyHeader, std::uint32_t kind,
                                        std::uint8_t first, std::uint8_t done) {
    const auto rowAt = [rows](std::uint32_t index) -> const ParamDef* {
        // For an index below the first one this wraps, but the test in the next line then yields
        // null before the row is used.
        const std::uint32_t row = index - OEM_FirstParamIndex;
        return index >= OEM_FirstParamIndex && row < rows.size() ? &rows[row] : nullptr;
    };
    const auto anyLeft = [rowAt] { return rowAt(OEM_ParamScanIndex()) ? SM_Result{SM_Done} : SM_Result{NoRowLeft}; };
    const auto send = [rowAt](AwaitedCommand& line) {
        // Dereferenced without a test, because the step before has just found this row. The index
        // moves on at sending, so a row without an answer is not asked again.
        const ParamDef& row = *rowAt(OEM_ParamScanIndex()++);
        // Service and request bytes are joined as hex digits: service 0x22 with bytes 0xF1 and
        // 0x87 gives "22F187".
        std::string request = HEX_ByteToChars(row.service);
        for (const std::uint8_t byte : OEM_ParamRequestBytes(row))
            request += HEX_ByteToChars(byte);
        line.Send(CMD_RawRequest, request);
    };
    const auto check = [rowAt, replyHeader, kind] {
        const auto reply = OEM_ReplyFrom(replyHeader);
        // The index already points to the next row, hence the step back by one to the row that
        // this reply answers.
        const ParamDef* asked = rowAt(OEM_ParamScanIndex() - 1);
        if (!reply || !OEM_IsPositive(*reply) || !asked)
            return SM_Result{SM_Done};
        const std::vector<std::uint8_t> bytes = OEM_ParamRequestBytes(*asked);
        // The registry entry takes two request bytes: a missing one is filled with ECU_NoByte, and
        // those after the second are left out.
        const auto byte = [&bytes](std::size_t i) -> std::uint16_t { return i < bytes.size() ? bytes[i] : ECU_NoByte; };
        ECU_AddTriple(replyHeader, kind, asked->service, byte(0), byte(1));
        return SM_Result{SM_Done};
    };
    return {OEM_Do(anyLeft).On(NoRowLeft, done), OEM_Send(send, check).Then(first)};
}

// Without this a second scan would start where the last one ended and find no row left.
SM_Result OEM_FiatScanFromFirstRow() {
    OEM_ParamScanIndex() = OEM_FirstParamIndex;
    return SM_Done;
}

// The tables are built here, ahead of any run, so whatever changes during a run has to be reset by
// the table's own actions and not by its builder.
void OEM_PlugFiatCan() {
    OEM_Plug(OemProcedure::FiatCanOpen, OEM_FiatCanOpen());
    OEM_Plug(OemProcedure::FiatCanReadDtc, OEM_FiatCanReadDtc());
    OEM_Plug(OemProcedure::FiatCanClearDtc, OEM_FiatCanClearDtc());
    OEM_Plug(OemProcedure::FiatCanParamScan, OEM_FiatCanParamScan());
    OEM_Plug(OemProcedure::FiatCanIdent, OEM_FiatCanIdent());
}
