// The manufacturer parameters of the Renault group's engine units: on CAN read with service 0x22 and a two-byte
// identifier from the selected unit, on the K-line read with service 0x21 and a local identifier from unit 0x7A,
// several values to a reply. Their indices begin at 0x20000 (tasks/oem/params.h chooses the table that applies).
#pragma once

#include "vehicle/param_def.h"

#include <string>
#include <string_view>

// The texts of the CAN rows, read from the start of the value's digits:
//   A "0B72" -> "20.0" (x 0.1 - 273)      B "0BB8" -> "3000"         C "0B72" -> "20.00" (x 0.1 - 273)
//   D "04D2" -> "12.34" (x 0.01)          E "8000" -> "0.999"        F "1388" -> "5.000" (x 0.001)
//   G "0320" -> "100.0" (x 0.125)         H "05" -> "5"              I "0C80" -> "800.00" (x 0.25)
//   J "03E8" -> "100.0" (x 0.1)           K "5A" -> "900" (x 10)     L "0064" -> "53.71" (x 0.5371)
//   M "1388" -> "5.00" (x 0.001)          N "07D3" -> "500" (/ 4)    O "0064" -> "5.00" (x 0.05)
//   P "01E240" -> "123456"                Q "0064" -> "48.80" (x 0.48802)
//   R to W: a state of the byte, "Done", "Active", "Pressed"..., or "Unknown: 0x07" for one they do not know.
enum class RenaultCanFormat : std::uint8_t { A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W };
// The texts of the K-line rows, one byte but for D and O:
//   A "80" -> "11.98" (x 0.0311 + 8)      B "10" -> "162" (x 3.7 + 103)   C "64" -> "23.0" (x 0.65 - 42)
//   D "0C80" -> "3200"                    E "05" -> "5"                   F "0A" -> "-90" (- 100)
//   G "0A" -> "98" (x 9.76)               H "0A" -> "94" (x 9.41)         I "0A" -> "2" (x 0.2)
//   J "0A" -> "200" (x 20)                K "FF" -> "100" (x 0.3921)      L "10" -> "988" (1047 - x 3.7)
//   M "64" -> "38" (x 0.38)               N "64" -> "14" (x 0.38 - 24)    O "2710" -> "40" (x 0.004)
enum class RenaultKwpFormat : std::uint8_t { A, B, C, D, E, F, G, H, I, J, K, L, M, N, O };

std::string OEM_RenaultCanText(RenaultCanFormat format, std::string_view digits);
std::string OEM_RenaultKwpText(RenaultKwpFormat format, std::string_view digits);

extern const std::array<ParamDef, 62> OEM_RenaultCanParams;
extern const std::array<ParamDef, 27> OEM_RenaultKwpParams;
