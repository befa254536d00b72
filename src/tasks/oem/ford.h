// Ford on 11-bit CAN: the engine and a second unit, and the names of Ford's units.
#pragma once

#include "link/link_types.h"

#include <string>

void OEM_PlugFord();

// Empty for a unit without a name of Ford's own.
std::string OEM_FordEcuName(std::uint16_t header, ObdProtocol protocol);
