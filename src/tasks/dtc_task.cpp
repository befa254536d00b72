/*
 * Runs trouble-code work as one state table that DTCT_Init starts and DTCT_Step advances, so
 * DTCT_Init has to come first. From S_Idle a read goes through status, pending codes, three
 * optional PIDs, stored codes and the make's own read, then shows the list and may collect freeze
 * frames; clearing and opening a chosen unit are separate paths back to S_Idle. Entry actions send
 * requests, and the reply handlers store into file-level state that later states use: the
 * confirmed count from the status reply decides how many freeze frames are asked for, and the
 * outcome of the stored-code request decides whether codes or a failure are shown.
 */
#include "tasks/dtc_task.h"

#include "core/dialogs.h"
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "tasks/dtc_task_internal.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/results.h"
#include "tasks/task_reads.h"
#include "ui/FRM_WaitReading.h"
#include "ui/display.h"
#include "vehicle/dtc_descriptions.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/monitor_status.h"
#include "vehicle/parameters.h"
#include "vehicle/units.h"

#include <optional>

namespace {

// Results that choose among a state's rows.
enum : SM_Result {
    // R_NotConnected, R_Cancelled and R_EngineRunning have the same numbers in dtc_clear.cpp,
    // whose actions return them to the rows here. Changing one side alone would send a refused
    // clear to the wrong row.
    R_NotConnected = 129,
    R_Cancelled = 130,
    R_FreezeFrames = 132,
    R_NextFrame = 133,
    R_FrameDone = 134,
    R_EngineRunning = 135,
    R_ManufacturerOnly = 136,
};

// The order matters: RefusingWhileBusy walks from S_Status to S_EndOfOpen by number. S_Start and
// S_Idle have to stay in front, and a new working state has to lie inside that range to refuse
// reads and clears.
enum : std::uint8_t {
    S_Start,
    S_Idle,
    S_Status,
    S_Pending,
    S_MilDistance,
    S_MonitorsThisCycle,
    S_MilTime,
    S_Stored,
    S_ManufacturerRead,
    S_ShowCodes,
    S_FreezeFrames,
    S_NextFrame,
    S_NextPid,
    S_FreezePid,
    S_EndOfRead,
    S_OfferSave,
    S_WaitForSave,
    S_EngineRunning,
    S_EngineWarning,
    S_Clear,
    S_ManufacturerClear,
    S_ReportClear,
    S_EcuChosen,
    S_OpenEcu,
    S_EndOfOpen,
};

constexpr std::uint8_t PlainValue = 1; // the PID-table kind of a value, as opposed to bitmaps and status words
constexpr std::uint8_t MilDistancePid = 0x21;
constexpr std::uint8_t MonitorsThisCyclePid = 0x41;
constexpr std::uint8_t MilTimePid = 0x4D;

SM_Context context;
// Holds two separate counts: confirmedCount comes from the status reply, while count and the
// entries belong to the code list. They can differ, and freeze frames go by confirmedCount.
DtcList codes;
// One text per freeze frame, where the position is both the frame number and the index of the code
// in the list. Without a value, as after DTCT_Init, the description leaves out the engine-state
// section altogether.
std::optional<std::vector<std::string>> DtcFreezeText;
std::uint8_t currentFrame = 0;
// The freeze-frame PID asked for last; 0 means that the frame has not begun, so the search starts
// at PID 1.
std::uint8_t currentPid = 0;
// Gathers the lines of the frame being read. It moves to DtcFreezeText when no PID is left, so a
// frame broken off halfway never appears there.
std::string frameText;
// Why the stored codes are not known, so that an empty list is not taken for a clean car.
enum class StoredRead { Answered, NoReply, Refused } storedRead = StoredRead::Answered;
// The reason byte of a negative reply; it has a meaning only while storedRead is Refused.
std::uint8_t storedRefusal = 0;
// A unit that only a make's procedure reaches: that procedure's code read is the whole read.
bool manufacturerOnly = false;
// The reason shown in place of codes after a failed read; empty otherwise.
std::string readFailure;
// The first freeze frame that a failed request left unread: it and the frames after it were never answered.
std::optional<std::size_t> freezeFailedFrom;

// An unknown key gives item 0 instead of an error, so a mistyped key would show up as a wrongly
// formatted value.
std::uint32_t Item(const char* key) {
    return PARAM_FindByKey(ParamClass::CurrentData, key).value_or(0);
}

// The record of the selected ECU. A reply without one moves the state on by its failure row.
std::optional<EcuResponse> SelectedResponse() {
    EcuResponse response;
    if (OBD_GetResponseFrom(ECU_CurrentHeader(), response))
        return response;
    // Callers return SM_Stay after this. If they returned SM_Done, the reply row would move the
    // state on and the posted failure would reach the next state, which has only just sent its own
    // request.
    OBD_PostLinkEvent(EV_Failure);
    return std::nullopt;
}

bool PidSupported(std::uint8_t pid) {
    return ECU_IsPidSupported(ECU_CurrentHeader(), ECU_CurrentDataClass, pid);
}

// Pads the code to four hex digits before formatting, so that 0x0301 goes in as "0301" with its
// leading zero.
std::string CodeText(const DtcEntry& entry) {
    return PARAM_FormatText(ParamClass::CurrentData, Item("O-02-0"), HEX_FromU32(entry.code, 4));
}

// The second flag means "not yet completed". DTCT_OnStatus therefore negates its `complete` flag,
// while DTCT_ReadMonitorsThisCycle passes `incomplete` as it is. An unsupported monitor ignores
// the second flag.
std::string StateText(bool available, bool incomplete) {
    return TR_GetText(!available ? 33 : incomplete ? 145 : 144); // "not supported", "Not completed", "Completed"
}

// Fills column 0 downwards from firstRow: seven texts from row 3 take rows 3 to 9. The value loops
// fill column 1 by the same row numbers, so the order of the texts has to match the order of the
// decoded monitors.
void SetTitles(void (*setCell)(std::uint16_t, std::int16_t, const std::string&), std::int16_t firstRow,
               std::initializer_list<std::int32_t> texts) {
    std::int16_t row = firstRow;
    for (const std::int32_t text : texts)
        setCell(0, row++, TR_GetText(text));
}

// Reading

SM_Result DTCT_StartRead() {
    if (!OBD_IsConnected())
        return R_NotConnected;
    if (READ_RefuseWhileBusy(context)) {
        OBD_PostLinkEvent(EV_DtcReadRefused); // a diagnosis record waiting for this read stops waiting
        return R_Cancelled;
    }
    // Clearing waits until both refusals are past, so a read that cannot start leaves the previous
    // diagnosis on the screen.
    DTCT_ClearDisplay();
    DTC_ClearList(codes);
    storedRead = StoredRead::Answered;
    WREAD_Open(5);
    // Units of a kind other than 1 skip the standard requests: this result matches the S_Idle row
    // that leads straight to S_ManufacturerRead. The flag stays set until TakeManufacturerOutcome
    // judges that read.
    manufacturerOnly = ECU_CurrentKind() != 1;
    return manufacturerOnly ? SM_Result{R_ManufacturerOnly} : SM_Result{SM_Done};
}

SM_Result DTCT_RequestStatus() {
    WREAD_SetText(TR_GetText(126)); // "General status"
    DTCT_Send(0x01, 0x01);
    return SM_Done;
}

SM_Result DTCT_OnStatus() {
    const auto response = SelectedResponse();
    if (!response) {
        // Without a status the number of stored frames is unknown; zero makes
        // DTCT_CheckFreezeFrames skip them later in this read.
        codes.confirmedCount = 0;
        return SM_Stay;
    }
    const std::uint32_t kind = ECU_CurrentKind();
    DTCT_SetPid01Titles();
    // A reply with another service, such as a negative reply, still moves the read on. Lamp state
    // 2 stands for neither on (1) nor off (0).
    if (response->service != 0x41) {
        codes.confirmedCount = 0;
        SCR_SetMilLamp(2, kind);
        return SM_Done;
    }
    // Eight hex digits are the four status bytes. A first byte of 0x83 means that the lamp is on
    // (top bit) and that 3 codes are confirmed (the lower seven bits).
    const MonitorStatus status = PARAM_DecodeMonitorStatus(HEX_ToU32(response->data, 8));
    SCR_SetMilStatus(TR_GetText(status.milOn ? 5 : 6)); // "On", "Off"
    SCR_SetMilLamp(status.milOn ? 1 : 0, kind);
    codes.confirmedCount = status.confirmedCodes;
    // The three continuous monitors take rows 0 to 2 and the others follow from row 3, in the
    // order of the titles that DTCT_SetPid01Titles wrote.
    std::int16_t row = 0;
    for (std::size_t i = 0; i < 3; ++i, ++row)
        SCR_Pid01SetCell(1, row, StateText(status.continuous[i].supported, !status.continuous[i].complete));
    for (const MonitorStatus::Monitor& monitor : status.nonContinuous)
        SCR_Pid01SetCell(1, row++, StateText(monitor.supported, !monitor.complete));
    return SM_Done;
}

SM_Result DTCT_RequestPending() {
    DTCT_Send(0x07);
    return SM_Done;
}

void ShowPendingCount(std::size_t count) {
    SCR_SetDtcPending(std::to_string(count) + ' ' + TR_GetText(162), count != 0); // "Last Trouble Code(s)"
}

// "0 Last Trouble Code(s)" would say that the ECU has none.
void ShowPendingFailure(bool refused) {
    SCR_SetDtcPending(DTCT_FailedCountText(162, refused), false);
}

// Fetches the record itself instead of using SelectedResponse, because a missing record is a
// result to show here, not a reason to wait for another event. Only a negative reply counts as
// refused; a missing record or another service shows as no response.
SM_Result DTCT_OnPending() {
    EcuResponse response;
    const bool found = OBD_GetResponseFrom(ECU_CurrentHeader(), response);
    if (!found || response.service != 0x47) {
        ShowPendingFailure(found && response.service == OBD_NegativeReply);
        return SM_Done;
    }
    // Only the number of pending codes is kept; the codes themselves do not enter the list.
    ShowPendingCount(DTC_CountOfReply(response.data, OBD_IsCan()));
    return SM_Done;
}

SM_Result DTCT_OnPendingNone() {
    ShowPendingFailure(false);
    return SM_Done;
}

// The three optional PIDs: asked only when the ECU supports them, and otherwise left on the next tick.
SM_Action RequestIfSupported(std::uint8_t pid) {
    // The PID is captured by value because the action lives on in the static table, long after
    // this call has returned.
    return [pid] {
        if (PidSupported(pid))
            DTCT_Send(0x01, pid);
        return SM_Done;
    };
}

SM_Action WaitIfSupported(std::uint8_t pid) {
    // Works with RequestIfSupported on the same support test. For a supported PID it holds the
    // state until the reply or failure row matches; for an unsupported one no request went out and
    // no event would come, so it ends the state itself.
    return [pid] { return PidSupported(pid) ? SM_Result{SM_Stay} : SM_Result{SM_Done}; };
}

SM_Result DTCT_OnMilDistance() {
    const auto response = SelectedResponse();
    // If the selected ECU is not among the replies, the placeholder that DTCT_ClearDisplay wrote
    // stays, and the failure row moves on to the next PID.
    if (!response)
        return SM_Stay;
    const std::uint32_t item = Item("O-21-0");
    if (response->service == 0x41)
        SCR_SetMilDistance(PARAM_FormatText(ParamClass::CurrentData, item, response->data),
                           TR_GetText(PARAM_UnitTextId(ParamClass::CurrentData, item)));
    else
        SCR_SetMilDistance("  -  ", "");
    return SM_Done;
}

SM_Result DTCT_ReadMonitorsThisCycle() {
    const auto response = SelectedResponse();
    if (!response)
        return SM_Stay;
    if (response->service != 0x41) {
        SCR_SetPid41TabVisible(false);
        return SM_Done;
    }
    // The length is in bytes and the text has two hex digits per byte, so 4 bytes are read as 8
    // digits.
    const std::uint8_t length = PARAM_DataLength(ParamClass::CurrentData, Item("O-41-0"));
    const DriveCycleStatus status = PARAM_DecodeDriveCycleStatus(HEX_ToU32(response->data, 2 * length));
    std::int16_t row = 0;
    for (const DriveCycleStatus::Monitor& monitor : status.continuous)
        SCR_Pid41SetCell(1, row++, StateText(monitor.enabled, monitor.incomplete));
    // The reply itself tells the ignition type, and both types share the rows from 3 down. Titles
    // and values are therefore switched together, or values would stand beside titles of the other
    // type.
    if (status.sparkIgnition) {
        DTCT_SetSparkMonitorTitles();
        for (const DriveCycleStatus::Monitor& monitor : status.spark)
            SCR_Pid41SetCell(1, row++, StateText(monitor.enabled, monitor.incomplete));
    } else {
        DTCT_SetDieselMonitorTitles();
        for (const DriveCycleStatus::Monitor& monitor : status.compression)
            SCR_Pid41SetCell(1, row++, StateText(monitor.enabled, monitor.incomplete));
        // The diesel titles end at row 8, one before the spark titles. The row after the last
        // compression monitor is blanked so that nothing of the longer layout remains.
        for (std::uint16_t column = 0; column < 3; ++column)
            SCR_Pid41SetCell(column, row, "");
    }
    SCR_SetPid41TabVisible(true);
    return SM_Done;
}

SM_Result DTCT_OnMilTime() {
    const auto response = SelectedResponse();
    if (!response)
        return SM_Stay;
    SCR_SetMilDuration(response->service == 0x41
                           ? PARAM_FormatText(ParamClass::CurrentData, Item("O-4D-0"), response->data)
                           : "  -  ");
    return SM_Done;
}

SM_Result DTCT_RequestStored() {
    // Sent requests stay out of the log from here until the codes or the failure are shown.
    // DTCT_ShowCodes, DTCT_ShowFailedRead and DTCT_EndReadWithoutLink turn the category on again;
    // a new way out of the read has to do the same.
    LOG_DisableCategory(LogCategory::Sent);
    WREAD_SetText(TR_GetText(161)); // "Trouble Code(s)"
    DTCT_Send(0x03);
    return SM_Done;
}

SM_Result DTCT_OnStored() {
    const auto response = SelectedResponse();
    if (!response)
        return SM_Stay;
    if (response->service == OBD_NegativeReply) {
        storedRead = StoredRead::Refused;
        // For a refusal "7F 03 22" the data starts with "0322", and the two digits at offset 2
        // give 0x22.
        storedRefusal = HEX_ToByte(response->data, 2); // after the rejected service
        return SM_Done;
    }
    const bool can = OBD_IsCan();
    const std::uint16_t header = response->header;
    const std::uint32_t dataLength = static_cast<std::uint32_t>(response->data.size());
    const DtcReplyParse parse = DTC_ParseCodeReply(0x03, response->service, response->data, can, codes);
    if (!parse.answered) { // a record of another service answers nothing that was asked
        storedRead = StoredRead::NoReply;
        return SM_Done;
    }
    // On CAN the reply announces its number of codes, so it can be checked against the status
    // reply and the frame length. A mismatch is only logged; the codes that were parsed are still
    // shown.
    if (can) {
        const std::uint8_t count = parse.announced;
        if (count != codes.confirmedCount)
            LOG_WriteValues(6, dataLength, header, count, codes.confirmedCount);
        // The comparison is in bytes, but the log receives hex digits: 8 expected bytes are
        // written as 16.
        const std::size_t expectedBytes = DTC_CanExpectedBytes(count);
        if (response->frameLength != expectedBytes)
            LOG_WriteValues(7, dataLength, header, response->frameLength,
                            static_cast<std::uint32_t>(2 * expectedBytes));
    }
    // An overflow is logged and reported, yet the read goes on with what the list holds.
    if (parse.result == DtcParseResult::Overflow) {
        if (can)
            LOG_WriteValues(0, static_cast<std::uint32_t>(parse.digitsRead / 2 + 2), header, 0, 0);
        else
            LOG_WriteValues(1, dataLength, header, 0, 0);
        DLG_ShowInternalError(0);
    }
    return SM_Done;
}

SM_Result DTCT_OnStoredNone() {
    // Also reached when replies came but none from the selected ECU, because SelectedResponse then
    // posts the failure event.
    storedRead = StoredRead::NoReply;
    return SM_Done;
}

// The user learns that the list is empty for want of an answer, not for want of codes.
void ReportUnansweredRead() {
    if (storedRead == StoredRead::NoReply)
        READ_ShowTimeout();
    else if (storedRead == StoredRead::Refused)
        DLG_DisplayMsg(TR_GetText(177), DTCT_FailureReason(true, storedRefusal), DlgStyle::Warning, DlgParent::Main);
    // Reset after the message so that one failure is reported once.
    storedRead = StoredRead::Answered;
}

// A unit read by its make's procedure alone answered only if the procedure got a positive code reply; its refusal
// says why it failed, and a read that nothing answered, or that no procedure could make, has no answer.
void TakeManufacturerOutcome() {
    // For a unit that answers the standard services the outcome of service 03 stands, and nothing
    // changes here. The exchange clears the flag so that it cannot carry over into a later read.
    if (!std::exchange(manufacturerOnly, false) || OEM_DtcReadResult())
        return;
    const auto refusal = OEM_DtcReadRefusal();
    storedRead = refusal ? StoredRead::Refused : StoredRead::NoReply;
    storedRefusal = refusal.value_or(0);
}

// An empty list stands for an ECU that answered without codes; after a failed read it says that the read failed.
// Codes that a manufacturer read added are shown all the same.
SM_Result DTCT_ShowCodesAction() {
    // This has to come before the test because it can still turn Answered into NoReply or Refused.
    // ReportUnansweredRead comes last because it resets storedRead, which the choice of display
    // needs.
    TakeManufacturerOutcome();
    if (storedRead != StoredRead::Answered && codes.count == 0) {
        const bool refused = storedRead == StoredRead::Refused;
        DTCT_ShowFailedRead(DTCT_FailedCountText(161, refused), DTCT_FailureReason(refused, storedRefusal));
    } else {
        DTCT_ShowCodes();
    }
    ReportUnansweredRead();
    return SM_Done;
}

// Freeze frames

SM_Result DTCT_CheckFreezeFrames() {
    // In the exit step nothing is reset or decided, so the frames are prepared once per read.
    if (SM_InExitStep())
        return SM_Stay;
    DTCT_ResetFreezeFrames();
    const std::uint16_t header = ECU_CurrentHeader();
    // The count is the one from the status reply, not the length of the list. Any condition that
    // fails sends the read straight to S_EndOfRead.
    const bool wanted = codes.confirmedCount != 0 && PREFS_GetMode2WithMode3() &&
                        ECU_HasFunction(header, ECU_FreezeFrameClass) &&
                        ECU_SupportedCount(header, ECU_FreezeFrameClass) != 0;
    return wanted ? SM_Result{R_FreezeFrames} : SM_Result{SM_Done};
}

SM_Result DTCT_StartFreezeFrames() {
    // Sizes the progress by four steps for each frame, so 3 confirmed codes give 12.
    WREAD_Open(static_cast<std::uint16_t>(4 * codes.confirmedCount));
    WREAD_SetText(TR_GetText(156)); // "Freeze frames"
    return SM_Done;
}

SM_Result DTCT_NextFrame() {
    if (SM_InExitStep())
        return SM_Stay;
    // Frames count from 0, so two confirmed codes ask for frames 0 and 1. After the last one the
    // description is drawn again, now with the text of the selected code's frame.
    if (currentFrame < codes.confirmedCount)
        return R_NextFrame;
    DTCT_ShowDescription();
    return SM_Done;
}

SM_Result DTCT_NextFreezePid() {
    // Without this check the exit step would search once more and move currentPid past a PID that
    // was never asked for.
    if (SM_InExitStep())
        return SM_Stay;
    const std::uint16_t header = ECU_CurrentHeader();
    // Continues after the PID asked for last. If 04, 05 and 0C qualify, three calls give them in
    // turn and the fourth closes the frame. The counter is an int so that it can pass 255 without
    // wrapping round.
    for (int pid = currentPid + 1; pid < ECU_MaxPid(); ++pid) {
        const auto candidate = static_cast<std::uint8_t>(pid);
        if (ECU_IsPidSupported(header, ECU_FreezeFrameClass, candidate) &&
            PARAM_KindByPid(PARAM_StandardTable, ParamClass::FreezeFrame, candidate) == PlainValue) {
            currentPid = candidate;
            return SM_Done;
        }
    }
    // The text is added even when it is empty, or every later frame would slip one place and stand
    // under the wrong code. DTCT_CheckFreezeFrames has already given DtcFreezeText its value
    // through DTCT_ResetFreezeFrames.
    DtcFreezeText->push_back(std::exchange(frameText, {}));
    currentPid = 0;
    ++currentFrame;
    return R_FrameDone;
}

SM_Result DTCT_RequestFreezePid() {
    DTCT_Send(0x02, currentPid, currentFrame);
    return SM_Done;
}

SM_Result DTCT_OnFreezePid() {
    const auto response = SelectedResponse();
    if (!response)
        return SM_Stay;
    // A refused PID is left out and the frame goes on with the next one. A missing reply, by
    // contrast, ends the collection of all remaining frames.
    if (response->service != 0x42)
        return SM_Done;
    // One PID can carry several values, each with its own table row; each becomes a line of its
    // own, formatted from the same reply data.
    const PidRows rows = PARAM_FindByPid(PARAM_StandardTable, ParamClass::FreezeFrame, currentPid);
    for (std::uint32_t row = rows.first; row < rows.first + rows.count; ++row) {
        const std::string value = PARAM_FormatText(ParamClass::FreezeFrame, row, response->data);
        const std::int32_t unit = PARAM_UnitTextId(ParamClass::FreezeFrame, row);
        frameText += PARAM_Key(ParamClass::FreezeFrame, row) + "  " +
                     TR_GetText(PARAM_TextId(ParamClass::FreezeFrame, row)) + "     " + value + ' ' +
                     (unit != UNIT_NoText ? TR_GetText(unit) : "") + "\r\n";
        if (currentPid == 0x02) // the code that stored the frame
            WREAD_SetText(TR_GetText(156) + " - " + value);
    }
    return SM_Done;
}

SM_Result DTCT_EndFreezeFrames() {
    // Has to be set before the description is drawn, which uses it to tell unanswered frames from
    // empty ones. With 3 confirmed codes and a failure in frame 1, frame 0 keeps its text while
    // frames 1 and 2 show "No response"; the partial text of frame 1 is not shown.
    freezeFailedFrom = currentFrame;
    DTCT_ShowDescription();
    return SM_Done;
}

SM_Result DTCT_EndRead() {
    // Tells a waiting diagnosis record that the read is over, also when the codes or frames could
    // not be read. Refused reads and reads that lose the link post EV_DtcReadRefused instead.
    OBD_PostLinkEvent(EV_DtcReadEnded);
    WREAD_Close();
    return SM_Done;
}

// A manufacturer ECU chosen in the ECU chooser

SM_Result DTCT_SelectEcu() {
    // The selection comes before the refresh so that the tabs are redrawn for the new unit.
    ECU_Select(ECU_ChosenIndex());
    MAIN_RefreshAllTabs();
    return SM_Done;
}

SM_Result DTCT_OpenProgress() {
    WREAD_Open(2);
    return SM_Done;
}

SM_Result DTCT_CloseProgress() {
    WREAD_Close();
    return SM_Done;
}

// The manufacturer's read, its clear and the opening of a chosen unit differ only in the pair of
// OEM entries and in the state that follows.
SM_State Nested(std::uint8_t number, OEM_Entry start, OEM_Entry step, std::uint8_t next) {
    return OEM_NestedState(number, OemCaller::TroubleCodes, start, step, next);
}

// A link that ends, lost or disconnected, ends a read at once: nothing that it would still ask can be answered. What
// it had read is cleared.
SM_Result DTCT_EndReadWithoutLink() {
    LOG_EnableCategory(LogCategory::Sent); // the stored-code request turned it off
    WREAD_Close();
    // The list and the display are cleared together so that no half-read diagnosis remains.
    // DTCT_ShowNotConnected then releases a waiting diagnosis record, since S_EndOfRead is not
    // reached on this path.
    DTC_ClearList(codes);
    DTCT_ClearDisplay();
    return DTCT_ShowNotConnected();
}

// Puts `first` before a state's own rows, so that they are matched before them.
void PutFirst(SM_Table& table, std::uint8_t state, std::vector<SM_Row> first) {
    // The old rows are appended behind the new ones, and the state goes back into the table under
    // its own number with the full list.
    const auto rows = table.Rows(state);
    first.insert(first.end(), rows.begin(), rows.end());
    table.Add({SM_State{state, std::move(first)}});
}

// The states in which a read waits for the adapter; the manufacturer read's own machine stops with its parent state.
SM_Table EndingReadsWithTheLink(SM_Table table) {
    for (const std::uint8_t state : {S_Status, S_Pending, S_MilDistance, S_MonitorsThisCycle, S_MilTime, S_Stored,
                                     S_ManufacturerRead, S_FreezePid})
        PutFirst(table, state, {{EV_LinkEnded, DTCT_EndReadWithoutLink, S_Idle}});
    return table;
}

// A read or a clear asked for while this task reads, clears or opens a unit (Read clicked as the ECU chooser closes)
// would otherwise be dropped without a word: the user is told, and a diagnosis record waiting for the read stops
// waiting.
SM_Result DTCT_RefuseWhileOwnWork() {
    // Only a refused read concerns a waiting diagnosis record; a refused clear just shows the busy
    // message. SM_Stay leaves the work under way where it was.
    if (EVQ_Current() == EV_ReadDtc)
        OBD_PostLinkEvent(EV_DtcReadRefused);
    READ_ShowBusy();
    return SM_Stay;
}

SM_Table RefusingWhileBusy(SM_Table table) {
    // S_Idle is outside the loop because its own rows accept both events.
    for (std::uint8_t state = S_Status; state <= S_EndOfOpen; ++state)
        PutFirst(table, state, {{EV_ReadDtc, DTCT_RefuseWhileOwnWork}, {EV_ClearDtc, DTCT_RefuseWhileOwnWork}});
    return table;
}

const SM_Table& Table() {
    // Rows are matched in order, so SM_Any stands last in a state. An action's result can pick
    // another row of the same state: DTCT_OnEngineSpeed is on a row to S_Clear, but when it
    // returns R_EngineRunning the row above it leads to S_EngineWarning.
    static const SM_Table table = RefusingWhileBusy(EndingReadsWithTheLink({
        {S_Start, {{SM_Any, SM_ActionDone, S_Idle}}},
        {S_Idle,
         {{R_NotConnected, DTCT_ShowNotConnected, S_Idle},
          {R_Cancelled, SM_ActionDone, S_Idle},
          {R_ManufacturerOnly, SM_ActionDone, S_ManufacturerRead},
          {EV_ClearDtc, [] { return READ_RefuseWhileBusy(context) ? SM_Result{R_Cancelled} : DTCT_ConfirmClear(); },
           S_OfferSave},
          {EV_ReadDtc, DTCT_StartRead, S_Status},
          {EV_EcuChosen, DTCT_SelectEcu, S_EcuChosen},
          {EV_DescribeStoredCode,
           [] {
               // This event has a row in S_Idle alone, so it does not redraw the description while
               // a read or a clear is running.
               DTCT_ShowDescription();
               return SM_Result{SM_Done};
           },
           S_Idle}}},
        {S_Status,
         {{SM_Entry, DTCT_RequestStatus},
          {EV_Reply, DTCT_OnStatus, S_Pending},
          {EV_Failure, SM_ActionDone, S_Pending}}},
        {S_Pending,
         {{SM_Entry, DTCT_RequestPending},
          {EV_Reply, DTCT_OnPending, S_MilDistance},
          {EV_Failure, DTCT_OnPendingNone, S_MilDistance}}},
        {S_MilDistance,
         {{SM_Entry, RequestIfSupported(MilDistancePid)},
          {EV_Reply, DTCT_OnMilDistance, S_MonitorsThisCycle},
          {EV_Failure, SM_ActionDone, S_MonitorsThisCycle},
          {SM_Any, WaitIfSupported(MilDistancePid), S_MonitorsThisCycle}}},
        {S_MonitorsThisCycle,
         {{SM_Entry, RequestIfSupported(MonitorsThisCyclePid)},
          {EV_Reply, DTCT_ReadMonitorsThisCycle, S_MilTime},
          {EV_Failure, SM_ActionDone, S_MilTime},
          {SM_Any, WaitIfSupported(MonitorsThisCyclePid), S_MilTime}}},
        {S_MilTime,
         {{SM_Entry, RequestIfSupported(MilTimePid)},
          {EV_Reply, DTCT_OnMilTime, S_Stored},
          {EV_Failure, SM_ActionDone, S_Stored},
          {SM_Any, WaitIfSupported(MilTimePid), S_Stored}}},
        {S_Stored,
         {{SM_Entry, DTCT_RequestStored},
          {EV_Reply, DTCT_OnStored, S_ManufacturerRead},
          {EV_Failure, DTCT_OnStoredNone, S_ManufacturerRead}}},
        Nested(S_ManufacturerRead, OEM_ReadDtcStart, OEM_ReadDtcStep, S_ShowCodes),
        {S_ShowCodes, {{SM_Any, DTCT_ShowCodesAction, S_FreezeFrames}}},
        {S_FreezeFrames,
         {{R_FreezeFrames, DTCT_StartFreezeFrames, S_NextFrame}, {SM_Any, DTCT_CheckFreezeFrames, S_EndOfRead}}},
        {S_NextFrame, {{R_NextFrame, SM_ActionDone, S_NextPid}, {SM_Any, DTCT_NextFrame, S_EndOfRead}}},
        {S_NextPid, {{R_FrameDone, SM_ActionDone, S_NextFrame}, {SM_Any, DTCT_NextFreezePid, S_FreezePid}}},
        {S_FreezePid,
         {{SM_Entry, DTCT_RequestFreezePid},
          {EV_Reply, DTCT_OnFreezePid, S_NextPid},
          {EV_Failure, DTCT_EndFreezeFrames, S_EndOfRead}}},
        {S_EndOfRead, {{SM_Any, DTCT_EndRead, S_Idle}}},
        {S_OfferSave,
         {{SM_Entry, DTCT_OfferSave},
          {EV_Confirmed, DTCT_SaveBeforeClear, S_WaitForSave},
          {EV_Cancelled, SM_ActionDone, S_EngineRunning}}},
        {S_WaitForSave,
         {{EV_DiagnosisSaved, SM_ActionDone, S_EngineRunning}, {SM_Any, DTCT_WaitForSave, S_EngineRunning}}},
        {S_EngineRunning,
         {{SM_Entry, DTCT_RequestEngineSpeed},
          {R_EngineRunning, SM_ActionDone, S_EngineWarning},
          {EV_Reply, DTCT_OnEngineSpeed, S_Clear},
          {EV_Failure, SM_ActionDone, S_Clear}}},
        {S_EngineWarning,
         {{SM_Entry, DTCT_WarnEngineRunning},
          {EV_Confirmed, SM_ActionDone, S_Clear},
          {EV_Cancelled, SM_ActionDone, S_Idle}}},
        {S_Clear,
         {{SM_Entry, DTCT_RequestClear},
          {EV_Reply, DTCT_OnClear, S_ManufacturerClear},
          {EV_Failure, SM_ActionDone, S_ManufacturerClear}}},
        Nested(S_ManufacturerClear, OEM_ClearDtcStart, OEM_ClearDtcStep, S_ReportClear),
        {S_ReportClear, {{SM_Any, DTCT_ReportClear, S_Idle}}},
        {S_EcuChosen, {{SM_Any, DTCT_OpenProgress, S_OpenEcu}}},
        Nested(S_OpenEcu, OEM_OpenEcuStart, OEM_OpenEcuStep, S_EndOfOpen),
        {S_EndOfOpen, {{SM_Any, DTCT_CloseProgress, S_Idle}}},
    }));
    return table;
}

} // namespace

void DTCT_Send(std::uint8_t service, std::uint8_t pid, std::uint8_t frame) {
    READ_Request(service, pid, frame);
}

void DTCT_Init() {
    DTC_ClearList(codes);
    // Removes the value instead of emptying it, so that no engine-state section appears before a
    // display reset or a loaded record creates one.
    DtcFreezeText.reset();
    currentFrame = currentPid = 0;
    frameText.clear();
    storedRead = StoredRead::Answered;
    storedRefusal = 0;
    manufacturerOnly = false;
    readFailure.clear();
    freezeFailedFrom.reset();
    DTCT_ResetClearState();
    READ_Register(context);
    SM_Start(context, Table());
}

SM_Result DTCT_Step() {
    return SM_Step(context);
}

// Hands out the live list, not a copy: what a caller changes is what DTCT_ShowCodes and
// DTCT_ShowDescription use next.
DtcList& DTCT_Codes() {
    return codes;
}

// The result refers to the task's own storage, or to a shared empty list. A later read or reset
// changes it, so a caller that needs the texts longer has to copy them.
const std::vector<std::string>& DTCT_FreezeTexts() {
    static const std::vector<std::string> none;
    return DtcFreezeText ? *DtcFreezeText : none;
}

void DTCT_SetFreezeTexts(std::vector<std::string> texts) {
    // The reset guarantees that the optional has a value to assign to, and drops the failure mark
    // of an earlier read, which would otherwise label frames of these texts as unanswered.
    DTCT_ResetFreezeFrames();
    *DtcFreezeText = std::move(texts);
}

void DTCT_ResetFreezeFrames() {
    if (!DtcFreezeText)
        DtcFreezeText.emplace();
    DtcFreezeText->clear();
    freezeFailedFrom.reset();
    currentFrame = 0;
    currentPid = 0;
    frameText.clear();
}

SM_Result DTCT_ShowNotConnected() {
    DLG_DisplayMsg(TR_GetText(177), TR_GetText(165), DlgStyle::Warning, DlgParent::Main);
    // Releases a diagnosis record that waits for a read. It is posted for a clear without a
    // connection too, because both share the R_NotConnected row.
    OBD_PostLinkEvent(EV_DtcReadRefused);
    return SM_Done;
}

// Resets what is shown and the freeze frames but leaves `codes` alone; callers that drop the
// diagnosis clear the list themselves.
void DTCT_ClearDisplay() {
    for (const auto setCell : {SCR_Pid01SetCell, SCR_Pid41SetCell}) {
        // Eleven rows, 0 to 10, cover the longer of the two grids. The titles are written after
        // the loop because it blanks column 0 as well.
        for (std::int16_t row = 0; row <= 10; ++row) {
            setCell(0, row, "");
            setCell(1, row, "");
        }
    }
    DTCT_SetPid01Titles();
    DTCT_SetPid41Titles();
    SCR_DtcListClear();
    SCR_DtcDescClear();
    readFailure.clear();
    SCR_SetDtcConfirmed("");
    SCR_SetDtcPending("", false);
    DTCT_ResetFreezeFrames();
    const std::uint32_t kind = ECU_CurrentKind();
    SCR_SetMilStatus("");
    SCR_SetMilLamp(2, kind);
    SCR_SetMilDistance("  -  ", "");
    SCR_SetMilDuration("  -  ");
    SCR_SetPid41TabVisible(false);
    SCR_SetMonitorVisible(kind <= 1);
}

void DTCT_SetPid01Titles() {
    SetTitles(SCR_Pid01SetCell, 0, {770, 771, 772, 774, 775, 776, 777, 778, 779, 780, 781});
}

void DTCT_SetPid41Titles() {
    SetTitles(SCR_Pid41SetCell, 0, {794, 795, 796});
    // The spark titles are the default until a reply tells the ignition type.
    DTCT_SetSparkMonitorTitles();
}

void DTCT_SetSparkMonitorTitles() {
    SetTitles(SCR_Pid41SetCell, 3, {797, 798, 799, 800, 801, 802, 803});
}

void DTCT_SetDieselMonitorTitles() {
    SetTitles(SCR_Pid41SetCell, 3, {804, 805, 806, 807, 808, 809});
    SCR_Pid41SetCell(0, 9, "");
}

// Appends to the list on the screen without emptying it, so DTCT_ClearDisplay or SCR_DtcListClear
// has to come first.
void DTCT_ShowCodes() {
    LOG_EnableCategory(LogCategory::Sent);
    readFailure.clear();
    for (const DtcEntry& entry : codes.Codes()) {
        std::string text = CodeText(entry);
        // Zero means that the code has no failure type; 0x11 appends "-11".
        if (entry.failureType != 0)
            text += '-' + HEX_FromU32(entry.failureType, 2);
        SCR_DtcListAdd(text);
    }
    // This line marks a read that was answered without codes. After a failed read
    // DTCT_ShowFailedRead leaves the list empty instead.
    if (codes.count == 0)
        SCR_DtcListAdd("P0000");
    SCR_SetDtcConfirmed(std::to_string(codes.count) + ' ' + TR_GetText(161)); // "Trouble Code(s)"
    WREAD_Close();
    // The selection is made first because DTCT_ShowDescription describes the selected line.
    SCR_DtcListSelect(0);
    DTCT_ShowDescription();
}

void DTCT_ShowFailedRead(const std::string& countText, const std::string& reason) {
    LOG_EnableCategory(LogCategory::Sent);
    SCR_DtcListClear();
    SCR_SetDtcConfirmed(countText);
    WREAD_Close();
    SCR_DtcDescClear();
    SCR_DtcDescAdd(reason, true, false);
    // Kept so that DTCT_ReadFailure can still give the reason later; DTCT_ClearDisplay and
    // DTCT_ShowCodes erase it.
    readFailure = reason;
}

std::string DTCT_ReadFailure() {
    return readFailure;
}

// Puts a word where the number would be: label 161 with a refusal gives "Trouble Code(s): Failed".
std::string DTCT_FailedCountText(std::int32_t label, bool refused) {
    return TR_GetText(label) + ": " + TR_GetText(refused ? 8 : 9); // "Failed", "No response"
}

std::string DTCT_FailureReason(bool refused, std::uint8_t refusalCode) {
    if (!refused)
        return TR_GetText(505); // "No response from Electronic Controller"
    const std::int32_t text = NRC_TextId(refusalCode);
    return TR_GetText(text != PARAM_NoText ? text : 1534); // "General reject" for a reason without a text
}

void DTCT_ShowDescription() {
    SCR_DtcDescClear();
    // The list line, the entry and the freeze frame share one index. A line without an entry
    // leaves the description empty.
    const int index = SCR_DtcListSelected();
    if (index < 0 || index >= static_cast<int>(codes.entries.size()))
        return;
    const DtcEntry& entry = codes.entries[index];
    const std::string code = CodeText(entry);
    const std::string make = OEM_MakeName();
    const std::string language = TR_GetLanguage();

    // The user's own text comes first and does not replace the built-in one; the two headings
    // appear only when both have to be told apart.
    if (const std::string user = DTCDB_GetUserDescription(code, make, language); !user.empty()) {
        SCR_DtcDescAdd(TR_GetText(147), false, true); // "User defined description:"
        SCR_DtcDescAdd(user, false, false);
        SCR_DtcDescAdd(" ", false, false);
        SCR_DtcDescAdd(TR_GetText(148), false, true); // "Software description:"
    }
    if (const std::string description = DTCDB_GetDescription(code, make, language); !description.empty())
        SCR_DtcDescAdd(description, true, false);
    else
        SCR_DtcDescAdd(TR_GetText(150), false, false); // "No description available for this trouble code"
    if (entry.status != 0) {
        SCR_DtcDescAdd(" ", false, true);
        SCR_DtcDescAdd(TR_GetText(135) + " :", false, true); // "Status of this DTC"
        SCR_DtcDescAdd(DTC_StatusText(entry.status, " "), false, false);
    }
    if (const std::int32_t failure = DTC_FailureTypeTextId(entry.failureType);
        entry.failureType != 0 && failure != PARAM_NoText) {
        SCR_DtcDescAdd(" ", false, false);
        SCR_DtcDescAdd(TR_GetText(1561) + ": ", false, true); // "Failure"
        SCR_DtcDescAdd(TR_GetText(failure), false, false);
    }
    if (!TR_IsEnglish()) {
        SCR_DtcDescAdd(" ", false, false);
        SCR_DtcDescAdd(TR_GetText(149), false, true); // "Description original English): "
        const std::string english = DTCDB_GetDescriptionEn(code, make);
        SCR_DtcDescAdd(english.empty() ? TR_GetText(150) : english, false, false);
    }
    if (DtcFreezeText) {
        SCR_DtcDescAdd(" ", false, false);
        SCR_DtcDescAdd(TR_GetText(151), false, true); // "Engine state when the fault(s) appeared"
        const auto frame = static_cast<std::size_t>(index);
        // A text that was received wins over the failure mark. Codes beyond confirmedCount, such
        // as ones a manufacturer read added, were never asked for a frame and show "No data
        // available".
        const bool known = DtcFreezeText->size() > frame && !(*DtcFreezeText)[frame].empty();
        // A frame that was asked for and never answered is not a frame without data.
        const bool unanswered = freezeFailedFrom && frame >= *freezeFailedFrom && frame < codes.confirmedCount;
        SCR_DtcDescAdd(known        ? (*DtcFreezeText)[frame]
                       : unanswered ? TR_GetText(9)    // "No response"
                                    : TR_GetText(153), // "No data available"
                       false, false);
    }
}
