// What the two halves of the trouble-code task share: reading (dtc_task.cpp) and clearing (dtc_clear.cpp).
#pragma once

#include "link/link_types.h"

#include <cstdint>

// Sends an OBD request to the selected ECU; one that cannot go out ends as a failure, so no state waits for ever.
void DTCT_Send(std::uint8_t service, std::uint8_t pid = OBD_None, std::uint8_t frame = OBD_None);
// The clear result and the wait for a save, at start-up.
void DTCT_ResetClearState();
