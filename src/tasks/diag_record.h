// The diagnosis record task: saves what the Diagnostic tab shows into the history (diag_history.h), after asking the
// trouble-code task to read when the tab is empty, and shows a saved diagnosis in the tab again.
//
// With the trouble-code task it talks by events alone: 96 asks for a save, 43 asks for a read, 98 and 99 end that
// read, and 97 ends every save request, also one that is cancelled, refused or comes while a save is under way.
#pragma once

#include "core/state_machine.h"
#include "tasks/diag_history.h"

void DREC_Init();
SM_Result DREC_Step();
// From the saved-diagnosis list window's Open.
void DREC_ShowRecord(const TDRM_DiagRecord& record);

// The record of what the tab shows now, without name and date.
TDRM_DiagRecord DREC_RecordFromDisplay();
// Per monitor row of the readiness grids, "1|" when it is supported, then "1|" when it is completed, else "0|". The
// this-cycle text starts with "1|" for the spark-ignition titles.
std::string DREC_MonitorsText();
std::string DREC_MonitorsThisCycleText();
// "PPPPLLSS|" per code: code, failure type, status.
std::string DREC_DtcListText();
