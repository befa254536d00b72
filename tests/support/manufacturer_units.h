// The units that only their make's procedure reads (the ABS and airbag units, the second units), each beside the
// engine of the generic scan, and how each answers its make's code read: refusing it, without codes and with codes.
// Shared by the tests of the Diagnostic tab and of the report, so that both read the same units against the same
// replies.
#pragma once

#include "core/text_utils.h"
#include "link/link_types.h"
#include "tasks/oem/oem.h"
#include "vehicle/ecu_registry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

// The reply's lines by request; an empty reply is silence.
using Replies = std::map<std::string, std::string>;

struct ManufacturerUnit {
    const char* name;
    const char* make;
    ObdProtocol protocol;
    std::uint16_t engine; // of the generic scan
    std::uint16_t header;
    std::uint32_t kind;
    const char* codeLines;    // the make's code read, its requests in order
    std::string refusalShown; // the text of the reason the unit gives
    Replies refused;
    Replies none;
    Replies some;
};

inline const ManufacturerUnit RenaultAbs{
    "Renault ABS",
    "Renault",
    6,
    0x7E8,
    0x760,
    2,
    "17FF00 17FFFF 19023B",
    "Request out of range",
    {{"17FF00", "760 03 7F 17 12"}, {"17FFFF", "760 03 7F 17 12"}, {"19023B", "760 03 7F 19 31"}},
    {{"17FF00", "760 01 57"}, {"17FFFF", "760 01 57"}, {"19023B", "760 03 59 02 3B"}},
    {{"17FF00", "760 04 57 50 12 E0"}, {"19023B", "760 07 59 02 3B 50 56 00 08"}}};

inline const ManufacturerUnit RenaultAirbag{"Renault airbag",
                                            "Renault",
                                            6,
                                            0x7E8,
                                            0x772,
                                            3,
                                            "19023B",
                                            "Conditions not correct",
                                            {{"19023B", "772 03 7F 19 22"}},
                                            {{"19023B", "772 03 59 02 3B"}},
                                            {{"19023B", "772 07 59 02 3B 90 01 00 08"}}};

inline const ManufacturerUnit FordSecondUnit{"Ford second unit",
                                             "Ford",
                                             6,
                                             0x7E8,
                                             0x768,
                                             2,
                                             "1800FF00",
                                             "Conditions not correct",
                                             {{"1800FF00", "768 03 7F 18 22"}},
                                             {{"1800FF00", "768 02 58 00"}},
                                             {{"1800FF00", "768 05 58 01 41 23 08"}}};

// Every request of the unit's code read answered so.
inline Replies Each(const ManufacturerUnit& unit, const std::function<std::string(const std::string&)>& reply) {
    Replies replies;
    for (const std::string& line : UTL_SplitToList(unit.codeLines, ' '))
        replies[line] = reply(line);
    return replies;
}
inline Replies Each(const ManufacturerUnit& unit, const std::string& reply) {
    return Each(unit, [&reply](const std::string&) { return reply; });
}

// The adapter's script for these replies: a line not listed gets its usual answer ("NO DATA" for a request).
inline std::function<std::optional<std::string>(const std::string&)> Answering(const Replies& replies) {
    return [replies](const std::string& line) -> std::optional<std::string> {
        const auto reply = replies.find(line);
        if (reply == replies.end())
            return std::nullopt;
        return reply->second.empty() ? "" : reply->second + "\r\r>";
    };
}

// A fresh session with only the engine and the unit known, `selected` the one chosen, and the unit's make.
inline void KnowOnly(const ManufacturerUnit& unit, std::uint16_t selected) {
    ECU_ResetAll();
    ECU_SetSupportBits(unit.engine, 1, ECU_CurrentDataClass, 0x00, "80000000");
    ECU_AddService(unit.header, unit.kind, ECU_CurrentDataClass);
    ECU_SelectByHeader(selected);
    OEM_ResetSession();
    OEM_SelectMake(unit.make);
}
