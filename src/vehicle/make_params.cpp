/*
 * Looks up the make's own rows through a single plugged function. That function runs anew on each
 * lookup, so an index or row pointer belongs to the table in force at that call and should not be
 * kept across a change of make, protocol or unit.
 */
#include "vehicle/make_params.h"

#include <algorithm>

namespace {

OemParamTableChoice choice;

} // namespace

void PARAM_PlugMakeTableChoice(OemParamTableChoice plugged) {
    choice = std::move(plugged);
}

std::optional<std::span<const ParamDef>> OEM_ParamTable() {
    return choice ? choice() : std::nullopt;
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
    // The count is capped at the array's three bytes, so a larger requestByteCount cannot read
    // past them.
    const std::size_t count = std::min<std::size_t>(row.requestByteCount, row.requestBytes.size());
    return {row.requestBytes.begin(), row.requestBytes.begin() + static_cast<std::ptrdiff_t>(count)};
}

std::optional<std::uint32_t> OEM_FindParamByKey(ParamClass, std::string_view key) {
    const auto table = OEM_ParamTable();
    // The comparison reads up to key[5], so shorter keys are turned away first.
    if (!table || key.size() < 6)
        return std::nullopt;
    const auto found = std::ranges::find_if(*table, [key](const ParamDef& row) {
        return row.key[2] == key[2] && row.key[3] == key[3] && row.key[5] == key[5];
    });
    if (found == table->end())
        return std::nullopt;
    return OEM_FirstParamIndex + static_cast<std::uint32_t>(found - table->begin());
}
