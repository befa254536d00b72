// The TCP connection to a Wifi adapter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Closes the connection and forgets where it went.
void WIFI_Init();
// Starts to connect and returns at once: 0, or 1 when the attempt cannot start. WIFI_IsOpen tells the outcome.
std::uint8_t WIFI_Open(const std::string& address, std::uint32_t port);
// Also false once the adapter has closed the connection.
bool WIFI_IsOpen();
// The adapter closed a connection that was made; WIFI_Close and WIFI_Open forget it.
bool WIFI_HasDropped();
void WIFI_Close();
std::int32_t WIFI_BytesAvailable();
std::uint8_t WIFI_ReadByte();
void WIFI_WriteString(std::string_view line);

// Where the last WIFI_Open went.
std::string WIFI_SocketAddress();
std::uint32_t WIFI_SocketPort();
