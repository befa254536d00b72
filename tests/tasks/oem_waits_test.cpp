// Every wait of every manufacturer procedure, on the manual clock: the time between the line that goes out before the
// wait and the line that follows it. The waits are for the vehicle (a K-line unit needs the bus quiet before its
// initialisation, an adapter needs time after a warm start), so a shorter one loses the unit.
#include "oem_transcript.h"

namespace {

const OemPair Search2Pair{"second search", OEM_ProtocolSearch2Start, OEM_ProtocolSearch2Step};
const OemPair EngineScanPair{"scan", [] { return OEM_ParamScanStart(1); }, OEM_ParamScanStep};
const OemPair RenaultEnginePair{"Renault engine sequence", OEM_RenaultKwpEngineStart, OEM_RenaultKwpEngineStep};

enum class Registry {
    Unit,           // the unit, with a standard PID
    UnitWithoutPid, // the unit, answering no standard PID
    Empty,          // as during the connection's protocol searches
};

struct WaitCase {
    const char* procedure;
    const char* make;
    ObdProtocol protocol;
    std::uint16_t header;
    Registry registry;
    const OemPair& pair;
    const char* before; // the line sent before the wait...
    const char* after;  // ...and right after it
    std::uint32_t ms;
};

// clang-format off
const WaitCase Waits[] = {
    {"OEM_ChryslerKwpReadDtc, open",     "Chrysler", 3, 0x10, Registry::Unit, ReadPair, "ATAL", "ATIIA10", 6000},
    {"OEM_ChryslerKwpReadDtc, close",    "Chrysler", 3, 0x10, Registry::Unit, ReadPair, "ATPC", "ATWS", 2000},
    {"OEM_ChryslerKwpClearDtc, open",    "Dodge", 4, 0x10, Registry::Unit, ClearPair, "ATAL", "ATIIA10", 6000},
    {"OEM_ChryslerKwpClearDtc, close",   "Jeep", 5, 0x10, Registry::Unit, ClearPair, "ATPC", "ATWS", 2000},
    {"OEM_RenaultKwp5ReadDtc, open",     "Renault", 5, 0x10, Registry::Unit, ReadPair, "ATAL", "ATSP5", 4000},
    {"OEM_RenaultKwp5ReadDtc, close",    "Renault", 5, 0x10, Registry::Unit, ReadPair, "ATPC", "ATWS", 4000},
    {"OEM_RenaultKwp5ClearDtc, open",    "Dacia", 5, 0x10, Registry::Unit, ClearPair, "ATAL", "ATSP5", 4000},
    {"OEM_RenaultKwp5ClearDtc, close",   "Suzuki", 5, 0x10, Registry::Unit, ClearPair, "ATPC", "ATWS", 4000},
    {"OEM_RenaultKwp5Discovery, open",   "Nissan", 5, 0x10, Registry::Unit, DiscoveryPair, "ATAL", "ATSP5", 4000},
    {"OEM_RenaultKwp5Discovery, close",  "Renault", 5, 0x10, Registry::Unit, DiscoveryPair, "ATPC", "ATWS", 4000},
    {"OEM_RenaultProtocolSearch",        "Nissan", 0, 0x10, Registry::Empty, SearchPair, "ATPC", "ATSP4", 6000},
    {"OEM_RenaultKwpEngineSequence",     "Other / Generic", 4, 0x7A, Registry::UnitWithoutPid, RenaultEnginePair,
                                         "ATPC", "ATSP4", 6000},
    {"OEM_GenericProtocolSearch2",       "Other / Generic", 0, 0x10, Registry::Empty, Search2Pair, "ATPC", "ATIIA10",
                                         6000},
    {"OEM_FiatCanParamScan",             "Fiat", 9, 0x10, Registry::Unit, EngineScanPair, "1003", "ATCP18", 5000},
    {"OEM_VolkswagenCanReadDtc",         "Volkswagen", 6, 0x7E8, Registry::Unit, ReadPair, "ATSP6", "0100", 100},
    {"OEM_VolkswagenCanClearDtc",        "Audi", 6, 0x7E8, Registry::Unit, ClearPair, "ATSP6", "0100", 100},
    {"OEM_VolkswagenCanIdent",           "Skoda", 6, 0x7E8, Registry::Unit, IdentPair, "ATSP6", "0100", 100},
    {"OEM_BmwReadDtc",                   "BMW", 6, 0x7E8, Registry::Unit, ReadPair, "ATSP6", "0100", 100},
    {"OEM_BmwClearDtc",                  "BMW", 6, 0x7E8, Registry::Unit, ClearPair, "ATSP6", "0100", 100},
    {"OEM_BmwDiscovery, 11-bit CAN",     "Mini", 6, 0x7E8, Registry::Unit, DiscoveryPair, "ATSP6", "0100", 100},
    {"OEM_BmwDiscovery, 5-baud",         "BMW", 4, 0x10, Registry::Unit, DiscoveryPair, "ATSP4", "0100", 10000},
    {"OEM_BmwDiscovery, ISO 9141-2",     "BMW", 3, 0x10, Registry::Unit, DiscoveryPair, "ATSP3", "0100", 10000},
    {"OEM_BmwDiscovery, fast init",      "BMW", 5, 0x10, Registry::Unit, DiscoveryPair, "ATSP5", "0100", 4500},
    {"OEM_OpelKwpReadDtc, open",         "Opel", 3, 0x11, Registry::Unit, ReadPair, "ATWM8111F13E", "81", 4500},
    {"OEM_OpelKwpReadDtc, close",        "Opel", 3, 0x11, Registry::Unit, ReadPair, "ATSP3", "0100", 4500},
    {"OEM_OpelKwpClearDtc, open",        "Vauxhall", 4, 0x11, Registry::Unit, ClearPair, "ATWM8111F13E", "81", 4500},
    {"OEM_OpelKwpClearDtc, close",       "Vauxhall", 4, 0x11, Registry::Unit, ClearPair, "ATSP4", "0100", 10000},
    {"OEM_OpelKwpIdent, open",           "Chevrolet", 5, 0x11, Registry::Unit, IdentPair, "ATWM8111F13E", "81", 4500},
    {"OEM_OpelKwpIdent, close",          "Chevrolet", 5, 0x11, Registry::Unit, IdentPair, "ATSP5", "0100", 10000},
    {"OEM_OpelKwpDiscovery, open",       "GMC", 4, 0x11, Registry::Unit, DiscoveryPair, "ATWM8111F13E", "81", 4500},
    {"OEM_OpelKwpDiscovery, close",      "GMC", 4, 0x11, Registry::Unit, DiscoveryPair, "ATSP4", "0100", 10000},
};
// clang-format on

class OemWaits : public OemTranscript {
protected:
    // Milliseconds from the line `before` to the line that follows it when that is `after`; none when they never
    // follow each other.
    std::optional<std::uint32_t> MsFromTo(const std::string& before, const std::string& after) const {
        for (std::size_t i = 0; i + 1 < arrivals.size(); ++i) {
            if (arrivals[i].first == before && arrivals[i + 1].first == after)
                return arrivals[i + 1].second - arrivals[i].second;
        }
        return std::nullopt;
    }
};

TEST_F(OemWaits, EachWaitLastsItsTimeBeforeTheNextLine) {
    for (const WaitCase& c : Waits) {
        SCOPED_TRACE(c.procedure);
        Car(c.make, c.protocol, c.header);
        if (c.registry == Registry::UnitWithoutPid)
            ECU_SetSupportBits(c.header, 1, ECU_CurrentDataClass, 0x00, "00000000");
        if (c.registry == Registry::Empty)
            ECU_ResetAll();
        if (c.pair.name == ClearPair.name)
            AfterAnsweredRead();
        arrivals.clear();
        Run(c.pair);
        const auto ms = MsFromTo(c.before, c.after);
        if (!ms) {
            ADD_FAILURE() << "no " << c.before << " then " << c.after;
            continue;
        }
        // The reply to the line before, and the tick on which the next line goes out, add a few ticks.
        EXPECT_GE(*ms, c.ms);
        EXPECT_LT(*ms, c.ms + 50);
    }
}

} // namespace
