/*
 * Keeps the link settings in file-local variables: LINK_ReadSettings fills them, the accessors
 * read and change them in memory, and a change reaches the ini object only through
 * LINK_WriteSettings.
 */
#include "link/link_settings.h"

#include "core/text_utils.h"
#include "platform/ini_file.h"

namespace {

// The zeros last until LINK_ReadSettings runs, whose fallbacks for the two ports are 65 and 35000.
std::uint16_t bluetoothPort = 0;
std::string wifiAddress;
std::uint32_t wifiPort = 0;
std::uint8_t timeoutProfile = 0;

} // namespace

void LINK_ReadSettings(const IniFile& ini) {
    bluetoothPort = static_cast<std::uint16_t>(ini.ReadInteger("Interface", "BTCOM", 65));
    // Trimmed only here; WIFI_SetAddress stores its text as given.
    wifiAddress = UTL_Trim(ini.ReadString("Wifi", "IP", "192.168.0.10"));
    wifiPort = ini.ReadInteger("Wifi", "Port", 35000);
    timeoutProfile = static_cast<std::uint8_t>(ini.ReadInteger("Drivers", "Config", 0));
}

// Sections and keys must match those in LINK_ReadSettings, or the next read falls back to its
// defaults.
void LINK_WriteSettings(IniFile& ini) {
    ini.WriteInteger("Interface", "BTCOM", bluetoothPort);
    ini.WriteString("Wifi", "IP", wifiAddress);
    ini.WriteInteger("Wifi", "Port", wifiPort);
    ini.WriteInteger("Drivers", "Config", timeoutProfile);
}

void BTH_SetComPort(std::uint16_t port) {
    bluetoothPort = port;
}

std::uint16_t BTH_ComPort() {
    return bluetoothPort;
}

void WIFI_SetAddress(const std::string& address) {
    wifiAddress = address;
}

std::string WIFI_Address() {
    return wifiAddress;
}

void WIFI_SetPort(std::uint32_t port) {
    wifiPort = port;
}

std::uint32_t WIFI_Port() {
    return wifiPort;
}

void LINK_SetComTimeoutMode(std::uint8_t profile) {
    timeoutProfile = profile;
}

std::uint8_t LINK_ComTimeoutMode() {
    return timeoutProfile;
}
