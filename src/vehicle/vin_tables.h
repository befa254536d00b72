// The makers' published codes, as the VIN decoder reads them. A list of codes is written as the makers' tables write
// it: "8L, 8P" or "2L 3K", one code per entry; every comparison is exact and case-sensitive.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Row n is maker index n; row 0, the unknown maker, has no name and no WMI.
struct VinMakerRow {
    std::string_view name;
    std::string_view wmis;
};
std::span<const VinMakerRow> VIN_MakerTable();

struct VinModelRow {
    std::string_view codes;
    std::string_view model;
};
// A code list and the number it gives (a body code, a fuel).
struct VinNumberRow {
    std::string_view codes;
    std::uint32_t number;
};

struct VinModelTables {
    std::span<const VinModelRow> audi, chrysler, dacia, dodge, ford, jeep, mazda, mini, opel, porsche, subaru,
        volkswagen, volvo;
    std::span<const VinNumberRow> daciaBodies, miniFuels;
};
const VinModelTables& VIN_ModelTables();

struct VinEngineRow {
    std::string_view codes;  // characters 6-7
    std::string_view engine; // empty where the maker gives none
    std::uint32_t power;     // hp; 0 where the maker gives none
    std::uint32_t fuel;
};
struct VinRenaultModelRow {
    std::string_view model;
    std::string_view codesAndBodies;       // characters 4-5 and the body code each gives: "BB 1, CB 3"
    std::span<const VinEngineRow> engines; // empty for a model without an engine table
};
std::span<const VinRenaultModelRow> VIN_RenaultTable();

// True when `code` is one of the list's entries.
bool VIN_ListHolds(std::string_view list, std::string_view code);
