// The procedures that serve every make: the two protocol searches that wake a K-line unit the standard search did not
// find, and the open-ECU procedure that gives the adapter back to the units of the generic scan.
#include "link/obd_link.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/steps.h"

namespace {

enum : SM_Result { On11BitCan = 129, On29BitCan = 130 };

// The OBD functional address on 29-bit CAN, with its priority byte.
constexpr HeaderPair Functional29{0x18DB33F1, 9};

// A make's open procedure may have left a second unit's keep-alive running, and on CAN its header and flow control:
// the discovery opens such a unit on every 11-bit protocol it serves, 250 kbaud included.
SM_Result StopKeepAlive() {
    OBD_SetKeepAlive(0, "");
    switch (OBD_Protocol()) {
    case 6:
    case 8:
        return On11BitCan;
    case 7:
    case 9:
        return On29BitCan;
    default:
        return SM_Done;
    }
}

// clang-format off
SM_Table OEM_GenericOpen() {
    return OEM_Steps({
        OEM_Do(StopKeepAlive).On(On11BitCan, 2).On(On29BitCan, 3).Then(0), // 1
        OEM_Command(CMD_ATSH, "7DF").Then(4),                             // 2: the functional header
        OEM_Header(Functional29),                                         // 3: the same on 29-bit CAN
        OEM_Command(CMD_ATFCSM, "0"),                                     // 4: the adapter's own flow control
    });
}

// KWP2000 with fast initialisation, to address 0x10. The replies are not read: the connection searches again.
SM_Table OEM_GenericProtocolSearch() {
    return OEM_Steps({
        OEM_Command(CMD_ATPC),                 // 1
        OEM_Command(CMD_ATSP, "5"),            // 2
        OEM_Command(CMD_ATSH, "8010F1"),       // 3
        OEM_Command(CMD_ATWM, "8010F00105"),   // 4
        OEM_Command(CMD_ATSW, "10"),           // 5
    });
}

// A 5-baud initialisation at address 0x10 and a short KWP2000 conversation; no reply is read.
SM_Table OEM_GenericProtocolSearch2() {
    return OEM_Steps({
        OEM_Command(CMD_ATPC),                 // 1
        OEM_Wait(6000),                        // 2
        OEM_Command(CMD_ATIIA, "10"),          // 3
        OEM_Command(CMD_ATSH, "8010F1"),       // 4
        OEM_Command(CMD_ATWM, "8110F13E"),     // 5: tester present
        OEM_Command(CMD_ATSI),                 // 6
        OEM_Raw("81"),                         // 7: start communication
        OEM_Raw("10A4"),                       // 8
        OEM_Raw("2180"),                       // 9
        OEM_Raw("17FF00"),                     // 10
        OEM_Raw("21948001"),                   // 11
        OEM_Raw("21C88001"),                   // 12
        OEM_Raw("219E8001"),                   // 13
        OEM_Raw("219B8001"),                   // 14
    });
}
// clang-format on

} // namespace

void OEM_PlugGenericProcedures() {
    OEM_Plug(OemProcedure::GenericOpen, OEM_GenericOpen());
    OEM_Plug(OemProcedure::GenericProtocolSearch, OEM_GenericProtocolSearch());
    OEM_Plug(OemProcedure::GenericProtocolSearch2, OEM_GenericProtocolSearch2());
}
