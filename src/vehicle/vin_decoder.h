// The VIN decoder: what the 17 characters of a vehicle identification number say. The maker comes from the world
// manufacturer identifier (characters 1-3); fifteen makers' own codes add model, body, engine, power, fuel, model year
// and the check digit (vin_tables.cpp). Pure functions over constant tables.
//
//     VIN_Decode("WF0UXXGAJU9U99999")  maker "Ford", model "Fusion" (characters 9-10 "JU"), model year 2009 (char 11)
//     VIN_CheckDigit("1M8GDM9AXKP042788")  'X'
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum VinBody : std::uint32_t {
    VIN_NoBody = 0,
    VIN_FiveDoors = 1,
    VIN_FourDoors = 2,
    VIN_ThreeDoors = 3,
    VIN_BodyWithoutText = 4,
    VIN_Estate = 5,
    VIN_Coupe = 6,
    VIN_Convertible = 7,
    VIN_Suv = 8,
    VIN_CompanyCar = 9,
    VIN_CompanyCarThreeDoors = 10,
    VIN_CompanyCarFiveDoors = 11,
};

enum VinFuel : std::uint32_t { VIN_NoFuel = 0, VIN_Gasoline = 1, VIN_Diesel = 2, VIN_Lpg = 3 };

struct VinInfo {
    std::string maker; // empty for an unknown WMI
    std::string model;
    std::uint32_t body = VIN_NoBody;
    std::string engine;
    std::uint32_t power = 0;     // hp
    std::uint32_t modelYear = 0; // 1996 to 2013
    std::uint32_t fuel = VIN_NoFuel;
    std::uint32_t checkDigitKnown = 0;
    char vinCheck = 0;      // the VIN's ninth character
    char computedCheck = 0; // what the other sixteen give

    bool operator==(const VinInfo&) const = default;
};

constexpr std::size_t VIN_Length = 17;
constexpr std::uint8_t VIN_MakerCount = 61;

// 0: fit to decode; 1: not 17 characters; 2: holds an upper-case I, O or Q.
std::uint8_t VIN_Check(std::string_view vin);
// Reads only the characters the text has; it is not checked first.
VinInfo VIN_Decode(std::string_view vin);
// Among maker, model, body, engine, model year, fuel and the check digit; the power does not count.
std::uint8_t VIN_CountFields(const VinInfo& info);
// "0" to "9" or "X", over the first 17 characters; the ninth weighs nothing.
char VIN_CheckDigit(std::string_view vin);
// The transliteration of the North American standard; 0 for anything outside it, lower case included.
std::uint8_t VIN_CharValue(char c);
// 0 when the first three characters are no known WMI.
std::uint8_t VIN_MakerIndex(std::string_view vin);
// Empty for 0 and for an index past the last maker.
std::string VIN_MakerName(std::uint8_t index);
void VIN_Clear(VinInfo& info);

// The maker decoders, each writing only its own fields.
void VIN_DecodeAudi(std::string_view vin, VinInfo& info);
void VIN_DecodeChrysler(std::string_view vin, VinInfo& info);
void VIN_DecodeDacia(std::string_view vin, VinInfo& info);
void VIN_DecodeDodge(std::string_view vin, VinInfo& info);
void VIN_DecodeFord(std::string_view vin, VinInfo& info);
void VIN_DecodeJaguar(std::string_view vin, VinInfo& info);
void VIN_DecodeJeep(std::string_view vin, VinInfo& info);
void VIN_DecodeMazda(std::string_view vin, VinInfo& info);
void VIN_DecodeMini(std::string_view vin, VinInfo& info);
void VIN_DecodeOpel(std::string_view vin, VinInfo& info);
void VIN_DecodePorsche(std::string_view vin, VinInfo& info);
void VIN_DecodeRenault(std::string_view vin, VinInfo& info);
void VIN_DecodeSubaru(std::string_view vin, VinInfo& info);
void VIN_DecodeVolkswagen(std::string_view vin, VinInfo& info);
void VIN_DecodeVolvo(std::string_view vin, VinInfo& info);
