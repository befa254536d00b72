/*
 * Turns successive speed, engine speed, load and fuel rate samples into running trip totals,
 * averages and extremes, and matches a speed to a gear. The state is one trip record plus the
 * previous sample. CONS_ResetTrip clears both, the first update after it only sets starting
 * values, and each later one adds what happened since the sample before. CONS_Trip exposes the
 * live record, which the record writer reads.
 */
#include "livedata/trip_stats.h"

#include "core/settings_store.h"
#include "core/text_utils.h"

#include <algorithm>
#include <cmath>

namespace {

// Percent of the expected speed that a gear's band reaches on either side; the high gears are the narrow ones.
constexpr double GearTolerance[TRIP_GearSlots] = {0, 20, 15, 10, 5, 4, 3, 3, 3};
constexpr float AccelBand = 0.75F;

TripStats trip;

struct Previous {
    float time = 0;
    std::uint8_t speed = 0;
    std::uint32_t rpm = 0;
} previous;

// The range is tested before the cast because converting an out-of-range double to an integer is
// undefined; NaN fails the test too and gives 0.
std::uint32_t TruncatedRpm(double rpm) {
    return rpm > 0 && rpm < 4e9 ? static_cast<std::uint32_t>(rpm) : 0;
}

} // namespace

std::uint64_t CONS_WholeMetres(double metres) {
    return metres > 0 && metres < 1e18 ? static_cast<std::uint64_t>(std::llround(metres)) : 0;
}

const TripStats& CONS_Trip() {
    return trip;
}

// Clearing the sample count is what sends the next update down the first-sample path, so no
// interval spans two trips.
void CONS_ResetTrip() {
    trip = {};
    previous = {};
}

std::uint8_t CONS_GearFromRatio(float speed, float rpm) {
    for (std::uint8_t gear = 1; gear < TRIP_GearSlots; ++gear) {
        const float setting = PREFS_GetGearSpeed(gear);
        // A gear set to 0 would have a band of 0 to 0 and match any standing car.
        if (UTL_RoundToInt(setting) == 0)
            continue;
        // The setting is km/h per 1000 rpm: 30 at 2000 rpm expects 60 km/h, so gear 3, at 10
        // percent, accepts 54 to 66.
        const double expected = static_cast<double>(rpm) * setting * 0.001;
        const double low = (1 - GearTolerance[gear] * 0.01) * expected;
        const double high = (1 + GearTolerance[gear] * 0.01) * expected;
        if (low <= speed && speed <= high)
            return gear;
    }
    return 0;
}

void CONS_UpdateTrip(float time, std::uint8_t speed, std::uint32_t rpm, std::uint8_t load, std::uint8_t gear,
                     float rate) {
    // CONS_WriteCycle writes the title line while this count is 1, so a cycle must be added here
    // before it is written.
    ++trip.TripSampleCount;
    trip.TripSpeed = speed;
    if (trip.TripSampleCount == 1) {
        trip.TripStartTime = time;
        trip.TripAvgSpeed = speed;
        trip.TripMaxSpeed = speed;
        trip.TripAvgRpm = rpm;
        trip.TripMaxRpm = rpm;
        trip.TripAvgLoad = load;
        trip.TripMaxLoad = load;
        trip.TripMinLoad = load;
        previous = {time, speed, rpm};
        return;
    }

    const double dt = double{time} - previous.time;
    const double dv = static_cast<double>(speed) - previous.speed;
    const double dn = static_cast<double>(rpm) - previous.rpm;
    // The exact step: truncating each one to whole metres lost up to a metre a cycle (every step at short cycles).
    // A clock that went back adds nothing rather than take distance away.
    const double step = dt > 0 ? (static_cast<double>(speed) + previous.speed) * (1 / 7.2) * dt : 0.0;
    // L/h to millilitres: 7.2 L/h over 0.5 s is 1 mL.
    const double fuel = rate * dt / 3.6;

    trip.TripDistance += step;
    trip.TripDuration = static_cast<float>(double{time} - trip.TripStartTime);
    const double duration = trip.TripDuration;
    if (duration != 0)
        trip.TripAvgSpeed = static_cast<float>(trip.TripDistance * 3.6 / duration);
    trip.TripMaxSpeed = std::max(trip.TripMaxSpeed, speed);

    // Weighted by time, so uneven cycles average correctly: 1 s at 1000 rpm, then 3 s at 3000,
    // gives 10000 / 4 = 2500.
    trip.TripRpmSeconds = static_cast<float>(trip.TripRpmSeconds + rpm * dt);
    if (duration != 0)
        trip.TripAvgRpm = TruncatedRpm(trip.TripRpmSeconds / duration);
    trip.TripMaxRpm = std::max(trip.TripMaxRpm, rpm);

    trip.TripLoadSeconds = static_cast<float>(trip.TripLoadSeconds + load * dt);
    if (duration != 0)
        trip.TripAvgLoad = static_cast<float>(trip.TripLoadSeconds / duration);
    trip.TripMaxLoad = std::max(trip.TripMaxLoad, load);
    trip.TripMinLoad = std::min(trip.TripMinLoad, load);

    // Two cycles with the same time keep the previous acceleration rather than divide by zero.
    if (dt != 0) {
        // With a gear known, acceleration comes from the engine speed, since whole km/h are
        // coarse: 1 km/h in 0.5 s is already 0.56 m/s². At 36 km/h per 1000 rpm, 100 rpm more in
        // 0.5 s gives 2 m/s².
        if (gear != 0)
            trip.TripAccel = static_cast<float>(dn * PREFS_GetGearSpeed(gear) / 3600 / dt);
        else
            trip.TripAccel = static_cast<float>(dv / 3.6 / dt);
    }
    // Both extremes start at 0, so the highest is never negative and the lowest never positive.
    trip.TripMaxAccel = std::max(trip.TripMaxAccel, trip.TripAccel);
    trip.TripMinAccel = std::min(trip.TripMinAccel, trip.TripAccel);
    if (trip.TripAccel > AccelBand)
        trip.TripAccelTime = static_cast<float>(trip.TripAccelTime + dt);
    else if (trip.TripAccel < -AccelBand)
        trip.TripDecelTime = static_cast<float>(trip.TripDecelTime + dt);
    else
        trip.TripStableTime = static_cast<float>(trip.TripStableTime + dt);

    trip.TripFuel = static_cast<float>(trip.TripFuel + fuel);
    // Millilitres per metre equal litres per kilometre: 50 mL over 1000 m is 5 L/100 km.
    trip.TripAvgConsumption =
        trip.TripDistance == 0 ? 0.0F : static_cast<float>(double{trip.TripFuel} * 100 / trip.TripDistance);

    if (gear < TRIP_GearSlots) {
        trip.TripGearDistance[gear] += step;
        trip.TripGearTime[gear] = static_cast<float>(trip.TripGearTime[gear] + dt);
        trip.TripGearMaxSpeed[gear] = std::max(trip.TripGearMaxSpeed[gear], trip.TripSpeed);
        trip.TripGearRpmSeconds[gear] = static_cast<float>(trip.TripGearRpmSeconds[gear] + rpm * dt);
        if (trip.TripGearTime[gear] != 0)
            trip.TripGearAvgRpm[gear] = TruncatedRpm(double{trip.TripGearRpmSeconds[gear]} / trip.TripGearTime[gear]);
        // Derived from the average engine speed and the gear's setting, not from distance over
        // time.
        trip.TripGearAvgSpeed[gear] =
            static_cast<float>(double{PREFS_GetGearSpeed(gear)} * trip.TripGearAvgRpm[gear] * 0.001);
    }

    if (speed == 0 && rpm != 0) {
        trip.TripIdleTime = static_cast<float>(trip.TripIdleTime + dt);
        trip.TripIdleFuel = static_cast<float>(trip.TripIdleFuel + fuel);
    }
    if (rpm == 0)
        trip.TripEngineOffTime = static_cast<float>(trip.TripEngineOffTime + dt);

    // Must stay last, as the differences above need the old sample.
    previous = {time, speed, rpm};
}
