// The control units that answered during the connection, in the order in which they did, and what each supports.
//
// The functions that take a kind, and ECU_SetO2Layout, register the ECU when it is new and do nothing for a ninth one.
// Asked about an ECU that is not registered, the others answer false, 0 or ECU_None and change nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::uint8_t ECU_MaxCount = 8;
constexpr std::uint8_t ECU_None = 255;

// The support class of a standard service is the service - 1; the scans choose the classes above, up to 18.
constexpr std::uint8_t ECU_CurrentDataClass = 0;
constexpr std::uint8_t ECU_FreezeFrameClass = 1;

// The PIDs that tell which oxygen sensors are present: in two banks of four, or in four banks of two.
constexpr std::uint8_t ECU_TwoBankLayoutPid = 0x13;
constexpr std::uint8_t ECU_FourBankLayoutPid = 0x1D;

void ECU_ResetAll();

// The records. Kind 1 is an ECU of the generic scan; 2 and 3 are reached by manufacturer procedures only.

std::uint8_t ECU_Count();
std::uint8_t ECU_Find(std::uint16_t header);
std::uint8_t ECU_FindOrAdd(std::uint16_t header);
bool ECU_IsRegistered(std::uint16_t header);
// 0 for an index that is not in use.
std::uint16_t ECU_Header(std::uint8_t index);
std::uint32_t ECU_Kind(std::uint8_t index);
// "0x7E8", "0x010"; never more than three digits.
std::string ECU_HeaderText(std::uint16_t header);

// The selected ECU is the one the tasks talk to, the chosen one is the user's pick. An index above 7 is ignored.

void ECU_Select(std::uint8_t index);
std::uint8_t ECU_SelectByHeader(std::uint16_t header);
std::uint8_t ECU_SelectedIndex();
std::uint16_t ECU_CurrentHeader();
std::uint32_t ECU_CurrentKind();
void ECU_SetChosenIndex(std::uint8_t index);
std::uint8_t ECU_ChosenIndex();

// Services and PIDs.

void ECU_AddService(std::uint16_t header, std::uint32_t kind, std::uint8_t supportClass);
// Whether a service of that class was added; the classes above 15 are not remembered.
bool ECU_HasFunction(std::uint16_t header, std::uint8_t supportClass);
// Adds the service and takes the 8 digits as the bits of the 32 PIDs after `groupPid`; missing digits count as 0.
void ECU_SetSupportBits(std::uint16_t header, std::uint32_t kind, std::uint8_t supportClass, std::uint8_t groupPid,
                        std::string_view digits);
bool ECU_IsPidSupported(std::uint16_t header, std::uint8_t supportClass, std::uint8_t pid);
bool ECU_AnySupports(std::uint8_t supportClass, std::uint8_t pid);
std::uint16_t ECU_SupportedCount(std::uint16_t header, std::uint8_t supportClass);
std::uint8_t ECU_MaxPid();

// The first byte of the reply of a PID with optional values, and what it says of a row of PidTable. A row that is not
// optional is always supported.
void ECU_SetSubValueSupport(std::uint16_t header, std::uint8_t pid, std::uint8_t supportByte);
bool ECU_IsSubValueSupported(std::uint16_t header, std::uint32_t row);

// The manufacturer requests that an ECU answered, up to 75: the service and one or two request bytes.

constexpr std::uint16_t ECU_NoByte = 0xFFFF;
void ECU_AddTriple(std::uint16_t header, std::uint32_t kind, std::uint16_t service, std::uint16_t first,
                   std::uint16_t second);
bool ECU_HasTriple(std::uint16_t header, std::uint16_t service, std::uint16_t first, std::uint16_t second);
bool ECU_TripleIsFree(std::uint8_t index, std::uint8_t slot);

// Oxygen sensors: one bit for each that is present.

void ECU_SetO2Layout(std::uint16_t header, std::uint8_t layoutPid, std::uint8_t sensors);
std::uint8_t ECU_O2Bitmap(std::uint16_t header);
bool ECU_AnyO2Sensor(std::uint8_t bit);
// The mask of the n-th sensor present, from 1.
std::uint8_t ECU_O2SensorBit(std::uint16_t header, std::uint8_t n);
// From 1 to 16, four to a bank, in the layout of the selected ECU; ECU_None when it has none.
std::uint8_t ECU_O2SensorNumber(std::uint8_t bit);
// Over all ECUs. 1: bank 1 sensor 1; 2: bank 1 sensors 1 and 2; 3: those of banks 1 and 2; 0: any other layout.
std::uint8_t ECU_O2SensorConfig();
std::uint8_t ECU_BitMask(std::uint8_t bit);
// 0 when no bit is set.
std::uint8_t ECU_FirstBitIndex(std::uint8_t mask);

// Takes the digits of exactly 17 bytes and ignores any other length.
void ECU_SetVin(std::uint16_t header, std::string_view digits);
std::string ECU_GetVin(std::uint8_t index);
