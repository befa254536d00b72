#include "link/ecu_discovery.h"

#include "core/session_log.h"
#include "core/text_utils.h"
#include "core/timers.h"
#include "link/obd_link.h"
#include "tasks/oem/oem.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <algorithm>

namespace {

enum : SM_Result { NotCan = 129, NoTestLeft = 130 };

constexpr std::size_t MaxIdentifiers = 50;
constexpr std::uint32_t MonitorMs = 1000;
constexpr std::uint8_t OnBoardTestService = 6;

struct SeenIdentifier {
    std::uint32_t identifier = 0;
    std::uint8_t length = 0; // of its last frame
    std::uint32_t count = 0;
};

struct Discovery {
    SM_Context context;
    std::uint8_t testId = 0;
    std::vector<SeenIdentifier> seen;
    TMR_Timer timer;
} discovery;

SM_Result Request(std::uint8_t service, std::uint8_t pid) {
    OBD_Request(service, pid);
    return SM_Done;
}

SM_Result ECUD_LogResponses() {
    for (const EcuResponse& response : OBD_Responses()) {
        // The adapter's own words, such as "NO DATA", make a record too.
        if (response.service == OBD_LastService() + OBD_PositiveReply)
            LOG_Event(response.header, response.service, response.data);
    }
    return SM_Done;
}

SM_Result ECUD_NextMid() {
    while (++discovery.testId < ECU_MaxPid()) {
        if (ECU_IsPidSupported(ECU_CurrentHeader(), OnBoardTestService - 1, discovery.testId) &&
            PARAM_KindByPid(PARAM_StandardTable, ParamClass::OnBoardTestId, discovery.testId) != 0)
            return SM_Done;
    }
    return NoTestLeft;
}

SM_Result ECUD_CheckCan() {
    return OBD_IsCan() ? SM_Result{SM_Done} : SM_Result{NotCan};
}

void ECUD_OnMonitorFrame(const MonitorFrame& frame) {
    if (frame.status != MonitorFrame::Status::Decoded)
        return;
    const auto slot = std::ranges::find(discovery.seen, frame.identifier, &SeenIdentifier::identifier);
    if (slot != discovery.seen.end())
        *slot = {frame.identifier, frame.length, slot->count + 1};
    else if (discovery.seen.size() < MaxIdentifiers)
        discovery.seen.push_back({frame.identifier, frame.length, 1});
}

SM_Result ECUD_StartMonitor() {
    OBD_SetErrorDisplay(false); // a busy bus overflows the adapter's buffer
    TMR_Start(MonitorMs, discovery.timer);
    OBD_StartMonitor(ECUD_OnMonitorFrame);
    return SM_Done;
}

SM_Result ECUD_MonitorElapsed() {
    return TMR_Expired(discovery.timer) ? SM_Done : SM_Stay;
}

SM_Result ECUD_LogMonitor() {
    StringList fields;
    for (const SeenIdentifier& seen : discovery.seen)
        fields.insert(fields.end(),
                      {std::to_string(seen.identifier), std::to_string(seen.length), std::to_string(seen.count)});
    fields.insert(fields.end(), {"0", "0", "0"});
    LOG_Record("LS", fields);
    OBD_SetErrorDisplay(true);
    return SM_Done;
}

// clang-format off
const SM_Table Table{
    {0, {{SM_Any, SM_ActionDone, 1}}},
    OBD_CommandState(1, [] { return Request(0x10, 0x03); }, 2),                         // UDS: extended session
    OBD_CommandState(2, OBD_Sending(CMD_RawRequest, "1800FF00"), 3, ECUD_LogResponses), // KWP: trouble codes
    OBD_CommandState(3, OBD_Sending(CMD_RawRequest, "1902FF"), 4, ECUD_LogResponses),   // UDS: trouble codes
    OBD_CommandState(4, [] { return Request(0x22, 0x00); }, 5, ECUD_LogResponses),      // data by identifier
    SM_NestedState(5, [] { return OEM_DiscoveryStart(1); }, OEM_DiscoveryStep, 6),
    {6, {{NoTestLeft, SM_ActionDone, 8}, {SM_Any, ECUD_NextMid, 7}}},
    OBD_CommandState(7, [] { return Request(OnBoardTestService, discovery.testId); }, 6),
    {8, {{NotCan, SM_ActionDone, 0}, {SM_Any, ECUD_CheckCan, 9}}},
    OBD_CommandState(9, OBD_Sending(CMD_ATCAF0), 10),
    OBD_CommandState(10, OBD_Sending(CMD_ATD1), 11),
    {11, {{SM_Entry, ECUD_StartMonitor}, {SM_Any, ECUD_MonitorElapsed, 12}}},
    {12, {{SM_Entry, OBD_Sending(CMD_StopAndWait)}, {EV_Failure, ECUD_LogMonitor, 13},
          {EV_Reply, ECUD_LogMonitor, 13}}},
    OBD_CommandState(13, OBD_Sending(CMD_ATCAF1), 14),
    OBD_CommandState(14, OBD_Sending(CMD_ATD0), 0),
};
// clang-format on

} // namespace

SM_Result ECUD_Start() {
    discovery = {};
    return SM_Start(discovery.context, Table);
}

SM_Result ECUD_Step() {
    return SM_Step(discovery.context);
}
