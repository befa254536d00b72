// The vehicle information tab: the protocol, the OBD requirements (service 01 PID 1C) and every information type of
// service 09 that the selected ECU declares (VIN, calibration ids, CVNs, in-use counters, ECU name...), then the
// manufacturer identification of the make. A selected row is decoded into the details list below it.
#pragma once

#include "core/state_machine.h"
#include "core/text_utils.h"

#include <string>

void VINF_Init();
SM_Result VINF_Step();
// Empties both lists and hides the VIN details button.
void VINF_ClearDisplay();

// How many data items a reply of that information type holds on the protocols that do not say it themselves.
std::uint8_t VINF_NonCanItemCount(std::uint8_t infoType, std::size_t dataDigits);
// The calibration identifications of a text whose fields are separated by blanks; at most 20.
StringList VINF_SplitCalibrationIds(const std::string& text);
