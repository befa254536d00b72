/*
 * Moves settings between the memory store and the preferences file, and reads or writes a few keys
 * that the store does not hold. PREFS_OpenPrefsIni has to run first, since PrefsIniFile opens the
 * path it sets. Single-key writes and PREFS_SaveAll go through PREFS_Update, which reports only
 * the first of a run of failures. PREFS_WriteAtExit and the vehicle-key functions work on an
 * IniFile that the caller supplies, and leave the saving to the caller.
 */
#include "core/settings_file.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/locale_info.h"
#include "core/settings_store.h"
#include "core/system_utils.h"
#include "core/text_utils.h"

#include <algorithm>
#include <utility>

namespace {

// A damaged count must not stall the start-up.
constexpr std::int32_t MaxDetailsLines = 1000;

std::string settingsPath;
// True from a failed write, or a failed copy of the defaults, until a write succeeds or the flag
// is cleared; meanwhile further failures are silent.
bool refusalShown = false;

std::string GearKey(std::uint8_t gear) {
    return "Gear" + std::to_string(gear);
}

std::string DetailsKey(std::int32_t index) {
    return "DetailsLine" + std::to_string(index);
}

void WriteKey(const char* section, const char* key, const std::string& value) {
    PREFS_Update([&](IniFile& ini) { ini.WriteString(section, key, value); });
}

// What both the preferences dialog and the main window save.
void WriteCommonKeys(IniFile& ini) {
    // Keys and sections must match those in PREFS_LoadAll; a key renamed on one side alone would
    // load as its default.
    ini.WriteInteger("Interface", "COM", PREFS_GetComPort());
    ini.WriteInteger("Interface", "Br", PREFS_GetBaudRate());
    ini.WriteInteger("Interface", "Wait", PREFS_GetInitWait());
    ini.WriteBool("Interface", "Auto", PREFS_GetAutoDetect());
    ini.WriteInteger("Interface", "Protocol", PREFS_GetProtocol());
    ini.WriteString("Vehicle", "Name", PREFS_GetVehicleName());
    PREFS_WriteVehicleKeys(ini);
    ini.WriteInteger("Software", "Unit", PREFS_GetUnit());
    ini.WriteFloat("Software", "FuelPrice", PREFS_GetFuelPrice());
    ini.WriteString("Software", "Currency", PREFS_GetCurrency());
    ini.WriteBool("Software", "Mode2WithMode3", PREFS_GetMode2WithMode3());
    ini.WriteBool("Software", "SaveDiagBeforeErase", PREFS_GetSaveDiagBeforeErase());
    ini.WriteBool("Software", "Thread_1ms", PREFS_GetThread1ms());
}

} // namespace

void PREFS_OpenPrefsIni() {
    settingsPath = UTL_PathJoin(SYS_GetPrefsFolder(), "Prefs.ini");
    refusalShown = false;
}

void PREFS_CreateSettingsFile() {
    const std::string defaults = UTL_PathJoin(SYS_GetAppFolder(), "Tarnwick.ini");
    // The copy is tried only when the settings file is absent and the defaults are present. With
    // neither file the function returns quietly, and PREFS_LoadAll has default values of its own.
    if (SYS_FileExists(settingsPath) || !SYS_FileExists(defaults) || SYS_CopyFile(defaults, settingsPath))
        return;
    refusalShown = true; // the writes that follow fail for the same reason
    DLG_ShowMessage("Quenvar : internal error\r\nCopy preferences file failed!!");
}

IniFile PrefsIniFile() {
    return IniFile(settingsPath);
}

bool PREFS_Update(const std::function<void(IniFile&)>& writes) {
    const bool saved = PrefsIniFile().Update(writes);
    // The exchange stores the new outcome before the dialog opens and hands back the old one. Two
    // failures in a row hand back false, then true, so only the first shows the dialog; a success
    // clears the flag and the next failure is shown again.
    if (!std::exchange(refusalShown, !saved) && !saved)
        DLG_ShowWriteError(settingsPath);
    return saved;
}

void PREFS_LoadAll(const IniFile& ini) {
    // The address lines below are appended, so without this reset a second load would double them.
    PREFS_Init();
    PREFS_SetComPort(static_cast<std::uint8_t>(ini.ReadInteger("Interface", "COM", 1)));
    PREFS_SetBaudRate(ini.ReadInteger("Interface", "Br", 38400));
    PREFS_SetLastBaudRate(ini.ReadInteger("Interface", "LastBr", 38400));
    PREFS_SetLastComPort(static_cast<std::uint16_t>(ini.ReadInteger("Interface", "LastNb", 1)));
    PREFS_SetAutoDetect(ini.ReadBool("Interface", "Auto", true));
    PREFS_SetInitWait(static_cast<std::int16_t>(ini.ReadInteger("Interface", "Wait", 10)));
    PREFS_SetProtocol(ini.ReadInteger("Interface", "Protocol", 0));
    PREFS_SetVehicleName(ini.ReadString("Vehicle", "Name", ""));
    PREFS_ReadVehicleKeys(ini);
    PREFS_SetUnit(static_cast<std::uint8_t>(ini.ReadInteger("Software", "Unit", SYS_LocaleIsImperial())));
    PREFS_SetFuelPrice(ini.ReadFloat("Software", "FuelPrice", 0));
    PREFS_SetCurrency(ini.ReadString("Software", "Currency", SYS_GetCurrencySymbol()));
    PREFS_SetMode2WithMode3(ini.ReadBool("Software", "Mode2WithMode3", true));
    PREFS_SetSaveDiagBeforeErase(ini.ReadBool("Software", "SaveDiagBeforeErase", true));
    // The setter also switches the scheduler's fast poll, so loading the settings changes how the
    // link is polled.
    PREFS_SetThread1ms(ini.ReadBool("Software", "Thread_1ms", true));
    PREFS_SetCompanyName(ini.ReadString("Report", "CompanyName", ""));
    PREFS_SetLogoPath(ini.ReadString("Report", "LogoPath", ""));
    PREFS_SetTitleColor(ini.ReadInteger("Report", "TitleColor", 0x808080));
    // A count of 5000 is cut to 1000, and a negative one skips the loop.
    const std::int32_t lineCount = std::min(ini.ReadInteger("Report", "DetailsLineNb", 0), MaxDetailsLines);
    for (std::int32_t line = 0; line < lineCount; ++line)
        PREFS_AddDetailsLine(ini.ReadString("Report", DetailsKey(line), ""));
}

void PREFS_SaveAll() {
    refusalShown = false; // the user asked for this save and must learn its fate
    PREFS_Update([](IniFile& ini) {
        WriteCommonKeys(ini);
        ini.WriteString("Report", "CompanyName", PREFS_GetCompanyName());
        ini.WriteString("Report", "LogoPath", PREFS_GetLogoPath());
        ini.WriteInteger("Report", "TitleColor", static_cast<std::int32_t>(PREFS_GetTitleColor()));
        // The count decides how much is loaded. When the list shrinks from five lines to three,
        // nothing here removes DetailsLine3 and DetailsLine4, but loading stops after
        // DetailsLine2.
        ini.WriteInteger("Report", "DetailsLineNb", PREFS_GetDetailsLineNb());
        for (std::int32_t line = 0; line < PREFS_GetDetailsLineNb(); ++line)
            ini.WriteString("Report", DetailsKey(line), PREFS_GetDetailsLine(line));
    });
}

void PREFS_WriteAtExit(IniFile& ini) {
    WriteCommonKeys(ini);
    // PREFS_SaveAll does not write the last rate and port, so a change reaches the file only
    // through this function.
    ini.WriteInteger("Interface", "LastBr", PREFS_GetLastBaudRate());
    ini.WriteInteger("Interface", "LastNb", PREFS_GetLastComPort());
}

void PREFS_ReadVehicleKeys(const IniFile& ini) {
    // An absent key gives its default, not the value now in the store, so a profile that lacks one
    // does not inherit it from the vehicle before.
    PREFS_SetFuelType(static_cast<std::uint8_t>(ini.ReadInteger("Vehicle", "FuelType", 1)));
    PREFS_SetEngineSize(ini.ReadInteger("Vehicle", "EngineSize", 1900));
    PREFS_SetEfficiency(ini.ReadInteger("Vehicle", "Efficiency", 100));
    for (std::uint8_t gear = 1; gear <= PREFS_GearCount; ++gear)
        PREFS_SetGearSpeed(gear, ini.ReadFloat("Vehicle", GearKey(gear), 0));
}

void PREFS_WriteVehicleKeys(IniFile& ini) {
    ini.WriteInteger("Vehicle", "FuelType", PREFS_GetFuelType());
    ini.WriteInteger("Vehicle", "EngineSize", PREFS_GetEngineSize());
    ini.WriteInteger("Vehicle", "Efficiency", PREFS_GetEfficiency());
    for (std::uint8_t gear = 1; gear <= PREFS_GearCount; ++gear)
        ini.WriteFloat("Vehicle", GearKey(gear), PREFS_GetGearSpeed(gear));
}

void PREFS_WriteLastRelease(const std::string& version) {
    WriteKey("General", "LastRelease", version);
}

std::string PREFS_ReadLastScriptPath() {
    return PrefsIniFile().ReadString("General", "LastScriptPath", SYS_GetScriptFolder());
}

void PREFS_WriteLastScriptPath(const std::string& folder) {
    WriteKey("General", "LastScriptPath", folder);
}

std::string PREFS_ReadLastBrandUsed() {
    return PrefsIniFile().ReadString("Vehicle", "LastBrandUsed", "");
}

void PREFS_WriteLastBrandUsed(const std::string& make) {
    WriteKey("Vehicle", "LastBrandUsed", make);
}

std::int32_t PREFS_ReadInterfaceType() {
    return PrefsIniFile().ReadInteger("Interface", "Type", 0);
}

void PREFS_WriteInterfaceType(std::uint8_t type) {
    WriteKey("Interface", "Type", std::to_string(type));
}

std::int32_t PREFS_ReadDashLeft() {
    return PrefsIniFile().ReadInteger("DashBoard", "L", -1);
}

void PREFS_WriteDashLeft(std::int32_t value) {
    // Each of the four placement writes is a save of its own. If the file refuses all four, the
    // first failure shows the dialog and the other three are silent.
    WriteKey("DashBoard", "L", std::to_string(value));
}

std::int32_t PREFS_ReadDashTop() {
    return PrefsIniFile().ReadInteger("DashBoard", "T", -1);
}

void PREFS_WriteDashTop(std::int32_t value) {
    WriteKey("DashBoard", "T", std::to_string(value));
}

std::int32_t PREFS_ReadDashWidth() {
    return PrefsIniFile().ReadInteger("DashBoard", "W", -1);
}

void PREFS_WriteDashWidth(std::int32_t value) {
    WriteKey("DashBoard", "W", std::to_string(value));
}

std::int32_t PREFS_ReadDashHeight() {
    return PrefsIniFile().ReadInteger("DashBoard", "H", -1);
}

void PREFS_WriteDashHeight(std::int32_t value) {
    WriteKey("DashBoard", "H", std::to_string(value));
}
