// Lexus and Toyota: the protocol search and the names of the hybrid units.
#include "core/translation.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/steps.h"

namespace {

constexpr std::int32_t HvElectricDriveText = 73;
constexpr std::int32_t HvBatteryText = 74;

// clang-format off
// A 5-baud initialisation on ISO 9141-2 at address 0xB4 and 9600 baud. The replies are not read: the connection
// searches again.
SM_Table OEM_ToyotaProtocolSearch() {
    return OEM_Steps({
        OEM_Command(CMD_ATPC),                 // 1
        OEM_Command(CMD_ATSP, "3"),            // 2
        OEM_Command(CMD_ATIB, "96"),           // 3
        OEM_Command(CMD_ATIIA, "B4"),          // 4
        OEM_Command(CMD_ATSH, "C2B4F1"),       // 5
        OEM_Command(CMD_ATSI),                 // 6
    });
}
// clang-format on

} // namespace

std::string OEM_ToyotaEcuName(std::uint16_t header, ObdProtocol protocol) {
    if (protocol != 6 && protocol != 8)
        return {};
    if (header == 0x7EA)
        return TR_GetText(HvElectricDriveText);
    return header == 0x7EB ? TR_GetText(HvBatteryText) : "";
}

void OEM_PlugToyotaGroup() {
    OEM_Plug(OemProcedure::ToyotaProtocolSearch, OEM_ToyotaProtocolSearch());
    OEM_Plug(OemNames::Toyota, OEM_ToyotaEcuName);
}
