// What the procedures read in a reply of the selected ECU.
#pragma once

#include "core/state_machine.h"
#include "link/link_types.h"

#include <optional>

// The selected ECU's record of the last reply; other units' answers do not count.
std::optional<EcuResponse> OEM_SelectedReply();

// The length to give a trouble-code parser: the digits of the message, service byte included, as far as the data
// really holds them. The length the frame announces may promise more than arrived, and a parser that trusted it would
// read past a partial last record.
std::size_t OEM_ParseLength(const EcuResponse& reply);

// A reply to a clear: 0x54 accepted; a refusal with its negative response code; anything else refused without one.
// Nothing is stored when the selected ECU did not answer. Returns SM_Done.
SM_Result OEM_CheckClear();
