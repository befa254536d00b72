#include "tasks/diag_record.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/hex_utils.h"
#include "core/scheduler.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "tasks/dtc_task.h"
#include "ui/FRM_DiagLoadRecord.h"
#include "ui/FRM_DiagSaveRecord.h"
#include "ui/display.h"

#include <algorithm>
#include <cctype>

namespace {

enum : std::uint8_t { S_Start, S_Idle, S_Reload, S_AnythingToSave, S_WaitForRead, S_Save };

constexpr std::uint16_t Pid01Monitors = 11;
constexpr std::uint16_t SparkMonitors = 10;
constexpr std::uint16_t DieselMonitors = 9;
constexpr std::uint8_t MilImages = 9;

SM_Context context;
TDRM_DiagRecord saving;

// Of a monitor's state cell. A cell never written (no reply) counts as not supported: nothing is claimed for it.
std::string MonitorItems(const std::string& state) {
    const bool completed = state == TR_GetText(144);              // "Completed"
    const bool supported = completed || state == TR_GetText(145); // "Not completed"
    return std::string(supported ? "1|" : "0|") + (completed ? "1|" : "0|");
}

std::string MonitorsText(std::string (*cell)(std::uint16_t, std::uint16_t), std::uint16_t rows) {
    std::string text;
    for (std::uint16_t row = 1; row <= rows; ++row)
        text += MonitorItems(cell(1, row));
    return text;
}

bool IsSparkIgnition() {
    return SCR_Pid41GetCell(0, 4) == TR_GetText(797); // "Catalyst": the first spark-ignition monitor
}

// "1" and "0" of two items into a state; nothing when the text is too short to hold them.
void ShowMonitors(void (*setCell)(std::uint16_t, std::int16_t, const std::string&), const StringList& items,
                  std::size_t first, std::uint16_t rows) {
    for (std::uint16_t row = 0; row < rows; ++row) {
        const std::size_t at = first + 2 * row;
        if (at + 1 >= items.size())
            return;
        const bool supported = items[at] == "1";
        const bool completed = items[at + 1] == "1";
        setCell(1, static_cast<std::int16_t>(row), TR_GetText(!supported ? 33 : completed ? 144 : 145));
    }
}

void ShowMonitorsThisCycle(const StringList& items) {
    const bool spark = !items.empty() && items[0] == "1";
    if (spark)
        DTCT_SetSparkMonitorTitles();
    else
        DTCT_SetDieselMonitorTitles();
    ShowMonitors(SCR_Pid41SetCell, items, 1, spark ? SparkMonitors : DieselMonitors);
}

bool IsHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Items that are no code, and codes past the list's end, are left out.
void ReadCodes(const std::string& text, DtcList& list) {
    DTC_ClearList(list);
    for (const std::string& item : UTL_SplitToList(text, '|')) {
        if (item.size() != 8 || !IsHex(item) || list.count >= list.entries.size())
            continue;
        list.entries[list.count++] = {static_cast<std::uint16_t>(HEX_ToU32(item.substr(0, 4), 4)), HEX_ToByte(item, 4),
                                      HEX_ToByte(item, 6)};
    }
}

// The caption was the value, a blank and the unit: split where it was joined, so that it comes back as it was.
void ShowMilDistance(const std::string& caption) {
    if (caption.find(' ') == std::string::npos)
        SCR_SetMilDistance(caption, "");
    else
        SCR_SetMilDistance(UTL_SplitAtLast(caption, " ", 0), UTL_SplitAtLast(caption, " ", 1));
}

void Answer() {
    OBD_PostLinkEvent(EV_DiagnosisSaved);
}

// A save asked for while another is under way is answered at once, so that a clear waiting for it goes on.
SM_Result DREC_AnswerBusy() {
    Answer();
    return SM_Stay;
}

SM_Result DREC_OpenLoadDialog() {
    const SchedulerPause pause;
    LDIAG_ShowModal();
    return SM_Done;
}

SM_Result DREC_CheckCodes() {
    if (SCR_DtcListCount() > 0)
        OBD_PostLinkEvent(EV_RecordHasCodes);
    else // "No diagnostic data present", "Would you like reading trouble codes before saving?"
        DLG_DisplayMsg(TR_GetText(223), TR_GetText(224), DlgStyle::OkCancel, DlgParent::Main);
    return SM_Done;
}

SM_Result DREC_RequestRead() {
    OBD_PostLinkEvent(EV_ReadDtc);
    return SM_Done;
}

SM_Result DREC_SaveDone() {
    Answer();
    return SM_Done;
}

SM_Result DREC_SaveRecord() {
    const SchedulerPause pause;
    saving = DREC_RecordFromDisplay();
    // What cannot be saved is said before the user names it.
    HistResult result = HIST_CheckRecord(saving);
    if (result == HistResult::Ok) {
        const std::string name = DSREC_AskRecordName("");
        if (!name.empty()) {
            saving.name = name;
            saving.date = SYS_NowDateTime();
            result = HIST_WriteRecord(saving, false);
        }
    }
    HIST_ReportFailure(result);
    Answer();
    return SM_Done;
}

const SM_Table& Table() {
    static const SM_Table table{
        {S_Start, {{SM_Any, SM_ActionDone, S_Idle}}},
        {S_Idle, {{EV_ReloadDiagnosis, SM_ActionDone, S_Reload}, {EV_SaveDiagnosis, SM_ActionDone, S_AnythingToSave}}},
        {S_Reload, {{EV_SaveDiagnosis, DREC_AnswerBusy}, {SM_Any, DREC_OpenLoadDialog, S_Idle}}},
        {S_AnythingToSave,
         {{SM_Entry, DREC_CheckCodes},
          {EV_Confirmed, DREC_RequestRead, S_WaitForRead},
          {EV_RecordHasCodes, SM_ActionDone, S_Save},
          {EV_Cancelled, DREC_SaveDone, S_Idle},
          {EV_SaveDiagnosis, DREC_AnswerBusy}}},
        {S_WaitForRead,
         {{EV_DtcReadRefused, DREC_SaveDone, S_Idle},
          {EV_DtcReadEnded, SM_ActionDone, S_Save},
          {EV_SaveDiagnosis, DREC_AnswerBusy}}},
        {S_Save, {{SM_Any, DREC_SaveRecord, S_Idle}}},
    };
    return table;
}

} // namespace

void DREC_Init() {
    saving = {};
    HIST_Init();
    SM_Start(context, Table());
}

SM_Result DREC_Step() {
    return SM_Step(context);
}

std::string DREC_MonitorsText() {
    return MonitorsText(SCR_Pid01GetCell, Pid01Monitors);
}

std::string DREC_MonitorsThisCycleText() {
    const bool spark = IsSparkIgnition();
    return (spark ? "1|" : "0|") + MonitorsText(SCR_Pid41GetCell, spark ? SparkMonitors : DieselMonitors);
}

std::string DREC_DtcListText() {
    std::string text;
    for (const DtcEntry& entry : DTCT_Codes().Codes())
        text += HEX_FromU32(entry.code, 4) + HEX_FromU32(entry.failureType, 2) + HEX_FromU32(entry.status, 2) + '|';
    return text;
}

TDRM_DiagRecord DREC_RecordFromDisplay() {
    TDRM_DiagRecord record;
    record.milImage = SCR_GetMilImage();
    record.confirmedCodes = SCR_GetDtcConfirmed();
    record.pendingCodes = SCR_GetDtcPending();
    record.milDistance = SCR_GetMilDistance();
    record.milTime = SCR_GetMilDuration();
    record.monitors = DREC_MonitorsText();
    record.thisCycleShown = SCR_IsPid41TabVisible();
    record.monitorsThisCycle = DREC_MonitorsThisCycleText();
    record.codes = DREC_DtcListText();
    record.lines = DTCT_FreezeTexts();
    record.readFailure = DTCT_ReadFailure();
    return record;
}

void DREC_ShowRecord(const TDRM_DiagRecord& record) {
    DTCT_ClearDisplay();
    const std::uint8_t image = record.milImage < MilImages ? record.milImage : 2; // an unknown lamp: not read
    SCR_SetMilImage(image);
    // The lamp's picture tells its state, which the caption under it says in words.
    SCR_SetMilStatus(image % 3 == 2 ? "" : TR_GetText(image % 3 == 1 ? 5 : 6)); // "On", "Off"
    SCR_SetDtcConfirmed(record.confirmedCodes);
    SCR_SetDtcPending(record.pendingCodes, false);
    ShowMilDistance(record.milDistance);
    SCR_SetMilDuration(record.milTime);
    ShowMonitors(SCR_Pid01SetCell, UTL_SplitToList(record.monitors, '|'), 0, Pid01Monitors);
    SCR_SetPid41TabVisible(record.thisCycleShown);
    if (record.thisCycleShown)
        ShowMonitorsThisCycle(UTL_SplitToList(record.monitorsThisCycle, '|'));
    ReadCodes(record.codes, DTCT_Codes());
    DTCT_SetFreezeTexts(record.lines);
    // A read that failed comes back as it was shown: its count label as saved, its reason, and no "P0000".
    if (!record.readFailure.empty() && DTCT_Codes().count == 0)
        DTCT_ShowFailedRead(record.confirmedCodes, record.readFailure);
    else
        DTCT_ShowCodes();
}
