// The adapter self-test and the identifier scan, which the console's internal commands start. Both report in the
// console. A start while one of them runs is ignored.
#pragma once

#include <cstdint>
#include <string>

void ADT_Init();
void ADT_Step();

// Firmware version, serial rate and supply voltage; the extended test adds a request on a CAN and on a KWP bus. The
// rate is left alone when the argument holds "38400". The test ends by disconnecting.
void ADT_StartSelfTest(bool extended, const std::string& rateArgument);
// Asks the selected control unit for the 256 identifiers of service 22 with that high byte.
void ADT_StartScan(std::uint8_t highByte);
