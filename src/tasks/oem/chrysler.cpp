// Chrysler, Dodge and Jeep on the K-line: the trouble codes are read and cleared after a KWP2000 wake-up towards the
// selected unit, and the adapter is set up again afterwards.
#include "core/hex_utils.h"
#include "link/obd_link.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/replies.h"
#include "tasks/oem/steps.h"
#include "vehicle/ecu_registry.h"

namespace {

constexpr std::uint8_t CodesByStatus = 0x58;

// The unit's K-line address, "10" for unit 0x10, in place of "xx".
OEM_Step WithAddress(ElmCommand command, const std::string& pattern) {
    return OEM_Send([command, pattern](AwaitedCommand& line) {
        const std::string address = HEX_FromU32(ECU_CurrentHeader() & 0xFF, 2);
        std::string argument = pattern;
        if (const auto at = argument.find("xx"); at != std::string::npos)
            argument.replace(at, 2, address);
        line.Send(command, argument);
    });
}

void CurrentProtocol(AwaitedCommand& line) {
    line.Send(CMD_ATSP, std::to_string(OBD_Protocol()));
}

SM_Result ReadCodes() {
    const auto reply = OEM_SelectedReply();
    if (!OEM_IsCodeReply(reply, CodesByStatus))
        return SM_Done;
    OEM_SetDtcReadResult(true);
    DTC_ParseCounted3(reply->data, OEM_ParseLength(*reply), DTCT_Codes());
    OEM_LogDtcRecord(ECU_CurrentHeader(), reply->data);
    return SM_Done;
}

// clang-format off
SM_Table OEM_ChryslerKwpOpen() {
    return OEM_Steps({
        OEM_Command(CMD_ATPC),                     // 1
        OEM_Command(CMD_ATH1),                     // 2
        OEM_Command(CMD_ATAL),                     // 3
        OEM_Wait(6000),                            // 4
        WithAddress(CMD_ATIIA, "xx"),              // 5: initialisation address
        WithAddress(CMD_ATWM, "81xxF13E"),         // 6: the keep-alive becomes tester present to the unit
        OEM_Command(CMD_ATSP, "3"),                // 7
        OEM_Command(CMD_ATSI),                     // 8
    });
}

SM_Table OEM_ChryslerKwpClose() {
    return OEM_Steps({
        OEM_Command(CMD_ATPC),                                     // 1
        OEM_Wait(2000),                                            // 2
        OEM_Command(CMD_ATWS),                                     // 3
        OEM_Nested(OBD_StartFormatSetup, OBD_StepFormatSetup),     // 4: echo, line feeds and spaces off
        OEM_Send(CurrentProtocol),                                 // 5
        OEM_Command(CMD_ATH1),                                     // 6
        OEM_Command(CMD_SearchProtocol),                           // 7
        OEM_Command(CMD_SearchProtocol),                           // 8
    });
}

SM_Table OEM_ChryslerKwpReadDtc() {
    return OEM_Steps({
        OEM_Nested(OEM_ChryslerKwpOpen()),         // 1
        WithAddress(CMD_ATSH, "84xxF1"),           // 2: four data bytes
        OEM_Raw("1800FF00", ReadCodes),            // 3
        OEM_Nested(OEM_ChryslerKwpClose()),        // 4
    });
}

SM_Table OEM_ChryslerKwpClearDtc() {
    return OEM_Steps({
        OEM_Nested(OEM_ChryslerKwpOpen()),         // 1
        WithAddress(CMD_ATSH, "83xxF1"),           // 2: three data bytes
        OEM_Raw("14FF00", OEM_CheckClear),         // 3
        OEM_Nested(OEM_ChryslerKwpClose()),        // 4
    });
}
// clang-format on

} // namespace

void OEM_PlugChryslerGroup() {
    OEM_Plug(OemProcedure::ChryslerKwpReadDtc, OEM_ChryslerKwpReadDtc());
    OEM_Plug(OemProcedure::ChryslerKwpClearDtc, OEM_ChryslerKwpClearDtc());
}
