// The values of services 01 and 02, ordered by PID. Every PID has at least one row.
#pragma once

#include "vehicle/param_def.h"

constexpr std::uint32_t PARAM_PidRowCount = 465;
extern const std::array<ParamDef, PARAM_PidRowCount> PidTable;

// The name of an oxygen-sensor row on an engine with four banks of two sensors; PARAM_NoText for a row that keeps its
// own.
std::int32_t PARAM_FourBankTextId(const ParamDef& row);
