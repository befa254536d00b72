#include "vehicle/make_param_rows.h"

#include "core/hex_utils.h"
#include "vehicle/formatters.h"

namespace {

using namespace formatters;
using enum Unit;

constexpr std::uint32_t FiatEngine = 0x18DA10F1;
constexpr std::uint32_t FiatAbs = 0x18DA28F1;
constexpr std::uint8_t ReadDataByIdentifier = 0x22;
constexpr std::uint32_t RenaultAbsRequest = 0x740;
constexpr std::uint8_t ReadDataByLocalId = 0x21;

// Their own texts, the same in both unit systems: digits read from the value's start, factor, offset, decimals.
std::string Tenths6(const ParamReading& r) {
    return ScaledDigits(r, 6, 0.1, 0, 1);
}
std::string Byte(const ParamReading& r) {
    return ScaledDigits(r, 2, 1, 0, 0);
}
std::string Hundredths(const ParamReading& r) {
    return ScaledDigits(r, 4, 0.01, 0, 2);
}
std::string Times40(const ParamReading& r) {
    return ScaledDigits(r, 4, 40, 0, 0);
}
std::string SpeedText(const ParamReading& r) {
    return ScaledDigits(r, 4, 0.7813, 0, 2);
}
std::string Quarters(const ParamReading& r) {
    return ScaledDigits(r, 4, 0.25, 0, 2);
}
std::string VoltText(const ParamReading& r) {
    return ScaledDigits(r, 4, 0.0005, 0, 3);
}
std::string Twentieths(const ParamReading& r) {
    return ScaledDigits(r, 4, 0.05, 0, 2);
}
std::string AirText(const ParamReading& r) {
    return ScaledDigits(r, 4, 0.5, -200, 2);
}
std::string WheelText(const ParamReading& r) {
    return ScaledDigits(r, 4, 0.007813, 0, 2);
}

// The Renault ABS unit's: several values to a reply. The imperial text is the same for every wheel.
std::string Speed(const ParamReading& r) {
    return ScaledDigits(r, 4, 0.01, 0, 2);
}
std::string SpeedInMph(const ParamReading& r) {
    return ScaledDigits(r, 4, 0.006216, 0, 2);
}
std::string Index(const ParamReading& r) {
    return ScaledDigits(r, 2, 1, 0, 0);
}
std::string Supply80mV(const ParamReading& r) {
    return ScaledDigits(r, 2, 0.08, 0, 1);
}
// By the high nibble of the byte, four values to a text.
std::string BrakePedal(const ParamReading& r) {
    constexpr std::int32_t texts[] = {26, 25, 16, 27}; // "Released", "Pressed", "Not active", "Faulty"
    return TR_GetText(texts[HEX_ToByte(r.digits) >> 6]);
}

constexpr ParamConversions Odometer{.metric = {Tenths6, {0.1}, 1, Km}};
constexpr ParamConversions Counter{.metric = {Byte, {1}, 0, None}};
constexpr ParamConversions SpeedTime{.metric = {Hundredths, {0.01}, 2, Sec}};
constexpr ParamConversions MaxSpeed{.metric = {Times40, {40}, 0, Rpm}};
constexpr ParamConversions VehicleSpeed{.metric = {SpeedText, {0.7813}, 2, KmPerHour}};
constexpr ParamConversions EngineSpeed{.metric = {Quarters, {0.25}, 2, Rpm}};
constexpr ParamConversions Supply{.metric = {VoltText, {0.0005}, 3, Volt}};
constexpr ParamConversions RailPressure{.metric = {Twentieths, {0.05}, 2, Bar}};
constexpr ParamConversions AirQuantity{.metric = {AirText, {0.5, -200}, 1, None}};
constexpr ParamConversions WheelSpeed{.metric = {WheelText, {0.007813}, 2, KmPerHour}};

// The imperial factors differ from wheel to wheel in the fourth digit, as the unit's documentation has them.
constexpr ParamConversions AbsSpeed(double mphFactor) {
    return {.metric = {Speed, {0.01}, 2, KmPerHour}, .imperial = {SpeedInMph, {mphFactor}, 2, Mph}};
}
constexpr ParamConversions Speed1 = AbsSpeed(0.006215);
constexpr ParamConversions Speed2 = AbsSpeed(0.006216);
constexpr ParamConversions Speed3 = AbsSpeed(0.006217);
constexpr ParamConversions Speed4 = AbsSpeed(0.006218);
constexpr ParamConversions Speed5 = AbsSpeed(0.006219);
constexpr ParamConversions SpeedometerIndex{.metric = {Index, {1}, 0, None}};
constexpr ParamConversions AbsSupply{.metric = {Supply80mV, {0.08}, 1, Volt}};
constexpr ParamConversions PedalState{.metric = {BrakePedal, {1}, 0, None, ValueType::U32, 4, 0xF}};
// clang-format on

// One value of `bytes` bytes per reply, at its start.
constexpr ParamDef Row(const char (&key)[7], std::int32_t text, std::uint32_t header, std::uint8_t first,
                       std::uint8_t second, std::uint8_t bytes, const ParamConversions& conversions) {
    ParamDef row;
    for (std::size_t i = 0; i < 6; ++i)
        row.key[i] = key[i];
    row.nameText = text;
    row.header = header;
    row.service = ReadDataByIdentifier;
    row.requestBytes = {first, second, 0};
    row.requestByteCount = 2;
    row.dataLength = bytes;
    row.totalLength = bytes;
    row.conversions = &conversions;
    return row;
}

// One of `count` values of a reply to service 0x21 with one local identifier: `bytes` bytes at `offset` of `total`.
// The ABS unit is asked on 0x740; its answer comes from 0x760, the unit the tasks have selected.
constexpr ParamDef AbsRow(const char (&key)[7], std::int32_t text, std::uint8_t localId, std::uint8_t count,
                          std::uint8_t offset, std::uint8_t bytes, std::uint8_t total,
                          const ParamConversions& conversions) {
    ParamDef row = Row(key, text, RenaultAbsRequest, localId, 0, bytes, conversions);
    row.service = ReadDataByLocalId;
    row.requestBytes = {localId, 0, 0};
    row.requestByteCount = 1;
    row.valueCount = count;
    row.dataOffset = offset;
    row.totalLength = total;
    return row;
}

} // namespace

// clang-format off
const std::array<ParamDef, 15> OEM_FiatCanParams{
    Row("M-01-0", 1317, FiatEngine, 0x20, 0x01, 3, Odometer),     // "Mileage"
    Row("M-02-0", 1323, FiatEngine, 0x20, 0x04, 1, Counter),      // "Over revolution count"
    Row("M-03-0", 1324, FiatEngine, 0x20, 0x06, 2, SpeedTime),    // "Max engine speed time"
    Row("M-04-0", 1325, FiatEngine, 0x20, 0x05, 2, MaxSpeed),     // "Max engine speed"
    Row("M-05-0", 1326, FiatEngine, 0x20, 0x03, 1, Counter),      // "Number of programming"
    Row("M-06-0", 1327, FiatEngine, 0x20, 0x02, 3, Odometer),     // "Odometer at last programming"
    Row("M-07-0",  898, FiatEngine, 0x10, 0x02, 2, VehicleSpeed), // "Vehicle speed"
    Row("M-08-0",  897, FiatEngine, 0x10, 0x00, 2, EngineSpeed),  // "Engine RPM"
    Row("M-09-0", 1257, FiatEngine, 0x10, 0x04, 2, Supply),       // "Battery voltage"
    Row("M-0A-0", 1267, FiatEngine, 0x19, 0x51, 2, Supply),       // sensor 1 feed voltage
    Row("M-0B-0", 1268, FiatEngine, 0x19, 0x52, 2, Supply),
    Row("M-0C-0", 1269, FiatEngine, 0x19, 0x53, 2, Supply),
    Row("M-0F-0",  895, FiatEngine, 0x19, 0x47, 2, RailPressure), // "Fuel pressure"
    Row("M-10-0", 1271, FiatEngine, 0x19, 0x46, 2, RailPressure), // "Desired fuel pressure"
    Row("M-11-0", 1274, FiatEngine, 0x19, 0x3C, 2, AirQuantity),  // "Intake air quantity"
};

const std::array<ParamDef, 4> OEM_FiatEcu2Params{
    Row("M-01-0", 1319, FiatAbs, 0x08, 0x80, 2, WheelSpeed),      // front left
    Row("M-02-0", 1318, FiatAbs, 0x08, 0x81, 2, WheelSpeed),      // front right
    Row("M-03-0", 1321, FiatAbs, 0x08, 0x82, 2, WheelSpeed),      // rear left
    Row("M-04-0", 1320, FiatAbs, 0x08, 0x83, 2, WheelSpeed),      // rear right
};

const std::array<ParamDef, 8> OEM_RenaultEcu2Params{
    AbsRow("M-01-0", 1318, 0x04, 5, 2, 2, 10, Speed1),           // "Speed of front right wheel"
    AbsRow("M-01-1", 1319, 0x04, 5, 0, 2, 10, Speed2),           // front left
    AbsRow("M-01-2", 1320, 0x04, 5, 6, 2, 10, Speed3),           // rear right
    AbsRow("M-01-3", 1321, 0x04, 5, 4, 2, 10, Speed4),           // rear left
    AbsRow("M-02-0",  898, 0x04, 5, 8, 2, 10, Speed5),           // "Vehicle speed"
    AbsRow("M-03-0", 1322, 0x02, 1, 0, 1, 1, SpeedometerIndex),  // "Speedometer index"
    AbsRow("M-04-0",  985, 0x06, 2, 0, 1, 2, AbsSupply),         // "Control module voltage"
    AbsRow("M-05-0", 1309, 0x06, 2, 1, 1, 2, PedalState),        // "Brake pedal"
};
// clang-format on
