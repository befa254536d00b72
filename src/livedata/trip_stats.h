// The running figures of one trip measurement, fed once per measurement cycle, and the gear found from the ratio of
// vehicle speed to engine speed. Units are metric: km/h, rpm, percent, metres, seconds, millilitres.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::uint8_t TRIP_GearSlots = 9; // 0 when no gear was found, then gears 1 to 8

struct TripStats {
    std::uint64_t TripSampleCount = 0;
    double TripDistance = 0; // metres, exact: shown and written rounded (CONS_WholeMetres)
    float TripStartTime = 0;
    float TripDuration = 0;
    std::uint8_t TripSpeed = 0;
    float TripAvgSpeed = 0;
    std::uint8_t TripMaxSpeed = 0;
    float TripRpmSeconds = 0;
    std::uint32_t TripAvgRpm = 0;
    std::uint32_t TripMaxRpm = 0;
    float TripLoadSeconds = 0;
    float TripAvgLoad = 0;
    std::uint8_t TripMaxLoad = 0;
    std::uint8_t TripMinLoad = 0;
    float TripAccel = 0; // m/s²
    float TripMinAccel = 0;
    float TripMaxAccel = 0;
    float TripStableTime = 0;
    float TripAccelTime = 0;
    float TripDecelTime = 0;
    float TripFuel = 0;                                    // millilitres
    float TripAvgConsumption = 0;                          // L/100 km
    std::array<double, TRIP_GearSlots> TripGearDistance{}; // metres, exact
    std::array<float, TRIP_GearSlots> TripGearTime{};
    std::array<std::uint8_t, TRIP_GearSlots> TripGearMaxSpeed{};
    std::array<float, TRIP_GearSlots> TripGearRpmSeconds{};
    std::array<std::uint32_t, TRIP_GearSlots> TripGearAvgRpm{};
    std::array<float, TRIP_GearSlots> TripGearAvgSpeed{};
    float TripIdleTime = 0;
    float TripIdleFuel = 0;
    float TripEngineOffTime = 0;
};

// A distance as whole metres, rounded, as the files and the screens give it; 0 for a negative or non-finite one.
std::uint64_t CONS_WholeMetres(double metres);

// The figures of the current (or last) measurement.
const TripStats& CONS_Trip();

void CONS_ResetTrip();
// `time` is the elapsed seconds of the cycle's first reply; `rate` the fuel rate in L/h.
void CONS_UpdateTrip(float time, std::uint8_t speed, std::uint32_t rpm, std::uint8_t load, std::uint8_t gear,
                     float rate);
// From the settings' speeds at 1000 rpm; 0 when no gear fits. Where two bands overlap the lower gear wins.
std::uint8_t CONS_GearFromRatio(float speed, float rpm);
