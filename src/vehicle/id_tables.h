// The items that a reply names by one byte: test ids, monitor ids, unit-and-scaling ids and information types.
#pragma once

#include "vehicle/param_def.h"

struct IdDef {
    bool standardised = true; // the key is "O-" and the id when it is, "S-" and the id when not
    std::int32_t nameText = PARAM_NoText;
    ParamKind kind = PARAM_KindValue;
};

// Services 05, and 06 on the protocols other than CAN.
IdDef PARAM_TestIdDef(std::uint8_t id);
const ParamConversions& PARAM_TestIdConversions(std::uint8_t id);

// Service 06 on CAN.
IdDef PARAM_MonitorIdDef(std::uint8_t id);
const ParamConversions& PARAM_UasConversions(std::uint8_t id);

// Service 09.
IdDef PARAM_InfoTypeDef(std::uint8_t type);
std::string PARAM_InfoTypeText(std::uint8_t type, std::string_view data);
