// The readiness words of PIDs 01 and 41. Each takes the four data bytes as one number, the first byte highest.
#pragma once

#include <array>
#include <cstdint>

// Since the trouble codes were cleared.
struct MonitorStatus {
    struct Monitor {
        bool supported = false;
        bool complete = false;
    };
    bool milOn = false;
    std::uint8_t confirmedCodes = 0;
    // Misfire, fuel system, components, reserved.
    std::array<Monitor, 4> continuous;
    // Catalyst, heated catalyst, evaporative system, secondary air, A/C refrigerant, oxygen sensor, its heater, EGR.
    std::array<Monitor, 8> nonContinuous;
};

// In this drive cycle. Both engine types are filled from the same bits; `sparkIgnition` tells which one holds.
struct DriveCycleStatus {
    struct Monitor {
        bool enabled = false;
        bool incomplete = false;
    };
    // Misfire, fuel system, components.
    std::array<Monitor, 3> continuous;
    bool sparkIgnition = false;
    // Catalyst, heated catalyst, evaporative system, secondary air, oxygen sensor, its heater, EGR.
    std::array<Monitor, 7> spark;
    // NMHC catalyst, NOx aftertreatment, boost pressure, exhaust gas sensor, PM filter, EGR/VVT.
    std::array<Monitor, 6> compression;
};

MonitorStatus PARAM_DecodeMonitorStatus(std::uint32_t word);
DriveCycleStatus PARAM_DecodeDriveCycleStatus(std::uint32_t word);
