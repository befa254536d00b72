// The queue through which windows, tasks and the link talk to the state machines. Each tick takes one event, which
// every machine sees.
#pragma once

#include "core/events.h"

void EVQ_Init();
// At most 29 events wait. One more is refused and counted, and the first refusal is shown to the user.
void EVQ_Post(EventCode code);
// Makes the oldest waiting event the current one, or EV_None.
void EVQ_Fetch();
EventCode EVQ_Current();
bool EVQ_HasWaiting();
std::uint32_t EVQ_RefusedCount();
