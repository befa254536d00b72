// Routes the adapter's bytes to and from the serial port, the Wifi socket, the simulated adapter or the replay, and
// traces every line into the session log.
#pragma once

#include "link/link_types.h"

#include <string>
#include <string_view>

// Closes whatever was open.
void LINK_Init();
void LINK_SetMode(LinkMode mode);
LinkMode LINK_Mode();
void LINK_SetWifi(bool wifi);
// A recorded session is being played, and its records stand in for the link's own events and time-outs.
bool LINK_IsReplaying();
// Shows all traffic in the console.
void LINK_SetConsoleEcho(bool on);

// These return 0 for success. The simulated adapter and the replay open nothing and always succeed.
std::uint8_t LINK_OpenCom(std::uint16_t port, std::uint32_t rate);
// Only starts the connection; LINK_IsOpen tells when it is made.
std::uint8_t LINK_OpenWifi(const std::string& address, std::uint32_t port);
std::uint8_t LINK_Reopen(std::uint32_t rate);
bool LINK_IsOpen();
void LINK_Close();

// Of the last serial open.
std::uint16_t LINK_Port();
std::uint32_t LINK_Baud();

// The line includes its carriage return.
void LINK_WriteLine(std::string_view line);
// The lines written since start-up, to whichever source.
std::uint32_t LINK_LinesWritten();
std::uint16_t LINK_BytesAvailable();
std::uint8_t LINK_ReadByte();
// Whether `byte` ends an adapter's line: a carriage return, the prompt, or a line feed alone (some adapters end their
// lines so); after a carriage return a line feed is part of that line end.
inline bool LINK_EndsLine(std::uint8_t byte, std::uint8_t previous) {
    return byte == '\r' || byte == '>' || (byte == '\n' && previous != '\r');
}

// For the status bar.
std::string LINK_StatusText();
// COM port 1 is "1 (/dev/ttyUSB0)", or "1 (simulated)" while the simulated adapter is the link.
std::string LINK_PortText(std::uint16_t port);
