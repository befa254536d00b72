// The definition of one value of a reply: how to ask for it, where it lies and how it is shown.
#pragma once

#include "vehicle/conversion.h"

#include <array>

enum ParamKind : std::uint8_t {
    PARAM_KindStatus = 0, // a bitmap or a status word, not a value
    PARAM_KindValue = 1,
    PARAM_KindUnknown = 2,
    PARAM_KindOptionalValue = 3, // the reply begins with a byte that tells which of its values the ECU provides
};

struct ParamDef {
    std::array<char, 8> key = {}; // "O-0C-0": the origin, the PID and the value's position in the reply
    std::int32_t nameText = PARAM_NoText;
    std::uint32_t header = 0; // of the ECU to address; 0 for the selected one
    std::uint8_t service = 1;
    std::array<std::uint8_t, 3> requestBytes = {}; // a standard request has one, the PID
    std::uint8_t requestByteCount = 1;
    std::uint8_t valueCount = 1; // of the whole reply
    // In bytes of the data that follows the service and the request bytes.
    std::uint8_t dataOffset = 0;
    std::uint8_t dataLength = 1;
    std::uint8_t totalLength = 1;
    ParamKind kind = PARAM_KindValue;
    std::uint8_t supportBit = 0; // of an optional value, in the first byte of the data
    const ParamConversions* conversions = nullptr;
};
