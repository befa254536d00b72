// What the addresses of the OBD protocols stand for. Protocols are numbered 1 to 9, as the adapter does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The address that all emission-related ECUs listen to; 0 for an unknown protocol.
std::uint32_t ECU_FunctionalAddress(std::uint32_t protocol);
// Empty when the header tells nothing.
std::string ECU_Name(std::uint16_t header, std::uint32_t protocol);

// The names that the make's own units go by come first. The manufacturer procedures, which know the make, plug them
// in at start-up; the function gives an empty name where it knows none.
using EcuMakeNames = std::function<std::string(std::uint16_t header, std::uint32_t protocol)>;
void ECU_PlugMakeNames(EcuMakeNames names);
