#include "tasks/freeze_frame_task.h"

#include "core/dialogs.h"
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/makes.h"
#include "tasks/task_reads.h"
#include "ui/display.h"
#include "vehicle/dtc_descriptions.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <algorithm>

namespace {

using enum ParamClass;

// Results by which the actions choose among their state's rows.
enum : SM_Result { Refused = 129, NoPidLeft = 131, NoLink = 132, NoFrameChosen = 133 };

enum : std::uint8_t { Start, Idle, NextPid, FreezePid, EndOfFrame, Pending, Permanent };

constexpr std::size_t CodeDigits = 120; // 30 codes
constexpr std::uint8_t FreezeFrameSupport = 1;
constexpr std::uint8_t PendingSupport = 6;
constexpr std::uint8_t PermanentSupport = 9;
constexpr std::uint32_t TroubleCodeRow = 2; // "O-02-0", which shows 4 digits as "P0136"

// The two code reads differ in their service, their list and their log places.
struct CodeRead {
    std::uint8_t service;
    std::uint8_t supportClass;
    std::int32_t logCut, logTooManyCan, logTooMany;
    void (*listClear)();
    void (*listAdd)(const std::string&);
    void (*listSelect)(std::int32_t);
    std::int32_t (*listSelected)();
    void (*descClear)();
    void (*descAdd)(const std::string&, bool, bool);
    bool userHeadingBold; // the permanent box writes the user block's headings the other way round
};

const CodeRead PendingRead{0x07,
                           PendingSupport,
                           8,
                           2,
                           3,
                           SCR_LastDtcClear,
                           SCR_LastDtcAdd,
                           SCR_LastDtcSelect,
                           SCR_LastDtcSelected,
                           SCR_LastDescClear,
                           SCR_LastDescAdd,
                           false};
const CodeRead PermanentRead{0x0A,
                             PermanentSupport,
                             9,
                             4,
                             5,
                             SCR_PermDtcClear,
                             SCR_PermDtcAdd,
                             SCR_PermDtcSelect,
                             SCR_PermDtcSelected,
                             SCR_PermDescClear,
                             SCR_PermDescAdd,
                             true};

struct Task {
    SM_Context context;
    std::uint8_t pid = 0;
    std::uint8_t frame = 0;
    std::uint16_t row = 0;   // of the freeze-frame list
    bool unanswered = false; // a PID of the frame got no reply
    std::string pendingCodes = std::string(CodeDigits, '0');
    std::string permanentCodes = std::string(CodeDigits, '0');
} task;

std::string& CodesOf(const CodeRead& read) {
    return &read == &PendingRead ? task.pendingCodes : task.permanentCodes;
}

bool IsValuePid(std::uint16_t header, std::uint8_t pid) {
    return ECU_IsPidSupported(header, FreezeFrameSupport, pid) &&
           PARAM_KindByPid(PARAM_StandardTable, FreezeFrame, pid) == PARAM_KindValue;
}

SM_Result DTR_ShowNotConnected() {
    DLG_DisplayMsg(TR_GetText(164), TR_GetText(165), DlgStyle::Warning, DlgParent::Main);
    return SM_Done;
}

SM_Result CheckStart(std::uint8_t supportClass) {
    if (!OBD_IsConnected())
        return NoLink;
    if (READ_RefuseWhileBusy(task.context))
        return Refused;
    if (!ECU_HasFunction(ECU_CurrentHeader(), supportClass)) {
        // "Vehicle restriction", "This mode is not supported by the calculator"
        DLG_DisplayMsg(TR_GetText(168), TR_GetText(169), DlgStyle::Warning, DlgParent::Main);
        return Refused;
    }
    return SM_Done;
}

// Freeze frame

void DTR_FillFreezeList() {
    const std::uint16_t header = ECU_CurrentHeader();
    SCR_FreezeClear();
    std::uint16_t row = 0;
    for (std::uint32_t index = 0; index < PARAM_Count(PARAM_StandardTable, FreezeFrame); ++index) {
        if (!PARAM_IsAvailable(index, header, FreezeFrame) || PARAM_Kind(FreezeFrame, index) != PARAM_KindValue)
            continue;
        SCR_FreezeAddRows(1);
        SCR_FreezeSetCell(0, row, PARAM_Key(FreezeFrame, index));
        SCR_FreezeSetCell(1, row, TR_GetText(PARAM_TextId(FreezeFrame, index)));
        SCR_FreezeSetCell(3, row, TR_GetText(PARAM_UnitTextId(FreezeFrame, index)));
        ++row;
    }
}

SM_Result DTR_StartFreeze() {
    if (const SM_Result refusal = CheckStart(FreezeFrameSupport); refusal != SM_Done)
        return refusal;
    const std::uint16_t header = ECU_CurrentHeader();
    bool any = false;
    for (int pid = 0; pid < 255 && !any; ++pid)
        any = IsValuePid(header, static_cast<std::uint8_t>(pid));
    if (!any) {
        DLG_DisplayMsg(TR_GetText(168), TR_GetText(170), DlgStyle::Warning, DlgParent::Main);
        return Refused;
    }
    task.pid = 0;
    task.row = 0;
    task.unanswered = false;
    DTR_FillFreezeList();
    const std::uint8_t frame = SCR_GetFrameIndex();
    if (frame >= 10)
        return NoFrameChosen;
    task.frame = frame;
    return SM_Done;
}

SM_Result DTR_NextFreezePid() {
    const std::uint16_t header = ECU_CurrentHeader();
    for (unsigned pid = task.pid + 1u; pid < ECU_MaxPid(); ++pid) {
        if (IsValuePid(header, static_cast<std::uint8_t>(pid))) {
            task.pid = static_cast<std::uint8_t>(pid);
            return SM_Done;
        }
    }
    return NoPidLeft;
}

SM_Result DTR_RequestFreezePid() {
    READ_Request(0x02, task.pid, task.frame);
    return SM_Done;
}

// Every row of the PID gets a text, so the next PID's values land in their own rows.
template <class TextOf>
void WriteFreezeRows(TextOf textOf) {
    const PidRows rows = PARAM_FindByPid(PARAM_StandardTable, FreezeFrame, task.pid);
    for (std::uint32_t index = rows.first; index < rows.first + rows.count; ++index)
        SCR_FreezeSetCell(2, task.row++, textOf(index));
}

SM_Result DTR_OnFreezePid() {
    EcuResponse response;
    if (!OBD_GetResponseFrom(ECU_CurrentHeader(), response)) {
        OBD_PostLinkEvent(EV_Failure);
        return SM_Stay;
    }
    WriteFreezeRows([&](std::uint32_t index) -> std::string {
        if (response.service == 0x02 + OBD_PositiveReply)
            return PARAM_FormatText(FreezeFrame, index, response.data);
        if (response.service == OBD_NegativeReply)
            return response.data.size() < 4 ? TR_GetText(PARAM_NoText)
                                            : TR_GetText(NRC_TextId(HEX_ToByte(response.data, 2)));
        return TR_GetText(693); // "-"
    });
    return SM_Done;
}

SM_Result DTR_OnFreezePidNone() {
    WriteFreezeRows([](std::uint32_t) { return TR_GetText(693); });
    task.unanswered = true;
    return SM_Done;
}

// Rows of "-" alone would not say why: once per frame, the user learns that the adapter did not answer.
SM_Result DTR_EndFreeze() {
    if (task.unanswered)
        READ_ShowTimeout();
    return SM_Done;
}

// The link has ended (a lost adapter, a Disconnect) while a PID was asked: nothing after it could be asked. The read
// ends at once with its one box, before the user is told why the link ended; going on through the frame would put
// that box after the lost adapter's message.
SM_Result DTR_EndFreezeWithoutLink() {
    WriteFreezeRows([](std::uint32_t) { return TR_GetText(693); });
    READ_ShowTimeout();
    return SM_Done;
}

// Pending and permanent codes

void ShowDescription(const CodeRead& read) {
    read.descClear();
    const std::int32_t selected = read.listSelected();
    if (selected < 0 || selected >= static_cast<std::int32_t>(CodeDigits / 4))
        return;
    const std::string code = PARAM_FormatText(CurrentData, TroubleCodeRow, CodesOf(read).substr(4 * selected, 4));
    const std::string make = OEM_MakeName();
    const std::string language = TR_GetLanguage();

    if (const std::string user = DTCDB_GetUserDescription(code, make, language); !user.empty()) {
        read.descAdd(TR_GetText(147), read.userHeadingBold, !read.userHeadingBold); // "User defined description:"
        read.descAdd(user, false, false);
        read.descAdd(" ", false, false);
        read.descAdd(TR_GetText(148), false, read.userHeadingBold); // "Software description:"
    }
    if (const std::string software = DTCDB_GetDescription(code, make, language); !software.empty())
        read.descAdd(software, true, false);
    else
        read.descAdd(TR_GetText(150), false, false); // "No description available for this trouble code"
    if (!TR_IsEnglish()) {
        read.descAdd(" ", false, false);
        read.descAdd(TR_GetText(149), false, true); // "Description original English): "
        const std::string english = DTCDB_GetDescriptionEn(code, make);
        read.descAdd(english.empty() ? TR_GetText(150) : english, false, false);
    }
}

SM_Result RequestCodes(const CodeRead& read) {
    READ_Request(read.service);
    CodesOf(read).assign(CodeDigits, '0');
    return SM_Done;
}

// A read that failed lists no code, not even "P0000", which stands for an ECU that answered without codes.
void ShowNoAnswer(const CodeRead& read) {
    read.listClear();
    read.descClear();
    read.descAdd(DTCT_FailureReason(false, 0), true, false); // "No response from Electronic Controller"
}

// A refusal carries no codes, whatever its digits would read as.
void ShowRefusal(const CodeRead& read, const EcuResponse& response) {
    read.listClear();
    read.descClear();
    // "7F 07 12": the refused service, then the reason.
    const std::string text = response.data.size() < 4 ? "" : TR_GetText(NRC_TextId(HEX_ToByte(response.data, 2)));
    read.descAdd(text.empty() ? "7F " + response.data : text, true, false);
}

SM_Result OnCodes(const CodeRead& read) {
    EcuResponse response;
    if (!OBD_GetResponseFrom(ECU_CurrentHeader(), response)) {
        OBD_PostLinkEvent(EV_Failure);
        return SM_Stay;
    }
    if (response.service == OBD_NegativeReply) {
        ShowRefusal(read, response);
        return SM_Done;
    }
    const bool can = OBD_IsCan();
    const DtcDigits found =
        DTC_CodeDigits(response.service, read.service + OBD_PositiveReply, response.data, can, CodeDigits);
    if (found.refused) { // a record of another service answers nothing that was asked
        ShowNoAnswer(read);
        return SM_Done;
    }
    const auto length = static_cast<std::uint32_t>(response.data.size());
    if (found.cutToCount)
        LOG_WriteValues(read.logCut, length, response.header, static_cast<std::uint32_t>(found.count),
                        static_cast<std::uint32_t>(found.expected));
    if (found.tooMany) {
        LOG_WriteValues(can ? read.logTooManyCan : read.logTooMany, length, response.header, 0, 0);
        DLG_ShowInternalError(0);
    }
    // Fillers are no codes, but an answer of fillers alone (or none) still reads "P0000"; the buffer keeps the codes
    // listed, in the list's order, so that item i is described by code i.
    std::string& codes = CodesOf(read);
    std::vector<std::string> listed = DTC_ListedGroups(found.digits);
    if (listed.empty())
        listed.push_back(found.digits + std::string(4 - found.digits.size(), '0'));
    read.listClear();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        codes.replace(4 * i, 4, listed[i]);
        read.listAdd(PARAM_FormatText(CurrentData, TroubleCodeRow, listed[i]));
    }
    read.listSelect(0);
    ShowDescription(read);
    return SM_Done;
}

// "P0000" would read as a clean car.
SM_Result OnNoCodes(const CodeRead& read) {
    ShowNoAnswer(read);
    READ_ShowTimeout();
    return SM_Done;
}

// clang-format off
const SM_Table Table{
    {Start, {{SM_Any, SM_ActionDone, Idle}}},
    {Idle, {{Refused, SM_ActionDone, Idle},
            {NoFrameChosen, SM_ActionDone, Idle},
            {NoLink, DTR_ShowNotConnected, Idle},
            {EV_ReadFreezeFrame, DTR_StartFreeze, NextPid},
            {EV_ReadPendingCodes, [] { return CheckStart(PendingSupport); }, Pending},
            {EV_ReadPermanentCodes, [] { return CheckStart(PermanentSupport); }, Permanent},
            {EV_DescribePendingCode, [] { ShowDescription(PendingRead); return SM_Result{SM_Done}; }, Idle},
            {EV_DescribePermanentCode, [] { ShowDescription(PermanentRead); return SM_Result{SM_Done}; }, Idle}}},
    {NextPid, {{NoPidLeft, DTR_EndFreeze, EndOfFrame}, {SM_Any, DTR_NextFreezePid, FreezePid}}},
    {FreezePid, {{SM_Entry, DTR_RequestFreezePid}, {EV_LinkEnded, DTR_EndFreezeWithoutLink, Idle},
                 {EV_Reply, DTR_OnFreezePid, NextPid}, {EV_Failure, DTR_OnFreezePidNone, NextPid}}},
    {EndOfFrame, {{SM_Any, SM_ActionDone, Start}}},
    {Pending, {{SM_Entry, [] { return RequestCodes(PendingRead); }},
               {EV_Reply, [] { return OnCodes(PendingRead); }, Idle},
               {EV_Failure, [] { return OnNoCodes(PendingRead); }, Idle}}},
    {Permanent, {{SM_Entry, [] { return RequestCodes(PermanentRead); }},
                 {EV_Reply, [] { return OnCodes(PermanentRead); }, Idle},
                 {EV_Failure, [] { return OnNoCodes(PermanentRead); }, Idle}}},
};
// clang-format on

} // namespace

void DTR_Init() {
    task = {};
    READ_Register(task.context);
    SM_Start(task.context, Table);
}

SM_Result DTR_Step() {
    return SM_Step(task.context);
}

void DTR_ClearDisplay() {
    SCR_SetTabVisible(TAB_AdvancedDiagnostic, ECU_CurrentKind() <= 1);
    SCR_LastDtcClear();
    SCR_LastDescClear();
    SCR_PermDtcClear();
    SCR_PermDescClear();
    SCR_FreezeClear();
}

std::string DTR_PendingCodes() {
    return task.pendingCodes;
}

std::string DTR_PermanentCodes() {
    return task.permanentCodes;
}
