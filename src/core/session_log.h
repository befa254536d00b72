// The session log: one file per program run, which the replay (link/replay.h) plays back.
//
//     <ET,17>                      the key, added to every adapter byte of the records that follow
//     0.000 <OM,40>                a posted event, seconds after the log was opened
//     <FB,Established,1,38400>     a plain record
//     1.030 <OR,52656B1E>          a line sent: "ATZ\r"
//     1.112 <EY,4F>                a line received: ">"
//
// Lines end with "\r\n". Fields are written as they are given, without quoting.
#pragma once

#include "core/events.h"

#include <string>
#include <string_view>
#include <vector>

enum class LogCategory : std::uint8_t {
    Plain = 0,
    Received = 1,
    Sent = 2,
    Events = 3,
    Everything = 4, // overrides the other four; off by default
};

// Closes the log and forgets that it was opened.
void LOG_Reset();
// Whether opening has been tried in this run, with or without success.
bool LOG_IsActive();
// Appends to "log_ddmmyy-hhnn.txt" in the log folder, or to "log_demo.txt" for the simulated adapter.
bool LOG_Open(bool simulated);
// Starts the checksum, draws the key and writes it.
void LOG_Start();
void LOG_Close();
std::string LOG_GetFileName();

void LOG_EnableCategory(LogCategory category);
void LOG_DisableCategory(LogCategory category);

// Plain: the text as it is. Received and Sent: a stamped record around the text.
void LOG_Write(LogCategory kind, std::string_view text);
// The plain record "<tag,field,field>".
void LOG_Record(std::string_view tag, const std::vector<std::string>& fields = {});
// At most 512 bytes, up to the first zero byte.
void LOG_TraceBytes(std::string_view text, bool received);
// An ECU's response.
void LOG_Event(std::uint16_t header, std::uint8_t service, std::string_view data);
// A reply of an unexpected length; written whatever the categories say.
void LOG_WriteValues(std::int32_t place, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
void LOG_EventCode(EventCode code);

// The checksum is the sum of the CRCs of the records since LOG_Start.
inline constexpr std::uint32_t LOG_ChecksumSeed = 0x51564E52;
void LOG_AddChecksum(std::string_view text);
void LOG_StopChecksum();
std::uint32_t LOG_GetChecksum();
