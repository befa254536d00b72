#include "tasks/task_reads.h"

#include "core/dialogs.h"
#include "core/translation.h"
#include "link/connection.h"
#include "link/obd_link.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint8_t IdleState = 1;

std::vector<const SM_Context*> readers;

bool IsReading(const SM_Context& context) {
    return SM_GetState(context) > IdleState;
}

} // namespace

void READ_Register(const SM_Context& context) {
    if (std::ranges::find(readers, &context) == readers.end())
        readers.push_back(&context);
}

bool READ_RefuseWhileBusy(const SM_Context& self) {
    const bool busy = CNX_IsConnecting() || std::ranges::any_of(readers, [&self](const SM_Context* other) {
                          return other != &self && IsReading(*other);
                      });
    if (busy)
        READ_ShowBusy();
    return busy;
}

void READ_ShowBusy() { // "Warning", "Please wait, reading in progress..."
    DLG_DisplayMsg(TR_GetText(177), TR_GetText(99), DlgStyle::Warning, DlgParent::Main);
}

void READ_ShowTimeout() { // "Warning", "Reading failed! Interface timeout!"
    DLG_DisplayMsg(TR_GetText(177), TR_GetText(171), DlgStyle::Warning, DlgParent::Main);
}

void READ_Request(std::uint8_t service, std::uint8_t pid, std::uint8_t frame) {
    // A closed link has posted the failure itself; a second one would be taken by whatever state waits next.
    if (OBD_Request(service, pid, frame) != SendResult::Sent && OBD_TransportState() != TransportState::Closed)
        OBD_PostLinkEvent(EV_Failure);
}
