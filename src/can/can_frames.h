// The frames the analyser shows, kept apart from its widgets so that a list of hundreds of thousands of frames costs
// only the frames. Two views:
//
//     by time          one row per frame, in arrival order:          "12.345"  "7E8"  "8"  "02" "41" ...
//     by identifier    one row per identifier (at most 100), in the   "100"     "7E8"  "8"  "02" "41" ...
//                      order they first appeared; the first column    (milliseconds since the identifier's last
//                      holds milliseconds, and a changed cell is       frame, or since the start for its first)
//                      highlighted once
#pragma once

#include "can/can_task.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t CAN_ByIdEntryCount = 100;
inline constexpr std::size_t CAN_FrameColumns = 11; // time, ID, DLC, D0 to D7

struct CAN_ByIdEntry {
    float time = 0;
    std::uint32_t identifier = CAN_EmptySlot;
    std::uint8_t dlc = 0;
    std::array<std::uint8_t, 8> data{};
    double shownMs = 0; // what the first column shows
    bool wide = false;  // a 29-bit identifier
};

struct CAN_FrameBatch {
    bool reset = false;          // the views start again from nothing
    std::size_t firstNewRow = 0; // rows from here on are new
    std::size_t rowCount = 0;
    std::vector<std::size_t> changedRows; // by identifier: rows rewritten
};

void CAN_ClearFrames();
void SCR_CAN_DisplayFrame(const CAN_FrameRecord& frame);
void SCR_CAN_DisplayFrameByID(const CAN_FrameRecord& frame);

// 0 by time, 1 by identifier: the rows the window's list shows.
void CAN_SetShownView(std::uint8_t displayType);
std::uint8_t CAN_ShownView();
std::size_t CAN_RowCount();
// Column 0 is the row's caption, 1 the identifier, 2 the DLC, 3 to 10 the data bytes; empty outside the rows.
std::string CAN_CellText(std::size_t row, std::size_t column);
// By identifier: the cell changed since it was last painted.
bool CAN_CellChanged(std::size_t row, std::size_t column);
void CAN_ClearCellChange(std::size_t row, std::size_t column);
// What changed since the last call.
CAN_FrameBatch CAN_TakeFrameBatch();
// Whether the next batch holds anything.
bool CAN_FramesWaiting();
// Changes each time the views are emptied: rows read by number are the same rows while it stays.
std::uint64_t CAN_FramesGeneration();
