// Chevrolet, Opel and Vauxhall, and for the discovery GMC. On the K-line the procedures move the adapter to fast
// initialisation towards the engine at 0x11 and put it back on the vehicle's protocol afterwards; on CAN the discovery
// only asks and logs.
#include "tasks/oem/opel.h"

#include "core/hex_utils.h"
#include "core/session_log.h"
#include "link/obd_link.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/replies.h"
#include "tasks/oem/steps.h"
#include "vehicle/ecu_registry.h"

namespace {

constexpr std::uint8_t CodesByStatus = 0x58;
constexpr std::uint8_t Identification = 0x5A;
constexpr std::string_view IdentificationDigits = "5A";

// An identification field: where its bytes begin, in digits after the echoed option byte's start, and how many.
struct Field {
    const char* key;
    std::size_t digit;
    std::size_t bytes;
};

constexpr Field Vin{"M-01", 2, 17};
constexpr Field EngineCode{"M-02", 132, 5};
constexpr Field HardwareNumber{"M-03", 58, 19};

// The part of the field that the data holds, so a short reply gives a cut or empty item.
std::string_view DigitsOf(std::string_view data, std::size_t digit, std::size_t bytes) {
    if (digit >= data.size())
        return {};
    return data.substr(digit, std::min(2 * bytes, (data.size() - digit) & ~std::size_t{1}));
}

// Every unit's answer counts.
SM_Result ReadCodes() {
    for (const EcuResponse& reply : OBD_Responses()) {
        if (OEM_IsCodeReply(reply, CodesByStatus)) {
            OEM_AppendCountedCodes(reply, reply.data.size());
            OEM_LogDtcRecord(reply.header, reply.data);
        }
    }
    return SM_Done;
}

// The last answer decides.
SM_Result CheckClear() {
    for (const EcuResponse& reply : OBD_Responses())
        OEM_StoreClearAnswer(reply);
    return SM_Done;
}

SM_Result ReadIdentification() {
    for (const EcuResponse& reply : OBD_Responses()) {
        std::string_view data = reply.data;
        if (reply.service != Identification) {
            if (!data.starts_with(IdentificationDigits))
                continue;
            data.remove_prefix(IdentificationDigits.size());
        }
        LOG_Record("YC", {"30", std::to_string(reply.header), std::string(DigitsOf(data, Vin.digit, Vin.bytes))});
        for (const Field& field : {Vin, EngineCode, HardwareNumber})
            OEM_AddEcuInfo(field.key, OEM_BytesAsText(DigitsOf(data, field.digit, field.bytes)));
    }
    return SM_Done;
}

void ShowHeaders(AwaitedCommand& line) {
    line.Send(OBD_IsCan() || ECU_Count() >= 2 ? CMD_ATH1 : CMD_ATH0);
}

void SelectVehicleProtocol(AwaitedCommand& line) {
    line.Send(CMD_ATSP, std::string(1, static_cast<char>('0' + OBD_Protocol() % 10)));
}

std::uint32_t QuietBeforeSearch() {
    return OBD_Protocol() == 3 ? 4500 : 10000;
}

void StartCommunication(AwaitedCommand& line) {
    line.Request(0x81, OBD_None);
}

// clang-format off
SM_Table OEM_OpelKwpOpen() {
    return OEM_Steps({
        OEM_Command(CMD_ATPC),                   // 1
        OEM_Command(CMD_ATAL),                   // 2  long messages
        OEM_Command(CMD_ATSP, "5"),              // 3  ISO 14230-4, fast initialisation
        OEM_Command(CMD_ATSH, "8111F1"),         // 4  to the engine, 0x11, from the tester 0xF1
        OEM_Command(CMD_ATWM, "8111F13E"),       // 5  tester present keeps it awake
        OEM_Wait(4500),                          // 6
        OEM_Send(StartCommunication),            // 7
        OEM_Send(StartCommunication),            // 8
    });
}

SM_Table OEM_OpelKwpClose() {
    return OEM_Steps({
        OEM_Command(CMD_ATWS),                   // 2
        OEM_Command(CMD_ATE0),                   // 3
        OEM_Command(CMD_ATL0),                   // 4
        OEM_Command(CMD_ATS0),                   // 5
        OEM_Send(ShowHeaders),                   // 6
        OEM_Send(SelectVehicleProtocol),         // 7
        OEM_Wait(QuietBeforeSearch),             // 8
        OEM_Command(CMD_SearchProtocol),         // 9
        OEM_Command(CMD_SearchProtocol),         // 10
    }, {SM_Any, SM_ActionDone, 2});
}

SM_Table OEM_OpelKwpReadDtc() {
    return OEM_Steps({
        OEM_Nested(OEM_OpelKwpOpen()),           // 1
        OEM_Raw("1800FF00", ReadCodes),          // 2
        OEM_Nested(OEM_OpelKwpClose()),          // 3
    });
}

SM_Table OEM_OpelKwpClearDtc() {
    return OEM_Steps({
        OEM_Nested(OEM_OpelKwpOpen()),           // 1
        OEM_Raw("14FF00", CheckClear),           // 2
        OEM_Nested(OEM_OpelKwpClose()),          // 3
    });
}

SM_Table OEM_OpelKwpIdent() {
    return OEM_Steps({
        OEM_Nested(OEM_OpelKwpOpen()),           // 1
        OEM_Raw("1A80", ReadIdentification),     // 2
        OEM_Raw("1A81"),                         // 3  its answer is not used
        OEM_Nested(OEM_OpelKwpClose()),          // 4
    });
}

SM_Table OEM_OpelKwpDiscovery() {
    return OEM_Steps({
        OEM_Nested(OEM_OpelKwpOpen()),           // 1
        OEM_Raw("1800FF00", ReadCodes),          // 2
        OEM_Raw("1A80", ReadIdentification),     // 3
        OEM_Raw("1A81"),                         // 4
        OEM_Command(CMD_ATSH, "8128F1"),         // 5  to 0x28
        OEM_Raw("1A80", OEM_LogAnswers),         // 6
        OEM_Nested(OEM_OpelKwpClose()),          // 7
    });
}

// The functional header is put back before the procedure ends: an answer that came after the end would be taken by
// the caller for the reply to its own next request.
SM_Table OEM_OpelCanDiscovery() {
    return OEM_Steps({
        OEM_Command(CMD_ATSH, "7E0"),            // 1
        OEM_Raw("20"),                           // 2
        OEM_Raw("1A9A", OEM_LogAnswers),         // 3
        OEM_Raw("A9815A", OEM_LogAnswers),       // 4
        OEM_Raw("A98112", OEM_LogAnswers),       // 5
        OEM_Command(CMD_ATSH, "7DF"),            // 6
    });
}
// clang-format on

} // namespace

void OEM_PlugOpelGroup() {
    using enum OemProcedure;
    OEM_Plug(OpelKwpReadDtc, OEM_OpelKwpReadDtc());
    OEM_Plug(OpelKwpClearDtc, OEM_OpelKwpClearDtc());
    OEM_Plug(OpelKwpIdent, OEM_OpelKwpIdent());
    OEM_Plug(OpelKwpDiscovery, OEM_OpelKwpDiscovery());
    OEM_Plug(OpelCanDiscovery, OEM_OpelCanDiscovery());
}
