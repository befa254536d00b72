#include "vehicle/pid_table.h"

#include "vehicle/formatters.h"

#include <algorithm>
#include <utility>

namespace {

using namespace formatters;
using enum RangeCheck;
using enum Unit;
using enum ValueType;

// Quantities. A conversion is {formatter, {factor, offset, factor 2, offset 2}, decimals, unit}, and I16 for a number
// in two's complement; a range is {check, metric limits, imperial limits}. The imperial side is left out where it is
// the same.

// clang-format off
constexpr ParamConversions EngineLoad{
    .metric = {Fixed<1>, {100.0 / 255}, 1, Percent},
    .range = {OnRequest, {1, 99}}};
constexpr ParamConversions Temperature{
    .metric = {Integer, {1, -40}, 0, Celsius},
    .imperial = {Integer, {1, -40, 1.8, 32}, 0, Fahrenheit},
    .range = {Always, {-20, 110}, {-4, 230}}};
constexpr ParamConversions FuelTrim{
    .metric = {TrimPlainZero, {1, -128, 100.0 / 128}, 1, Percent},
    .range = {OnRequest, {-90, 90}}};
constexpr ParamConversions FuelPressure{
    .metric = {Fixed<2>, {0.03}, 2, Bar},
    .imperial = {Fixed<1>, {3, 0, 0.145037738}, 1, Psi},
    .range = {OnRequest, {0.12, 8}, {1.74, 116.08}}};
constexpr ParamConversions ManifoldPressure{
    .metric = {Fixed<2>, {0.01}, 2, Bar},
    .imperial = {Fixed<1>, {1 / 3.386389}, 1, InHg},
    .range = {OnRequest, {0.12, 3}, {3.54, 88.5}}};
constexpr ParamConversions EngineSpeed{
    .metric = {Integer, {0.25}, 2, Rpm},
    .range = {OnRequest, {250, 10000}}};
constexpr ParamConversions VehicleSpeed{
    .metric = {Integer, {}, 0, KmPerHour},
    .imperial = {Integer, {1 / 1.609}, 0, Mph}};
constexpr ParamConversions TimingAdvance{
    .metric = {Fixed<1>, {1, -128, 0.5}, 1, Degrees},
    .range = {OnRequest, {-100, 100}}};
constexpr ParamConversions AirFlow{
    .metric = {Fixed<2>, {0.01}, 2, GramsPerSecond},
    .imperial = {Fixed<2>, {0.0013227736}, 2, LbPerMinute},
    .range = {OnRequest, {0.05, 600}, {0.006, 79.32}}};
constexpr ParamConversions ThrottlePosition{
    .metric = {Fixed<1>, {100.0 / 255}, 1, Percent},
    .range = {Always, {1, 99}}};
constexpr ParamConversions O2Voltage{
    .metric = {Fixed<3>, {0.005}, 3, Volt},
    .range = {OnRequest, {0.015, 1.26}}};
constexpr ParamConversions O2FuelTrim{
    .metric = {Trim, {1, -128, 100.0 / 128}, 1, Percent},
    .range = {OnRequest, {-90, 90}}};
constexpr ParamConversions RunSeconds{.metric = {Integer, {}, 0, Seconds}};
constexpr ParamConversions Distance{
    .metric = {Integer, {}, 0, Km},
    .imperial = {Integer, {1 / 1.609}, 0, Miles}};
constexpr ParamConversions RelativeRailPressure{
    .metric = {Fixed<4>, {0.00079}, 4, Bar},
    .imperial = {Fixed<1>, {0.079, 0, 0.145037738}, 3, Psi},
    .range = {OnRequest, {1, 51}, {14.51, 740}}};
constexpr ParamConversions RailPressure{
    .metric = {Fixed<1>, {0.1}, 1, Bar},
    .imperial = {Fixed<1>, {10, 0, 0.1450377}, 1, Psi},
    .range = {OnRequest, {5, 4000}, {72.55, 58040}}};
constexpr ParamConversions EquivalenceRatio{
    .metric = {Fixed<3>, {3.05e-05}, 3, None},
    .range = {OnRequest, {0.5, 1.5}}};
constexpr ParamConversions WideRangeVoltage{
    .metric = {Fixed<3>, {0.000122}, 3, Volt},
    .range = {OnRequest, {0.5, 7.5}}};
constexpr ParamConversions Percentage{.metric = {Fixed<1>, {100.0 / 255}, 1, Percent}};
constexpr ParamConversions EgrError{.metric = {TrimPlainZero, {1, -128, 100.0 / 128}, 1, Percent}};
constexpr ParamConversions Count{.metric = {Integer, {}, 0, None}};
constexpr ParamConversions VapourPressure{
    .metric = {Fixed<3>, {0.25, 0, 0.01}, 3, Mbar, I16},
    .imperial = {Fixed<3>, {0.25, 0, 0.0040146308}, 3, InH2O, I16},
    .range = {Always, {-5000, 5000}, {-2007.31, 2007.31}}};
constexpr ParamConversions BarometricPressure{
    .metric = {Fixed<2>, {0.01}, 2, Bar},
    .imperial = {Fixed<1>, {0.2953}, 1, InHg},
    .range = {Always, {0.01, 2.54}, {0.295, 75}}};
constexpr ParamConversions WideRangeCurrent{
    .metric = {Fixed<2>, {1, -32768, 128.0 / 32768}, 3, Milliampere},
    .range = {OnRequest, {-120, 120}}};
constexpr ParamConversions CatalystTemperature{
    .metric = {Fixed<1>, {0.1, -40}, 1, Celsius},
    .imperial = {Integer, {0.1, -40, 1.8, 32}, 1, Fahrenheit},
    .range = {Always, {-20, 1000}, {-4, 1832}}};
constexpr ParamConversions ModuleVoltage{
    .metric = {Fixed<3>, {0.001}, 3, Volt},
    .range = {Always, {3, 30}}};
constexpr ParamConversions AbsoluteLoad{
    .metric = {Fixed<1>, {100.0 / 255}, 1, Percent},
    .range = {OnRequest, {1, 600}}};
constexpr ParamConversions AmbientTemperature{
    .metric = {Integer, {1, -40}, 0, Celsius},
    .imperial = {Integer, {1, -40, 1.8, 32}, 0, Fahrenheit},
    .range = {Always, {-20, 70}, {-4, 158}}};
constexpr ParamConversions SecondThrottlePosition{
    .metric = {Fixed<1>, {100.0 / 255}, 1, Percent},
    .range = {OnRequest, {2, 98}}};
constexpr ParamConversions PedalPosition{
    .metric = {Fixed<1>, {100.0 / 255}, 1, Percent},
    .range = {Always, {2, 98}}};
constexpr ParamConversions AbsoluteVapourPressure{
    .metric = {Fixed<4>, {5e-05}, 4, Bar},
    .imperial = {Fixed<2>, {5, 0, 0.0040146308}, 2, InH2O},
    .range = {Always, {0.0001, 3.27675}, {0.04, 1315}}};
constexpr ParamConversions WideVapourPressure{
    .metric = {Fixed<2>, {0.01}, 2, Mbar, I16},
    .imperial = {Fixed<2>, {0.0040146308}, 2, InH2O, I16},
    .range = {Always, {-32, 32}, {-12.846, 12.846}}};
constexpr ParamConversions AbsoluteRailPressure{
    .metric = {Fixed<1>, {0.1}, 1, Bar},
    .imperial = {Integer, {10, 0, 0.1450377}, 1, Psi},
    .range = {OnRequest, {0.5, 4000}, {7.26, 58040}}};
constexpr ParamConversions OilTemperature{
    .metric = {Integer, {1, -40}, 0, Celsius},
    .imperial = {Integer, {1, -40, 1.8, 32}, 1, Fahrenheit},
    .range = {Always, {-20, 200}, {-4, 392}}};
constexpr ParamConversions InjectionTiming{
    .metric = {Fixed<2>, {1.0 / 128, -210}, 2, Degrees},
    .range = {OnRequest, {-200, 300}}};
constexpr ParamConversions FuelRate{.metric = {Fixed<2>, {0.05}, 2, LitresPerHour}};
constexpr ParamConversions TorquePercent{.metric = {Fixed<1>, {1, -125}, 1, Percent}};
constexpr ParamConversions Torque{.metric = {Integer, {}, 0, Nm}};
constexpr ParamConversions SensorAirFlow{
    .metric = {Fixed<2>, {0.03125}, 2, GramsPerSecond},
    .imperial = {Fixed<1>, {0.03125, 0, 0.132277}, 2, LbPerMinute},
    .range = {OnRequest, {0.1, 2000}, {0.014, 264}}};
constexpr ParamConversions IntakeTemperature{
    .metric = {Integer, {1, -40}, 0, Celsius},
    .imperial = {Integer, {1, -40, 1.8, 32}, 0, Fahrenheit},
    .range = {Always, {-20, 90}, {-4, 194}}};
constexpr ParamConversions EgrTemperature{
    .metric = {Integer, {1, -40}, 0, Celsius},
    .imperial = {Integer, {1, -40, 1.8, 32}, 0, Fahrenheit},
    .range = {Always, {-20, 980}, {-4, 1796}}};
constexpr ParamConversions ControlPressure{
    .metric = {Fixed<1>, {0.1}, 1, Bar},
    .imperial = {Fixed<1>, {10, 0, 0.1450377}, 1, Psi},
    .range = {OnRequest, {1, 4000}, {14.51, 58040}}};
constexpr ParamConversions RailTemperature{
    .metric = {Integer, {1, -40}, 0, Celsius},
    .imperial = {Integer, {1, -40, 1.8, 32}, 0, Fahrenheit},
    .range = {Always, {-20, 110}, {-4, 230}}};
constexpr ParamConversions InletPressure{
    .metric = {Fixed<2>, {0.01}, 2, Bar},
    .imperial = {Fixed<1>, {0.2953}, 1, InHg}};
constexpr ParamConversions BoostPressure{
    .metric = {Fixed<4>, {0.0003125}, 4, Bar},
    .imperial = {Fixed<2>, {0.03125, 0, 0.1450377}, 2, Psi}};
constexpr ParamConversions ExhaustPressure{
    .metric = {Fixed<1>, {0.1}, 1, Mbar},
    .imperial = {Fixed<3>, {0.01, 0, 0.1450377}, 3, Psi},
    .range = {OnRequest, {0.2, 6553.5}, {2.9, 95091}}};
constexpr ParamConversions TurboSpeed{
    .metric = {Integer, {}, 0, Rpm},
    .range = {OnRequest, {10, 65535}}};
constexpr ParamConversions ChargeAirTemperature{
    .metric = {Integer, {1, -40}, 0, Celsius},
    .imperial = {Integer, {1, -40, 1.8, 32}, 0, Fahrenheit},
    .range = {Always, {-20, 215}, {-4, 419}}};
constexpr ParamConversions ExhaustTemperature{
    .metric = {Fixed<1>, {0.1, -40}, 1, Celsius},
    .imperial = {Fixed<1>, {0.1, -40, 1.8, 32}, 1, Fahrenheit},
    .range = {Always, {-20, 6513.5}, {-4, 11757}}};
constexpr ParamConversions FilterDeltaPressure{
    .metric = {Fixed<1>, {0.1}, 1, Mbar, I16},
    .imperial = {Fixed<3>, {0.01, 0, 0.1450377}, 3, Psi, I16}};
constexpr ParamConversions FilterPressure{
    .metric = {Fixed<1>, {0.1}, 1, Mbar},
    .imperial = {Fixed<3>, {0.01, 0, 0.1450377}, 3, Psi}};
constexpr ParamConversions NoxConcentration{.metric = {Integer, {}, 0, Ppm}};
constexpr ParamConversions ReagentRate{.metric = {Fixed<2>, {0.005}, 2, LitresPerHour}};
constexpr ParamConversions ParticleConcentration{.metric = {Fixed<2>, {0.0125}, 2, MgPerM3}};
constexpr ParamConversions FineManifoldPressure{
    .metric = {Fixed<2>, {0.3125}, 2, Mbar},
    .imperial = {Fixed<2>, {0.03125, 0, 0.1450377}, 2, Psi},
    .range = {OnRequest, {0.5, 20480}, {0.01, 297.16}}};
constexpr ParamConversions O2Concentration{
    .metric = {Fixed<6>, {0.001526}, 0, Percent},
    .range = {OnRequest, {5, 95}}};
constexpr ParamConversions O2Lambda{
    .metric = {Fixed<3>, {0.000122}, 0, None},
    .range = {OnRequest, {0.5, 7.5}}};
constexpr ParamConversions ParticleSensorOutput{.metric = {Fixed<2>, {0.01}, 2, Percent, I16}};
constexpr ParamConversions HourCounter{.metric = {Integer, {}, 0, Hours}};
// clang-format on

// Codes, times and states.

constexpr ParamConv Bits(std::uint8_t first, std::uint8_t count, ParamFormatter formatter) {
    return {.formatter = formatter, .shift = first, .mask = (1u << count) - 1};
}

constexpr ParamFormatter ControlStatus = OneOf<842, 839, 840, 841>;
constexpr ParamFormatter InducementStatus = OneOf<16, 17, 14, 33>;

constexpr ParamConversions RawWord{{Undecoded}};
constexpr ParamConversions FreezeFrameCode{{TroubleCode}};
constexpr ParamConversions FuelSystem{{FuelSystemStatus}};
constexpr ParamConversions SecondaryAir{{SecondaryAirStatus}};
constexpr ParamConversions SensorsPresent{{HexByte}};
constexpr ParamConversions ObdStandard{{ObdRequirements}};
constexpr ParamConversions RunMinutes{{HoursAndMinutes}};
constexpr ParamConversions Fuel{{FuelType}};
constexpr ParamConversions EmissionStandard{{EmissionRequirements}};
constexpr ParamConversions ControlStatusA{Bits(0, 2, ControlStatus)};
constexpr ParamConversions ControlStatusB{Bits(2, 2, ControlStatus)};
constexpr ParamConversions ControlArea{Bits(0, 4, ControlAreaStatus)};
constexpr ParamConversions RunTime{{ClockOfSeconds}};
constexpr ParamConversions RegenInterval{{ClockOfMinutes}};
constexpr ParamConversions DisplayStrategy{Bits(0, 2, OneOf<847, 848, 773, 849>)};
constexpr ParamConversions VehicleIndicator{Bits(2, 4, IndicatorStatus)};
constexpr ParamConversions EcuIndicator{Bits(0, 4, IndicatorStatus)};
constexpr ParamConversions InducementLevel1{Bits(1, 2, InducementStatus)};
constexpr ParamConversions InducementLevel2{Bits(3, 2, InducementStatus)};
constexpr ParamConversions InducementLevel3{Bits(5, 2, InducementStatus)};

// Flags, by their bit.

template <std::uint8_t Bit>
constexpr ParamConversions Active{Bits(Bit, 1, OneOf<16, 14>)};
template <std::uint8_t Bit>
constexpr ParamConversions DriveEngaged{Bits(Bit, 1, OneOf<835, 836>)};
template <std::uint8_t Bit>
constexpr ParamConversions InGear{Bits(Bit, 1, OneOf<837, 838>)};
template <std::uint8_t Bit>
constexpr ParamConversions YesNo{Bits(Bit, 1, OneOf<4, 3>)};
template <std::uint8_t Bit>
constexpr ParamConversions ActiveRegen{Bits(Bit, 1, OneOf<15, 14>)};
template <std::uint8_t Bit>
constexpr ParamConversions ClosedLoop{Bits(Bit, 1, OneOf<6, 786>)};

struct RowKind {
    ParamKind kind;
    std::uint8_t supportBit = 0;
};
constexpr RowKind Status{PARAM_KindStatus};
constexpr RowKind Value{PARAM_KindValue};
constexpr RowKind Optional(std::uint8_t supportBit) {
    return {PARAM_KindOptionalValue, supportBit};
}

struct Row {
    std::string_view key;
    std::int32_t nameText;
    std::uint8_t offset;
    std::uint8_t length;
    std::uint8_t totalLength;
    RowKind kind;
    const ParamConversions& conversions;
};

// A PID that is not listed gets one row like this.
constexpr Row UnknownPid{"O-..-0", 759, 0, 4, 4, Value, RawWord};

// clang-format off
constexpr Row Rows[] = {
    // key, name, offset, length, total length, kind, conversions
    {"O-00-0",  762,  0, 4,  4, Status,      RawWord},                // Determine PIDs supported (range 01h to 20h )
    {"O-01-0",  885,  0, 4,  4, Status,      RawWord},                // Trouble codes and on board test information
    {"O-02-0",  886,  0, 2,  2, Value,       FreezeFrameCode},        // Freeze frame trouble code
    {"O-03-0",  887,  0, 1,  2, Value,       FuelSystem},             // Fuel system status 1
    {"O-03-1",  888,  1, 1,  2, Value,       FuelSystem},             // Fuel system status 2
    {"O-04-0",  889,  0, 1,  1, Value,       EngineLoad},             // Calculated load value
    {"O-05-0",  890,  0, 1,  1, Value,       Temperature},            // Coolant temperature
    {"O-06-0",  891,  0, 1,  1, Value,       FuelTrim},               // Short term fuel % trim Bank 1
    {"O-07-0",  892,  0, 1,  1, Value,       FuelTrim},               // Long term fuel % trim Bank 1
    {"O-08-0",  893,  0, 1,  1, Value,       FuelTrim},               // Short term fuel % trim Bank 2
    {"O-09-0",  894,  0, 1,  1, Value,       FuelTrim},               // Long term fuel % trim Bank 2
    {"O-0A-0",  895,  0, 1,  1, Value,       FuelPressure},           // Fuel pressure
    {"O-0B-0",  896,  0, 1,  1, Value,       ManifoldPressure},       // Intake Manifold Pressure
    {"O-0C-0",  897,  0, 2,  2, Value,       EngineSpeed},            // Engine RPM
    {"O-0D-0",  898,  0, 1,  1, Value,       VehicleSpeed},           // Vehicle speed
    {"O-0E-0",  899,  0, 1,  1, Value,       TimingAdvance},          // Timing advance
    {"O-0F-0",  900,  0, 1,  1, Value,       Temperature},            // Intake air temperature
    {"O-10-0",  901,  0, 2,  2, Value,       AirFlow},                // Maf air flow
    {"O-11-0",  902,  0, 1,  1, Value,       ThrottlePosition},       // Absolute Throttle sensor position
    {"O-12-0",  903,  0, 1,  1, Value,       SecondaryAir},           // Secondary air status
    {"O-13-0",  904,  0, 1,  1, Status,      SensorsPresent},         // Oxygen sensor locations bank/sensor
    {"O-14-0",  905,  0, 1,  2, Value,       O2Voltage},              // Oxygen sensor voltage bank1 sensor1
    {"O-14-1",  906,  1, 1,  2, Value,       O2FuelTrim},             // Short term fuel associated to bank1 sensor1
    {"O-15-0",  907,  0, 1,  2, Value,       O2Voltage},              // Oxygen sensor voltage bank1 sensor2
    {"O-15-1",  908,  1, 1,  2, Value,       O2FuelTrim},             // Short term fuel associated to bank1 sensor2
    {"O-16-0",  909,  0, 1,  2, Value,       O2Voltage},              // Oxygen sensor voltage bank1 sensor3
    {"O-16-1",  910,  1, 1,  2, Value,       O2FuelTrim},             // Short term fuel associated to bank1 sensor3
    {"O-17-0",  911,  0, 1,  2, Value,       O2Voltage},              // Oxygen sensor voltage bank1 sensor4
    {"O-17-1",  912,  1, 1,  2, Value,       O2FuelTrim},             // Short term fuel associated to bank1 sensor4
    {"O-18-0",  913,  0, 1,  2, Value,       O2Voltage},              // Oxygen sensor voltage bank2 sensor1
    {"O-18-1",  914,  1, 1,  2, Value,       O2FuelTrim},             // Short term fuel associated to bank2 sensor1
    {"O-19-0",  917,  0, 1,  2, Value,       O2Voltage},              // Oxygen sensor voltage bank2 sensor2
    {"O-19-1",  918,  1, 1,  2, Value,       O2FuelTrim},             // Short term fuel associated to bank2 sensor2
    {"O-1A-0",  921,  0, 1,  2, Value,       O2Voltage},              // Oxygen sensor voltage bank2 sensor3
    {"O-1A-1",  922,  1, 1,  2, Value,       O2FuelTrim},             // Short term fuel associated to bank2 sensor3
    {"O-1B-0",  925,  0, 1,  2, Value,       O2Voltage},              // Oxygen sensor voltage bank2 sensor4
    {"O-1B-1",  926,  1, 1,  2, Value,       O2FuelTrim},             // Short term fuel associated to bank2 sensor4
    {"O-1C-0",  929,  0, 1,  1, Status,      ObdStandard},            // Design OBD requirements
    {"O-1D-0",  930,  0, 1,  1, Status,      SensorsPresent},         // Alternate Oxy sensor locations
    {"O-1E-0",  931,  0, 1,  1, Value,       Active<0>},              // Auxilliary input status
    {"O-1F-0",  932,  0, 2,  2, Value,       RunSeconds},             // Time since engine start
    {"O-20-0",  763,  0, 4,  4, Status,      RawWord},                // Determine PIDs supported (range 21h to 40h )
    {"O-21-0",  933,  0, 2,  2, Value,       Distance},               // Distance traveled while MIL is activated
    {"O-22-0",  934,  0, 2,  2, Value,       RelativeRailPressure},   // Fuel rail pressure relative manifold
    {"O-23-0",  935,  0, 2,  2, Value,       RailPressure},           // Fuel rail pressure
    {"O-24-0",  936,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 1 sensor 1 (wide range O2S)
    {"O-24-1",  937,  2, 2,  4, Value,       WideRangeVoltage},       // Voltage - bank 1 sensor 1 (wide range O2S)
    {"O-25-0",  938,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 1 sensor 2 (wide range O2S)
    {"O-25-1",  939,  2, 2,  4, Value,       WideRangeVoltage},       // Voltage - bank 1 sensor 2 (wide range O2S)
    {"O-26-0",  940,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 1 sensor 3 (wide range O2S)
    {"O-26-1",  941,  2, 2,  4, Value,       WideRangeVoltage},       // Voltage - bank 1 sensor 3 (wide range O2S)
    {"O-27-0",  942,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 1 sensor 4 (wide range O2S)
    {"O-27-1",  943,  2, 2,  4, Value,       WideRangeVoltage},       // Voltage - bank 1 sensor 4 (wide range O2S)
    {"O-28-0",  944,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 2 sensor 1 (wide range O2S)
    {"O-28-1",  945,  2, 2,  4, Value,       WideRangeVoltage},       // Voltage - bank 2 sensor 1 (wide range O2S)
    {"O-29-0",  948,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 2 sensor 2 (wide range O2S)
    {"O-29-1",  949,  2, 2,  4, Value,       WideRangeVoltage},       // Voltage - bank 2 sensor 2 (wide range O2S)
    {"O-2A-0",  952,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 2 sensor 3 (wide range O2S)
    {"O-2A-1",  953,  2, 2,  4, Value,       WideRangeVoltage},       // Voltage - bank 2 sensor 3 (wide range O2S)
    {"O-2B-0",  956,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 2 sensor 4 (wide range O2S)
    {"O-2B-1",  957,  2, 2,  4, Value,       WideRangeVoltage},       // Voltage - bank 2 sensor 4 (wide range O2S)
    {"O-2C-0",  960,  0, 1,  1, Value,       Percentage},             // Commanded EGR
    {"O-2D-0",  961,  0, 1,  1, Value,       EgrError},               // EGR error
    {"O-2E-0",  962,  0, 1,  1, Value,       Percentage},             // Commanded evaporative purge
    {"O-2F-0",  963,  0, 1,  1, Value,       Percentage},             // Fuel level input
    {"O-30-0",  964,  0, 1,  1, Value,       Count},                  // Number of warn-ups since DTCs cleared
    {"O-31-0",  965,  0, 2,  2, Value,       Distance},               // Distance traveled since DTCs cleared
    {"O-32-0",  966,  0, 2,  2, Value,       VapourPressure},         // Evap system vapor pressure
    {"O-33-0",  967,  0, 1,  1, Value,       BarometricPressure},     // Barometric pressure
    {"O-34-0",  936,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 1 sensor 1 (wide range O2S)
    {"O-34-1",  968,  2, 2,  4, Value,       WideRangeCurrent},       // Current - bank 1 sensor 1 (wide range O2S)
    {"O-35-0",  938,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 1 sensor 2 (wide range O2S)
    {"O-35-1",  969,  2, 2,  4, Value,       WideRangeCurrent},       // Current - bank 1 sensor 2 (wide range O2S)
    {"O-36-0",  940,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 1 sensor 3 (wide range O2S)
    {"O-36-1",  970,  2, 2,  4, Value,       WideRangeCurrent},       // Current - bank 1 sensor 3 (wide range O2S)
    {"O-37-0",  942,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 1 sensor 4 (wide range O2S)
    {"O-37-1",  971,  2, 2,  4, Value,       WideRangeCurrent},       // Current - bank 1 sensor 4 (wide range O2S)
    {"O-38-0",  944,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 2 sensor 1 (wide range O2S)
    {"O-38-1",  972,  2, 2,  4, Value,       WideRangeCurrent},       // Current - bank 2 sensor 1 (wide range O2S)
    {"O-39-0",  948,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 2 sensor 2 (wide range O2S)
    {"O-39-1",  974,  2, 2,  4, Value,       WideRangeCurrent},       // Current - bank 2 sensor 2 (wide range O2S)
    {"O-3A-0",  952,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 2 sensor 3 (wide range O2S)
    {"O-3A-1",  976,  2, 2,  4, Value,       WideRangeCurrent},       // Current - bank 2 sensor 3 (wide range O2S)
    {"O-3B-0",  956,  0, 2,  4, Value,       EquivalenceRatio},       // Lambda - bank 2 sensor 4 (wide range O2S)
    {"O-3B-1",  978,  2, 2,  4, Value,       WideRangeCurrent},       // Current - bank 2 sensor 4 (wide range O2S)
    {"O-3C-0",  980,  0, 2,  2, Value,       CatalystTemperature},    // Catalyst Temperature bank 1, sensor 1
    {"O-3D-0",  981,  0, 2,  2, Value,       CatalystTemperature},    // Catalyst Temperature bank 2, sensor 1
    {"O-3E-0",  982,  0, 2,  2, Value,       CatalystTemperature},    // Catalyst Temperature bank 1, sensor 2
    {"O-3F-0",  983,  0, 2,  2, Value,       CatalystTemperature},    // Catalyst Temperature bank 2, sensor 2
    {"O-40-0",  764,  0, 4,  4, Status,      RawWord},                // Determine PIDs supported (range 41h to 60h )
    {"O-41-0",  984,  0, 4,  4, Status,      RawWord},                // Monitor status this driving cycle
    {"O-42-0",  985,  0, 2,  2, Value,       ModuleVoltage},          // Control module voltage
    {"O-43-0",  986,  0, 2,  2, Value,       AbsoluteLoad},           // Absolute load value
    {"O-44-0",  987,  0, 2,  2, Value,       EquivalenceRatio},       // Fuel/air commanded equivalence ratio
    {"O-45-0",  988,  0, 1,  1, Value,       Percentage},             // Relative throttle position
    {"O-46-0",  989,  0, 1,  1, Value,       AmbientTemperature},     // Ambiant air temperature
    {"O-47-0",  990,  0, 1,  1, Value,       SecondThrottlePosition}, // Absolute throttle position B
    {"O-48-0",  991,  0, 1,  1, Value,       SecondThrottlePosition}, // Absolute throttle position C
    {"O-49-0",  992,  0, 1,  1, Value,       PedalPosition},          // Accelerator pedal position D
    {"O-4A-0",  993,  0, 1,  1, Value,       PedalPosition},          // Accelerator pedal position E
    {"O-4B-0",  994,  0, 1,  1, Value,       PedalPosition},          // Accelerator pedal position F
    {"O-4C-0",  995,  0, 1,  1, Value,       Percentage},             // Commanded throttle actuator control
    {"O-4D-0",  996,  0, 2,  2, Value,       RunMinutes},             // Engine run time while MIL is activated
    {"O-4E-0",  997,  0, 2,  2, Value,       RunMinutes},             // Engine run time since DTCs cleared
    {"O-4F-0",  998,  0, 4,  4, Status,      RawWord},                // External test equipment configuration infor...
    {"O-50-0",  999,  0, 4,  4, Status,      RawWord},                // External test equipment configuration infor...
    {"O-51-0", 1000,  0, 1,  1, Value,       Fuel},                   // Type of fuel currently being utilized by th...
    {"O-52-0", 1001,  0, 1,  1, Value,       Percentage},             // Alcohol fuel pourcentage
    {"O-53-0", 1002,  0, 2,  2, Value,       AbsoluteVapourPressure}, // Absolute evap system vapor pressure
    {"O-54-0", 1003,  0, 2,  2, Value,       WideVapourPressure},     // Evap system vapor pressure
    {"O-55-0", 1004,  0, 1,  1, Value,       FuelTrim},               // Short term secondary O2 sensor fuel trim -...
    {"O-56-0", 1005,  0, 1,  1, Value,       FuelTrim},               // Long term secondary O2 sensor fuel trim - b...
    {"O-57-0", 1006,  0, 1,  1, Value,       FuelTrim},               // Short term secondary O2 sensor fuel trim -...
    {"O-58-0", 1007,  0, 1,  1, Value,       FuelTrim},               // Long term secondary O2 sensor fuel trim - b...
    {"O-59-0", 1008,  0, 2,  2, Value,       AbsoluteRailPressure},   // Fuel rail pressure (absolute)
    {"O-5A-0", 1009,  0, 1,  1, Value,       Percentage},             // Relative accelerator pedal position
    {"O-5B-0", 1010,  0, 1,  1, Value,       Percentage},             // Hybrid battery pack remaining life
    {"O-5C-0", 1011,  0, 1,  1, Value,       OilTemperature},         // Engine oil temperature
    {"O-5D-0", 1012,  0, 2,  2, Value,       InjectionTiming},        // Fuel injection timing
    {"O-5E-0", 1013,  0, 2,  2, Value,       FuelRate},               // Engine fuel rate
    {"O-5F-0", 1014,  0, 1,  1, Value,       EmissionStandard},       // Emission requirements to which vehicle is d...
    {"O-60-0",  765,  0, 4,  4, Status,      RawWord},                // Determine PIDs supported (range 61h to 80h )
    {"O-61-0", 1015,  0, 1,  1, Value,       TorquePercent},          // Driver's demand engine - percent torque
    {"O-62-0", 1016,  0, 1,  1, Value,       TorquePercent},          // Actual engine - percent torque
    {"O-63-0", 1017,  0, 2,  2, Value,       Torque},                 // Engine reference torque
    {"O-64-0", 1018,  0, 1,  5, Value,       TorquePercent},          // Engine Percent Torque At Idle, Point 1
    {"O-64-1", 1019,  1, 1,  5, Value,       TorquePercent},          // Engine Percent Torque At Point 2
    {"O-64-2", 1020,  2, 1,  5, Value,       TorquePercent},          // Engine Percent Torque At Point 3
    {"O-64-3", 1021,  3, 1,  5, Value,       TorquePercent},          // Engine Percent Torque At Point 4
    {"O-64-4", 1022,  4, 1,  5, Value,       TorquePercent},          // Engine Percent Torque At Point 5
    {"O-65-0", 1023,  1, 1,  2, Optional(0), Active<0>},              // Power Take Off Status
    {"O-65-1", 1024,  1, 1,  2, Optional(1), DriveEngaged<1>},        // Auto Trans Neutral Drive Status
    {"O-65-2", 1025,  1, 1,  2, Optional(2), InGear<2>},              // Manual Trans Neutral Gear Status
    {"O-65-3", 1026,  1, 1,  2, Optional(3), Active<3>},              // Glow Plug Lamp Status
    {"O-66-0", 1027,  1, 2,  5, Optional(0), SensorAirFlow},          // Mass air flow sensor A
    {"O-66-1", 1028,  3, 2,  5, Optional(1), SensorAirFlow},          // Mass air flow sensor B
    {"O-67-0", 1029,  1, 1,  3, Optional(0), Temperature},            // Engine coolant temperature 1
    {"O-67-1", 1030,  2, 1,  3, Optional(1), Temperature},            // Engine coolant temperature 2
    {"O-68-0", 1031,  1, 1,  7, Optional(0), IntakeTemperature},      // Intake air temperature sensor - bank 1 sens...
    {"O-68-1", 1032,  2, 1,  7, Optional(1), IntakeTemperature},      // Intake air temperature sensor - bank 1 sens...
    {"O-68-2", 1033,  3, 1,  7, Optional(2), IntakeTemperature},      // Intake air temperature sensor - bank 1 sens...
    {"O-68-3", 1034,  4, 1,  7, Optional(3), IntakeTemperature},      // Intake air temperature sensor - bank 2 sens...
    {"O-68-4", 1035,  5, 1,  7, Optional(4), IntakeTemperature},      // Intake air temperature sensor - bank 2 sens...
    {"O-68-5", 1036,  6, 1,  7, Optional(5), IntakeTemperature},      // Intake air temperature sensor - bank 2 sens...
    {"O-69-0", 1037,  1, 1,  7, Optional(0), Percentage},             // Commanded EGR A Duty Cycle/Position
    {"O-69-1", 1038,  2, 1,  7, Optional(1), Percentage},             // Actual EGR A Duty Cycle/Position
    {"O-69-2", 1039,  3, 1,  7, Optional(2), EgrError},               // EGR A Error
    {"O-69-3", 1040,  4, 1,  7, Optional(3), Percentage},             // Commanded EGR B Duty Cycle/Position
    {"O-69-4", 1041,  5, 1,  7, Optional(4), Percentage},             // Actual EGR B Duty Cycle/Position
    {"O-69-5", 1042,  6, 1,  7, Optional(5), EgrError},               // EGR B Error
    {"O-6A-0", 1043,  1, 1,  5, Optional(0), Percentage},             // Commanded Intake Air Flow A Control
    {"O-6A-1", 1044,  2, 1,  5, Optional(1), Percentage},             // Relative Intake Air Flow A Position
    {"O-6A-2", 1045,  3, 1,  5, Optional(2), Percentage},             // Commanded Intake Air Flow B Control
    {"O-6A-3", 1046,  4, 1,  5, Optional(3), Percentage},             // Relative Intake Air Flow B Position
    {"O-6B-0", 1047,  1, 1,  5, Optional(0), EgrTemperature},         // Exhaust gas recirculation temperature - ban...
    {"O-6B-1", 1048,  2, 1,  5, Optional(1), EgrTemperature},         // Exhaust gas recirculation temperature - ban...
    {"O-6B-2", 1049,  3, 1,  5, Optional(2), EgrTemperature},         // Exhaust gas recirculation temperature - ban...
    {"O-6B-3", 1050,  4, 1,  5, Optional(3), EgrTemperature},         // Exhaust gas recirculation temperature - ban...
    {"O-6C-0", 1051,  1, 1,  5, Optional(0), Percentage},             // Commanded Throttle Actuator A Control
    {"O-6C-1", 1052,  2, 1,  5, Optional(1), Percentage},             // Relative Throttle A Position
    {"O-6C-2", 1053,  3, 1,  5, Optional(2), Percentage},             // Commanded Throttle Actuator B Control
    {"O-6C-3", 1054,  4, 1,  5, Optional(3), Percentage},             // Relative Throttle B Position
    {"O-6D-0", 1055,  1, 2, 11, Optional(0), ControlPressure},        // Commanded Fuel Rail Pressure A
    {"O-6D-1", 1056,  3, 2, 11, Optional(1), ControlPressure},        // Fuel Rail Pressure A
    {"O-6D-2", 1057,  5, 1, 11, Optional(2), RailTemperature},        // Fuel Rail Temperature A
    {"O-6D-3", 1058,  6, 2, 11, Optional(3), ControlPressure},        // Commanded Fuel Rail Pressure B
    {"O-6D-4", 1059,  8, 2, 11, Optional(4), ControlPressure},        // Fuel Rail Pressure B
    {"O-6D-5", 1060, 10, 1, 11, Optional(5), RailTemperature},        // Fuel Rail Temperature B
    {"O-6E-0", 1061,  1, 2,  9, Optional(0), ControlPressure},        // Commanded Injection Control Pressure A
    {"O-6E-1", 1062,  3, 2,  9, Optional(1), ControlPressure},        // Injection Control Pressure A
    {"O-6E-2", 1063,  5, 2,  9, Optional(2), ControlPressure},        // Commanded Injection Control Pressure B
    {"O-6E-3", 1064,  7, 2,  9, Optional(3), ControlPressure},        // Injection Control Pressure B
    {"O-6F-0", 1065,  1, 1,  3, Optional(0), InletPressure},          // Turbocharger compressor inlet pressure sens...
    {"O-6F-1", 1066,  2, 1,  3, Optional(1), InletPressure},          // Turbocharger compressor inlet pressure sens...
    {"O-70-0", 1067,  1, 2, 10, Optional(0), BoostPressure},          // Commanded Boost Pressure A
    {"O-70-1", 1068,  3, 2, 10, Optional(1), BoostPressure},          // Boost Pressure Sensor A
    {"O-70-2", 1069,  5, 2, 10, Optional(2), BoostPressure},          // Commanded Boost Pressure B
    {"O-70-3", 1070,  7, 2, 10, Optional(3), BoostPressure},          // Boost Pressure Sensor B
    {"O-70-4", 1071,  9, 1, 10, Optional(4), ControlStatusA},         // Boost Pressure A Control Status
    {"O-70-5", 1072,  9, 1, 10, Optional(5), ControlStatusB},         // Boost Pressure B Control Status
    {"O-71-0", 1073,  1, 1,  6, Optional(0), Percentage},             // Commanded Variable Geometry Turbo A Position
    {"O-71-1", 1074,  2, 1,  6, Optional(1), Percentage},             // Variable Geometry Turbo A Position
    {"O-71-2", 1075,  3, 1,  6, Optional(2), Percentage},             // Commanded Variable Geometry Turbo B Position
    {"O-71-3", 1076,  4, 1,  6, Optional(3), Percentage},             // Variable Geometry Turbo B Position
    {"O-71-4", 1077,  5, 1,  6, Optional(4), ControlStatusA},         // VGT A Control Status
    {"O-71-5", 1078,  5, 1,  6, Optional(5), ControlStatusB},         // VGT B Control Status
    {"O-72-0", 1079,  1, 1,  5, Optional(0), Percentage},             // Commanded Wastegate A Position
    {"O-72-1", 1080,  2, 1,  5, Optional(1), Percentage},             // Wastegate A Position
    {"O-72-2", 1081,  3, 1,  5, Optional(2), Percentage},             // Commanded Wastegate B Position
    {"O-72-3", 1082,  4, 1,  5, Optional(3), Percentage},             // Wastegate B Position
    {"O-73-0", 1083,  1, 2,  5, Optional(0), ExhaustPressure},        // Exhaust pressure bank 1
    {"O-73-1", 1084,  3, 2,  5, Optional(1), ExhaustPressure},        // Exhaust pressure bank 2
    {"O-74-0", 1085,  1, 2,  5, Optional(0), TurboSpeed},             // Turbocharger RPM A
    {"O-74-1", 1086,  3, 2,  5, Optional(1), TurboSpeed},             // Turbocharger RPM B
    {"O-75-0", 1087,  1, 1,  7, Optional(0), ChargeAirTemperature},   // Turbocharger A Compressor Inlet Temperature
    {"O-75-1", 1088,  2, 1,  7, Optional(1), ChargeAirTemperature},   // Turbocharger A Compressor Outlet Temperature
    {"O-75-2", 1089,  3, 2,  7, Optional(2), ExhaustTemperature},     // Turbocharger A Turbine Inlet Temperature
    {"O-75-3", 1090,  5, 2,  7, Optional(3), ExhaustTemperature},     // Turbocharger A Turbine Outlet Temperature
    {"O-76-0", 1091,  1, 1,  7, Optional(0), ChargeAirTemperature},   // Turbocharger B Compressor Inlet Temperature
    {"O-76-1", 1092,  2, 1,  7, Optional(1), ChargeAirTemperature},   // Turbocharger B Compressor Outlet Temperature
    {"O-76-2", 1093,  3, 2,  7, Optional(2), ExhaustTemperature},     // Turbocharger B Turbine Inlet Temperature
    {"O-76-3", 1094,  5, 2,  7, Optional(3), ExhaustTemperature},     // Turbocharger B Turbine Outlet Temperature
    {"O-77-0", 1095,  1, 1,  5, Optional(0), ChargeAirTemperature},   // Charge air cooler temperature - bank 1 sens...
    {"O-77-1", 1096,  2, 1,  5, Optional(1), ChargeAirTemperature},   // Charge air cooler temperature - bank 1 sens...
    {"O-77-2", 1097,  3, 1,  5, Optional(2), ChargeAirTemperature},   // Charge air cooler temperature - bank 2 sens...
    {"O-77-3", 1098,  4, 1,  5, Optional(3), ChargeAirTemperature},   // Charge air cooler temperature - bank 2 sens...
    {"O-78-0", 1099,  1, 2,  9, Optional(0), ExhaustTemperature},     // Exhaust gas temperature (EGT) bank 1 sensor 1
    {"O-78-1", 1100,  3, 2,  9, Optional(1), ExhaustTemperature},     // Exhaust gas temperature (EGT) bank 1 sensor 2
    {"O-78-2", 1101,  5, 2,  9, Optional(2), ExhaustTemperature},     // Exhaust gas temperature (EGT) bank 1 sensor 3
    {"O-78-3", 1102,  7, 2,  9, Optional(3), ExhaustTemperature},     // Exhaust gas temperature (EGT) bank 1 sensor 4
    {"O-79-0", 1103,  1, 2,  9, Optional(0), ExhaustTemperature},     // Exhaust gas temperature (EGT) bank 2 sensor 1
    {"O-79-1", 1104,  3, 2,  9, Optional(1), ExhaustTemperature},     // Exhaust gas temperature (EGT) bank 2 sensor 2
    {"O-79-2", 1105,  5, 2,  9, Optional(2), ExhaustTemperature},     // Exhaust gas temperature (EGT) bank 2 sensor 3
    {"O-79-3", 1106,  7, 2,  9, Optional(3), ExhaustTemperature},     // Exhaust gas temperature (EGT) bank 2 sensor 4
    {"O-7A-0", 1107,  1, 2,  7, Optional(0), FilterDeltaPressure},    // Diesel Particulate Filter Bank 1 Delta Pres...
    {"O-7A-1", 1108,  3, 2,  7, Optional(1), FilterPressure},         // Diesel Particulate Filter Bank 1 Inlet Pres...
    {"O-7A-2", 1109,  5, 2,  7, Optional(2), FilterPressure},         // Diesel Particulate Filter Bank 1 Outlet Pre...
    {"O-7B-0", 1110,  1, 2,  7, Optional(0), FilterDeltaPressure},    // Diesel Particulate Filter Bank 2 Delta Pres...
    {"O-7B-1", 1111,  3, 2,  7, Optional(1), FilterPressure},         // Diesel Particulate Filter Bank 2 Inlet Pres...
    {"O-7B-2", 1112,  5, 2,  7, Optional(2), FilterPressure},         // Diesel Particulate Filter Bank 2 Outlet Pre...
    {"O-7C-0", 1113,  1, 2,  9, Optional(0), ExhaustTemperature},     // DPF Bank 1 Inlet Temperature Sensor
    {"O-7C-1", 1114,  3, 2,  9, Optional(1), ExhaustTemperature},     // DPF Bank 1 Outlet Temperature Sensor
    {"O-7C-2", 1115,  5, 2,  9, Optional(2), ExhaustTemperature},     // DPF Bank 2 Inlet Temperature Sensor
    {"O-7C-3", 1116,  7, 2,  9, Optional(3), ExhaustTemperature},     // DPF Bank 2 Outlet Temperature Sensor
    {"O-7D-0", 1117,  0, 1,  1, Value,       ControlArea},            // Nox NTE control area status
    {"O-7E-0", 1118,  0, 1,  1, Value,       ControlArea},            // PM NTE control area status
    {"O-7F-0", 1119,  1, 4, 13, Optional(0), RunTime},                // Total Engine Run Time
    {"O-7F-1", 1120,  5, 4, 13, Optional(1), RunTime},                // Total Idle Run Time
    {"O-7F-2", 1121,  9, 4, 13, Optional(2), RunTime},                // Total Run Time With PTO Active
    {"O-80-0",  766,  0, 4,  4, Status,      RawWord},                // Determine PIDs supported (range 81h to A0h )
    {"O-81-0", 1122,  1, 4, 21, Optional(0), RunTime},                // Engine run time for AECD #1
    {"O-81-1", 1123,  5, 4, 21, Optional(1), RunTime},                // Engine run time for AECD #2
    {"O-81-2", 1124,  9, 4, 21, Optional(2), RunTime},                // Engine run time for AECD #3
    {"O-81-3", 1125, 13, 4, 21, Optional(3), RunTime},                // Engine run time for AECD #4
    {"O-81-4", 1126, 17, 4, 21, Optional(4), RunTime},                // Engine run time for AECD #5
    {"O-82-0", 1127,  1, 4, 21, Optional(0), RunTime},                // Engine run time for AECD #6
    {"O-82-1", 1128,  5, 4, 21, Optional(1), RunTime},                // Engine run time for AECD #7
    {"O-82-2", 1129,  9, 4, 21, Optional(2), RunTime},                // Engine run time for AECD #8
    {"O-82-3", 1130, 13, 4, 21, Optional(3), RunTime},                // Engine run time for AECD #9
    {"O-82-4", 1131, 17, 4, 21, Optional(4), RunTime},                // Engine run time for AECD #10
    {"O-83-0", 1132,  1, 2,  5, Optional(0), NoxConcentration},       // NOx Sensor Concentration Bank 1 Sensor 1
    {"O-83-1", 1133,  3, 2,  5, Optional(1), NoxConcentration},       // NOx Sensor Concentration Bank 2 Sensor 1
    {"O-84-0", 1134,  0, 1,  1, Value,       Temperature},            // Manifold surface temperature
    {"O-85-0", 1135,  1, 2, 10, Optional(0), ReagentRate},            // Average Reagent Consumption
    {"O-85-1", 1136,  3, 2, 10, Optional(1), ReagentRate},            // Average Demanded Reagent Consumption
    {"O-85-2", 1137,  5, 1, 10, Optional(2), Percentage},             // Reagent Tank Level
    {"O-85-3", 1138,  6, 4, 10, Optional(3), RunTime},                // Total run time by the engine while NOx warn...
    {"O-86-0", 1139,  1, 2,  5, Optional(0), ParticleConcentration},  // PM Sensor Mass Concentration Bank 1 Sensor 1
    {"O-86-1", 1140,  3, 2,  5, Optional(1), ParticleConcentration},  // PM Sensor Mass Concentration Bank 2 Sensor 1
    {"O-87-0", 1141,  1, 2,  5, Optional(0), FineManifoldPressure},   // Intake manifold absolute pressure A
    {"O-87-1", 1142,  3, 2,  5, Optional(1), FineManifoldPressure},   // Intake manifold absolute pressure B
    {"O-88-0", 1143,  0, 1, 13, Value,       YesNo<0>},               // Actual SCR reageant level low
    {"O-88-1", 1144,  0, 1, 13, Value,       YesNo<1>},               // Actual SCR incorrect reageant
    {"O-88-2", 1145,  0, 1, 13, Value,       YesNo<2>},               // Actual reageant consumption deviation
    {"O-88-3", 1146,  0, 1, 13, Value,       YesNo<3>},               // Actual NOx level
    {"O-88-4", 1147,  0, 1, 13, Value,       YesNo<7>},               // Inducement system active
    {"O-88-5", 1148,  1, 1, 13, Value,       YesNo<0>},               // SCR reageant level low (0-10,000 km)
    {"O-88-6", 1149,  1, 1, 13, Value,       YesNo<1>},               // SCR incorrect reageant (0-10,000 km)
    {"O-88-7", 1150,  1, 1, 13, Value,       YesNo<2>},               // reageant consumption deviation (0-10,000 km)
    {"O-88-8", 1151,  1, 1, 13, Value,       YesNo<3>},               // NOx level (0-10,000 km)
    {"O-88-9", 1152,  1, 1, 13, Value,       YesNo<4>},               // SCR reageant level low (10,000-20,000 km)
    {"O-88-A", 1153,  1, 1, 13, Value,       YesNo<5>},               // SCR incorrect reageant (10,000-20,000 km)
    {"O-88-B", 1154,  1, 1, 13, Value,       YesNo<6>},               // reageant consumption deviation (10,000-20,0...
    {"O-88-C", 1155,  1, 1, 13, Value,       YesNo<7>},               // NOx level (10,000-20,000 km)
    {"O-88-D", 1156,  2, 1, 13, Value,       YesNo<0>},               // SCR reageant level low (20,000-30,000 km)
    {"O-88-E", 1157,  2, 1, 13, Value,       YesNo<1>},               // SCR incorrect reageant (20,000-30,000 km)
    {"O-88-F", 1158,  2, 1, 13, Value,       YesNo<2>},               // reageant consumption deviation (20,000-30,0...
    {"O-88-G", 1159,  2, 1, 13, Value,       YesNo<3>},               // NOx level (20,000-30,000 km)
    {"O-88-H", 1160,  2, 1, 13, Value,       YesNo<4>},               // SCR reageant level low (30,000-40,000 km)
    {"O-88-I", 1161,  2, 1, 13, Value,       YesNo<5>},               // SCR incorrect reageant (30,000-40,000 km)
    {"O-88-J", 1162,  2, 1, 13, Value,       YesNo<6>},               // reageant consumption deviation (30,000-40,0...
    {"O-88-K", 1163,  2, 1, 13, Value,       YesNo<7>},               // NOx level (30,000-40,000 km)
    {"O-88-L", 1164,  3, 2, 13, Value,       Distance},               // Distance travelled while inducement system...
    {"O-88-M", 1165,  5, 2, 13, Value,       Distance},               // Distance travelled in current block (0 - 10...
    {"O-88-N", 1166,  7, 2, 13, Value,       Distance},               // Distance travelled while inducement system...
    {"O-88-O", 1167,  9, 2, 13, Value,       Distance},               // Distance travelled while inducement system...
    {"O-88-P", 1168, 11, 2, 13, Value,       Distance},               // Distance travelled while inducement system...
    {"O-89-0", 1169,  1, 4, 41, Optional(0), RunTime},                // Engine run time for AECD #11 Timer 1
    {"O-89-1", 1170,  5, 4, 41, Optional(0), RunTime},                // Engine run time for AECD #11 Timer 2
    {"O-89-2", 1171,  9, 4, 41, Optional(1), RunTime},                // Engine run time for AECD #12 Timer 1
    {"O-89-3", 1172, 13, 4, 41, Optional(1), RunTime},                // Engine run time for AECD #12 Timer 2
    {"O-89-4", 1173, 17, 4, 41, Optional(2), RunTime},                // Engine run time for AECD #13 Timer 1
    {"O-89-5", 1174, 21, 4, 41, Optional(2), RunTime},                // Engine run time for AECD #13 Timer 2
    {"O-89-6", 1175, 25, 4, 41, Optional(3), RunTime},                // Engine run time for AECD #14 Timer 1
    {"O-89-7", 1176, 29, 4, 41, Optional(3), RunTime},                // Engine run time for AECD #14 Timer 2
    {"O-89-8", 1177, 33, 4, 41, Optional(4), RunTime},                // Engine run time for AECD #15 Timer 1
    {"O-89-9", 1178, 37, 4, 41, Optional(4), RunTime},                // Engine run time for AECD #15 Timer 2
    {"O-8A-0", 1179,  1, 4, 41, Optional(0), RunTime},                // Engine run time for AECD #16 Timer 1
    {"O-8A-1", 1180,  5, 4, 41, Optional(0), RunTime},                // Engine run time for AECD #16 Timer 2
    {"O-8A-2", 1181,  9, 4, 41, Optional(1), RunTime},                // Engine run time for AECD #17 Timer 1
    {"O-8A-3", 1182, 13, 4, 41, Optional(1), RunTime},                // Engine run time for AECD #17 Timer 2
    {"O-8A-4", 1183, 17, 4, 41, Optional(2), RunTime},                // Engine run time for AECD #18 Timer 1
    {"O-8A-5", 1184, 21, 4, 41, Optional(2), RunTime},                // Engine run time for AECD #18 Timer 2
    {"O-8A-6", 1185, 25, 4, 41, Optional(3), RunTime},                // Engine run time for AECD #19 Timer 1
    {"O-8A-7", 1186, 29, 4, 41, Optional(3), RunTime},                // Engine run time for AECD #19 Timer 2
    {"O-8A-8", 1187, 33, 4, 41, Optional(4), RunTime},                // Engine run time for AECD #20 Timer 1
    {"O-8A-9", 1188, 37, 4, 41, Optional(4), RunTime},                // Engine run time for AECD #20 Timer 2
    {"O-8B-0", 1189,  1, 1,  7, Optional(0), YesNo<0>},               // Diesel Particular Filter (DPF) Regen Status
    {"O-8B-1", 1190,  1, 1,  7, Optional(1), ActiveRegen<1>},         // Diesel Particular Filter (DPF) Regen Type
    {"O-8B-2", 1191,  1, 1,  7, Optional(2), YesNo<2>},               // NOx Absorber Regen Status
    {"O-8B-3", 1192,  1, 1,  7, Optional(3), YesNo<3>},               // NOx Absorber Desulfurization Status
    {"O-8B-4", 1193,  2, 1,  7, Optional(4), Percentage},             // Normalized Trigger for DPF Regen
    {"O-8B-5", 1194,  3, 2,  7, Optional(5), RegenInterval},          // Average Time Between DPF Regens
    {"O-8B-6", 1195,  5, 2,  7, Optional(6), Distance},               // Average Distance Between DPF Regens
    {"O-8C-0", 1196,  1, 2, 17, Optional(0), O2Concentration},        // O2 Sensor Concentration Bank 1 Sensor 1
    {"O-8C-1", 1197,  3, 2, 17, Optional(1), O2Concentration},        // O2 Sensor Concentration Bank 1 Sensor 2
    {"O-8C-2", 1198,  5, 2, 17, Optional(2), O2Concentration},        // O2 Sensor Concentration Bank 2 Sensor 1
    {"O-8C-3", 1199,  7, 2, 17, Optional(3), O2Concentration},        // O2 Sensor Concentration Bank 2 Sensor 2
    {"O-8C-4", 1200,  9, 2, 17, Optional(4), O2Lambda},               // O2 Sensor Lambda Bank 1 Sensor 1
    {"O-8C-5", 1201, 11, 2, 17, Optional(5), O2Lambda},               // O2 Sensor Lambda Bank 1 Sensor 2
    {"O-8C-6", 1202, 13, 2, 17, Optional(6), O2Lambda},               // O2 Sensor Lambda Bank 2 Sensor 1
    {"O-8C-7", 1203, 15, 2, 17, Optional(7), O2Lambda},               // O2 Sensor Lambda Bank 2 Sensor 2
    {"O-8D-0", 1204,  0, 1,  1, Value,       PedalPosition},          // Absolute Throttle Position G
    {"O-8E-0", 1205,  0, 1,  1, Value,       TorquePercent},          // Engine Friction - Percent Torque
    {"O-8F-0", 1206,  1, 1,  7, Optional(0), YesNo<0>},               // PM Sensor active status (Bank 1 Sensor 1)
    {"O-8F-1", 1207,  1, 1,  7, Optional(0), YesNo<1>},               // PM Sensor regen status (Bank 1 Sensor 1)
    {"O-8F-2", 1208,  2, 2,  7, Optional(1), ParticleSensorOutput},   // PM Sensor normalized output value (Bank 1 S...
    {"O-8F-3", 1209,  4, 1,  7, Optional(2), YesNo<0>},               // PM Sensor active status (Bank 2 Sensor 1)
    {"O-8F-4", 1210,  4, 1,  7, Optional(2), YesNo<1>},               // PM Sensor regen status (Bank 2 Sensor 1)
    {"O-8F-5", 1211,  5, 2,  7, Optional(3), ParticleSensorOutput},   // PM Sensor normalized output value (Bank 2 S...
    {"O-90-0", 1212,  0, 1,  3, Value,       DisplayStrategy},        // Discriminatory display strategy
    {"O-90-1", 1213,  0, 1,  3, Value,       VehicleIndicator},       // Vehicle Malfunction Indicator Status
    {"O-90-2", 1214,  0, 1,  3, Value,       YesNo<6>},               // Emission system readiness
    {"O-90-3", 1215,  1, 2,  3, Value,       HourCounter},            // Number of engine operating hours that the c...
    {"O-91-0", 1216,  0, 1,  5, Value,       EcuIndicator},           // ECU Malfunction Indication Status
    {"O-91-1", 1215,  1, 2,  5, Value,       HourCounter},            // Number of engine operating hours that the c...
    {"O-91-2", 1217,  3, 2,  5, Value,       HourCounter},            // Highest ECU B1 counter
    {"O-92-0", 1218,  1, 1,  2, Optional(0), ClosedLoop<0>},          // Fuel Pressure Control 1 Status
    {"O-92-1", 1219,  1, 1,  2, Optional(1), ClosedLoop<1>},          // Fuel Injection Quantity Control 1 Status
    {"O-92-2", 1220,  1, 1,  2, Optional(2), ClosedLoop<2>},          // Fuel Injection Timing Control 1 Status
    {"O-92-3", 1221,  1, 1,  2, Optional(3), ClosedLoop<3>},          // Idle Fuel Balance/Contribution Control 1 St...
    {"O-92-4", 1222,  1, 1,  2, Optional(4), ClosedLoop<4>},          // Fuel Pressure Control 2 Status
    {"O-92-5", 1223,  1, 1,  2, Optional(5), ClosedLoop<5>},          // Fuel Injection Quantity Control 2 Status
    {"O-92-6", 1224,  1, 1,  2, Optional(6), ClosedLoop<6>},          // Fuel Injection Timing Control 2 Status
    {"O-92-7", 1225,  1, 1,  2, Optional(7), ClosedLoop<7>},          // Idle Fuel Balance/Contribution Control 2 St...
    {"O-93-0", 1226,  1, 2,  3, Optional(0), HourCounter},            // Cumulative continuous MI counter
    {"O-94-0", 1227,  1, 1, 12, Optional(0), YesNo<0>},               // NOx warning system activation status
    {"O-94-1", 1228,  1, 1, 12, Optional(0), InducementLevel1},       // Level 1 inducement status
    {"O-94-2", 1229,  1, 1, 12, Optional(0), InducementLevel2},       // Level 2 inducement status
    {"O-94-3", 1230,  1, 1, 12, Optional(0), InducementLevel3},       // Level 3 inducement status
    {"O-94-4", 1231,  2, 2, 12, Optional(1), HourCounter},            // Reageant Quality Counter
    {"O-94-5", 1232,  4, 2, 12, Optional(2), HourCounter},            // Reageant Consumption Counter
    {"O-94-6", 1233,  6, 2, 12, Optional(3), HourCounter},            // Dosing Activity Counter
    {"O-94-7", 1234,  8, 2, 12, Optional(4), HourCounter},            // EGR Valve Counter
    {"O-94-8", 1235, 10, 2, 12, Optional(5), HourCounter},            // Monitoring System Counter
    {"O-98-0", 1236,  1, 2,  9, Optional(0), ExhaustTemperature},     // Exhaust Gas Temperature Bank 1 Sensor 5
    {"O-98-1", 1237,  3, 2,  9, Optional(1), ExhaustTemperature},     // Exhaust Gas Temperature Bank 1 Sensor 6
    {"O-98-2", 1238,  5, 2,  9, Optional(2), ExhaustTemperature},     // Exhaust Gas Temperature Bank 1 Sensor 7
    {"O-98-3", 1239,  7, 2,  9, Optional(3), ExhaustTemperature},     // Exhaust Gas Temperature Bank 1 Sensor 8
    {"O-99-0", 1240,  1, 2,  9, Optional(0), ExhaustTemperature},     // Exhaust Gas Temperature Bank 2 Sensor 5
    {"O-99-1", 1241,  3, 2,  9, Optional(1), ExhaustTemperature},     // Exhaust Gas Temperature Bank 2 Sensor 6
    {"O-99-2", 1242,  5, 2,  9, Optional(2), ExhaustTemperature},     // Exhaust Gas Temperature Bank 2 Sensor 7
    {"O-99-3", 1243,  7, 2,  9, Optional(3), ExhaustTemperature},     // Exhaust Gas Temperature Bank 2 Sensor 8
    {"O-9C-0", 1244,  1, 2, 17, Optional(0), O2Concentration},        // O2 Sensor Concentration Bank 1 Sensor 3
    {"O-9C-1", 1245,  3, 2, 17, Optional(1), O2Concentration},        // O2 Sensor Concentration Bank 1 Sensor 4
    {"O-9C-2", 1246,  5, 2, 17, Optional(2), O2Concentration},        // O2 Sensor Concentration Bank 2 Sensor 3
    {"O-9C-3", 1247,  7, 2, 17, Optional(3), O2Concentration},        // O2 Sensor Concentration Bank 2 Sensor 4
    {"O-9C-4", 1248,  9, 2, 17, Optional(4), O2Lambda},               // O2 Sensor Lambda Bank 1 Sensor 3
    {"O-9C-5", 1249, 11, 2, 17, Optional(5), O2Lambda},               // O2 Sensor Lambda Bank 1 Sensor 4
    {"O-9C-6", 1250, 13, 2, 17, Optional(6), O2Lambda},               // O2 Sensor Lambda Bank 2 Sensor 3
    {"O-9C-7", 1251, 15, 2, 17, Optional(7), O2Lambda},               // O2 Sensor Lambda Bank 2 Sensor 4
    {"O-A0-0",  767,  0, 4,  4, Status,      RawWord},                // Determine PIDs supported (range A1h to C0h )
    {"O-C0-0",  768,  0, 4,  4, Status,      RawWord},                // Determine PIDs supported (range C1h to E0h )
    {"O-E0-0",  769,  0, 4,  4, Status,      RawWord},                // Determine PIDs supported (range E1h to FFh )
};

constexpr std::pair<std::string_view, std::int32_t> FourBankNames[] = {
    {"O-16-0", 913}, {"O-16-1", 914}, {"O-17-0", 917}, {"O-17-1", 918},
    {"O-18-0", 915}, {"O-18-1", 916}, {"O-19-0", 919}, {"O-19-1", 920},
    {"O-1A-0", 923}, {"O-1A-1", 924}, {"O-1B-0", 927}, {"O-1B-1", 928},
    {"O-26-0", 944}, {"O-26-1", 945}, {"O-27-0", 948}, {"O-27-1", 949},
    {"O-28-0", 946}, {"O-28-1", 947}, {"O-29-0", 950}, {"O-29-1", 951},
    {"O-2A-0", 954}, {"O-2A-1", 955}, {"O-2B-0", 958}, {"O-2B-1", 959},
    {"O-36-0", 944}, {"O-36-1", 972}, {"O-37-0", 948}, {"O-37-1", 974},
    {"O-38-0", 946}, {"O-38-1", 973}, {"O-39-0", 950}, {"O-39-1", 975},
    {"O-3A-0", 954}, {"O-3A-1", 977}, {"O-3B-0", 958}, {"O-3B-1", 979},
};
// clang-format on

constexpr ParamDef Define(const Row& row, std::uint8_t pid) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    return {.key = {'O', '-', digits[pid >> 4], digits[pid & 0xF], '-', row.key.back()},
            .nameText = row.nameText,
            .requestBytes = {pid},
            .dataOffset = row.offset,
            .dataLength = row.length,
            .totalLength = row.totalLength,
            .kind = row.kind.kind,
            .supportBit = row.kind.supportBit,
            .conversions = &row.conversions};
}

constexpr bool BelongsTo(const Row& row, std::uint8_t pid) {
    return row.key == Define(row, pid).key.data();
}

constexpr std::array<ParamDef, PARAM_PidRowCount> BuildTable() {
    std::array<ParamDef, PARAM_PidRowCount> table;
    std::size_t index = 0;
    const Row* row = std::begin(Rows);
    for (int pid = 0; pid <= 0xFF; ++pid) {
        const Row* end = std::find_if_not(row, std::end(Rows), [pid](const Row& r) { return BelongsTo(r, pid); });
        const auto valueCount = static_cast<std::uint8_t>(end - row);
        if (valueCount == 0)
            table[index++] = Define(UnknownPid, pid);
        for (; row != end; ++row) {
            table[index] = Define(*row, pid);
            table[index++].valueCount = valueCount;
        }
    }
    return table;
}

} // namespace

constexpr std::array<ParamDef, PARAM_PidRowCount> PidTable = BuildTable();
static_assert(PidTable.back().requestBytes[0] == 0xFF, "the rows are out of order, or fewer than PARAM_PidRowCount");

std::int32_t PARAM_FourBankTextId(const ParamDef& row) {
    for (const auto& [key, text] : FourBankNames) {
        if (key == row.key.data())
            return text;
    }
    return PARAM_NoText;
}
