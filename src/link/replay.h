// Plays a session log (core/session_log.h) back: its events are posted again and its received lines reach the
// transport as the adapter's bytes, each one second after its stamp and at most one per tick.
//
// The tasks really run meanwhile, and a dialog or a burst of records can leave them behind the log. A reply that came
// before its request would be lost, so a late replay keeps to the tasks' pace until it has caught up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// False, and nothing changes, when the file cannot be opened. A running replay gives way to the new one.
bool RPL_Open(const std::string& path);
void RPL_Close();
bool RPL_IsActive();
void RPL_Step();

std::int32_t RPL_BytesAvailable();
std::uint8_t RPL_ReadByte();
// A line that the program would have sent to the adapter.
void RPL_NoteSentLine(std::string_view line);
