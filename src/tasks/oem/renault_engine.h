// The units of the Renault group's engine procedures, plugged in together by OEM_PlugRenaultEngineUnits (groups.h).
#pragma once

void OEM_PlugRenaultCanEngine();
void OEM_PlugRenaultKline();
void OEM_PlugRenaultDiscovery();
