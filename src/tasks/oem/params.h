// Which make's parameter table applies to the selected ECU, or to the unit being discovered. OEM_Init plugs this
// choice into the parameter database (vehicle/make_params.h), which holds the rows' look-ups.
#pragma once

#include "vehicle/make_params.h"

#include <span>

// The tables of the Renault group's units, plugged in by their own unit. Until then they are empty.
enum class OemParamTable { RenaultCan, RenaultKwp, RenaultEcu2 };
void OEM_PlugParams(OemParamTable table, std::span<const ParamDef> rows);

// Nothing when no table applies to the make, the protocol and the ECU kind.
std::optional<std::span<const ParamDef>> OEM_ChooseParamTable();
