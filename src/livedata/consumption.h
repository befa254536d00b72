// The consumption and trip task behind the needle dashboard. At a start it chooses a method from the dashboard type
// and the PIDs that the selected ECU offers, then asks the method's PIDs one after the other, one request at a time,
// for as long as the measurement runs. Every reply moves the dashboard; when the method's last PID has answered, the
// cycle's fuel figures, trip statistics and record line follow. The stop writes the trip summary and shows the
// statistics window.
//
// Values are decoded in metric units whatever the unit setting: the formulas, the statistics and the record file are
// metric.
#pragma once

#include "core/state_machine.h"

#include <array>
#include <cstdint>
#include <string>

// The dashboard type, an index of the dashboard's type list; types 3 and 4 have no method.
enum : std::uint16_t { CONS_DashClassic = 0, CONS_DashGasoline = 1, CONS_DashDiesel = 2 };

// What the dashboard can show, one display function each.
enum ConsQuantity : std::uint8_t {
    CONS_Speed,
    CONS_Rpm,
    CONS_CoolantTemp,
    CONS_AirTemp,
    CONS_AirFlow,
    CONS_Consumption, // L/100 km
    CONS_FuelRate,    // L/h
    CONS_Gear,
    CONS_Distance,
    CONS_Load,
    CONS_TopSpeed,
    CONS_TopRpm,
    CONS_QuantityCount
};

struct ConsGauge {
    std::uint8_t page = 0;
    std::uint8_t line = 0;
    std::uint8_t shown = 0;
};

struct ConsDisplayMatrix {
    std::uint8_t pageCount = 0;
    std::array<ConsGauge, CONS_QuantityCount> gauges{};
};

using ConsCompute = void (*)(std::uint8_t slot, const float* times, const float* values);

inline constexpr std::uint8_t CONS_MaxPids = 8;
inline constexpr std::uint8_t CONS_MethodCount = 5;

struct ConsMethodDef {
    std::uint8_t pidCount = 0;
    std::uint8_t cursor = 0; // the slot whose request is out, in the working copy
    std::uint16_t kind = 0;
    std::array<std::uint8_t, CONS_MaxPids> pids{}; // service-01 PID numbers, slot by slot
    const ConsDisplayMatrix* matrix = nullptr;
    ConsCompute compute = nullptr;
};

// Row 0 classic, 1 air mass flow, 2 manifold pressure (gasoline), 3 and 4 the same for diesel.
const ConsMethodDef& CONS_MethodRow(std::uint16_t row);

void CONS_Init();
SM_Result CONS_Step();

void CONS_SetDashType(std::uint16_t type);
std::uint16_t CONS_GetDashType();
// The method row chosen at the last start, 0 before.
std::uint16_t CONS_MethodIndex();
bool CONS_IsRunning();
std::uint8_t CONS_PageCount();
// Where the current method shows a quantity; `shown` false when it does not.
ConsGauge CONS_GaugeLayout(std::uint32_t quantity);
// Ends a measurement at once, as the dashboard does when it closes.
void CONS_Stop();
// The trip record file of the current language, in the data folder.
std::string CONS_TripRecordPath();

// The fuel formulas; the fuel type is that of the settings. Diesel 30.0 / 850 g/L, gasoline 14.7 / 750, LPG 14.7 /
// 540; any other type counts as gasoline.
float CONS_FuelRateFromMaf(float airFlow, float lambda);                   // g/s → L/h
float CONS_L100FromMaf(std::uint16_t speed, float airFlow, float lambda);  // → L/100 km, 0 at a standstill
float CONS_MafFromMap(float rpm, float pressureBar, float airTemperature); // speed-density estimate, g/s

// The five computations, for the table and for tests.
void CONS_ComputeClassic(std::uint8_t slot, const float* times, const float* values);
void CONS_ComputeMafGasoline(std::uint8_t slot, const float* times, const float* values);
void CONS_ComputeMapGasoline(std::uint8_t slot, const float* times, const float* values);
void CONS_ComputeMafDiesel(std::uint8_t slot, const float* times, const float* values);
void CONS_ComputeMapDiesel(std::uint8_t slot, const float* times, const float* values);
