/*
 * Turns a VIN into a VinInfo by looking up short codes cut from fixed positions. VIN_Decode clears
 * the result, finds the maker's row number from the first three characters and runs the entry of
 * Decoders with that number; that function looks up its own codes and writes what it finds. Fields
 * without an answer keep their cleared values, so 0 or an empty string means unknown. The numbers
 * in Decoders are row positions in the table behind VIN_MakerTable, so the two must change
 * together.
 */
#include "vehicle/vin_decoder.h"

#include "vehicle/vin_tables.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace {

constexpr std::array<std::uint8_t, VIN_Length> Weights{8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};

// Characters `first` to `last`, counted from 1; empty when the text is too short to hold them all, so that a short VIN
// matches no code.
std::string_view Chars(std::string_view vin, std::size_t first, std::size_t last) {
    if (vin.size() < last)
        return {};
    // Characters 4 to 6 become substr(3, 3). The result points into the caller's text and must not
    // outlive it.
    return vin.substr(first - 1, last - first + 1);
}

// The '\0' for a missing character is no year code, so ModelYear turns it into 0.
char CharAt(std::string_view vin, std::size_t position) {
    return vin.size() >= position ? vin[position - 1] : '\0';
}

// Returns the first row whose `codes` list holds the code, so row order decides if a code is
// listed twice. The pointer refers to the table itself; null means no match.
template <class Row>
const Row* Find(std::span<const Row> rows, std::string_view code) {
    for (const Row& row : rows) {
        if (VIN_ListHolds(row.codes, code))
            return &row;
    }
    return nullptr;
}

std::string ModelOf(std::span<const VinModelRow> rows, std::string_view code) {
    const VinModelRow* row = Find(rows, code);
    return row ? std::string(row->model) : std::string();
}

// '7' gives 2000 + 7 = 2007. '0', letters from E on that have no case here, and lower case give 0,
// which VinInfo reads as unknown.
std::uint32_t ModelYear(char code) {
    switch (code) {
    case 'T':
        return 1996;
    case 'V':
        return 1997;
    case 'W':
        return 1998;
    case 'X':
        return 1999;
    case 'Y':
        return 2000;
    case 'A':
        return 2010;
    case 'B':
        return 2011;
    case 'C':
        return 2012;
    case 'D':
        return 2013;
    default:
        return code >= '1' && code <= '9' ? static_cast<std::uint32_t>(2000 + (code - '0')) : 0;
    }
}

// Stores the written and the computed character without comparing them. A mismatch still sets
// checkDigitKnown, so callers must compare the two themselves.
void SetCheckDigit(std::string_view vin, VinInfo& info) {
    info.checkDigitKnown = 1;
    info.vinCheck = CharAt(vin, 9);
    info.computedCheck = VIN_CheckDigit(vin);
}

// "BB 1, CB 3": the body code of `code`, or nothing when the list does not hold it.
std::optional<std::uint32_t> BodyIn(std::string_view list, std::string_view code) {
    while (!list.empty()) {
        // The last entry has no comma: find returns npos, which min cuts to the list's size. The
        // second min keeps remove_prefix within the list, so the loop ends.
        const std::size_t end = std::min(list.find(','), list.size());
        std::string_view entry = list.substr(0, end);
        list.remove_prefix(std::min(end + 1, list.size()));
        while (entry.starts_with(' '))
            entry.remove_prefix(1);
        const std::size_t blank = entry.find(' ');
        // With "BB 1, CB 3" and code "CB", the first pass rejects "BB"; the second strips the
        // leading blank from " CB 3", matches "CB" and parses "3".
        if (blank == std::string_view::npos || entry.substr(0, blank) != code)
            continue;
        // A listed 0 is still a match: "FC 0" returns an optional holding 0, not nullopt, so the
        // caller can tell a known code without a body from an unknown code.
        std::uint32_t body = 0;
        const std::string_view digits = entry.substr(blank + 1);
        std::from_chars(digits.data(), digits.data() + digits.size(), body);
        return body;
    }
    return std::nullopt;
}

using Decoder = void (*)(std::string_view, VinInfo&);

struct MakerDecoder {
    std::uint8_t maker;
    Decoder decode;
};

constexpr MakerDecoder Decoders[] = {
    {3, VIN_DecodeAudi},    {7, VIN_DecodeChrysler},    {8, VIN_DecodeDacia},    {10, VIN_DecodeDodge},
    {15, VIN_DecodeFord},   {25, VIN_DecodeJaguar},     {26, VIN_DecodeJeep},    {35, VIN_DecodeMazda},
    {40, VIN_DecodeMini},   {43, VIN_DecodeOpel},       {46, VIN_DecodePorsche}, {47, VIN_DecodeRenault},
    {57, VIN_DecodeSubaru}, {59, VIN_DecodeVolkswagen}, {60, VIN_DecodeVolvo},
};

const VinModelTables& Tables() {
    return VIN_ModelTables();
}

} // namespace

std::uint8_t VIN_Check(std::string_view vin) {
    // The length is tested first, so a 16-character text with an O gives 1, not 2.
    if (vin.size() != VIN_Length)
        return 1;
    return vin.find_first_of("IOQ") != std::string_view::npos ? 2 : 0;
}

VinInfo VIN_Decode(std::string_view vin) {
    VinInfo info;
    VIN_Clear(info);
    const std::uint8_t maker = VIN_MakerIndex(vin);
    info.maker = VIN_MakerName(maker);
    // The maker numbers in Decoders are distinct, so at most one decoder runs. Maker 0 matches
    // none.
    for (const MakerDecoder& decoder : Decoders) {
        if (decoder.maker == maker)
            decoder.decode(vin, info);
    }
    return info;
}

// Adds up booleans. The Ford example in the header gives maker, model and model year, so 3.
std::uint8_t VIN_CountFields(const VinInfo& info) {
    return static_cast<std::uint8_t>(!info.maker.empty() + !info.model.empty() + (info.body != 0) +
                                     !info.engine.empty() + (info.modelYear != 0) + (info.fuel != 0) +
                                     (info.checkDigitKnown != 0));
}

char VIN_CheckDigit(std::string_view vin) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < VIN_Length && i < vin.size(); ++i)
        sum += VIN_CharValue(vin[i]) * Weights[i];
    // For "1M8GDM9AXKP042788" the weighted sum is 351, and 351 % 11 = 10, which has no single
    // digit and becomes 'X'.
    const std::uint32_t rest = sum % 11;
    return rest == 10 ? 'X' : static_cast<char>('0' + rest);
}

// Letters run in three series, restarting at J and S; S starts at 2, so X is 7. I, O and Q fall
// between the ranges and give 0.
std::uint8_t VIN_CharValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'H')
        return static_cast<std::uint8_t>(c - 'A' + 1);
    if (c >= 'J' && c <= 'N')
        return static_cast<std::uint8_t>(c - 'J' + 1);
    if (c == 'P')
        return 7;
    if (c == 'R')
        return 9;
    if (c >= 'S' && c <= 'Z')
        return static_cast<std::uint8_t>(c - 'S' + 2);
    return 0;
}

std::uint8_t VIN_MakerIndex(std::string_view vin) {
    const std::string_view wmi = Chars(vin, 1, 3);
    const auto makers = VIN_MakerTable();
    // Starts at 1 because 0 is the answer for an unknown maker.
    for (std::size_t index = 1; index < makers.size(); ++index) {
        if (VIN_ListHolds(makers[index].wmis, wmi))
            return static_cast<std::uint8_t>(index);
    }
    return 0;
}

std::string VIN_MakerName(std::uint8_t index) {
    const auto makers = VIN_MakerTable();
    return index < makers.size() ? std::string(makers[index].name) : std::string();
}

void VIN_Clear(VinInfo& info) {
    info = {};
}

void VIN_DecodeAudi(std::string_view vin, VinInfo& info) {
    info.model = ModelOf(Tables().audi, Chars(vin, 7, 8));
}

void VIN_DecodeChrysler(std::string_view vin, VinInfo& info) {
    info.model = ModelOf(Tables().chrysler, Chars(vin, 4, 6));
    info.modelYear = ModelYear(CharAt(vin, 10));
    SetCheckDigit(vin, info);
}

// One code serves both lookups. A model without a body row, such as "HS", keeps its name and gets
// VIN_NoBody.
void VIN_DecodeDacia(std::string_view vin, VinInfo& info) {
    const std::string_view code = Chars(vin, 4, 5);
    info.model = ModelOf(Tables().dacia, code);
    const VinNumberRow* body = Find(Tables().daciaBodies, code);
    info.body = body ? body->number : VIN_NoBody;
}

void VIN_DecodeDodge(std::string_view vin, VinInfo& info) {
    info.model = ModelOf(Tables().dodge, Chars(vin, 4, 6));
    info.modelYear = ModelYear(CharAt(vin, 10));
    SetCheckDigit(vin, info);
}

void VIN_DecodeFord(std::string_view vin, VinInfo& info) {
    info.model = ModelOf(Tables().ford, Chars(vin, 9, 10));
    // The year is read at 11, not 10, because character 10 already belongs to the model code.
    info.modelYear = ModelYear(CharAt(vin, 11));
}

// Jaguar's year codes start again at Y.
void VIN_DecodeJaguar(std::string_view vin, VinInfo& info) {
    // T, V, W and X give 1996 to 1999 and are dropped to 0 here; Y and later codes pass.
    const std::uint32_t year = ModelYear(CharAt(vin, 10));
    info.modelYear = year >= 2000 ? year : 0;
}

void VIN_DecodeJeep(std::string_view vin, VinInfo& info) {
    info.model = ModelOf(Tables().jeep, Chars(vin, 4, 6));
    info.modelYear = ModelYear(CharAt(vin, 10));
    SetCheckDigit(vin, info);
}

void VIN_DecodeMazda(std::string_view vin, VinInfo& info) {
    info.model = ModelOf(Tables().mazda, Chars(vin, 4, 5));
    info.modelYear = ModelYear(CharAt(vin, 10));
}

void VIN_DecodeMini(std::string_view vin, VinInfo& info) {
    const std::string_view code = Chars(vin, 4, 7);
    info.model = ModelOf(Tables().mini, code);
    // Without this return, an unknown code would miss the fuel table too and be reported as
    // gasoline.
    if (info.model.empty())
        return;
    const VinNumberRow* fuel = Find(Tables().miniFuels, code);
    info.fuel = fuel ? fuel->number : VIN_Gasoline;
}

void VIN_DecodeOpel(std::string_view vin, VinInfo& info) {
    info.model = ModelOf(Tables().opel, Chars(vin, 5, 7));
    info.modelYear = ModelYear(CharAt(vin, 10));
}

void VIN_DecodePorsche(std::string_view vin, VinInfo& info) {
    if (vin.size() >= 12) {
        // The three characters are not adjacent, so they are copied into a string: '9', '9' at 7-8
        // and '7' at 12 make "997".
        const std::string code{vin[6], vin[7], vin[11]};
        info.model = ModelOf(Tables().porsche, code);
    }
    info.modelYear = ModelYear(CharAt(vin, 10));
}

void VIN_DecodeRenault(std::string_view vin, VinInfo& info) {
    const std::string_view modelCode = Chars(vin, 4, 5);
    for (const VinRenaultModelRow& row : VIN_RenaultTable()) {
        const auto body = BodyIn(row.codesAndBodies, modelCode);
        if (!body)
            continue;
        info.model = row.model;
        info.body = *body;
        // A known model with an unknown engine code keeps its model and body; engine, power and
        // fuel stay cleared.
        if (const VinEngineRow* engine = Find(row.engines, Chars(vin, 6, 7))) {
            info.engine = engine->engine;
            info.power = engine->power;
            info.fuel = engine->fuel;
        }
        return;
    }
}

void VIN_DecodeSubaru(std::string_view vin, VinInfo& info) {
    info.model = ModelOf(Tables().subaru, Chars(vin, 4, 4));
    info.modelYear = ModelYear(CharAt(vin, 10));
}

void VIN_DecodeVolkswagen(std::string_view vin, VinInfo& info) {
    info.model = ModelOf(Tables().volkswagen, Chars(vin, 7, 8));
}

void VIN_DecodeVolvo(std::string_view vin, VinInfo& info) {
    info.model = ModelOf(Tables().volvo, Chars(vin, 4, 5));
    info.modelYear = ModelYear(CharAt(vin, 10));
}
