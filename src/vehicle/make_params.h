// The make's own parameter rows of the live-data list, items 0x20000 + r for row r; every class of the parameter
// database reaches them. Which make's table applies depends on the make, the protocol and the unit being read, which
// the manufacturer procedures know: they plug in the choice at start-up. Until then no table applies.
#pragma once

#include "vehicle/parameters.h"

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::uint32_t OEM_FirstParamIndex = 0x20000;

// Gives the table in force, or nothing when none applies.
using OemParamTableChoice = std::function<std::optional<std::span<const ParamDef>>()>;
void PARAM_PlugMakeTableChoice(OemParamTableChoice choice);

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
