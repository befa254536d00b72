// Hexadecimal and decimal digits, bits and CRC-32. Digits are written in upper case, most significant first. The
// readers count a character that is no digit, or that lies past the end of the text, as 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Reflected CRC-32 (polynomial 0xEDB88320) with no inversion before or after.
std::uint32_t CRC_Update(std::string_view data, std::uint32_t crc);

void UTL_SetBit(std::uint32_t& word, std::uint8_t bit);
bool UTL_TestBit(std::uint8_t value, std::uint8_t bit);
// 255 when no bit is set.
std::uint8_t UTL_LowestSetBit(std::uint8_t value);
void UTL_PutBE32(std::span<std::uint8_t, 4> out, std::uint32_t value);
std::uint64_t UTL_GetBE64(std::span<const std::uint8_t, 8> in);

// The first `count` characters, in either case; the value wraps at 32 bits.
std::uint32_t HEX_ToU32(std::string_view text, std::size_t count);
// The two or four characters at `position` (from 0); upper case only.
std::uint8_t HEX_ToByte(std::string_view text, std::size_t position = 0);
std::uint16_t HEX_ToU16(std::string_view text, std::size_t position = 0);
std::uint32_t UTL_DecToInt(std::string_view text, std::size_t count);

// The low `count` digits of the value.
std::string HEX_FromU32(std::uint32_t value, std::size_t count);
std::string HEX_FromBytes(std::span<const std::uint8_t> bytes);
std::string HEX_ByteToChars(std::uint8_t value);

// Only "0" to "9" and "A" to "F"; true for an empty text.
bool UTL_IsHexText(std::string_view text);
// The bytes from `position` (from 0) on, cut at the end of the text; empty past it.
std::string_view HEX_Slice(std::string_view text, std::size_t position, std::size_t count = std::string_view::npos);
