// The link's own settings: where the Bluetooth and the Wifi adapter are, and the serial time-out profile.
#pragma once

#include <cstdint>
#include <string>

class IniFile;

void LINK_ReadSettings(const IniFile& ini);
void LINK_WriteSettings(IniFile& ini);

void BTH_SetComPort(std::uint16_t port);
std::uint16_t BTH_ComPort();

void WIFI_SetAddress(const std::string& address);
std::string WIFI_Address();
void WIFI_SetPort(std::uint32_t port);
std::uint32_t WIFI_Port();

// 0 to 3. Kept for the settings file only: the link reads just the bytes already queued, so no read ever waits.
void LINK_SetComTimeoutMode(std::uint8_t profile);
std::uint8_t LINK_ComTimeoutMode();
