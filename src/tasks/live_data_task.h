// The Sensors tab: one row per value that the selected ECU can deliver, read one request after the other in a cycle
// until the user stops it; and a single pass that lists the values outside their normal working range.
#pragma once

#include "core/state_machine.h"

void LIVE_Init();
SM_Result LIVE_Step();
void LIVE_ClearDisplay();
// The adapter has gone: the values of a running read, which its Stop then ends, are emptied, being no longer current.
void LIVE_ForgetValuesOnLinkLost();
