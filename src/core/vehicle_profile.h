// Vehicle profiles: the store's vehicle data in a file of its own, such as "blue van.veh".
//
//     [Vehicle]
//     FuelType=0
//     EngineSize=1461
//     Efficiency=85
//     Gear1=7.85         and so on to Gear8
#pragma once

#include <cstdint>
#include <string>

// The file's name without its folder and without ".veh".
std::string PREFS_ProfileName(const std::string& path);
// With ".veh" at its end.
std::string PREFS_ProfilePath(const std::string& chosenPath);

// Fills the store, name included; a missing key gives its default. False, and nothing changes, when the file cannot
// be read or is no profile.
[[nodiscard]] bool PREFS_OpenProfile(const std::string& path);
[[nodiscard]] bool PREFS_SaveProfile(const std::string& path);

// The store's fuel type, or gasoline when a file gave it an unknown one.
std::uint8_t PREFS_KnownFuelType();
