#include "tasks/oem/params.h"

#include "link/obd_link.h"
#include "tasks/oem/oem.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/make_param_rows.h"

#include <map>

namespace {

using namespace Makes;

constexpr std::uint16_t RenaultKwpEngine = 0x7A;
constexpr NumberSet Can29Bit{7, 9};
constexpr NumberSet KLine{3, 4, 5};

std::map<OemParamTable, std::span<const ParamDef>> plugged;

std::span<const ParamDef> Plugged(OemParamTable table) {
    const auto found = plugged.find(table);
    return found != plugged.end() ? found->second : std::span<const ParamDef>{};
}

} // namespace

void OEM_PlugParams(OemParamTable table, std::span<const ParamDef> rows) {
    plugged[table] = rows;
}

std::optional<std::span<const ParamDef>> OEM_ChooseParamTable() {
    const std::uint32_t kind = OEM_ParamKind();
    const VehicleMake make = OEM_Make();
    const ObdProtocol protocol = OBD_Protocol();
    if (kind < 2) {
        if (FiatGroup.Has(make) && Can29Bit.Has(protocol))
            return OEM_FiatCanParams;
        if (DaciaRenault.Has(make) && protocol == 6)
            return Plugged(OemParamTable::RenaultCan);
        if (DaciaRenault.Has(make) && KLine.Has(protocol) &&
            ECU_SupportedCount(RenaultKwpEngine, ECU_CurrentDataClass) == 0)
            return Plugged(OemParamTable::RenaultKwp);
    } else if (kind == 2) {
        if (FiatGroup.Has(make) && Can29Bit.Has(protocol))
            return OEM_FiatEcu2Params;
        if (DaciaRenault.Has(make) && protocol == 6)
            return Plugged(OemParamTable::RenaultEcu2);
    }
    return std::nullopt;
}
