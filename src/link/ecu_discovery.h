// Near the end of a connection: probes the vehicle beyond the OBD services and, on CAN, listens to the bus for a
// second. It shows nothing; what answers goes into the session log. The connection task runs it nested.
#pragma once

#include "core/state_machine.h"

SM_Result ECUD_Start();
SM_Result ECUD_Step();
