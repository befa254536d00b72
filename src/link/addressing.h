// Three small machines that send fixed runs of adapter commands. Tasks reach them through link/obd_link.h.
#pragma once

#include "core/state_machine.h"
#include "link/link_types.h"

#include <span>
#include <string_view>

// The raw-request machine. It is stepped once per tick, and each call below ends with EV_RawDone when the last
// command was answered, or with EV_RawFailed: no answer, a busy link, or a request of the wrong length.
SM_Result ADR_StartRawMachine();
SM_Result ADR_StepRawMachine();
// Sets the adapter's CAN header first when the adapter has another. Header 0 is the functional address.
SM_Result ADR_RawRequest(HeaderPair address, std::string_view request);
SM_Result ADR_SetHeader(HeaderPair address);

// The other two share one context and run nested in their caller, which steps them until they return SM_Done.
// Echo, line feeds and spaces off.
SM_Result ADR_StartFormatMachine();
SM_Result ADR_StepFormatMachine();
// ISO 15765-2 flow control for long CAN replies. The data ends at its first zero byte, or after five.
SM_Result ADR_SetFlowControl(std::uint32_t requestId, std::uint32_t flowControlId, std::span<const std::uint8_t> data);
SM_Result ADR_StepFlowControl();
