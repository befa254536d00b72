// What the Fiat group's procedures for the engine unit and for the second unit on 29-bit CAN share.
#pragma once

#include "tasks/oem/steps.h"
#include "vehicle/param_def.h"

#include <span>

// The seven UDS identification reads, one step each. A positive reply of the unit that answers as `replyHeader`
// registers it with `kind` and the vehicle-information function, and adds one item.
std::vector<OEM_Step> OEM_FiatIdentSteps(std::uint16_t replyHeader, std::uint32_t kind);

// The parameter scan's loop over `rows`: each row's request in turn, an answer of `replyHeader` registering its triple
// for that unit. `first` is the number of the loop's first state; the loop leads to `done` after the last row.
std::vector<OEM_Step> OEM_FiatScanSteps(std::span<const ParamDef> rows, std::uint16_t replyHeader, std::uint32_t kind,
                                        std::uint8_t first, std::uint8_t done);
// For the idle row: the scan begins again at the first row.
SM_Result OEM_FiatScanFromFirstRow();
