#include "tasks/oem/params.h"

#include "link/obd_link.h"
#include "tasks/oem/oem.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/make_param_rows.h"

#include <algorithm>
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

std::optional<std::span<const ParamDef>> OEM_ParamTable() {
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

const ParamDef* OEM_GetParamDef(std::uint32_t row) {
    const auto table = OEM_ParamTable();
    return table && row < table->size() ? &(*table)[row] : nullptr;
}

std::uint32_t OEM_ParamEndIndex(ParamClass paramClass) {
    const auto table = OEM_ParamTable();
    if (paramClass != ParamClass::CurrentData || !table)
        return 0;
    return OEM_FirstParamIndex + static_cast<std::uint32_t>(table->size());
}

std::vector<std::uint8_t> OEM_ParamRequestBytes(const ParamDef& row) {
    const std::size_t count = std::min<std::size_t>(row.requestByteCount, row.requestBytes.size());
    return {row.requestBytes.begin(), row.requestBytes.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::optional<std::uint32_t> OEM_FindParamByKey(ParamClass, std::string_view key) {
    const auto table = OEM_ParamTable();
    if (!table || key.size() < 6)
        return std::nullopt;
    const auto found = std::ranges::find_if(*table, [key](const ParamDef& row) {
        return row.key[2] == key[2] && row.key[3] == key[3] && row.key[5] == key[5];
    });
    if (found == table->end())
        return std::nullopt;
    return OEM_FirstParamIndex + static_cast<std::uint32_t>(found - table->begin());
}
