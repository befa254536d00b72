// The chart record file, "LastAcquisition.txt" (its name follows the language) in the data folder, rewritten by each
// run. Lines end with a carriage return alone; fields are separated by ";"; numbers use the locale's decimal sign.
//
//     Time;Engine speed;Vehicle speed          names
//     Time;O-0C-0;O-0D-0                       keys
//     sec;rpm;km/h                             units
//     0.000;850;0                              data: seconds since the start, then each used slot's value
//     0.112;853;0
//     <m> Mark1                                a mark placed by the user
//
// A file of the CAN-signal mode has no header lines and one value per data line.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "vehicle/conversion.h"

std::string CHT_RecordFilePath();
// A record that cannot be made, or a line that cannot be written, is told once a run with the message of every failed
// save; the record is then closed and the run goes on without it.
void CHT_BeginRecordFile();
void CHT_WriteRecordHeader(std::span<const std::int32_t> slots);
// True when the line is in the file.
bool CHT_WriteRecordLine(float t, std::span<const std::int32_t> slots, std::span<const ParamValue> values);
void CHT_WriteMark(std::uint32_t mark);
void CHT_CloseRecordFile();
bool CHT_RecordFileIsOpen();
// The last run made its record (the file may have stopped short since): without it, the file on the disk is that of
// an earlier run.
bool CHT_RecordFileMade();
