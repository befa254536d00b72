#include "tasks/oem/replies.h"

#include "core/hex_utils.h"
#include "link/obd_link.h"
#include "tasks/oem/results.h"
#include "vehicle/ecu_registry.h"

namespace {

constexpr std::uint8_t ClearAccepted = 0x54;
constexpr std::size_t ServiceDigits = 2;

} // namespace

std::optional<EcuResponse> OEM_SelectedReply() {
    EcuResponse reply;
    if (!OBD_GetResponseFrom(ECU_CurrentHeader(), reply))
        return std::nullopt;
    return reply;
}

std::size_t OEM_ParseLength(const EcuResponse& reply) {
    return reply.data.size() + ServiceDigits;
}

SM_Result OEM_CheckClear() {
    const auto reply = OEM_SelectedReply();
    if (!reply)
        return SM_Done;
    if (reply->service == ClearAccepted)
        OEM_SetClearResult(true, 0);
    else if (reply->service == OBD_NegativeReply)
        OEM_SetClearResult(false, HEX_ToByte(reply->data, 2)); // after the refused service's echo
    else
        OEM_SetClearResult(false, 0);
    return SM_Done;
}
