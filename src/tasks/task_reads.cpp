/*
 * Keeps a list of the tasks' state machines and refuses a read while the connection, or a machine
 * other than the asker's, is under way. No lock is taken: busy is worked out from each machine's
 * current state at the moment of asking. A request that cannot go out is turned into a failure
 * event, so the waiting machine still moves on.
 */
#include "tasks/task_reads.h"

#include "core/dialogs.h"
#include "core/hex_utils.h"
#include "core/translation.h"
#include "link/connection.h"
#include "link/obd_link.h"
#include "vehicle/dtc_list.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint8_t IdleState = 1;

// Addresses, not copies, and no entry is ever removed: a registered context has to stay where it
// is.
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

void READ_Warn(std::int32_t caption, std::int32_t text) {
    DLG_DisplayMsg(TR_GetText(caption), TR_GetText(text), DlgStyle::Warning, DlgParent::Main);
}

void READ_ShowBusy() {
    READ_Warn(177, 99); // "Warning", "Please wait, reading in progress..."
}

void READ_ShowTimeout() {
    READ_Warn(177, 171); // "Warning", "Reading failed! Interface timeout!"
}

std::string READ_RefusalText(const EcuResponse& response) {
    const std::size_t digits = response.data.size();
    // The code is the last two digits: for "1222", four digits, the byte is read at offset 2 and
    // gives 0x22.
    return TR_GetText(digits < 2 ? 693 : NRC_TextId(HEX_ToByte(response.data, digits - 2)));
}

bool READ_Request(std::uint8_t service, std::uint8_t pid, std::uint8_t frame) {
    if (OBD_Request(service, pid, frame) == SendResult::Sent)
        return true;
    // A closed link has posted the failure itself; a second one would be taken by whatever state waits next.
    if (OBD_TransportState() != TransportState::Closed)
        OBD_PostLinkEvent(EV_Failure);
    return false;
}
