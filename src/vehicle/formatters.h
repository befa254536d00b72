// The ways in which the parameter tables show a value. Numbers carry the locale's decimal separator, and ties round
// away from zero.
#pragma once

#include "core/translation.h"
#include "vehicle/conversion.h"

namespace formatters {

std::string WithDecimals(double value, std::uint8_t decimals);

template <std::uint8_t Decimals>
std::string Fixed(const ParamReading& reading) {
    return WithDecimals(reading.value, Decimals);
}

// Cut toward zero: -11.2 gives "-11", 181.9 gives "181".
std::string Integer(const ParamReading& reading);
// "+0.8", "-0.8", "+0.0"
std::string Trim(const ParamReading& reading);
// The same, but "0.0".
std::string TrimPlainZero(const ParamReading& reading);

// "0x1F"
std::string HexByte(const ParamReading& reading);
// "Advanced PID: 0xBE3EB813"
std::string Undecoded(const ParamReading& reading);
// "P0143"
std::string TroubleCode(const ParamReading& reading);

// Of minutes: "2 hrs 01 min", "02:01" and "0 day(s) 2:01".
std::string HoursAndMinutes(const ParamReading& reading);
std::string ClockOfMinutes(const ParamReading& reading);
std::string DaysAndClock(const ParamReading& reading);
// "16:00:15"
std::string ClockOfSeconds(const ParamReading& reading);

// The text whose position in the list is the field; the last one for every larger field.
template <std::int32_t... Texts>
std::string OneOf(const ParamReading& reading) {
    constexpr std::int32_t texts[] = {Texts...};
    return TR_GetText(texts[reading.field < sizeof...(Texts) ? reading.field : sizeof...(Texts) - 1]);
}

// A manufacturer row's own text, the same in both unit systems: the first `Digits` digits of the value as an unsigned
// number, x factor + offset, with `Decimals` decimals or, with none, as an integer. "0186A0" with 0.1 and 1 gives
// "10000.0".
std::string ScaledDigits(const ParamReading& reading, std::size_t digits, double factor, double offset,
                         std::uint8_t decimals);

// Codes with gaps between them.
std::string FuelSystemStatus(const ParamReading& reading);
std::string SecondaryAirStatus(const ParamReading& reading);
std::string ObdRequirements(const ParamReading& reading);
std::string FuelType(const ParamReading& reading);
std::string EmissionRequirements(const ParamReading& reading);
std::string ControlAreaStatus(const ParamReading& reading);
std::string IndicatorStatus(const ParamReading& reading);

} // namespace formatters
