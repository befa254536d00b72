// Every manufacturer procedure by name, which of them applies to a vehicle, and where the make groups plug theirs in.
#pragma once

#include "core/state_machine.h"
#include "link/link_types.h"
#include "tasks/oem/makes.h"

#include <optional>

// clang-format off
enum class OemProcedure {
    GenericProtocolSearch, GenericProtocolSearch2, GenericOpen,
    BmwProtocolSearch, BmwReadDtc, BmwClearDtc, BmwDiscovery,
    ChryslerKwpReadDtc, ChryslerKwpClearDtc,
    FiatCanOpen, FiatCanReadDtc, FiatCanClearDtc, FiatCanParamScan, FiatCanIdent,
    FiatKwpReadDtc, FiatKwpClearDtc, FiatKwpDiscovery,
    FiatEcu2Open, FiatEcu2ReadDtc, FiatEcu2ClearDtc, FiatEcu2ParamScan, FiatEcu2Ident,
    FordCanReadDtc, FordCanClearDtc, FordCanDiscovery,
    FordEcu2Open, FordEcu2ReadDtc, FordEcu2ClearDtc,
    KwpUdsReadDtc, KwpUdsClearDtc,
    OpelKwpReadDtc, OpelKwpClearDtc, OpelKwpIdent, OpelKwpDiscovery, OpelCanDiscovery,
    PeugeotCanDiscovery,
    RenaultProtocolSearch, RenaultKwpEngineSequence,
    RenaultCanReadDtc, RenaultCanClearDtc, RenaultCanParamScan, RenaultCanIdent, RenaultCanDiscovery,
    RenaultKwpReadDtc, RenaultKwpClearDtc, RenaultKwpIdent, RenaultKwpDiscovery,
    RenaultKwp5ReadDtc, RenaultKwp5ClearDtc, RenaultKwp5Discovery,
    RenaultObdKwpReadDtc, RenaultObdKwpClearDtc,
    RenaultEcu2Open, RenaultEcu2ReadDtc, RenaultEcu2ClearDtc, RenaultEcu2ParamScan, RenaultEcu2Ident,
    RenaultEcu3Open, RenaultEcu3ReadDtc, RenaultEcu3ClearDtc, RenaultEcu3ParamScan, RenaultEcu3Ident,
    ToyotaProtocolSearch,
    VolkswagenCanReadDtc, VolkswagenCanIdent, VolkswagenCanClearDtc,
};
// clang-format on

// What a caller wants done.
enum class OemPurpose { ProtocolSearch, ProtocolSearch2, OpenEcu, ReadDtc, ClearDtc, ParamScan, Ident, Discovery };

// For Renault's K-line procedures the choice also asks the ECU registry whether unit 0x7A supports any standard PID.
std::optional<OemProcedure> OEM_ChooseProcedure(OemPurpose purpose, std::uint32_t kind, VehicleMake make,
                                                ObdProtocol protocol);

// The groups that have names of their own for control units. Their functions give an empty text for an unknown unit.
enum class OemNames { Peugeot, Renault, Ford, Toyota };
using OEM_NameFunction = std::function<std::string(std::uint16_t header, ObdProtocol protocol)>;

// A make group's unit plugs its tables (tasks/oem/steps.h) and its name function in from one function, which OEM_Init
// calls. What is not plugged in does not apply.
void OEM_Plug(OemProcedure procedure, SM_Table table);
void OEM_Plug(OemNames group, OEM_NameFunction function);
void OEM_UnplugAll();
// Null when it is not plugged in.
const SM_Table* OEM_ProcedureTable(OemProcedure procedure);

// The selected make's name for a control unit; empty when it has none.
std::string OEM_EcuName(std::uint16_t header, ObdProtocol protocol);
