// The CAN message database: ECUs, messages and signals read from a message-definition file, and the decoding of
// signals from monitored frames for the chart. The file is text, one record a line, fields separated by commas (no
// quoting, no trimming); any line whose first field is not one of the three keywords is skipped:
//
//     EL_,ENGINE,ABS                                        the ECU names
//     MS_,2024,EngineData,8,100,ENGINE                      identifier (decimal; + 2147483648 for a 29-bit one),
//                                                           name, length in bytes, period in ms, sending ECU
//     SG_,EngineSpeed,24,16,0.25,0,0,16383.75,rpm,ABS       name, start bit, length in bits, factor, offset,
//                                                           minimum, maximum, unit, receiving ECU
//
// A signal belongs to the message line above it. Bit 0 is the most significant bit of data byte 0 and bit 63 the
// least significant of byte 7; the start bit is the signal's most significant bit, so a signal is read big-endian:
// with the line above and the data 00 00 00 1A F8 00 00 00, raw = 0x1AF8 = 6904 and the value is 6904 × 0.25 + 0 =
// 1726.00 rpm (two decimals, as the factor has). A negative range comes from the offset: 8 bits, factor 1, offset
// -40 reads 0x00 as -40.
#pragma once

#include "can/can_task.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr std::size_t CANDB_EcuCount = 20;
inline constexpr std::size_t CANDB_MessageCount = 200;
inline constexpr std::size_t CANDB_SignalCount = 600;
inline constexpr std::size_t CANDB_ChartSlots = 6;
inline constexpr std::uint32_t CANDB_Extended = 0x80000000;
inline constexpr std::size_t CANDB_MaxLineLength = 1023;
inline constexpr std::size_t CANDB_MaxFields = 29;
inline constexpr std::uint32_t CANDB_NoNode = 0xFFFFFFFF;

struct CANDB_EcuRecord {
    std::string name; // at most 31 characters
    std::uint8_t valid = 0;
    std::uint32_t node = CANDB_NoNode;
};

struct CANDB_MessageRecord {
    std::uint32_t identifier = 0; // bit 31 set: a 29-bit identifier in the low bits
    std::uint8_t length = 0;
    std::uint16_t period = 0;
    std::string ecu;
    std::string name;
    std::uint8_t valid = 0;
    std::uint8_t ecuIndex = 0;
    std::uint32_t node = CANDB_NoNode;
};

struct CANDB_SignalRecord {
    std::string name;
    std::uint8_t start = 0;
    std::uint8_t length = 0;
    float factor = 1;
    std::uint8_t factorDecimals = 0;
    float offset = 0;
    std::uint8_t offsetDecimals = 0;
    float minimum = 0;
    std::uint8_t minimumDecimals = 0;
    float maximum = 0;
    std::uint8_t maximumDecimals = 0;
    std::string unit;
    std::string destination;
    std::uint16_t messageIndex = 0;
    std::uint8_t valid = 0;
    std::uint32_t node = CANDB_NoNode;
};

struct CANDB_Value {
    float value = 0;
    std::uint8_t decimals = 0;
};

// Empties the tables; the chart slots keep their values. On the first start it also puts the example file where the
// open dialog starts.
void CANDB_Init();
// The data folder's "can" folder, where the open dialog starts until the user chooses another.
std::string CANDB_ExampleFolder();
void CANDB_Clear();

// Reads the file and stores what is valid. Every line it could not store is told to the user at the end, by its
// number; a file that cannot be opened gives "Open file failed". The problems are also returned, one a line.
std::vector<std::string> CANDB_LoadFile(const std::string& path);
// The same for a file's bytes; `name` heads the report.
std::vector<std::string> CANDB_LoadText(std::string_view bytes, const std::string& name);

// The n-th field (from 1) of a line, without its comma; empty past the last.
std::string_view CANDB_Field(std::string_view line, std::uint32_t n);
// 0 "EL_", 1 "MS_", 2 "SG_", 3 anything else.
std::uint8_t CANDB_LineKind(std::string_view keyword);

const CANDB_EcuRecord& CANDB_Ecu(std::size_t index);
const CANDB_MessageRecord& CANDB_Message(std::size_t index);
const CANDB_SignalRecord& CANDB_Signal(std::size_t index);
// The tree records where each record's node is.
void CANDB_SetEcuNode(std::size_t index, std::uint32_t node);
void CANDB_SetMessageNode(std::size_t index, std::uint32_t node);
void CANDB_SetSignalNode(std::size_t index, std::uint32_t node);
std::size_t CANDB_ValidCount(std::uint8_t kind); // 0 ECUs, 1 messages, 2 signals

// "EngineData (0x7E8)", or 8 digits for a 29-bit identifier.
std::string CANDB_MessageText(std::size_t message);
std::string CANDB_IdText(std::uint32_t identifier);
CANDB_Value CANDB_SignalValue(std::size_t signal, const std::array<std::uint8_t, 8>& data);

// The chart's six slots: signal index + 1, 0 for none.
void CANDB_SetChartSignals(const std::array<std::uint32_t, CANDB_ChartSlots>& values);
std::uint32_t CANDB_ChartSignal(std::uint32_t slot);
// Where the decoded samples go: slot, frame time, value, decimals.
using CANDB_SampleSink = std::function<void(std::uint32_t, float, float, std::uint8_t)>;
void CANDB_SetSampleSink(CANDB_SampleSink sink);
// Every drained frame: each slot whose signal belongs to the frame's message gets a sample.
void CANDB_FeedFrame(const CAN_FrameRecord& frame);
