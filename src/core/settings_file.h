// The settings file, "Prefs.ini" in the preferences folder. resources/Tarnwick.ini lists every key with its default.
#pragma once

#include "platform/ini_file.h"

#include <cstdint>
#include <functional>
#include <string>

// Fixes the file's path, once the program folders are known.
void PREFS_OpenPrefsIni();
// Copies the default file "Tarnwick.ini" when there is no settings file yet.
void PREFS_CreateSettingsFile();

// The file as it is on disk now.
IniFile PrefsIniFile();
// Saves a group of writes as one. A refusal leaves the old file intact and is shown to the user, once until a write
// succeeds again.
bool PREFS_Update(const std::function<void(IniFile&)>& writes);

// Fills the settings store.
void PREFS_LoadAll(const IniFile& ini);
// Saves what the preferences dialog edits.
void PREFS_SaveAll();
// Writes what the main window saves of the store when it closes: not the report header, but the last port and rate.
void PREFS_WriteAtExit(IniFile& ini);

// Fuel type, engine size, efficiency and gear speeds: the keys that a vehicle profile shares with the settings file.
void PREFS_ReadVehicleKeys(const IniFile& ini);
void PREFS_WriteVehicleKeys(IniFile& ini);

// Settings that live only in the file.
void PREFS_WriteLastRelease(const std::string& version);
std::string PREFS_ReadLastScriptPath();
void PREFS_WriteLastScriptPath(const std::string& folder);
std::string PREFS_ReadLastBrandUsed();
void PREFS_WriteLastBrandUsed(const std::string& make);
std::int32_t PREFS_ReadInterfaceType();
void PREFS_WriteInterfaceType(std::uint8_t type);

// The dashboard window's placement; -1 when none is stored.
std::int32_t PREFS_ReadDashLeft();
std::int32_t PREFS_ReadDashTop();
std::int32_t PREFS_ReadDashWidth();
std::int32_t PREFS_ReadDashHeight();
void PREFS_WriteDashLeft(std::int32_t value);
void PREFS_WriteDashTop(std::int32_t value);
void PREFS_WriteDashWidth(std::int32_t value);
void PREFS_WriteDashHeight(std::int32_t value);
