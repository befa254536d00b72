// The chart task: it reads up to six live parameters, one request in flight at a time, and hands every decoded value
// to the chart window as a point against time, to the value texts and to the chart record file.
//
// On CAN, when no slot holds a manufacturer item, one combined service-01 request asks for all the used slots:
//
//     request  "010C0D05"            slots 0, 2 and 3 hold PIDs 0C, 0D and 05
//     reply    41 0C 1AF8 0D 32 05 5A  each slot's data read after its PID byte, by the item's data length
//
// Otherwise the used slots are requested in turn. A start trigger holds the run back until its parameter meets its
// condition; a stop trigger ends the run the same way. The window drives the task with EV_ChartStart (start, pause or
// resume), EV_ChartStop and EV_OpenChart, and the result window answers with EV_ChartResultClosed.
#pragma once

#include "core/state_machine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr std::uint8_t CHT_SlotCount = 6;
inline constexpr std::int32_t CHT_NoSlot = -1;
inline constexpr std::uint32_t CHT_FirstManufacturerIndex = 0x20000;

struct ChtSlotStats {
    float Min = 0;
    float Max = 0;
    std::uint8_t Valid = 0;
};

struct ChtTrigger {
    std::uint8_t on = 0;
    std::int32_t parameter = CHT_NoSlot;
    float threshold = 0;
    std::uint8_t kind = 0; // 0 >, 1 >=, 2 =, 3 <=, 4 <
};

enum class ChtRunState : std::uint8_t { Stopped = 0, Running = 1, Paused = 2 };

void CHT_Init();
SM_Result CHT_Step();
std::uint8_t CHT_State();

// 1: stopped or paused to running, running to paused; anything else: stopped.
void CHT_SetRunState(std::int32_t request);
ChtRunState CHT_RunState();
void CHT_ClearDisplay();
// The adapter has gone: the values that a run which has not stopped yet shows, and which its Stop then ends, are
// emptied, being no longer current.
void CHT_ForgetValuesOnLinkLost();
// Fills the PID choosers for the connected vehicle, unless they are filled.
void CHT_ListPids();

void CHT_SetRememberedPid(std::uint8_t slot, std::int32_t index);
std::int32_t CHT_RememberedPid(std::uint8_t slot);
std::int32_t CHT_Slot(std::uint8_t slot);
float CHT_ElapsedSeconds();
std::uint32_t CHT_MeasureCount();
// The measurements whose line reached the record file: all of them unless the file could not be made or written.
std::uint32_t CHT_RecordedCount();
ChtSlotStats CHT_GetSlotStats(std::uint8_t slot);
// The chart window closes: stops the run, and shows the result window modally when a run took place since it was last
// shown.
void CHT_OnChartClose();

// Triggers and performance tests.
bool CHT_ReadStopTrigger();
bool CHT_ReadStartTrigger();
ChtTrigger CHT_StartTrigger();
ChtTrigger CHT_StopTrigger();
void CHT_ResetTriggers();
void CHT_SetTest0To100Kmh();
void CHT_SetTest0To60Mph();
void CHT_SetTest80To120Kmh();
void CHT_SetTest30To70Mph();
void CHT_SetTest400m();
void CHT_SetTest8thMile();
void CHT_SetTest1000m();
void CHT_SetTestQuarterMile();

// The CAN-signal mode charts signals that the CAN message database decodes from monitored frames. The database
// installs its side here; without it the mode has no signals to offer.
struct ChtSignalSource {
    std::function<std::uint32_t()> count;                                                 // signal records
    std::function<bool(std::uint32_t)> defined;                                           // of record k
    std::function<std::string(std::uint32_t)> name;                                       // of record k
    std::function<std::string(std::uint16_t)> unitOfSlot;                                 // of the slot's chosen signal
    std::function<void(const std::array<std::uint16_t, CHT_SlotCount>&)> setChartSignals; // 0 none, k record k - 1
};
void CHT_SetSignalSource(ChtSignalSource source);
// One signal sample: the frame's time stamp in seconds since monitoring began, the value and its decimals.
void CHT_AddSample(std::uint32_t slot, float frameTime, float value, std::uint8_t decimals);
