// The values that are derived over time from successive replies. Their state is shared by all ECUs.
#pragma once

#include "vehicle/param_def.h"

constexpr std::uint32_t PARAM_FirstComputedIndex = 0x10000;
constexpr std::uint32_t PARAM_AverageEngineSpeedIndex = 0x10000;
constexpr std::uint32_t PARAM_DistanceIndex = 0x10001;
constexpr std::uint32_t PARAM_AccelerationIndex = 0x10002;

extern const std::array<ParamDef, 3> CalcParamTable;

void PARAM_ResetComputed();
// In the active unit system; {0, 0} for an index that is not computed.
ParamValue PARAM_ComputedValue(std::uint32_t index);

// For the parameter database; `row` is a row of CalcParamTable.
void PARAM_AddComputedSample(std::size_t row, std::uint32_t raw);
double PARAM_ComputedResult(std::size_t row);
