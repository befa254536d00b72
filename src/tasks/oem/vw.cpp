// Audi, Seat, Skoda and Volkswagen on 11-bit CAN at 500 kbaud: UDS towards the engine unit on 0x7E0, after a wake-up
// message on identifier 0x200 sent through a user CAN protocol of the adapter. Every procedure that runs to its end
// sets the adapter up again for the generic OBD services.
#include "core/session_log.h"
#include "link/obd_link.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/replies.h"
#include "tasks/oem/steps.h"
#include "vehicle/ecu_registry.h"

namespace {

constexpr std::uint8_t CodesByMask = 0x59;
constexpr std::uint8_t ReadDataByIdentifier = 0x62; // positive

enum class Form { Text, Hex, ProductionDate, Appended };

// clang-format off
SM_Table OEM_VolkswagenCanSetup() {
    return OEM_Steps({
        OEM_Command(CMD_ATPB, "C001"),         // 1: user protocol B, options C0, rate divisor 01
        OEM_Command(CMD_ATSH, "200"),          // 2
        OEM_Command(CMD_ATSP, "B"),            // 3
        OEM_Raw("01C00010000301"),             // 4: the message on 0x200; its answer is not read
        OEM_Command(CMD_ATSP, "6"),            // 5: ISO 15765-4 again
        OEM_Command(CMD_ATSH, "7E0"),          // 6: the engine unit's request identifier
    });
}

// Headers are shown on CAN, and off CAN when several units answer.
void Headers(AwaitedCommand& line) {
    line.Send(OBD_IsCan() || ECU_Count() > 1 ? CMD_ATH1 : CMD_ATH0);
}

void CurrentProtocol(AwaitedCommand& line) {
    line.Send(CMD_ATSP, std::to_string(OBD_Protocol()));
}

SM_Table OEM_VolkswagenCanRestore() {
    return OEM_Steps({
        OEM_Command(CMD_ATPC),                 // 1
        OEM_Command(CMD_ATWS),                 // 2
        OEM_Command(CMD_ATE0),                 // 3
        OEM_Command(CMD_ATL0),                 // 4
        OEM_Command(CMD_ATS0),                 // 5
        OEM_Send(Headers),                     // 6
        OEM_Send(CurrentProtocol),             // 7
        OEM_Wait(100),                         // 8
        OEM_Command(CMD_SearchProtocol),       // 9: "0100"
        OEM_Command(CMD_SearchProtocol),       // 10
    });
}
// clang-format on

SM_Result ReadCodes() {
    const auto reply = OEM_SelectedReply();
    if (!OEM_IsCodeReply(reply, CodesByMask))
        return SM_Done;
    OEM_SetDtcReadResult(true);
    DTC_ParseList4(reply->data, OEM_ParseLength(*reply), DTCT_Codes());
    LOG_Event(reply->header, reply->service, reply->data);
    return SM_Done;
}

// The unit was registered by the generic scan: these replies only add items.
SM_Action Identify(const char* key, Form form) {
    return [key, form] {
        const auto reply = OEM_SelectedReply();
        if (!reply || reply->service != ReadDataByIdentifier)
            return SM_Done;
        const std::string digits = OEM_ValueDigits(*reply, 2); // after the echoed identifier
        switch (form) {
        case Form::Text:
            OEM_AddEcuInfo(key, OEM_DigitsAsText(digits));
            break;
        case Form::Hex:
            OEM_AddEcuInfo(key, digits);
            break;
        case Form::ProductionDate: // bytes 8 to 15, the identifier's two counted
            OEM_AddEcuInfo(key, OEM_DigitsAsText(OEM_DataBytes(*reply, 8, 8)));
            break;
        case Form::Appended: // to whichever item is last
            OEM_AppendEcuInfo(" " + OEM_DigitsAsText(digits));
            break;
        }
        return SM_Done;
    };
}

// clang-format off
SM_Table OEM_VolkswagenCanReadDtc() {
    return OEM_Steps({
        OEM_Nested(OEM_VolkswagenCanSetup()),                              // 1
        OEM_Raw("10C0"),                                                   // 2
        OEM_Raw("1902AE", ReadCodes),                                      // 3: status mask AE
        OEM_Nested(OEM_VolkswagenCanRestore()),                            // 4
    });
}

SM_Table OEM_VolkswagenCanClearDtc() {
    return OEM_Steps({
        OEM_Nested(OEM_VolkswagenCanSetup()),                              // 1
        OEM_Raw("10C0"),                                                   // 2
        OEM_Raw("14FFFFFF", OEM_CheckClear),                               // 3: replaces an earlier result
        OEM_Nested(OEM_VolkswagenCanRestore()),                            // 4
    });
}

SM_Table OEM_VolkswagenCanIdent() {
    return OEM_Steps({
        OEM_Nested(OEM_VolkswagenCanSetup()),                              // 1
        OEM_Raw("10C0"),                                                   // 2
        OEM_Raw("22F19E", Identify("M-04", Form::Text)),                   // 3: ASAM dataset
        OEM_Raw("22F1A2", Identify("M-05", Form::Text)),                   // 4: ASAM version
        OEM_Raw("22F187", Identify("M-06", Form::Text)),                   // 5: module reference
        OEM_Raw("22F189", Identify("", Form::Appended)),                   // 6
        OEM_Raw("22F197", Identify("M-07", Form::Text)),                   // 7: component
        OEM_Raw("22F1A3", Identify("", Form::Appended)),                   // 8
        OEM_Raw("22F191", Identify("M-03", Form::Text)),                   // 9: hardware number
        OEM_Raw("220600", Identify("M-09", Form::Hex)),                    // 10: coding
        OEM_Raw("22F17C", Identify("M-08", Form::ProductionDate)),         // 11
        OEM_Nested(OEM_VolkswagenCanRestore()),                            // 12
    });
}
// clang-format on

} // namespace

void OEM_PlugVolkswagenGroup() {
    OEM_Plug(OemProcedure::VolkswagenCanReadDtc, OEM_VolkswagenCanReadDtc());
    OEM_Plug(OemProcedure::VolkswagenCanClearDtc, OEM_VolkswagenCanClearDtc());
    OEM_Plug(OemProcedure::VolkswagenCanIdent, OEM_VolkswagenCanIdent());
}
