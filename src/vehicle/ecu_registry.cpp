/*
 * Keeps the control units found in one table of at most eight, with the services, PIDs, requests,
 * oxygen sensors and VIN stored for each. Writers get their record from Register or RecordAt and
 * drop the data when there is none; readers of a single unit go through RecordOrBlank, by index or
 * by header, and see an empty record instead. Records are appended and never removed singly, so an
 * index stays valid until ECU_ResetAll clears the table together with the selected and the chosen
 * index.
 */
#include "vehicle/ecu_registry.h"

#include "core/hex_utils.h"
#include "platform/text_codec.h"
#include "vehicle/pid_table.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

constexpr std::size_t SupportClassCount = 19;
// 0xE0 / 8 = 28, so this group fills bytes 28 to 31, the last four of a bitmap.
constexpr std::uint8_t LastGroupPid = 0xE0;
constexpr std::size_t MaxTriples = 75;
constexpr std::size_t VinLength = 17;

using Triple = std::array<std::uint16_t, 3>;
using Bitmap = std::array<std::uint8_t, 32>; // PID 1 is the highest bit of the first byte

struct EcuRecord {
    std::uint16_t header = 0;
    std::uint32_t kind = 0;
    // Class 0 is the highest bit, 0x8000, and class 15 the lowest; classes 16 to 18 have none.
    std::uint16_t functionMask = 0;
    std::uint8_t o2Sensors = 0;
    // 0 until ECU_SetO2Layout stores one; tells how the bits of o2Sensors are to be read.
    std::uint8_t o2LayoutPid = 0;
    std::string vin;
    std::array<Bitmap, SupportClassCount> bitmaps{};
    std::array<std::uint8_t, 256> subValueSupport{}; // by PID
    std::vector<Triple> triples;
};

struct EcuRegistry {
    std::array<EcuRecord, ECU_MaxCount> records;
    std::uint8_t count = 0;
    std::uint8_t selected = 0;
    std::uint8_t chosen = 0;
} registry;

std::span<const EcuRecord> Registered() {
    return std::span(registry.records).first(registry.count);
}

// For writing. ECU_None gives null too, since 255 is never below the count.
EcuRecord* RecordAt(std::uint8_t index) {
    return index < registry.count ? &registry.records[index] : nullptr;
}

// For reading: an ECU that is not registered is one that supports nothing.
const EcuRecord& RecordOrBlank(std::uint8_t index) {
    static const EcuRecord blank;
    return index < registry.count ? registry.records[index] : blank;
}

const EcuRecord& RecordOf(std::uint16_t header) {
    return RecordOrBlank(ECU_Find(header));
}

std::uint16_t FunctionBit(std::uint8_t supportClass) {
    return supportClass < 16 ? 0x8000 >> supportClass : 0;
}

// Gives null when the header is new and the table is full. The kind of the latest call replaces
// the earlier one, while the function bits add up.
EcuRecord* Register(std::uint16_t header, std::uint32_t kind, std::uint8_t supportClass) {
    EcuRecord* record = RecordAt(ECU_FindOrAdd(header));
    if (record) {
        record->kind = kind;
        record->functionMask |= FunctionBit(supportClass);
    }
    return record;
}

// PID 0x0C is the bit at distance 11 from the top: byte 11 / 8 = 1, bit 7 - 11 % 8 = 4. PID 0 has
// no place in the map; the formula would give it bit 8.
bool Supports(const EcuRecord& record, std::uint8_t supportClass, std::uint8_t pid) {
    return supportClass < SupportClassCount && pid != 0 &&
           UTL_TestBit(record.bitmaps[supportClass][(pid - 1) / 8], 7 - (pid - 1) % 8);
}

// Joins the masks of the units that use this layout: 0x03 from one and 0x30 from another give
// 0x33.
std::uint8_t SensorsInLayout(std::uint8_t layoutPid) {
    std::uint8_t sensors = 0;
    for (const EcuRecord& record : Registered()) {
        if (record.o2LayoutPid == layoutPid)
            sensors |= record.o2Sensors;
    }
    return sensors;
}

} // namespace

void ECU_ResetAll() {
    registry = {};
}

std::uint8_t ECU_Count() {
    return registry.count;
}

std::uint8_t ECU_Find(std::uint16_t header) {
    for (std::uint8_t index = 0; index < registry.count; ++index) {
        if (registry.records[index].header == header)
            return index;
    }
    return ECU_None;
}

// A header gets one record at most. With eight in use a new header is not stored, and the closing
// search gives ECU_None.
std::uint8_t ECU_FindOrAdd(std::uint16_t header) {
    if (!ECU_IsRegistered(header) && registry.count < ECU_MaxCount)
        registry.records[registry.count++].header = header;
    return ECU_Find(header);
}

bool ECU_IsRegistered(std::uint16_t header) {
    return ECU_Find(header) != ECU_None;
}

std::uint16_t ECU_Header(std::uint8_t index) {
    return RecordOrBlank(index).header;
}

std::uint32_t ECU_Kind(std::uint8_t index) {
    return RecordOrBlank(index).kind;
}

// A header of four digits loses its last one: 0x7E80 reads "0x7E8".
std::string ECU_HeaderText(std::uint16_t header) {
    return "0x" + HEX_FromU32(header > 0xFFF ? header >> 4 : header, 3);
}

// An index from 0 to 7 is accepted even before a unit is registered there; the current header and
// kind then read 0.
void ECU_Select(std::uint8_t index) {
    if (index < ECU_MaxCount)
        registry.selected = index;
}

// For an unknown header ECU_Select ignores the ECU_None it is given, so the earlier selection
// stays.
std::uint8_t ECU_SelectByHeader(std::uint16_t header) {
    const std::uint8_t index = ECU_Find(header);
    ECU_Select(index);
    return index;
}

std::uint8_t ECU_SelectedIndex() {
    return registry.selected;
}

std::uint16_t ECU_CurrentHeader() {
    return ECU_Header(registry.selected);
}

std::uint32_t ECU_CurrentKind() {
    return ECU_Kind(registry.selected);
}

void ECU_SetChosenIndex(std::uint8_t index) {
    if (index < ECU_MaxCount)
        registry.chosen = index;
}

std::uint8_t ECU_ChosenIndex() {
    return registry.chosen;
}

void ECU_AddService(std::uint16_t header, std::uint32_t kind, std::uint8_t supportClass) {
    Register(header, kind, supportClass);
}

bool ECU_HasFunction(std::uint16_t header, std::uint8_t supportClass) {
    return RecordOf(header).functionMask & FunctionBit(supportClass);
}

void ECU_SetSupportBits(std::uint16_t header, std::uint32_t kind, std::uint8_t supportClass, std::uint8_t groupPid,
                        std::string_view digits) {
    // The unit is registered and its service bit set even when the class or group is then refused.
    EcuRecord* record = Register(header, kind, supportClass);
    // Group 0x20 goes to bytes 4 to 7, which hold PIDs 0x21 to 0x40. Big-endian order puts the
    // group's first PID in the highest bit, where Supports looks for it. A repeated group
    // overwrites its old bits.
    if (record && supportClass < SupportClassCount && groupPid <= LastGroupPid)
        UTL_PutBE32(std::span(record->bitmaps[supportClass]).subspan(groupPid / 8).first<4>(), HEX_ToU32(digits, 8));
}

bool ECU_IsPidSupported(std::uint16_t header, std::uint8_t supportClass, std::uint8_t pid) {
    return Supports(RecordOf(header), supportClass, pid);
}

bool ECU_AnySupports(std::uint8_t supportClass, std::uint8_t pid) {
    return std::ranges::any_of(Registered(),
                               [=](const EcuRecord& record) { return Supports(record, supportClass, pid); });
}

// Counts every set bit, those of PIDs 0x20, 0x40 and so on included.
std::uint16_t ECU_SupportedCount(std::uint16_t header, std::uint8_t supportClass) {
    if (supportClass >= SupportClassCount)
        return 0;
    std::uint16_t count = 0;
    for (const std::uint8_t byte : RecordOf(header).bitmaps[supportClass])
        count += std::popcount(byte);
    return count;
}

std::uint8_t ECU_MaxPid() {
    return 0xFF;
}

// Does not register: the byte of an unknown unit is dropped.
void ECU_SetSubValueSupport(std::uint16_t header, std::uint8_t pid, std::uint8_t supportByte) {
    if (EcuRecord* record = RecordAt(ECU_Find(header)))
        record->subValueSupport[pid] = supportByte;
}

bool ECU_IsSubValueSupported(std::uint16_t header, std::uint32_t row) {
    // For a row that is out of range or not optional, the answer only tells whether the unit is
    // registered.
    if (row >= PidTable.size() || PidTable[row].kind != PARAM_KindOptionalValue)
        return ECU_IsRegistered(header);
    // The row's first request byte is the PID that the support byte was stored under. A PID whose
    // byte was never stored reads 0, so its optional values count as unsupported.
    return UTL_TestBit(RecordOf(header).subValueSupport[PidTable[row].requestBytes[0]], PidTable[row].supportBit);
}

void ECU_AddTriple(std::uint16_t header, std::uint32_t kind, std::uint16_t service, std::uint16_t first,
                   std::uint16_t second) {
    // This also sets the bit of class 0, so ECU_HasFunction answers true for that class after a
    // manufacturer request.
    EcuRecord* record = Register(header, kind, ECU_CurrentDataClass);
    if (record && record->triples.size() < MaxTriples)
        record->triples.push_back({service, first, second});
}

// All three numbers must match, so a triple stored with ECU_NoByte is found only when ECU_NoByte
// is passed again.
bool ECU_HasTriple(std::uint16_t header, std::uint16_t service, std::uint16_t first, std::uint16_t second) {
    return std::ranges::count(RecordOf(header).triples, Triple{service, first, second}) > 0;
}

// Slots fill from 0 without gaps, so the first free one equals the number of triples stored.
bool ECU_TripleIsFree(std::uint8_t index, std::uint8_t slot) {
    return slot >= RecordOrBlank(index).triples.size();
}

// A unit first seen here keeps kind 0 and no service bits until Register runs for it.
void ECU_SetO2Layout(std::uint16_t header, std::uint8_t layoutPid, std::uint8_t sensors) {
    if (EcuRecord* record = RecordAt(ECU_FindOrAdd(header))) {
        record->o2LayoutPid = layoutPid;
        record->o2Sensors = sensors;
    }
}

std::uint8_t ECU_O2Bitmap(std::uint16_t header) {
    return RecordOf(header).o2Sensors;
}

bool ECU_AnyO2Sensor(std::uint8_t bit) {
    return std::ranges::any_of(Registered(),
                               [=](const EcuRecord& record) { return UTL_TestBit(record.o2Sensors, bit); });
}

// With sensors 0x33, bits 0, 1, 4 and 5 are present, so n = 3 gives bit 4, mask 0x10. An n of 0 or
// beyond the sensors present gives 0.
std::uint8_t ECU_O2SensorBit(std::uint16_t header, std::uint8_t n) {
    const std::uint8_t sensors = ECU_O2Bitmap(header);
    for (std::uint8_t bit = 0, seen = 0; bit < 8; ++bit) {
        if (UTL_TestBit(sensors, bit) && ++seen == n)
            return ECU_BitMask(bit);
    }
    return 0;
}

// Goes by the layout PIDs that the selected unit supports, two banks first. Bit 2 is sensor 3
// there; in four banks of two it is the first of bank 2, 2 / 2 * 4 + 0 + 1 = 5.
std::uint8_t ECU_O2SensorNumber(std::uint8_t bit) {
    const EcuRecord& record = RecordOrBlank(registry.selected);
    if (bit < 8 && Supports(record, ECU_CurrentDataClass, ECU_TwoBankLayoutPid))
        return bit + 1;
    if (bit < 8 && Supports(record, ECU_CurrentDataClass, ECU_FourBankLayoutPid))
        return bit / 2 * 4 + bit % 2 + 1;
    return ECU_None;
}

// The four-bank layout is consulted only when no unit has a sensor in the two-bank one. There 0x33
// is bits 0 and 1 of bank 1 and bits 4 and 5, the first two of bank 2.
std::uint8_t ECU_O2SensorConfig() {
    switch (SensorsInLayout(ECU_TwoBankLayoutPid)) {
    case 0x00:
        return SensorsInLayout(ECU_FourBankLayoutPid) == 0x01 ? 1 : 0;
    case 0x01:
        return 1;
    case 0x03:
        return 2;
    case 0x33:
        return 3;
    default:
        return 0;
    }
}

std::uint8_t ECU_BitMask(std::uint8_t bit) {
    return bit < 8 ? 1 << bit : 0;
}

// Mask 0x01 gives 0 as well, so a caller that must tell it from an empty mask has to test the mask
// itself.
std::uint8_t ECU_FirstBitIndex(std::uint8_t mask) {
    return mask == 0 ? 0 : UTL_LowestSetBit(mask);
}

// The unit must be registered already. Reading stops at the first zero byte, so a VIN with zeros
// at its end is stored shorter and one that begins with zero is stored empty.
void ECU_SetVin(std::uint16_t header, std::string_view digits) {
    EcuRecord* record = RecordAt(ECU_Find(header));
    if (!record || digits.size() / 2 != VinLength)
        return;
    std::string bytes;
    for (std::size_t at = 0; bytes.size() < VinLength && HEX_ToByte(digits, at) != 0; at += 2)
        bytes += static_cast<char>(HEX_ToByte(digits, at));
    record->vin = PLT_DecodeText(bytes); // an ECU that was never programmed sends bytes that are not UTF-8
}

std::string ECU_GetVin(std::uint8_t index) {
    return RecordOrBlank(index).vin;
}
