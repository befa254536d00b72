// The clear sequence of the trouble-code task: confirmation, the offer to save, the engine check, service 04, the
// manufacturer's own clear and the report.
#include "core/dialogs.h"
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "tasks/dtc_task.h"
#include "tasks/dtc_task_internal.h"
#include "tasks/oem/oem.h"
#include "ui/FRM_WaitReading.h"
#include "ui/display.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"
#include "vehicle/units.h"

namespace {

constexpr SM_Result R_NotConnected = 129;
constexpr SM_Result R_Cancelled = 130;
constexpr SM_Result R_EngineRunning = 135;
constexpr std::uint8_t EngineSpeedPid = 0x0C;
constexpr float IdleLimitRpm = 50.0F;

std::uint8_t clearResult = 0; // the service byte of the reply to service 04; 0 for none
std::uint8_t clearRefusal = 0;
int saveWaitTicks = 0;

} // namespace

void DTCT_ResetClearState() {
    clearResult = 0;
    clearRefusal = 0;
    saveWaitTicks = 0;
}

SM_Result DTCT_ConfirmClear() {
    std::string text = UTL_ReplaceAll(TR_GetText(136), "XXX", "\r\n    -");
    text = UTL_ReplaceAll(text, "YYY", "\r\n\r\n");
    if (!DLG_MessageBoxW(text, TR_GetText(133), BoxKind::WarningOkCancel)) // "Clear data trouble codes"
        return R_Cancelled;
    return OBD_IsConnected() ? SM_Result{SM_Done} : R_NotConnected;
}

SM_Result DTCT_OfferSave() {
    if (PREFS_GetSaveDiagBeforeErase() && SCR_DtcListCount() > 0)
        // "Do you want to save the diagnosis before erasing faults?"
        DLG_DisplayMsg(TR_GetText(51), TR_GetText(221), DlgStyle::YesNo, DlgParent::Main);
    else
        OBD_PostLinkEvent(EV_Cancelled);
    return SM_Done;
}

SM_Result DTCT_SaveBeforeClear() {
    saveWaitTicks = 0;
    OBD_PostLinkEvent(EV_SaveDiagnosis);
    return SM_Done;
}

// A diagnosis record that never answers must not keep the clear waiting for good.
SM_Result DTCT_WaitForSave() {
    if (SM_InExitStep())
        return SM_Stay;
    return ++saveWaitTicks >= DTCT_SaveWaitTicks ? SM_Result{SM_Done} : SM_Result{SM_Stay};
}

SM_Result DTCT_RequestEngineSpeed() {
    if (ECU_AnySupports(ECU_CurrentDataClass, EngineSpeedPid))
        DTCT_Send(0x01, EngineSpeedPid);
    else
        OBD_PostLinkEvent(EV_Failure); // the clear goes on without the check
    return SM_Done;
}

SM_Result DTCT_OnEngineSpeed() {
    const std::uint32_t item = PARAM_FindByKey(ParamClass::CurrentData, "O-0C-0").value_or(0);
    const std::uint8_t count = std::min<std::uint8_t>(OBD_ResponseCount(), 8);
    for (std::uint8_t i = 0; i < count; ++i) {
        EcuResponse response;
        if (!OBD_GetResponse(i, response) || response.service != 0x41)
            continue;
        const ParamValue speed = PARAM_DecodeValue(ParamClass::CurrentData, item, response.data);
        if (UTL_CompareFloat(speed.value, speed.decimals, IdleLimitRpm, speed.decimals) > 0)
            return R_EngineRunning;
    }
    return SM_Done;
}

SM_Result DTCT_WarnEngineRunning() {
    // "Engine is running, you need to turn it off before deleting trouble codes." "Do you want to continue?"
    DLG_DisplayMsg(TR_GetText(51), UTL_ReplaceAll(TR_GetText(137), "XXX", "\r\n"), DlgStyle::YesNo, DlgParent::Main);
    return SM_Done;
}

SM_Result DTCT_RequestClear() {
    clearResult = 0;
    clearRefusal = 0;
    DTCT_Send(0x04);
    WREAD_Open(5);
    return SM_Done;
}

SM_Result DTCT_OnClear() {
    LOG_DisableCategory(LogCategory::Sent);
    EcuResponse response;
    if (!OBD_GetResponseFrom(ECU_CurrentHeader(), response)) {
        OBD_PostLinkEvent(EV_Failure);
        return SM_Stay;
    }
    clearResult = response.service;
    clearRefusal = HEX_ToByte(response.data, 2); // "7F 04 22": after the rejected service
    return SM_Done;
}

SM_Result DTCT_ReportClear() {
    LOG_EnableCategory(LogCategory::Sent);
    WREAD_Close();
    if (const auto manufacturer = OEM_GetClearResult(); manufacturer && clearResult != 0x44) {
        clearResult = manufacturer->accepted ? 0x44 : OBD_NegativeReply;
        if (!manufacturer->accepted)
            clearRefusal = manufacturer->refusalCode;
    }
    if (clearResult == 0x44) {
        // "Trouble codes successfully deleted"
        DLG_DisplayMsg(TR_GetText(176), TR_GetText(138), DlgStyle::Information, DlgParent::Main);
        OBD_PostLinkEvent(EV_ReadDtc);
        return SM_Done;
    }
    std::string text = TR_GetText(139); // "Failed to delete trouble codes"
    if (const std::int32_t reason = NRC_TextId(clearRefusal);
        clearResult == OBD_NegativeReply && reason != PARAM_NoText)
        text += " (" + TR_GetText(reason) + ')';
    DLG_DisplayMsg(TR_GetText(177), text, DlgStyle::Warning, DlgParent::Main);
    return SM_Done;
}
