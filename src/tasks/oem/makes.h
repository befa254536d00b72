// The vehicle makes, and the one that the user chose for this connection.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

using VehicleMake = std::uint32_t;

inline constexpr VehicleMake OEM_GenericMake = 0; // "Other / Generic"
inline constexpr VehicleMake OEM_MakeCount = 60;

// Some makes, or some protocols.
class NumberSet {
public:
    constexpr NumberSet(std::initializer_list<std::uint32_t> numbers) {
        for (const std::uint32_t number : numbers)
            bits |= std::uint64_t{1} << number;
    }

    constexpr bool Has(std::uint32_t number) const { return number < 64 && (bits >> number & 1); }
    constexpr NumberSet operator|(NumberSet other) const {
        other.bits |= bits;
        return other;
    }
    constexpr NumberSet operator~() const {
        NumberSet others{};
        others.bits = ~bits;
        return others;
    }

private:
    std::uint64_t bits = 0;
};

// The makes that share their control units, and those that share only some procedures with a group.
namespace Makes {
inline constexpr NumberSet Bmw{5};
inline constexpr NumberSet Mini{40};
inline constexpr NumberSet ChryslerGroup{10, 15, 28}; // Chrysler, Dodge, Jeep
inline constexpr NumberSet FiatGroup{1, 17, 32};      // Alfa Romeo, Fiat, Lancia
inline constexpr NumberSet Ford{18};
inline constexpr NumberSet OpelGroup{9, 43, 57}; // Chevrolet, Opel, Vauxhall
inline constexpr NumberSet Gmc{19};
inline constexpr NumberSet PeugeotGroup{11, 44}; // Citroen, Peugeot
inline constexpr NumberSet DaciaRenault{12, 47};
inline constexpr NumberSet RenaultGroup = DaciaRenault | NumberSet{42}; // and Nissan
inline constexpr NumberSet Suzuki{55};
inline constexpr NumberSet ToyotaGroup{34, 56};            // Lexus, Toyota
inline constexpr NumberSet VolkswagenGroup{4, 50, 51, 58}; // Audi, Seat, Skoda, Volkswagen
// Buick, Cadillac, Hyundai, Jaguar, Kia, Maserati, Mitsubishi, Rover, Saab, Volvo
inline constexpr NumberSet KwpUds{6, 7, 23, 27, 29, 37, 41, 48, 49, 59};
} // namespace Makes

void OEM_ResetMake();
VehicleMake OEM_Make();
// By its name in the current language; any other text selects the generic make.
void OEM_SelectMake(std::string_view name);
// Empty for a number that is no make.
std::string OEM_MakeNameByIndex(VehicleMake make);
std::string OEM_MakeName();
// 0 for the generic make only.
std::int32_t OEM_MakeCode();
