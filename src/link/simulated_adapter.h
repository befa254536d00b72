// An ELM327 and a vehicle with two control units (0x10 and 0x18) on protocol 5, for trying the program without either.
// It answers from a table, 80 ms after the command; a request with several replies gets them in turn.
#pragma once

#include <cstdint>
#include <string_view>

void DEM_Init();
// The link is closed: monitoring ends and nothing more is delivered. The reply cycles go on where they were.
void DEM_Hangup();

// A command line with its carriage return.
void DEM_WriteStr(std::string_view line);
// Every 10 ms: delivers the reply that is due.
void DEM_Step();
// Every 100 ms: the next block of CAN frames, between "ATMA" and the next command.
void DEM_MonitorTick();

std::int32_t DEM_BytesAvailable();
std::uint8_t DEM_ReadByte();
