// BMW's units on CAN take requests on identifier 0x6F1 with the unit's address as the first data byte, and answer on
// 0x600 + that address: the engine, 0x12, on 0x612. For the length of a procedure the adapter runs user protocol B with
// extended addressing; its last steps put the adapter back on the vehicle's protocol.
#include "tasks/oem/bmw.h"

#include "core/hex_utils.h"
#include "link/obd_link.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/replies.h"
#include "tasks/oem/steps.h"
#include "vehicle/ecu_registry.h"

namespace {

constexpr std::uint16_t EngineReply = 0x612;
constexpr std::uint8_t CodesByStatus = 0x58;
// Engine first, as the set-up selects it; the others in turn.
constexpr std::uint8_t DiscoveredAddresses[] = {0x12, 0x60, 0x29, 0x78};

enum : SM_Result { AllAsked = 129 };

SM_Result ForgetAddress() {
    OEM_RetryCount() = 0;
    return SM_Done;
}

SM_Result NextAddress() {
    return ++OEM_RetryCount() >= std::size(DiscoveredAddresses) ? SM_Result{AllAsked} : SM_Result{SM_Done};
}

void SelectAddress(AwaitedCommand& line) {
    line.Send(CMD_ATCEA, HEX_FromU32(DiscoveredAddresses[OEM_RetryCount()], 2));
}

// Several units may answer; only the engine's answer counts.
SM_Result ReadEngineCodes() {
    for (const EcuResponse& reply : OBD_Responses()) {
        if (reply.header == EngineReply && OEM_IsCodeReply(reply, CodesByStatus))
            OEM_AppendCountedCodes(reply, OEM_MessageDigits(reply));
    }
    return SM_Done;
}

SM_Result CheckEngineClear() {
    for (const EcuResponse& reply : OBD_Responses()) {
        if (reply.header == EngineReply)
            OEM_StoreClearAnswer(reply);
    }
    return SM_Done;
}

void ShowHeaders(AwaitedCommand& line) {
    line.Send(OBD_IsCan() || ECU_Count() >= 2 ? CMD_ATH1 : CMD_ATH0);
}

void SelectVehicleProtocol(AwaitedCommand& line) {
    line.Send(CMD_ATSP, std::string(1, static_cast<char>('0' + OBD_Protocol() % 10)));
}

// A slow K-line initialisation needs the bus quiet for a while first.
std::uint32_t QuietBeforeSearch() {
    switch (OBD_Protocol()) {
    case 3:
    case 4:
        return 10000;
    case 5:
        return 4500;
    default:
        return 100;
    }
}

// clang-format off
SM_Table OEM_BmwCanSetup() {
    return OEM_Steps({
        OEM_Command(CMD_ATPB, "E101"),         // 1  user protocol B: options E1, rate divisor 01
        OEM_Command(CMD_ATCRA11, "612"),       // 2  receive the engine's answers
        OEM_Command(CMD_ATSH, "6F1"),          // 3
        OEM_Command(CMD_ATFCSH, "6F1"),        // 4  flow control from the tester's identifier...
        OEM_Command(CMD_ATFCSD, "12300F02"),   // 5  ...to 0x12: clear to send, blocks of 15, 2 ms apart
        OEM_Command(CMD_ATFCSM, "1"),          // 6
        OEM_Command(CMD_ATCEA, "12"),          // 7  the target address; replies carry one too
        OEM_Command(CMD_ATCM11, "600"),        // 8
        OEM_Command(CMD_ATCF11, "600"),        // 9
        OEM_Command(CMD_ATSP, "B"),            // 10
        OEM_Command(CMD_ATBI),                 // 11 no initialisation sequence
    }, {SM_Any, ForgetAddress, 1});
}

SM_Table OEM_BmwCanRestore() {
    return OEM_Steps({
        OEM_Command(CMD_ATPC),                 // 1
        OEM_Command(CMD_ATWS),                 // 2
        OEM_Command(CMD_ATE0),                 // 3
        OEM_Command(CMD_ATL0),                 // 4
        OEM_Command(CMD_ATS0),                 // 5
        OEM_Send(ShowHeaders),                 // 6
        OEM_Send(SelectVehicleProtocol),       // 7
        OEM_Wait(QuietBeforeSearch),           // 8
        OEM_Command(CMD_SearchProtocol),       // 9
        OEM_Command(CMD_SearchProtocol),       // 10
    });
}

SM_Table OEM_BmwReadDtc() {
    return OEM_Steps({
        OEM_Nested(OEM_BmwCanSetup()),         // 1
        OEM_Raw("1802FFFF", ReadEngineCodes),  // 2  by status 02, all groups
        OEM_Nested(OEM_BmwCanRestore()),       // 3
    });
}

SM_Table OEM_BmwClearDtc() {
    return OEM_Steps({
        OEM_Nested(OEM_BmwCanSetup()),         // 1
        OEM_Raw("14FF00", CheckEngineClear),   // 2
        OEM_Nested(OEM_BmwCanRestore()),       // 3
    });
}

// What the units answer goes to the session log only.
SM_Table OEM_BmwDiscovery() {
    return OEM_Steps({
        OEM_Nested(OEM_BmwCanSetup()),         // 1  address 0x12
        OEM_Raw("1A80", OEM_LogAnswers),       // 2  identification
        OEM_Raw("1802FFFF", OEM_LogAnswers),   // 3
        OEM_Do(NextAddress).On(AllAsked, 6),   // 4
        OEM_Send(SelectAddress).Then(2),       // 5  0x60, 0x29, 0x78
        OEM_Nested(OEM_BmwCanRestore()),       // 6
    });
}

// Wakes a K-line engine so that the next protocol search finds it; the answers are not read.
SM_Table OEM_BmwProtocolSearch() {
    return OEM_Steps({
        OEM_Command(CMD_ATSP, "3"),            // 1  ISO 9141-2
        OEM_Command(CMD_ATKW0),                // 2  whatever the key words
        OEM_Command(CMD_ATSH, "8212F1"),       // 3  to 0x12 from the tester 0xF1
        OEM_Raw("1A80"),                       // 4
        OEM_Raw("1802FFFF"),                   // 5
    });
}
// clang-format on

} // namespace

void OEM_PlugBmwGroup() {
    using enum OemProcedure;
    OEM_Plug(BmwReadDtc, OEM_BmwReadDtc());
    OEM_Plug(BmwClearDtc, OEM_BmwClearDtc());
    OEM_Plug(BmwDiscovery, OEM_BmwDiscovery());
    OEM_Plug(BmwProtocolSearch, OEM_BmwProtocolSearch());
}
