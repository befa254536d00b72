#include "tasks/oem/procedures.h"

#include "vehicle/ecu_registry.h"

#include <map>

namespace {

using namespace Makes;
using enum OemProcedure;
using enum OemPurpose;

constexpr std::uint16_t RenaultKwpEngine = 0x7A;

constexpr NumberSet Any = ~NumberSet{};
constexpr NumberSet KLine{3, 4, 5};
constexpr NumberSet Can{6, 7, 8, 9};
constexpr NumberSet Can29Bit{7, 9};

enum class Unit7A { Whichever, Silent, Answers };

struct Choice {
    OemPurpose purpose;
    NumberSet makes;
    NumberSet protocols;
    OemProcedure procedure;
    Unit7A unit7A = Unit7A::Whichever;
};

// The first row that fits holds.
// clang-format off
constexpr Choice GenericUnitChoices[] = {
    {ProtocolSearch, Bmw, Any, BmwProtocolSearch},
    {ProtocolSearch, RenaultGroup, Any, RenaultProtocolSearch},
    {ProtocolSearch, ToyotaGroup, Any, ToyotaProtocolSearch},
    {ProtocolSearch, Any, Any, GenericProtocolSearch},
    {ProtocolSearch2, Any, Any, GenericProtocolSearch2},

    {OpenEcu, FiatGroup, Can29Bit, FiatCanOpen},
    {OpenEcu, ~FiatGroup, Any, GenericOpen},

    {ReadDtc, FiatGroup, KLine, FiatKwpReadDtc},
    {ReadDtc, FiatGroup, Can29Bit, FiatCanReadDtc},
    {ReadDtc, VolkswagenGroup, {6}, VolkswagenCanReadDtc},
    {ReadDtc, Bmw, {6}, BmwReadDtc},
    {ReadDtc, KwpUds, Any, KwpUdsReadDtc},
    {ReadDtc, ChryslerGroup, Can | NumberSet{1, 2}, KwpUdsReadDtc},
    {ReadDtc, ChryslerGroup, KLine, ChryslerKwpReadDtc},
    {ReadDtc, OpelGroup, ~Can, OpelKwpReadDtc},
    {ReadDtc, RenaultGroup | Suzuki, {3, 4}, RenaultKwpReadDtc, Unit7A::Silent},
    {ReadDtc, RenaultGroup | Suzuki, {5}, RenaultKwp5ReadDtc, Unit7A::Silent},
    {ReadDtc, RenaultGroup | Suzuki, KLine, RenaultObdKwpReadDtc, Unit7A::Answers},
    {ReadDtc, RenaultGroup | Suzuki, {6}, RenaultCanReadDtc},
    {ReadDtc, Ford, {6}, FordCanReadDtc},

    {ParamScan, FiatGroup, Can29Bit, FiatCanParamScan},
    {ParamScan, DaciaRenault, {6}, RenaultCanParamScan},

    {Ident, FiatGroup, Can29Bit, FiatCanIdent},
    {Ident, VolkswagenGroup, {6}, VolkswagenCanIdent},
    {Ident, OpelGroup, ~Can, OpelKwpIdent},
    {Ident, RenaultGroup | Suzuki, {3, 4}, RenaultKwpIdent, Unit7A::Silent},
    {Ident, RenaultGroup | Suzuki, {6}, RenaultCanIdent},

    {Discovery, FiatGroup, ~Can, FiatKwpDiscovery},
    {Discovery, FiatGroup, {7}, FiatCanReadDtc},
    {Discovery, VolkswagenGroup, {6}, VolkswagenCanReadDtc},
    {Discovery, Bmw | Mini, Any, BmwDiscovery},
    {Discovery, OpelGroup | Gmc, ~Can, OpelKwpDiscovery},
    {Discovery, OpelGroup | Gmc, Can, OpelCanDiscovery},
    {Discovery, PeugeotGroup, Can, PeugeotCanDiscovery},
    {Discovery, RenaultGroup, {3, 4}, RenaultKwpDiscovery},
    {Discovery, RenaultGroup, {5}, RenaultKwp5Discovery},
    {Discovery, RenaultGroup, {6}, RenaultCanDiscovery},
    {Discovery, Ford, {6}, FordCanDiscovery},
};

constexpr Choice SecondUnitChoices[] = {
    {OpenEcu, FiatGroup, Can29Bit, FiatEcu2Open},
    {OpenEcu, RenaultGroup, {6}, RenaultEcu2Open},
    {OpenEcu, Ford, {6, 8}, FordEcu2Open},
    {ReadDtc, FiatGroup, Can29Bit, FiatEcu2ReadDtc},
    {ReadDtc, RenaultGroup, {6}, RenaultEcu2ReadDtc},
    {ReadDtc, Ford, {6, 8}, FordEcu2ReadDtc},
    {ParamScan, FiatGroup, Can29Bit, FiatEcu2ParamScan},
    {ParamScan, RenaultGroup, {6}, RenaultEcu2ParamScan},
    {Ident, FiatGroup, Can29Bit, FiatEcu2Ident},
    {Ident, RenaultGroup, {6}, RenaultEcu2Ident},
};

constexpr Choice ThirdUnitChoices[] = {
    {OpenEcu, RenaultGroup, {6}, RenaultEcu3Open},
    {ReadDtc, RenaultGroup, {6}, RenaultEcu3ReadDtc},
    {ParamScan, RenaultGroup, {6}, RenaultEcu3ParamScan},
    {Ident, RenaultGroup, {6}, RenaultEcu3Ident},
};

// Codes are cleared the way they were read.
const std::map<OemProcedure, OemProcedure> ClearOfRead{
    {BmwReadDtc, BmwClearDtc},
    {ChryslerKwpReadDtc, ChryslerKwpClearDtc},
    {FiatCanReadDtc, FiatCanClearDtc},
    {FiatEcu2ReadDtc, FiatEcu2ClearDtc},
    {FiatKwpReadDtc, FiatKwpClearDtc},
    {FordCanReadDtc, FordCanClearDtc},
    {FordEcu2ReadDtc, FordEcu2ClearDtc},
    {KwpUdsReadDtc, KwpUdsClearDtc},
    {OpelKwpReadDtc, OpelKwpClearDtc},
    {RenaultCanReadDtc, RenaultCanClearDtc},
    {RenaultEcu2ReadDtc, RenaultEcu2ClearDtc},
    {RenaultEcu3ReadDtc, RenaultEcu3ClearDtc},
    {RenaultKwpReadDtc, RenaultKwpClearDtc},
    {RenaultKwp5ReadDtc, RenaultKwp5ClearDtc},
    {RenaultObdKwpReadDtc, RenaultObdKwpClearDtc},
    {VolkswagenCanReadDtc, VolkswagenCanClearDtc},
};

constexpr std::pair<OemNames, NumberSet> NamingMakes[] = {
    {OemNames::Peugeot, PeugeotGroup},
    {OemNames::Renault, RenaultGroup | Suzuki},
    {OemNames::Ford, Ford},
    {OemNames::Toyota, ToyotaGroup},
};
// clang-format on

std::map<OemProcedure, SM_Table> tables;
std::map<OemNames, OEM_NameFunction> nameFunctions;

std::span<const Choice> ChoicesOf(std::uint32_t kind) {
    switch (kind) {
    case 0:
    case 1:
        return GenericUnitChoices;
    case 2:
        return SecondUnitChoices;
    case 3:
        return ThirdUnitChoices;
    default:
        return {};
    }
}

bool Holds(Unit7A condition) {
    return condition == Unit7A::Whichever ||
           (condition == Unit7A::Silent) == (ECU_SupportedCount(RenaultKwpEngine, ECU_CurrentDataClass) == 0);
}

} // namespace

std::optional<OemProcedure> OEM_ChooseProcedure(OemPurpose purpose, std::uint32_t kind, VehicleMake make,
                                                ObdProtocol protocol) {
    if (purpose == ClearDtc) {
        const auto read = OEM_ChooseProcedure(ReadDtc, kind, make, protocol);
        return read ? std::optional(ClearOfRead.at(*read)) : std::nullopt;
    }
    if (purpose == ProtocolSearch && kind >= 2)
        purpose = OpenEcu;
    for (const Choice& row : ChoicesOf(kind)) {
        if (row.purpose == purpose && row.makes.Has(make) && row.protocols.Has(protocol) && Holds(row.unit7A))
            return row.procedure;
    }
    return std::nullopt;
}

void OEM_Plug(OemProcedure procedure, SM_Table table) {
    tables[procedure] = std::move(table);
}

void OEM_Plug(OemNames group, OEM_NameFunction function) {
    nameFunctions[group] = std::move(function);
}

void OEM_UnplugAll() {
    tables.clear();
    nameFunctions.clear();
}

const SM_Table* OEM_ProcedureTable(OemProcedure procedure) {
    const auto found = tables.find(procedure);
    return found != tables.end() ? &found->second : nullptr;
}

std::string OEM_EcuName(std::uint16_t header, ObdProtocol protocol) {
    for (const auto& [group, makes] : NamingMakes) {
        if (makes.Has(OEM_Make()) && nameFunctions.contains(group))
            return nameFunctions[group](header, protocol);
    }
    return {};
}
