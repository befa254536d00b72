#include "core/task_list.h"

#include "can/can_database.h"
#include "can/can_task.h"
#include "core/event_queue.h"
#include "core/hex_utils.h"
#include "core/scheduler.h"
#include "core/session_log.h"
#include "core/translation.h"
#include "link/connection.h"
#include "link/obd_link.h"
#include "link/replay.h"
#include "link/script_player.h"
#include "link/self_test.h"
#include "link/simulated_adapter.h"
#include "livedata/chart_replay.h"
#include "livedata/chart_task.h"
#include "livedata/consumption.h"
#include "report/report_acquisition.h"
#include "tasks/diag_record.h"
#include "tasks/dtc_task.h"
#include "tasks/freeze_frame_task.h"
#include "tasks/live_data_task.h"
#include "tasks/o2_test_task.h"
#include "tasks/oem/oem.h"
#include "tasks/onboard_test_task.h"
#include "tasks/vehicle_info_task.h"
#include "ui/FRM_Developer.h"
#include "ui/display.h"
#include "vehicle/dtc_descriptions.h"
#include "vehicle/ecu_registry.h"

namespace {

void ShowTransportState() {
    const TransportState state = OBD_TransportState();
    if (state == TransportState::Closed || !OBD_IsLinkOpen()) {
        SCR_SetStatusState(TR_GetText(165), Lamps::None); // "Interface not connected"
        return;
    }
    const Lamps lamps = state == TransportState::CommandSent ? Lamps::Transmit
                        : state == TransportState::Receiving ? Lamps::Receive
                                                             : Lamps::Idle;
    SCR_SetStatusState(TR_GetText(166), lamps); // "Interface Tx/Rx"
}

void SCH_RefreshStatusBar() {
    ShowTransportState();
    SCR_SetStatusProtocol(OBD_ProtocolName());
    CNX_ShowProgress();
    SCR_SetStatusLink(OBD_LinkStatusText());
    const std::uint16_t header = ECU_CurrentHeader();
    SCR_SetStatusEcu(header != 0 ? TR_GetText(68) + ": 0x" + HEX_FromU32(header, 3) : "");
}

} // namespace

void SCH_InitLink() {
    LINK_Init();
    RPL_Close();
    ELM_Init();
    OBD_LinkInit();
}

void SCH_InitTasks() {
    LOG_Reset();
    EVQ_Init();
    ECU_ResetAll();
    DEM_Init();
    OEM_Init();
    CNX_Init();
    ATS_Init();
    DTCDB_InitGrid();
    DTCDB_Init(TR_GetLanguage());
    ADT_Init();
    DTCT_Init();
    DTR_Init();
    LIVE_Init();
    DREC_Init();
    CONS_Init();
    O2T_Init();
    MID_Init();
    VINF_Init();
    CHT_Init();
    CAN_Init();
    CANDB_Init();
    RPT_StartAcquisition();

    // The order is part of the design: a task sees what those before it did on the same tick. The chart task goes
    // before the connection; the trouble-code, freeze-frame, live-data, O2-test, on-board-test, vehicle-information,
    // consumption and CAN tasks after it; the diagnosis record and the report after the script player.
    SCH_Reset({
        .tasks = {CHT_Step, CNX_Step, DTCT_Step, DTR_Step, LIVE_Step, O2T_Step, MID_Step, VINF_Step, CONS_Step,
                  CAN_Step, RPL_Step, ATS_Step, DREC_Step, RPT_StepAcquisition, ADT_Step, OBD_StepRawMachine},
        .linkPoll = OBD_LinkPoll,
        .afterPoll = {DEM_Step},
        .everySixth = {SCH_RefreshStatusBar, CHT_ReplayTick, DEVF_ShowSchedulerTimings},
        .every100ms = {CAN_ShowRate, DEM_MonitorTick},
    });
    // A unit opened in a diagnostic session keeps it while a window holds the tasks.
    SCH_SetWhileHeld(OBD_KeepAliveWhileHeld);
}
