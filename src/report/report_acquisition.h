// The report acquisition: questions the one to three ECUs of the report's configuration, section by section, and
// fills one TReportData per ECU. Event EV_StartReport starts it (the report window posts it when shown),
// EV_CancelReport stops it; at the end it closes the window and builds the report with the scheduler paused.
#pragma once

#include "core/state_machine.h"

#include <cstdint>

void RPT_StartAcquisition();
SM_Result RPT_StepAcquisition();
// The machine's state, for the progress and for tests; 1 between reports.
std::uint8_t RPT_AcquisitionState();

// What a report is built with: the report window's, unless a test puts another in its place (null restores it).
using RPT_Builder = void (*)();
void RPT_SetBuilder(RPT_Builder builder);
