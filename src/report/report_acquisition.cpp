/*
 * Gathers a report's data from the chosen ECUs with a table-driven state machine, then has the
 * report built. Each RPT_StepAcquisition takes one step and updates the progress. For each ECU the
 * machine opens it and runs the chosen sections, in which one action sends a request and the reply
 * or failure event selects the next state. Results go to the data of the current ECU, while codes,
 * failures and freeze frames are held in shared variables until RPT_DtcRows joins them. At the
 * end, or on cancel, the ECU selected beforehand is restored and the machine waits for the next
 * start.
 */
#include "report/report_acquisition.h"

#include "core/hex_utils.h"
#include "core/resource_images.h"
#include "core/scheduler.h"
#include "core/session_log.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "report/FRM_ReportGenerate.h"
#include "report/report_data.h"
#include "report/report_tables.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/results.h"
#include "vehicle/dtc_descriptions.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/monitor_status.h"
#include "vehicle/parameters.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <utility>

namespace {

using enum ParamClass;

// Results by which the actions choose among their state's rows.
enum : SM_Result {
    NoEcuLeft = 129,
    SkipSection = 130,
    ReadFrame = 132,
    FrameDone = 133,
};

constexpr std::size_t PendingDigits = 120; // 30 codes

// Takes the place of RPT_BuildReport in RPT_Finish when set; null selects RPT_BuildReport.
RPT_Builder builder = nullptr;
SM_Context context;
// The state at the last progress update, so that steps which stay in a state leave the progress
// alone.
std::uint8_t lastState = 0;
RPT_Machine machine;

// How a code read of the current ECU failed, so that its section says so rather than print "0" codes or "P0000".
struct ReadFailure {
    bool failed = false;
    bool refused = false; // a negative reply, with its reason
    // Has a meaning only when refused is true.
    std::uint8_t code = 0;
};
// Cleared before the request of state 11, set by its failed replies, possibly replaced by the
// make's procedure in state 12, and read by RPT_DtcRows in state 17.
ReadFailure dtcFailure;
// The first freeze frame that a failed request left unread.
std::optional<std::size_t> freezeFailedFrom;

// No record, the failure event or a record of another service: not answered. "7F 03 22": refused.
ReadFailure FailureOf(const EcuResponse* response) {
    // The data starts after the service byte, so for "7F 03 22" it is "0322" and the reason 0x22
    // stands at digit 2.
    if (response && response->service == OBD_NegativeReply)
        return {true, true, HEX_ToByte(response->data, 2)};
    return {true, false, 0};
}

// The one line of a list whose read failed: "No response" or "Failed", and why.
std::pair<std::string, std::string> FailureLine(const ReadFailure& failure) {
    return {TR_GetText(failure.refused ? 8 : 9), DTCT_FailureReason(failure.refused, failure.code)};
}

TReportData& Current() {
    // There is no null test: RPT_NewData must have run, and ecuIndex must already point at the ECU
    // being read.
    return *RPT_Data(machine.ecuIndex);
}

const TReportConfig& Config() {
    // Stands in when there is no configuration, so callers need no null test. The returned
    // reference lasts only as long as the configuration stays installed, so callers use it within
    // their action and do not store it.
    static const TReportConfig none;
    const auto config = RPT_Config();
    return config ? *config : none;
}

std::string CountText(std::int64_t count, std::int32_t label) {
    return std::to_string(count) + " " + TR_GetText(label);
}

std::uint32_t RowOf(const char* key) {
    // A key missing from the table falls back to row 0.
    return PARAM_FindByKey(CurrentData, key).value_or(0);
}

std::string CodeText(std::string_view digits) {
    return PARAM_FormatText(CurrentData, RowOf("O-02-0"), digits);
}

// Line i belongs to code i: it is added when the list does not reach it yet.
void PutLine(StringList& list, std::size_t i, std::string text) {
    // With an empty list and i = 2, two empty lines are added first and the text becomes the
    // third, so line and code keep the same index.
    if (list.size() <= i)
        list.resize(i + 1);
    list[i] = std::move(text);
}

std::string Underlined(const std::string& text) {
    return "<u>" + text + "</u>";
}

// The current ECU's record of the last reply; after none the reply actions post EV_Failure and stay, so that the
// state's failure row decides.
bool Reply(EcuResponse& response) {
    return OBD_GetResponseFrom(machine.ecuHeader, response);
}

SM_Result NoRecord() {
    OBD_PostLinkEvent(EV_Failure);
    return SM_Stay;
}

// Shared start of the sections: a section that does not run returns SkipSection, which the Choice
// rows lead past it; otherwise the form shows the ECU's number and the section's name.
SM_Result SectionStart(bool runs, std::int32_t nameText) {
    if (!runs)
        return SkipSection;
    RPT_FormSetText(TR_GetTextArg(511, std::to_string(machine.ecuNumber), TR_GetText(nameText)));
    return SM_Done;
}

// Start and ECUs

SM_Result RPT_BeginReport() {
    machine = {};
    // Read after the reset, which would wipe it, and before RPT_NextEcu selects another ECU.
    // RPT_RestoreEcu needs it at the end.
    machine.savedHeader = ECU_CurrentHeader();
    RPT_FormStart();
    RPT_NewData();
    return SM_Done;
}

SM_Result RPT_NextEcu() {
    const TReportConfig& config = Config();
    // ecuNumber counts the ECUs already taken: with EcuCount = 2 the values 0 and 1 go on and 2
    // ends the loop. The second test keeps a count that is too large from reading past the header
    // array.
    if (config.EcuCount <= machine.ecuNumber || machine.ecuNumber >= config.EcuHeader.size())
        return NoEcuLeft;
    machine.ecuHeader = config.EcuHeader[machine.ecuNumber];
    ++machine.ecuNumber;
    // The number shown starts at 1 and the data index at 0. The index must be set before the title
    // is stored, because Current() uses it.
    machine.ecuIndex = machine.ecuNumber - 1;
    Current().EcuTitle = TR_GetTextArg(511, std::to_string(machine.ecuNumber),
                                       ECU_Name(machine.ecuHeader, static_cast<std::uint32_t>(OBD_Protocol())));
    ECU_SelectByHeader(machine.ecuHeader);
    return SM_Done;
}

// A report that cannot be built, whatever the reason, never leaves the scheduler paused.
SM_Result RPT_Finish() {
    // The progress dialog closes before the builder opens its preview.
    RPT_FormCloseDone();
    SchedulerPause pause;
    // A failed build is only logged and the action still returns SM_Done, so state 31 follows and
    // the former ECU is restored.
    try {
        (builder ? builder : RPT_BuildReport)();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "report: %s\n", error.what());
    }
    return SM_Done;
}

SM_Result RPT_CancelClose() {
    RPT_FormCloseCancel();
    return SM_Done;
}

SM_Result RPT_RestoreEcu() {
    // The ECU is selected first, as the procedure started next opens the selected one; OpenEcuStep
    // then continues it in state 31.
    ECU_SelectByHeader(machine.savedHeader);
    return OEM_OpenEcuStart(OemCaller::Report);
}

SM_Result OpenEcuStart() {
    return OEM_OpenEcuStart(OemCaller::Report);
}

SM_Result OpenEcuStep() {
    return OEM_OpenEcuStep(OemCaller::Report);
}

SM_Result ReadDtcStart() {
    return OEM_ReadDtcStart(OemCaller::Report);
}

// A unit that only its make's procedure reaches (kind 2 or 3) is read by that procedure alone: whether it answered,
// and why not, is the procedure's, whatever the standard requests before it got. The tab reads such a unit the same
// way.
void TakeManufacturerOutcome() {
    if (const std::uint32_t kind = ECU_CurrentKind(); kind != 2 && kind != 3)
        return;
    if (OEM_DtcReadResult()) {
        dtcFailure = {};
        return;
    }
    // A reason exists only if the unit refused; without one the failure is shown as no response.
    const auto refusal = OEM_DtcReadRefusal();
    dtcFailure = {true, refusal.has_value(), refusal.value_or(0)};
}

SM_Result ReadDtcStep() {
    const SM_Result result = OEM_ReadDtcStep(OemCaller::Report);
    // The result is known only once the procedure has ended; until then the outcome of the
    // standard request is left in place.
    if (result == SM_Done)
        TakeManufacturerOutcome();
    return result;
}

// General status

SM_Result RPT_StatusBegin() {
    return SectionStart(Config().IsStatutScanned == 1, 126); // "General status"
}

SM_Result RPT_StatusRequest() {
    OBD_Request(0x01, 0x01);
    return SM_Done;
}

// The status texts of a PID 01 read that failed: the code count is not known, and is not printed as 0.
SM_Result StatusFailed(bool refused) {
    TReportData& data = Current();
    data.DtcCount = 0;
    data.NbDtc = DTCT_FailedCountText(161, refused);
    data.MilStatus = TR_GetText(127) + TR_GetText(10); // "MIL Status: " "Unknown"
    // The first argument is 0 for a lamp that is off, 1 for on and 2 for unknown.
    data.MilImage = RES_MilImageIndex(2, static_cast<std::int32_t>(ECU_CurrentKind()));
    return SM_Done;
}

SM_Result RPT_StatusNoReply() {
    return StatusFailed(false);
}

SM_Result RPT_StatusReply() {
    EcuResponse response;
    if (!Reply(response))
        return NoRecord();
    // A positive reply carries the service of the request plus 0x40, so 0x01 is answered by 0x41
    // and 0x07 by 0x47.
    if (response.service != 0x41)
        return StatusFailed(response.service == OBD_NegativeReply);
    // Eight hex digits are the four data bytes of PID 01, which hold the lamp state and the number
    // of codes.
    const MonitorStatus status = PARAM_DecodeMonitorStatus(HEX_ToU32(response.data, 8));
    TReportData& data = Current();
    const auto kind = static_cast<std::int32_t>(ECU_CurrentKind());
    data.MilStatus = TR_GetText(127) + TR_GetText(status.milOn ? 5 : 6);
    data.MilImage = RES_MilImageIndex(status.milOn ? 1 : 0, kind);
    data.DtcCount = status.confirmedCodes;
    data.NbDtc = CountText(status.confirmedCodes, 161);
    return SM_Done;
}

SM_Result RPT_LastDtcRequest() {
    OBD_Request(0x07);
    return SM_Done;
}

SM_Result RPT_LastDtcReply() {
    EcuResponse response;
    const bool found = Reply(response);
    // Unlike in RPT_StatusReply, a missing record does not become EV_Failure: the failure text is
    // written at once and the machine goes on.
    if (!found || response.service != 0x47) {
        Current().NbPendingDtc = DTCT_FailedCountText(162, found && response.service == OBD_NegativeReply);
        return SM_Done;
    }
    // On CAN a count byte stands ahead of the codes, so the counting has to know the protocol.
    const std::size_t count = DTC_CountOfReply(response.data, OBD_IsCan());
    Current().NbPendingDtc = CountText(static_cast<std::int64_t>(count), 162);
    return SM_Done;
}

SM_Result RPT_LastDtcNoReply() {
    Current().NbPendingDtc = DTCT_FailedCountText(162, false);
    return SM_Done;
}

bool MilDistanceSupported() {
    return ECU_IsPidSupported(machine.ecuHeader, ECU_CurrentDataClass, 0x21);
}

bool MilTimeSupported() {
    return ECU_IsPidSupported(machine.ecuHeader, ECU_CurrentDataClass, 0x4D);
}

SM_Result RPT_MilDistanceRequest() {
    // Nothing is sent for an unsupported PID. RPT_MilDistanceWait must test the same condition, or
    // the state would wait for an answer to a request that was never made.
    if (MilDistanceSupported())
        OBD_Request(0x01, 0x21);
    return SM_Done;
}

SM_Result RPT_MilDistanceWait() {
    // Runs while neither a reply nor a failure has come: SM_Stay keeps waiting for the request,
    // SM_Done leaves at once when none was sent.
    return MilDistanceSupported() ? SM_Stay : SM_Done;
}

SM_Result RPT_MilDistanceReply() {
    EcuResponse response;
    if (!Reply(response))
        return NoRecord();
    if (response.service == 0x41) {
        const std::uint32_t row = RowOf("O-21-0");
        // The cast cuts the decimals, so 12.7 is printed as 12.
        const auto value = static_cast<std::int64_t>(PARAM_DecodeValue(CurrentData, row, response.data).value);
        Current().SinceKms =
            TR_GetText(30) + " " + std::to_string(value) + " " + TR_GetText(PARAM_UnitTextId(CurrentData, row));
    }
    return SM_Done;
}

SM_Result RPT_MilTimeRequest() {
    if (MilTimeSupported())
        OBD_Request(0x01, 0x4D);
    return SM_Done;
}

SM_Result RPT_MilTimeWait() {
    // The counterpart of the test in RPT_MilTimeRequest; the two must agree, as for the distance.
    return MilTimeSupported() ? SM_Stay : SM_Done;
}

SM_Result RPT_MilTimeReply() {
    EcuResponse response;
    if (!Reply(response))
        return NoRecord();
    if (response.service == 0x41)
        Current().SinceTime = PARAM_FormatText(CurrentData, RowOf("O-4D-0"), response.data);
    return SM_Done;
}

// Confirmed codes and freeze frames

SM_Result RPT_DtcBegin() {
    return SectionStart(Config().IsDtcScanned == 1, 161); // "Trouble Code(s)"
}

SM_Result RPT_DtcCountRequest() {
    // The count is asked for here as well because the status section, which reads the same PID,
    // may be switched off, and the freeze frames depend on it.
    OBD_Request(0x01, 0x01);
    return SM_Done;
}

SM_Result RPT_DtcCountReply() {
    EcuResponse response;
    std::int32_t count = 0;
    // Any other reply counts as 0 codes, for which RPT_FreezeBegin reads no frames.
    if (Reply(response) && response.service == 0x41)
        count = PARAM_DecodeMonitorStatus(HEX_ToU32(response.data, 8)).confirmedCodes;
    Current().DtcCount = count;
    return SM_Done;
}

SM_Result RPT_DtcRequest() {
    // One list serves all ECUs, so without this the codes of the previous one would be printed
    // again; the failure is cleared for the same reason.
    DTC_ClearList(DTCT_Codes());
    dtcFailure = {};
    OBD_Request(0x03);
    return SM_Done;
}

// The codes after the count byte, as many as the count announces and the data holds, whatever byte count the frame
// declares.
SM_Result RPT_DtcReply() {
    EcuResponse response;
    if (!Reply(response)) {
        dtcFailure = FailureOf(nullptr);
        return SM_Done;
    }
    DtcList& list = DTCT_Codes();
    if (!DTC_ParseCodeReply(0x03, response.service, response.data, OBD_IsCan(), list).answered) {
        dtcFailure = FailureOf(&response);
        return SM_Done;
    }
    // Keeps the number that the standard request gave, before state 12 runs the make's own read.
    list.confirmedCount = list.count;
    return SM_Done;
}

SM_Result RPT_DtcNoReply() {
    dtcFailure = FailureOf(nullptr);
    return SM_Done;
}

SM_Result RPT_FreezeBegin() {
    // These resets come before the test because RPT_DtcRows reads the frames even when this
    // section is skipped. Frames left from the previous ECU would otherwise be attached to this
    // one's codes.
    machine.frameLines.clear();
    freezeFailedFrom.reset();
    machine.cursor = 0;
    machine.frameIndex = 0;
    machine.frameText.clear();
    const TReportConfig& config = Config();
    // Besides the user's choice this needs at least one counted code and an ECU that announces
    // freeze frame data.
    return SectionStart(Current().DtcCount != 0 && config.IsFreezeScanned == 1 &&
                            ECU_HasFunction(machine.ecuHeader, ECU_FreezeFrameClass) &&
                            ECU_SupportedCount(machine.ecuHeader, ECU_FreezeFrameClass) != 0,
                        151); // "Engine state when the fault(s) appeared"
}

SM_Result RPT_FreezeNextFrame() {
    // One frame is read for each counted code: with a count of 2 these are frames 0 and 1.
    return static_cast<std::int32_t>(machine.frameIndex) < Current().DtcCount ? SM_Result{ReadFrame}
                                                                              : SM_Result{SM_Done};
}

SM_Result RPT_FreezeNextPid() {
    // The search goes on after the last PID taken, so with PIDs 4 and 12 supported the calls give
    // 4, then 12, then the end of the frame. PID 0 is never requested.
    for (unsigned pid = machine.cursor + 1u; pid <= 254; ++pid) {
        if (ECU_IsPidSupported(machine.ecuHeader, ECU_FreezeFrameClass, static_cast<std::uint8_t>(pid)) &&
            PARAM_KindByPid(PARAM_StandardTable, FreezeFrame, static_cast<std::uint8_t>(pid)) == PARAM_KindValue) {
            machine.cursor = static_cast<std::uint8_t>(pid);
            return SM_Done;
        }
    }
    // The frame is stored even when its text is empty, so that frameLines[i] stays the frame of
    // code i. The cursor returns to 0 to start the next frame from its first PID.
    machine.frameLines.push_back(machine.frameText);
    machine.frameText.clear();
    machine.cursor = 0;
    ++machine.frameIndex;
    return FrameDone;
}

SM_Result RPT_FreezeRequest() {
    // Service 0x02 takes the frame number after the PID.
    OBD_Request(0x02, machine.cursor, machine.frameIndex);
    return SM_Done;
}

SM_Result RPT_FreezeReply() {
    EcuResponse response;
    if (!Reply(response))
        return NoRecord();
    // A PID refused within a frame is left out and the next one is tried; only a missing answer
    // ends the reading of frames.
    if (response.service != 0x42)
        return SM_Done;
    const std::string noUnit = TR_GetText(694);
    const PidRows rows = PARAM_FindByPid(PARAM_StandardTable, FreezeFrame, machine.cursor);
    // One PID can carry several values, each with its own table row and its own line of text.
    for (std::uint32_t row = rows.first; row < rows.first + rows.count; ++row) {
        std::string& text = machine.frameText;
        text += PARAM_Key(FreezeFrame, row) + "  " + TR_GetText(PARAM_TextId(FreezeFrame, row)) + "     " +
                PARAM_FormatText(FreezeFrame, row, response.data) + " ";
        if (const std::string unit = TR_GetText(PARAM_UnitTextId(FreezeFrame, row)); unit != noUnit)
            text += unit;
        text += "\r\n";
    }
    return SM_Done;
}

// The frame being read and those after it got no answer.
SM_Result RPT_FreezeNoReply() {
    // The machine then goes to state 17 without asking again. If frame 1 of 3 fails, code 0 keeps
    // its frame and codes 1 and 2 get the "No response" text; the unfinished text of frame 1 is
    // not printed.
    freezeFailedFrom = machine.frameIndex;
    return SM_Done;
}

// Joins the code list, the descriptions and the freeze frames into the two parallel lists of the
// report. It runs last in the section, once both code reads and the frames are complete.
SM_Result RPT_DtcRows() {
    TReportData& data = Current();
    const std::string make = OEM_MakeName();
    const std::string language = TR_GetLanguage();
    const DtcList& list = DTCT_Codes();
    std::size_t i = 0;
    for (const DtcEntry& entry : list.Codes()) {
        const std::string code = CodeText(HEX_FromU32(entry.code, 4));
        std::string details;
        // A description entered by the user comes first, followed by the heading of the program's
        // own one.
        if (const std::string user = DTCDB_GetUserDescription(code, make, language); !user.empty())
            details += Underlined(TR_GetText(147)) + user + "\r" + Underlined(TR_GetText(148));
        if (const std::string description = DTCDB_GetDescription(code, make, language); !description.empty())
            details += "<b>" + description + "</b>";
        else
            details += TR_GetText(150); // "No description available for this trouble code"
        if (entry.status != 0)
            details += "\r" + Underlined(TR_GetText(135) + " :\r") + DTC_StatusText(entry.status, "\r");
        if (const std::int32_t failure = DTC_FailureTypeTextId(entry.failureType);
            entry.failureType != 0 && failure != 2)
            details += "\r" + Underlined(TR_GetText(1561) + ": \r") + TR_GetText(failure);
        // Frames belong to codes by position. A code past DtcCount gets no line at all, since no
        // frame was requested for it.
        if (machine.frameLines.size() > i && !machine.frameLines[i].empty())
            details += "\r" + Underlined(TR_GetText(151) + "\r") + machine.frameLines[i];
        else if (freezeFailedFrom && i >= *freezeFailedFrom && static_cast<std::int64_t>(i) < data.DtcCount)
            details += "\r" + Underlined(TR_GetText(151) + "\r") + TR_GetText(9); // "No response"
        PutLine(data.DtcDetails, i, std::move(details));
        // A failure type is added in hex, so code P0123 with type 0x11 becomes "P0123-11".
        data.Dtcs.push_back(entry.failureType != 0 ? code + "-" + HEX_ByteToChars(entry.failureType) : code);
        ++i;
    }
    // The failure line appears only when the list is empty: if either read delivered codes, those
    // are printed instead.
    if (list.count == 0 && dtcFailure.failed) {
        auto [line, reason] = FailureLine(dtcFailure);
        data.Dtcs.push_back(std::move(line));
        PutLine(data.DtcDetails, 0, std::move(reason));
        data.DtcReadFailed = true;
    } else if (list.count == 0) {
        // Stands for a read that succeeded and found no codes, as opposed to the failed read
        // above.
        data.Dtcs.push_back("P0000");
        PutLine(data.DtcDetails, 0, DTCDB_GetDescription("P0000", make, language));
    }
    return SM_Done;
}

// Pending codes

SM_Result RPT_PendingBegin() {
    return SectionStart(Config().IsPendingDtcScanned == 1, 162); // "Last Trouble Code(s)"
}

SM_Result RPT_PendingRequest() {
    OBD_Request(0x07);
    return SM_Done;
}

void AddPending(std::string_view digits) {
    TReportData& data = Current();
    const std::string code = CodeText(digits);
    // The two lists grow together, so a description has the same index as its code; PendingFailed
    // keeps to this as well.
    data.PendingDtcs.push_back(code);
    data.PendingDtcDescs.push_back(DTCDB_GetDescription(code, OEM_MakeName(), TR_GetLanguage()));
}

void PendingFailed(const ReadFailure& failure) {
    TReportData& data = Current();
    auto [line, reason] = FailureLine(failure);
    data.PendingDtcs.push_back(std::move(line));
    data.PendingDtcDescs.push_back(std::move(reason));
    data.PendingReadFailed = true;
}

SM_Result RPT_PendingReply() {
    EcuResponse response;
    if (!Reply(response))
        return NoRecord();
    const bool can = OBD_IsCan();
    const DtcDigits found = DTC_CodeDigits(response.service, 0x47, response.data, can, PendingDigits);
    if (found.refused) {
        // FailureOf tells a negative reply, which has a reason code, from a reply of another
        // service, which counts as unanswered.
        PendingFailed(FailureOf(&response));
        return SM_Done;
    }
    const auto length = static_cast<std::uint32_t>(response.data.size());
    // This case and the next are only logged; the codes that were kept are still listed.
    if (found.cutToCount)
        LOG_WriteValues(8, length, machine.ecuHeader, static_cast<std::uint32_t>(found.count),
                        static_cast<std::uint32_t>(found.expected));
    if (found.tooMany)
        LOG_WriteValues(can ? 2 : 3, can ? static_cast<std::uint32_t>(found.available) : length, machine.ecuHeader, 0,
                        0);
    for (const std::string& group : DTC_ListedGroups(found.digits))
        AddPending(group);
    return SM_Done;
}

SM_Result RPT_PendingNoReply() {
    PendingFailed(FailureOf(nullptr));
    return SM_Done;
}

// The O2 and on-board test sections are in report_tables.cpp.

SM_Result RPT_O2BeginSection() {
    // Set before the section test because RPT_BuildReport chooses the sensor picture by
    // IsMode5Picture and this value, even if the section itself is off.
    Current().O2Config = ECU_O2SensorConfig();
    if (Config().IsMode5Scanned != 1)
        return SkipSection;
    // Called for the text on the form only; its result is dropped, because RPT_O2Begin decides how
    // the section goes on.
    SectionStart(true, 200); // "O2 Sensor"
    return RPT_O2Begin(machine);
}

SM_Result RPT_Mode6BeginSection() {
    if (Config().IsMode6Scanned != 1 || ECU_SupportedCount(machine.ecuHeader, 5) == 0)
        return SkipSection;
    SectionStart(true, 209); // "Monitored system results"
    return RPT_Mode6Begin(machine, Current());
}

SM_State Waiting(std::uint8_t number, SM_Action entry, std::vector<SM_Row> rows) {
    // The entry action is inserted last and so comes first, followed by the cancel row, which thus
    // stands ahead of any SM_Any row the state brings.
    rows.insert(rows.begin(), {EV_CancelReport, SM_ActionDone, 30});
    rows.insert(rows.begin(), {SM_Entry, std::move(entry)});
    return {number, std::move(rows)};
}

// A state that decides without waiting for a reply. The action runs through the SM_Any row: when
// it returns SM_Done the machine goes to next, and when it returns the given result, to
// resultNext.
SM_State Choice(std::uint8_t number, SM_Result result, std::uint8_t resultNext, SM_Action action, std::uint8_t next) {
    return {number,
            {{result, SM_ActionDone, resultNext}, {EV_CancelReport, SM_ActionDone, 30}, {SM_Any, action, next}}};
}

// States 2 to 29 repeat for each ECU: 4 to 8 read the status, 9 to 17 the confirmed codes, 18 and
// 19 the pending ones, 20 to 25 the O2 sensors and 26 to 28 the on-board tests. State 30 takes a
// cancel, and 31 restores the ECU and returns to 1. The table is static because later steps still
// work from it through the context.
const SM_Table& Table() {
    static const SM_Table table{
        {0, {{SM_Any, SM_ActionDone, 1}}},
        {1, {{EV_StartReport, RPT_BeginReport, 2}}},
        {2, {{NoEcuLeft, RPT_Finish, 31}, {EV_CancelReport, SM_ActionDone, 30}, {SM_Any, RPT_NextEcu, 3}}},
        // No cancel while the ECU is being opened: the procedure takes that event.
        SM_NestedState(3, OpenEcuStart, OpenEcuStep, 4),
        Choice(4, SkipSection, 9, RPT_StatusBegin, 5),
        Waiting(5, RPT_StatusRequest, {{EV_Reply, RPT_StatusReply, 6}, {EV_Failure, RPT_StatusNoReply, 6}}),
        Waiting(6, RPT_LastDtcRequest, {{EV_Reply, RPT_LastDtcReply, 7}, {EV_Failure, RPT_LastDtcNoReply, 7}}),
        Waiting(
            7, RPT_MilDistanceRequest,
            {{EV_Reply, RPT_MilDistanceReply, 8}, {EV_Failure, SM_ActionDone, 8}, {SM_Any, RPT_MilDistanceWait, 8}}),
        Waiting(8, RPT_MilTimeRequest,
                {{EV_Reply, RPT_MilTimeReply, 9}, {EV_Failure, SM_ActionDone, 9}, {SM_Any, RPT_MilTimeWait, 9}}),
        Choice(9, SkipSection, 18, RPT_DtcBegin, 10),
        Waiting(10, RPT_DtcCountRequest, {{EV_Reply, RPT_DtcCountReply, 11}, {EV_Failure, SM_ActionDone, 11}}),
        Waiting(11, RPT_DtcRequest, {{EV_Reply, RPT_DtcReply, 12}, {EV_Failure, RPT_DtcNoReply, 12}}),
        Waiting(12, ReadDtcStart, {{SM_Any, ReadDtcStep, 13}}),
        Choice(13, SkipSection, 17, RPT_FreezeBegin, 14),
        Choice(14, ReadFrame, 15, RPT_FreezeNextFrame, 17),
        Choice(15, FrameDone, 14, RPT_FreezeNextPid, 16),
        Waiting(16, RPT_FreezeRequest, {{EV_Reply, RPT_FreezeReply, 15}, {EV_Failure, RPT_FreezeNoReply, 17}}),
        {17, {{EV_CancelReport, SM_ActionDone, 30}, {SM_Any, RPT_DtcRows, 18}}},
        Choice(18, SkipSection, 20, RPT_PendingBegin, 19),
        Waiting(19, RPT_PendingRequest, {{EV_Reply, RPT_PendingReply, 20}, {EV_Failure, RPT_PendingNoReply, 20}}),
        Choice(20, SkipSection, 26, RPT_O2BeginSection, 21),
        Choice(
            21, RPT_NoSensorLeft, 26, [] { return RPT_O2NextSensor(machine, Current()); }, 22),
        Choice(
            22, RPT_NoTidLeft, 24, [] { return RPT_O2NextTid(machine); }, 23),
        // A test that gets no answer goes on with the next test id, so the acquisition never hangs.
        Waiting(23, [] { return RPT_O2Request(machine); },
                {{EV_Reply, [] { return RPT_O2Reply(machine, Current()); }, 22}, {EV_Failure, SM_ActionDone, 22}}),
        Choice(
            24, RPT_AskMonitor, 25, [] { return RPT_O2MidCheck(machine); }, 21),
        Waiting(25, [] { return RPT_O2MidRequest(machine); },
                {{EV_Reply, [] { return RPT_O2MidReply(machine, Current()); }, 21}, {EV_Failure, SM_ActionDone, 21}}),
        Choice(26, SkipSection, 29, RPT_Mode6BeginSection, 27),
        Choice(
            27, RPT_NoIdLeft, 29, [] { return RPT_Mode6NextId(machine); }, 28),
        Waiting(28, [] { return RPT_Mode6Request(machine); },
                {{EV_Reply, [] { return RPT_Mode6Reply(machine, Current()); }, 27}, {EV_Failure, SM_ActionDone, 27}}),
        {29, {{EV_CancelReport, SM_ActionDone, 30}, {SM_Any, SM_ActionDone, 2}}},
        {30, {{SM_Any, RPT_CancelClose, 31}}},
        {31, {{SM_Entry, RPT_RestoreEcu}, {SM_Any, OpenEcuStep, 1}}},
        {32, {}},
    };
    return table;
}

} // namespace

void RPT_StartAcquisition() {
    // The results kept outside the machine are cleared as well, so that a restart in the middle of
    // a report leaves nothing behind.
    machine = {};
    dtcFailure = {};
    freezeFailedFrom.reset();
    lastState = 0;
    SM_Start(context, Table());
}

SM_Result RPT_StepAcquisition() {
    const SM_Result result = SM_Step(context);
    const std::uint8_t state = SM_GetState(context);
    const auto config = RPT_Config();
    if (config && state != lastState) {
        lastState = state;
        const int share = config->EcuCount == 0 ? 100 : 100 / config->EcuCount;
        // The ECUs share 100 percent equally and the state gives a 32nd of a share. With two ECUs,
        // state 16 of the second gives 50 + 25 = 75. As states end at 31 the result stays below
        // 100, and it can step back a little where a loop returns to a lower state.
        const double percentage = share * machine.ecuIndex + share * state * 0.03125;
        RPT_FormSetProgress(static_cast<std::uint8_t>(static_cast<int>(percentage)));
    }
    return result;
}

std::uint8_t RPT_AcquisitionState() {
    return SM_GetState(context);
}

// Takes effect at the next RPT_Finish, even during a running acquisition.
void RPT_SetBuilder(RPT_Builder newBuilder) {
    builder = newBuilder;
}
