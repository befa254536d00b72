// The on-board monitoring tab: the non-continuous monitoring tests of service 06, one request per id that the selected
// ECU declares. On CAN an id is a monitor (OBDMID) whose reply holds test records with unit-and-scaling ids and both
// limits; on the other protocols it is a test id whose component records hold one limit, a maximum or a minimum.
#pragma once

#include "core/state_machine.h"

void MID_Init();
SM_Result MID_Step();
// Shows the tab only for an ECU of the generic scan, and empties its list.
void MID_ClearDisplay();
