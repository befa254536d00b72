// Citroen and Peugeot: the discovery on CAN and the names of their units.
#include "core/translation.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/steps.h"

namespace {

constexpr std::int32_t TransmissionText = 70;

// clang-format off
// Six reads on the header the adapter holds. Their replies are kept only by the session log, which records every
// line; nothing is registered.
SM_Table OEM_PeugeotCanDiscovery() {
    return OEM_Steps({
        OEM_Raw("22D400"),   // 1
        OEM_Raw("22D402"),   // 2
        OEM_Raw("22D403"),   // 3
        OEM_Raw("19D400"),   // 4
        OEM_Raw("19D402"),   // 5
        OEM_Raw("19D403"),   // 6
    });
}
// clang-format on

} // namespace

std::string OEM_PeugeotEcuName(std::uint16_t header, ObdProtocol protocol) {
    const bool kLine = protocol >= 3 && protocol <= 5;
    return kLine && (header == 0x24 || header == 0xA4) ? TR_GetText(TransmissionText) : "";
}

void OEM_PlugPeugeotGroup() {
    OEM_Plug(OemProcedure::PeugeotCanDiscovery, OEM_PeugeotCanDiscovery());
    OEM_Plug(OemNames::Peugeot, OEM_PeugeotEcuName);
}
