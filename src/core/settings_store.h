// The settings that the preferences dialog edits. The store holds them in memory; settings_file.h loads and saves them.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint8_t PREFS_GearCount = 8;

// Every setting back to zero or empty.
void PREFS_Init();

void PREFS_SetComPort(std::uint8_t value);
std::uint8_t PREFS_GetComPort();
void PREFS_SetBaudRate(std::uint32_t value);
std::uint32_t PREFS_GetBaudRate();
// The rate and the port of the last successful connection.
void PREFS_SetLastBaudRate(std::uint32_t value);
std::uint32_t PREFS_GetLastBaudRate();
void PREFS_SetLastComPort(std::uint16_t value);
std::uint16_t PREFS_GetLastComPort();
void PREFS_SetAutoDetect(bool value);
bool PREFS_GetAutoDetect();
// Seconds.
void PREFS_SetInitWait(std::int16_t value);
std::int16_t PREFS_GetInitWait();
void PREFS_SetVehicleName(const std::string& value);
std::string PREFS_GetVehicleName();
// 0 diesel, 1 gasoline, 2 LPG.
void PREFS_SetFuelType(std::uint8_t value);
std::uint8_t PREFS_GetFuelType();
// cm³.
void PREFS_SetEngineSize(std::int32_t value);
std::int32_t PREFS_GetEngineSize();
// Volumetric, in percent.
void PREFS_SetEfficiency(std::int32_t value);
std::int32_t PREFS_GetEfficiency();
// 0 metric, 1 imperial.
void PREFS_SetUnit(std::uint8_t value);
std::uint8_t PREFS_GetUnit();
void PREFS_SetFuelPrice(float value);
float PREFS_GetFuelPrice();
void PREFS_SetCurrency(const std::string& value);
std::string PREFS_GetCurrency();
// Reading the trouble codes also reads the freeze frame.
void PREFS_SetMode2WithMode3(bool value);
bool PREFS_GetMode2WithMode3();
void PREFS_SetSaveDiagBeforeErase(bool value);
bool PREFS_GetSaveDiagBeforeErase();
void PREFS_SetCompanyName(const std::string& value);
std::string PREFS_GetCompanyName();
void PREFS_SetLogoPath(const std::string& value);
std::string PREFS_GetLogoPath();
// 0x00BBGGRR.
void PREFS_SetTitleColor(std::uint32_t value);
std::uint32_t PREFS_GetTitleColor();

// 0 automatic, 1 to 9 in the adapter's numbering; any other value is taken as 0.
void PREFS_SetProtocol(std::int32_t value);
std::uint8_t PREFS_GetProtocol();
std::string PREFS_GetProtocolName();

// km/h at 1000 rpm in the gears 1 to 8; any other gear is ignored and reads 0.
void PREFS_SetGearSpeed(std::uint8_t gear, float speed);
float PREFS_GetGearSpeed(std::uint8_t gear);

// Also switches the scheduler's fast link poll.
void PREFS_SetThread1ms(bool value);
bool PREFS_GetThread1ms();

// The address lines of the report header.
void PREFS_ClearDetailsLines();
void PREFS_AddDetailsLine(const std::string& line);
std::int32_t PREFS_GetDetailsLineNb();
std::string PREFS_GetDetailsLine(std::int32_t index);
