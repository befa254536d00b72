/*
 * Maps a protocol number to its functional address and a unit's header to a name. AddressingOf is
 * the one place that sorts the protocols, and both lookups go through it. A plugged-in function,
 * kept in makeNames, is asked first, and the built-in ranges are the fallback.
 */
#include "vehicle/ecu_names.h"

#include "core/translation.h"

#include <span>

namespace {

EcuMakeNames makeNames;

constexpr std::int32_t EngineText = 69;
constexpr std::int32_t TransmissionText = 70;
constexpr std::int32_t AbsText = 75;

struct NamedHeaders {
    std::uint16_t first;
    std::uint16_t last;
    std::int32_t text;
};

constexpr NamedHeaders SourceAddresses[] = {
    {0x10, 0x17, EngineText}, {0x18, 0x1F, TransmissionText}, {0x28, 0x2F, AbsText}};
constexpr NamedHeaders CanIdentifiers[] = {{0x7E8, 0x7E8, EngineText}, {0x7E9, 0x7E9, TransmissionText}};

struct Addressing {
    std::uint32_t functionalAddress = 0;
    std::span<const NamedHeaders> names;
};

Addressing AddressingOf(std::uint32_t protocol) {
    if (protocol >= 1 && protocol <= 5) // J1850 and the K-line
        return {0x33, SourceAddresses};
    if (protocol == 6 || protocol == 8) // 11-bit CAN
        return {0x7DF, CanIdentifiers};
    if (protocol == 7 || protocol == 9) // 29-bit CAN
        return {0x18DB33F1, SourceAddresses};
    // An unknown protocol gets address 0 and an empty span, so the name lookup has nothing to
    // search.
    return {};
}

} // namespace

std::uint32_t ECU_FunctionalAddress(std::uint32_t protocol) {
    return AddressingOf(protocol).functionalAddress;
}

void ECU_PlugMakeNames(EcuMakeNames names) {
    makeNames = std::move(names);
}

std::string ECU_Name(std::uint16_t header, std::uint32_t protocol) {
    // An empty std::function throws when called, hence the test. Without a make's name, 0x7E9 on
    // protocol 6 gets the transmission text and 0x7EA an empty name.
    if (std::string name = makeNames ? makeNames(header, protocol) : std::string(); !name.empty())
        return name;
    for (const NamedHeaders& name : AddressingOf(protocol).names) {
        if (header >= name.first && header <= name.last)
            return TR_GetText(name.text);
    }
    return {};
}
