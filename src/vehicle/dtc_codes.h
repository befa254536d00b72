// The trouble codes that the description tables cover. Row i of every such table describes row i of this list, so no
// code may be added, removed or moved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// 8750 codes, then "PLAST".
const std::vector<std::string>& DtcCodeList();
// The first row that holds the code, which must be in upper case.
std::optional<std::uint16_t> DTC_FindCode(std::string_view code);
