// The manufacturer parameters of the Fiat group on 29-bit CAN, read with service 0x22 from the engine unit and from
// the ABS unit, and those of the Renault group's ABS unit on CAN, read with service 0x21. Their indices begin at
// 0x20000 (tasks/oem/params.h chooses the table that applies).
#pragma once

#include "vehicle/param_def.h"

extern const std::array<ParamDef, 15> OEM_FiatCanParams;
extern const std::array<ParamDef, 4> OEM_FiatEcu2Params;
extern const std::array<ParamDef, 8> OEM_RenaultEcu2Params;
