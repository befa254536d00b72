// The manufacturer procedures, as the tasks see them. A task runs one nested in a state of its own: a Start function
// on entry, the Step function in the any-event row. Both return SM_Stay until the procedure has ended, and SM_Done at
// once when none applies to the ECU's kind, the make and the protocol. Leaving the state stops the procedure.
//
// One procedure runs at a time. A task that starts while another task's is running waits in its state, touching
// nothing, and its own begins when that one has ended.
//
// The link's keep-alive outlives a procedure: opening a second or third unit starts it, opening any other stops it.
#pragma once

#include "core/state_machine.h"
#include "tasks/oem/makes.h"
#include "tasks/oem/procedures.h"
#include "tasks/oem/results.h"

// At start-up: plugs in the procedures of the make groups.
void OEM_Init();
// At every connection: the generic make, no results, and nothing running or waiting.
void OEM_ResetSession();

// The pairs of the connection task, and of no other.

SM_Result OEM_ProtocolSearchStart();
SM_Result OEM_ProtocolSearchStep();
SM_Result OEM_ProtocolSearch2Start();
SM_Result OEM_ProtocolSearch2Step();
SM_Result OEM_ParamScanStart(std::uint32_t kind);
SM_Result OEM_ParamScanStep();
// For kinds 2 and 3: opens that unit, reads its codes, scans its parameters and identifies it.
SM_Result OEM_DiscoveryStart(std::uint32_t kind);
SM_Result OEM_DiscoveryStep();
// For every make: the sequence itself looks for its unit.
SM_Result OEM_RenaultKwpEngineStart();
SM_Result OEM_RenaultKwpEngineStep();

// The pairs for the selected ECU. Several tasks use them, so each says who it is.

enum class OemCaller { Connection, TroubleCodes, VehicleInfo, Report };
using OEM_Entry = SM_Result (*)(OemCaller);

SM_Result OEM_OpenEcuStart(OemCaller caller);
SM_Result OEM_OpenEcuStep(OemCaller caller);
SM_Result OEM_ReadDtcStart(OemCaller caller);
SM_Result OEM_ReadDtcStep(OemCaller caller);
// Clears only when the last manufacturer read was answered.
SM_Result OEM_ClearDtcStart(OemCaller caller);
SM_Result OEM_ClearDtcStep(OemCaller caller);
SM_Result OEM_ReadIdentStart(OemCaller caller);
SM_Result OEM_ReadIdentStep(OemCaller caller);
// SM_NestedState for one of these pairs.
SM_State OEM_NestedState(std::uint8_t number, OemCaller caller, OEM_Entry start, OEM_Entry step, std::uint8_t next);

// The ECU kind whose manufacturer parameters apply: that of the unit being discovered, else the selected ECU's.
std::uint32_t OEM_ParamKind();
