// The advanced-diagnostic tab: one freeze frame chosen by number (service 02), the pending codes (service 07) and the
// permanent codes (service 0A) of the selected ECU, and the description of the code the user clicks.
#pragma once

#include "core/state_machine.h"

#include <string>

void DTR_Init();
SM_Result DTR_Step();
// Shows the tab only for an ECU of the generic scan, and empties its lists.
void DTR_ClearDisplay();

// The 4-digit codes of the last read, "0" filled: for the description of the one the user clicks.
std::string DTR_PendingCodes();
std::string DTR_PermanentCodes();
