// The middle of the connection task: asks, service by service, which control units answer and what each supports, and
// fills the ECU registry.
#pragma once

#include "core/state_machine.h"

#include <string>

inline constexpr std::uint8_t CNX_FirstScanState = 32;
inline constexpr std::uint8_t CNX_Connected = 95;

// Adds the states 32 to 94. `noAnswer` is the row for a vehicle that does not answer the very first request; its
// action and state also end an answer in which no unit is found.
void CNX_AddScanStates(SM_Table& table, const SM_Row& noAnswer);

// The first field of a "YC" record. The values up to 10 are service numbers.
enum class ReplyKind : std::uint8_t {
    StoredCodes = 3,
    O2Tests = 5,
    PendingService = 7,
    PermanentService = 10,
    ObdStandard = 28,
    Protocol = 29,
    Vin = 30,
    MonitorStatus = 31,
    PendingCodes = 32,
    O2Layout = 33,
};

// Records a reply in the session log and, for the kinds that tell the user something, in the connection log.
void CNX_LogReply(ReplyKind kind, std::uint16_t header, const std::string& text);
