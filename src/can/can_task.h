// The CAN monitoring task: puts the adapter into monitor mode and back, receives every monitored frame through the
// link's callback, passes it through the software filter into a ring of 200 records, and on every tick hands the
// queued frames to the analyser's views and to the message database.
//
// Start on 11-bit CAN with filter and mask never set, the adapter's side:
//
//     ATCAF0  ATD1  ATCF000  ATCM000  ATMA      ... "7E88024100BE3FF81100" ...      stop  ATWS  ATE0  ATL0  ATS0  ATH1
//
// On a link that is not CAN the user first chooses the bus, and "ATSP7" (for example) goes first.
#pragma once

#include "can/can_filters.h"
#include "core/events.h"
#include "link/link_types.h"

#include <array>
#include <cstdint>

inline constexpr std::uint32_t CAN_FifoSize = 200;
// Queued frames at which a read of the port on the GUI thread empties the ring at once.
inline constexpr std::uint32_t CAN_FifoDrainLevel = 150;

struct CAN_FrameRecord {
    float time = 0; // seconds since the monitor command went out
    std::uint32_t identifier = 0;
    std::uint8_t dlc = 0;
    std::array<std::uint8_t, 8> data{}; // bytes beyond the DLC keep what the slot held before
};

enum class CanRunState : std::uint8_t { Stopped = 0, Running = 1, Paused = 2 };

void CAN_Init();
void CAN_Step();
// Every 100 ms: the counter and the rate of the status bar.
void CAN_ShowRate();

// 1: stopped or paused to running, running to paused; anything else: stopped.
void CAN_SetRunState(std::uint8_t request);
CanRunState CAN_RunState();
void CAN_SetPause(std::uint8_t value);
// 1: frames go to the time-ordered list; anything else: to the by-identifier view.
void CAN_SetDisplayMode(std::uint8_t mode);
bool CAN_IsIdle();
std::uint8_t CAN_State();

// The bus being listened to: the link's protocol when it is CAN, else the one last chosen in the bus chooser. The
// identifier width of the filters, the status text and the monitor lines follow it.
ObdProtocol CAN_BusProtocol();
bool CAN_Is29Bit();

void CAN_OnFrame(const MonitorFrame& frame);
void CAN_DrainFifo();

std::uint64_t CAN_FrameCount();
std::uint32_t CAN_FramesPerSecond();
std::uint32_t CAN_ErrorCount();
