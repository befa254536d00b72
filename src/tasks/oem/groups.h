// The make groups' units. Each plugs its procedures and its names for control units into the framework (OEM_Plug);
// OEM_Init calls them all.
#pragma once

#include "link/link_types.h"

#include <string>

void OEM_PlugGenericProcedures(); // the protocol searches and the open-ECU procedure of every make
void OEM_PlugPeugeotGroup();
void OEM_PlugKwpUdsCodes(); // makes without procedures of their own whose units answer KWP2000 or UDS codes
void OEM_PlugChryslerGroup();
void OEM_PlugToyotaGroup();
void OEM_PlugRenaultEngineUnits(); // the engine units on CAN and K-line, their rows, discovery and unit names
void OEM_PlugFiatCan();            // the Fiat group's engine unit on 29-bit CAN
void OEM_PlugFiatEcu2();           // and its second unit
void OEM_PlugVolkswagenGroup();
void OEM_PlugRenaultCanUnits(); // the Renault group's ABS and airbag units on CAN

// Empty for a unit without a name of the make's own.
std::string OEM_PeugeotEcuName(std::uint16_t header, ObdProtocol protocol);
std::string OEM_ToyotaEcuName(std::uint16_t header, ObdProtocol protocol);
std::string OEM_RenaultEcuName(std::uint16_t header, ObdProtocol protocol);
