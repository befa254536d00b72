// The trouble-code task: reads the MIL, the readiness, the pending count and the stored codes of the selected ECU,
// with their freeze frames when the settings ask for them, describes the code the user clicks, clears the codes
// (dtc_clear.cpp) and opens a manufacturer ECU chosen in the ECU chooser.
#pragma once

#include "core/state_machine.h"
#include "vehicle/dtc_list.h"

#include <cstdint>
#include <string>
#include <vector>

void DTCT_Init();
SM_Result DTCT_Step();
// Empties the Diagnostic tab, with the grids' titles and the lamp of an unknown state.
void DTCT_ClearDisplay();
// Fills the code list from the codes read, and describes the first.
void DTCT_ShowCodes();
void DTCT_ShowDescription();
// A stored-code read that failed shows no code, not even "P0000", and no count: the count label gets `countText`
// ("Trouble Code(s): No response") and the description box the reason.
void DTCT_ShowFailedRead(const std::string& countText, const std::string& reason);
// The reason shown for the stored-code read that failed; empty while the tab shows codes read, or none.
std::string DTCT_ReadFailure();

// What the code reads say instead of a count or a "P0000" when a read failed, in the tab and in the report.
// "Trouble Code(s): No response", "Last Trouble Code(s): Failed" (a refusal): `label` is the count's own text.
std::string DTCT_FailedCountText(std::int32_t label, bool refused);
// "No response from Electronic Controller", or for a refusal ("7F 03 22") the text of its reason.
std::string DTCT_FailureReason(bool refused, std::uint8_t refusalCode);

// The stored codes read last; the manufacturer procedures add theirs, the diagnosis record saves and restores them.
DtcList& DTCT_Codes();
// One text per freeze frame read, in the order of the codes.
const std::vector<std::string>& DTCT_FreezeTexts();
// The frames of a saved diagnosis shown again.
void DTCT_SetFreezeTexts(std::vector<std::string> texts);
void DTCT_ResetFreezeFrames();

// The readiness grids' titles.
void DTCT_SetPid01Titles();
void DTCT_SetPid41Titles();
void DTCT_SetSparkMonitorTitles();
void DTCT_SetDieselMonitorTitles();

// The clear sequence's actions, used by the task's table (dtc_clear.cpp).
SM_Result DTCT_ConfirmClear();
SM_Result DTCT_OfferSave();
SM_Result DTCT_SaveBeforeClear();
SM_Result DTCT_WaitForSave();
SM_Result DTCT_RequestEngineSpeed();
SM_Result DTCT_OnEngineSpeed();
SM_Result DTCT_WarnEngineRunning();
SM_Result DTCT_RequestClear();
SM_Result DTCT_OnClear();
SM_Result DTCT_ReportClear();
SM_Result DTCT_ShowNotConnected();

// The diagnosis record answers a request to save within this many ticks of a running scheduler, or the clear goes on
// without it. Its own dialogs pause the scheduler, so a user who takes time to name the diagnosis is waited for.
inline constexpr int DTCT_SaveWaitTicks = 500;
