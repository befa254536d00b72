// The manufacturer parameters of the live-data list: which make's table applies to the selected ECU, or to the unit
// being discovered, and its rows. Item 0x20000 + r is row r; every class of the parameter database reaches them.
#pragma once

#include "vehicle/parameters.h"

#include <span>

inline constexpr std::uint32_t OEM_FirstParamIndex = 0x20000;

// The tables of the Renault group's units, plugged in by their own unit. Until then they are empty.
enum class OemParamTable { RenaultCan, RenaultKwp, RenaultEcu2 };
void OEM_PlugParams(OemParamTable table, std::span<const ParamDef> rows);

// Nothing when no table applies to the make, the protocol and the ECU kind.
std::optional<std::span<const ParamDef>> OEM_ParamTable();
// Null when no table applies or the row lies beyond the one that does.
const ParamDef* OEM_GetParamDef(std::uint32_t row);
// One past the last item; 0 when no table applies, and for every class but CurrentData.
std::uint32_t OEM_ParamEndIndex(ParamClass paramClass);
std::vector<std::uint8_t> OEM_ParamRequestBytes(const ParamDef& row);
// The first row whose key has the same group digits and value digit ("M-0A-0": "0A" and "0"); the rest of the key is
// not compared.
std::optional<std::uint32_t> OEM_FindParamByKey(ParamClass paramClass, std::string_view key);
