/*
 * Holds the settings in one in-memory object behind setters and getters. No setter writes to disk;
 * PREFS_LoadAll fills the store through them after PREFS_Init, and the save functions read it
 * through the getters. Some do more than copy: the protocol is range-checked, gear speeds are kept
 * by gear number, and the fast-poll setting is passed on to the scheduler. String getters return
 * copies, which later changes to the store do not affect.
 */
#include "core/settings_store.h"

#include "core/scheduler.h"
#include "core/text_utils.h"
#include "core/translation.h"

#include <array>

namespace {

// Zero and empty are only the state before loading; the working defaults, such as 38400 baud and
// 1900 cm³, come from PREFS_LoadAll and PREFS_ReadVehicleKeys.
struct PrefsStore {
    std::uint8_t comPort = 0;
    std::uint32_t baudRate = 0;
    std::uint32_t lastBaudRate = 0;
    std::uint16_t lastComPort = 0;
    bool autoDetect = false;
    std::int16_t initWait = 0;
    std::string vehicleName;
    std::uint8_t fuelType = 0;
    std::int32_t engineSize = 0;
    std::int32_t efficiency = 0;
    std::uint8_t unit = 0;
    float fuelPrice = 0;
    std::string currency;
    bool mode2WithMode3 = false;
    bool saveDiagBeforeErase = false;
    std::string companyName;
    std::string logoPath;
    std::uint32_t titleColor = 0;
    std::uint8_t protocol = 0;
    // Gear 1 is at index 0 and gear 8 at index 7.
    std::array<float, PREFS_GearCount> gearSpeeds{};
    bool thread1ms = false;
    StringList detailsLines;
} store;

bool IsGear(std::uint8_t gear) {
    // Gear 0 has to be refused as well, since gear - 1 would then index before the array.
    return gear >= 1 && gear <= PREFS_GearCount;
}

} // namespace

void PREFS_Init() {
    // This bypasses PREFS_SetThread1ms: the stored flag becomes false, while the scheduler's
    // switch keeps its value until that setter is next called, as PREFS_LoadAll does.
    store = {};
}

void PREFS_SetComPort(std::uint8_t value) {
    store.comPort = value;
}

std::uint8_t PREFS_GetComPort() {
    return store.comPort;
}

void PREFS_SetBaudRate(std::uint32_t value) {
    store.baudRate = value;
}

std::uint32_t PREFS_GetBaudRate() {
    return store.baudRate;
}

void PREFS_SetLastBaudRate(std::uint32_t value) {
    store.lastBaudRate = value;
}

std::uint32_t PREFS_GetLastBaudRate() {
    return store.lastBaudRate;
}

void PREFS_SetLastComPort(std::uint16_t value) {
    store.lastComPort = value;
}

std::uint16_t PREFS_GetLastComPort() {
    return store.lastComPort;
}

void PREFS_SetAutoDetect(bool value) {
    store.autoDetect = value;
}

bool PREFS_GetAutoDetect() {
    return store.autoDetect;
}

void PREFS_SetInitWait(std::int16_t value) {
    store.initWait = value;
}

std::int16_t PREFS_GetInitWait() {
    return store.initWait;
}

void PREFS_SetVehicleName(const std::string& value) {
    store.vehicleName = value;
}

std::string PREFS_GetVehicleName() {
    return store.vehicleName;
}

void PREFS_SetFuelType(std::uint8_t value) {
    store.fuelType = value;
}

std::uint8_t PREFS_GetFuelType() {
    return store.fuelType;
}

void PREFS_SetEngineSize(std::int32_t value) {
    store.engineSize = value;
}

std::int32_t PREFS_GetEngineSize() {
    return store.engineSize;
}

void PREFS_SetEfficiency(std::int32_t value) {
    store.efficiency = value;
}

std::int32_t PREFS_GetEfficiency() {
    return store.efficiency;
}

void PREFS_SetUnit(std::uint8_t value) {
    store.unit = value;
}

std::uint8_t PREFS_GetUnit() {
    return store.unit;
}

void PREFS_SetFuelPrice(float value) {
    store.fuelPrice = value;
}

float PREFS_GetFuelPrice() {
    return store.fuelPrice;
}

void PREFS_SetCurrency(const std::string& value) {
    store.currency = value;
}

std::string PREFS_GetCurrency() {
    return store.currency;
}

void PREFS_SetMode2WithMode3(bool value) {
    store.mode2WithMode3 = value;
}

bool PREFS_GetMode2WithMode3() {
    return store.mode2WithMode3;
}

void PREFS_SetSaveDiagBeforeErase(bool value) {
    store.saveDiagBeforeErase = value;
}

bool PREFS_GetSaveDiagBeforeErase() {
    return store.saveDiagBeforeErase;
}

void PREFS_SetCompanyName(const std::string& value) {
    store.companyName = value;
}

std::string PREFS_GetCompanyName() {
    return store.companyName;
}

void PREFS_SetLogoPath(const std::string& value) {
    store.logoPath = value;
}

std::string PREFS_GetLogoPath() {
    return store.logoPath;
}

void PREFS_SetTitleColor(std::uint32_t value) {
    store.titleColor = value;
}

std::uint32_t PREFS_GetTitleColor() {
    return store.titleColor;
}

void PREFS_SetProtocol(std::int32_t value) {
    // The check comes before the narrowing: 258 cast to eight bits would pass as protocol 2, but
    // checked first it becomes 0.
    store.protocol = value >= 0 && value <= 9 ? static_cast<std::uint8_t>(value) : 0;
}

std::uint8_t PREFS_GetProtocol() {
    return store.protocol;
}

std::string PREFS_GetProtocolName() {
    // The ten texts have to stay together and in this order: protocol 0 reads text 286 and
    // protocol 9 text 295.
    return TR_GetText(286 + store.protocol); // "Automatic (auto-detection)", then the nine protocols
}

void PREFS_SetGearSpeed(std::uint8_t gear, float speed) {
    if (IsGear(gear))
        store.gearSpeeds[gear - 1] = speed;
}

float PREFS_GetGearSpeed(std::uint8_t gear) {
    return IsGear(gear) ? store.gearSpeeds[gear - 1] : 0.0f;
}

void PREFS_SetThread1ms(bool value) {
    store.thread1ms = value;
    // Switching off also clears the scheduler's latch, which gives the link back to the tick.
    if (value)
        SCH_EnableFastPoll();
    else
        SCH_DisableFastPoll();
}

bool PREFS_GetThread1ms() {
    return store.thread1ms;
}

void PREFS_ClearDetailsLines() {
    store.detailsLines.clear();
}

void PREFS_AddDetailsLine(const std::string& line) {
    // Duplicates and empty lines are kept, so replacing the list takes PREFS_ClearDetailsLines
    // first.
    store.detailsLines.push_back(line);
}

std::int32_t PREFS_GetDetailsLineNb() {
    return static_cast<std::int32_t>(store.detailsLines.size());
}

std::string PREFS_GetDetailsLine(std::int32_t index) {
    // Lines are numbered from 0 to PREFS_GetDetailsLineNb() - 1, which is how PREFS_SaveAll walks
    // them.
    return UTL_ListGet(store.detailsLines, index);
}
