// The Renault group's discovery of the units beside the engine, run once in the connection's monitoring. Nothing is
// registered: the session log keeps the lines, and on CAN the positive answers to the code requests as "JF" records.
#include "core/session_log.h"
#include "link/obd_link.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/renault_engine.h"
#include "tasks/oem/steps.h"
#include "vehicle/ecu_registry.h"

namespace {

// The branch value of SecondEngineChoice must differ from SM_Done, or step 28 of the CAN table
// could not tell its two routes apart.
enum : SM_Result { SecondEngine = 129 };

constexpr std::uint16_t SecondEngineReply = 0x7E9;

// Runs once the replies to a code request are in, and takes them from whichever units answered,
// since each record carries its own header. The result is SM_Done even when nobody answered or all
// refused, so the table moves on regardless.
SM_Result LogAnswers() {
    for (const EcuResponse& record : OBD_Responses()) {
        if (record.service != OBD_NegativeReply)
            LOG_Event(record.header, record.service, record.data);
    }
    return SM_Done;
}

// This asks the registry, not the bus: with a unit at 0x7E9 known, step 28 goes on to 29 and sends
// three more requests; without one it jumps to 32.
SM_Result SecondEngineChoice() {
    return ECU_IsRegistered(SecondEngineReply) ? SM_Result{SecondEngine} : SM_Result{SM_Done};
}

// clang-format off
SM_Table OEM_RenaultCanDiscovery() {
    // A header set by ATSH holds until the next one, so each block of requests goes to the unit
    // named above it, and both routes out of step 28 must reach the last step to leave 7DF behind.
    // The targets 29 and 32 are positions counted from 1: a step added or removed before them
    // shifts both numbers.
    return OEM_Steps({
        OEM_Command(CMD_ATSH, "7E0"),             // 1: engine
        OEM_Raw("10C0"),                          // 2
        OEM_Raw("10C0"),                          // 3
        OEM_Raw("2180"),                          // 4
        OEM_Raw("3E01"),                          // 5
        OEM_Raw("2181"),                          // 6
        OEM_Raw("82"),                            // 7: stop communication
        OEM_Raw("3E01"),                          // 8
        OEM_Raw("21D1"),                          // 9
        OEM_Raw("2182"),                          // 10
        OEM_Raw("17FF00", LogAnswers),            // 11
        OEM_Raw("19023B", LogAnswers),            // 12
        OEM_Command(CMD_ATSH, "743"),             // 13
        OEM_Raw("10C0"),                          // 14
        OEM_Raw("2180"),                          // 15
        OEM_Raw("3E01"),                          // 16
        OEM_Raw("82"),                            // 17
        OEM_Command(CMD_ATSH, "74D"),             // 18
        OEM_Raw("10C0"),                          // 19
        OEM_Raw("19023B", LogAnswers),            // 20
        OEM_Raw("17FF00", LogAnswers),            // 21
        OEM_Command(CMD_ATSH, "751"),             // 22
        OEM_Raw("10C0"),                          // 23
        OEM_Raw("19023B", LogAnswers),            // 24
        OEM_Command(CMD_ATSH, "745"),             // 25
        OEM_Raw("10C0"),                          // 26
        OEM_Raw("19023B", LogAnswers),            // 27
        OEM_Do(SecondEngineChoice).On(SecondEngine, 29).Then(32), // 28
        OEM_Raw("3E01"),                          // 29: still on 745
        OEM_Raw("2180"),                          // 30
        OEM_Raw("82"),                            // 31
        OEM_Command(CMD_ATSH, "7DF"),             // 32: the functional header again
    });
}

// On the header the adapter holds.
SM_Table OEM_RenaultKwpDiscovery() {
    // No step here has a check, so a reply to 17FF00 yields no record, unlike on CAN.
    return OEM_Steps({
        OEM_Raw("10C0"),                          // 1
        OEM_Raw("2180"),                          // 2
        OEM_Raw("2181"),                          // 3
        OEM_Raw("17FF00"),                        // 4
    });
}
// clang-format on

} // namespace

void OEM_PlugRenaultDiscovery() {
    OEM_Plug(OemProcedure::RenaultCanDiscovery, OEM_RenaultCanDiscovery());
    OEM_Plug(OemProcedure::RenaultKwpDiscovery, OEM_RenaultKwpDiscovery());
}
