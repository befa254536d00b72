/*
 * Keeps the store's vehicle data in an ini file of its own. Opening looks for a vehicle section
 * before it touches the store, then sets the name, the keys and the fuel type in that order.
 */
#include "core/vehicle_profile.h"

#include "core/settings_file.h"
#include "core/settings_store.h"
#include "core/text_utils.h"

#include <algorithm>

namespace {

constexpr const char* Extension = ".veh";
constexpr std::uint8_t Gasoline = 1;
constexpr std::uint8_t FuelTypeCount = 3;

bool IsVehicleSection(const std::string& section) {
    return UTL_CompareIC(section, "Vehicle") == 0;
}

} // namespace

std::string PREFS_ProfileName(const std::string& path) {
    const std::string name = UTL_SplitAtLast(path, "/", 1);
    return UTL_Contains(name, Extension) ? UTL_SplitAtLast(name, Extension, 0) : name;
}

std::string PREFS_ProfilePath(const std::string& chosenPath) {
    // The case must match exactly: "van" and "van.VEH" both get the ending, "van.veh" stays as it
    // is.
    return chosenPath.ends_with(Extension) ? chosenPath : chosenPath + Extension;
}

bool PREFS_OpenProfile(const std::string& path) {
    const IniFile profile(path);
    if (std::ranges::none_of(profile.Sections(), IsVehicleSection))
        return false;
    PREFS_SetVehicleName(PREFS_ProfileName(path));
    PREFS_ReadVehicleKeys(profile);
    // Comes after the keys, since it checks the number that they have just put into the store: 2
    // stays, 3 becomes 1.
    PREFS_SetFuelType(PREFS_KnownFuelType());
    return true;
}

bool PREFS_SaveProfile(const std::string& path) {
    return IniFile(path).Update(PREFS_WriteVehicleKeys);
}

std::uint8_t PREFS_KnownFuelType() {
    return PREFS_GetFuelType() < FuelTypeCount ? PREFS_GetFuelType() : Gasoline;
}
