// The one serial port: a USB adapter, a Bluetooth serial port or an RS232 cable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Closes the port that was open. 0 when opened, 1 when not.
std::uint8_t COM_Open(std::uint16_t port, std::uint32_t rate);
void COM_Close();
bool COM_IsOpen();
// The open port has hung up or failed; a closed one has not.
bool COM_HasFailed();
std::int32_t COM_BytesAvailable();
// Never waits: callers read only as many bytes as they were told are there.
std::uint8_t COM_ReadByte();
// A lost write is not reported; it shows as the command's time-out.
void COM_WriteString(std::string_view text);

// A port as the user sees it: "1 (/dev/ttyUSB0)".
std::string COM_PortText(std::uint16_t port);
