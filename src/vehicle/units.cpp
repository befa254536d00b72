#include "vehicle/units.h"

#include <utility>

namespace {

// clang-format off
constexpr std::pair<Unit, std::int32_t> UnitTexts[] = {
    {Unit::Percent,              695}, // %
    {Unit::Celsius,              696}, // °C
    {Unit::Fahrenheit,           697}, // °F
    {Unit::KPa,                  698}, // kPa
    {Unit::Psi,                  699}, // psi
    {Unit::InHg,                 700}, // inHg
    {Unit::Rpm,                  701}, // rpm
    {Unit::KmPerHour,            702}, // km/h
    {Unit::Mph,                  703}, // mph
    {Unit::Degrees,              704}, // °
    {Unit::GramsPerSecond,       705}, // g/s
    {Unit::LbPerMinute,          706}, // lb/min
    {Unit::LbPerSecond,          707}, // lb/s
    {Unit::Seconds,              708}, // seconds
    {Unit::Sec,                  709}, // sec
    {Unit::Milliseconds,         710}, // ms
    {Unit::Microseconds,         711}, // µs
    {Unit::Km,                   712}, // km
    {Unit::Miles,                713}, // miles
    {Unit::Pa,                   716}, // Pa
    {Unit::InH2O,                717}, // inH2O
    {Unit::Volt,                 718}, // Volt
    {Unit::Millivolt,            719}, // mV
    {Unit::MHz,                  720}, // MHz
    {Unit::Hertz,                721}, // Hertz
    {Unit::Microampere,          723}, // µA
    {Unit::Milliampere,          724}, // mA
    {Unit::Ampere,               725}, // A
    {Unit::Ohm,                  726}, // Ohm
    {Unit::KOhm,                 727}, // kOhm
    {Unit::Lambda,               728}, // lambda
    {Unit::AirFuelRatio,         729}, // Air/Fuel ratio
    {Unit::Counts,               722}, // Count(s)
    {Unit::VoltsPerMs,           730}, // V/ms
    {Unit::MillivoltsPerSecond,  731}, // mV/s
    {Unit::KPaPerSecond,         733}, // kPa/s
    {Unit::PaPerSecond,          732}, // Pa/s
    {Unit::KgPerHour,            734}, // kg/h
    {Unit::Switches,             735}, // switches
    {Unit::GramsPerCylinder,     736}, // g/cyl
    {Unit::MgPerStroke,          737}, // mg/stroke
    {Unit::Litres,               739}, // L
    {Unit::Mm,                   740}, // mm
    {Unit::Mm2,                  741}, // mm2
    {Unit::Grams,                742}, // g
    {Unit::TestGramsPerSecond,   743}, // g/s
    {Unit::TestLbPerSecond,      744}, // lb/s
    {Unit::InH2OPerSecond,       745}, // inH2O/s
    {Unit::LitresPerHour,        746}, // L/h
    {Unit::Nm,                   748}, // Nm
    {Unit::Ppm,                  749}, // ppm
    {Unit::MgPerM3,              738}, // mg/m3
    {Unit::Inch,                 750}, // inch
    {Unit::Hours,                751}, // h
    {Unit::Minutes,              752}, // min
    {Unit::Lbs,                  753}, // lbs
    {Unit::MetresPerSecond2,     755}, // m/s2
    {Unit::Bar,                  756}, // bar
    {Unit::Mbar,                 757}, // mbar
    {Unit::Watt,                 758}, // Watt
};
// clang-format on

} // namespace

std::int32_t UNIT_TextId(Unit unit) {
    for (const auto& [id, text] : UnitTexts) {
        if (id == unit)
            return text;
    }
    return UNIT_NoText;
}
