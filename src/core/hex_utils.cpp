#include "core/hex_utils.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

constexpr std::string_view Digits = "0123456789ABCDEF";

constexpr auto CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        table[i] = i;
        for (int bit = 0; bit < 8; ++bit)
            table[i] = table[i] >> 1 ^ (table[i] & 1 ? 0xEDB88320 : 0);
    }
    return table;
}();

std::uint32_t DecimalDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

std::uint32_t UpperHexDigit(char c) {
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : DecimalDigit(c);
}

std::uint32_t AnyHexDigit(char c) {
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : UpperHexDigit(c);
}

template <auto DigitValue>
std::uint32_t ReadDigits(std::string_view text, std::size_t count, std::uint32_t base) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value * base + (i < text.size() ? DigitValue(text[i]) : 0);
    return value;
}

} // namespace

std::uint32_t CRC_Update(std::string_view data, std::uint32_t crc) {
    for (const unsigned char byte : data)
        crc = CrcTable[(crc ^ byte) & 0xFF] ^ crc >> 8;
    return crc;
}

void UTL_SetBit(std::uint32_t& word, std::uint8_t bit) {
    if (bit < 32)
        word |= 1u << bit;
}

bool UTL_TestBit(std::uint8_t value, std::uint8_t bit) {
    return bit < 8 && (value >> bit & 1);
}

std::uint8_t UTL_LowestSetBit(std::uint8_t value) {
    return value == 0 ? 255 : static_cast<std::uint8_t>(std::countr_zero(value));
}

void UTL_PutBE32(std::span<std::uint8_t, 4> out, std::uint32_t value) {
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint64_t UTL_GetBE64(std::span<const std::uint8_t, 8> in) {
    std::uint64_t value = 0;
    for (const std::uint8_t byte : in)
        value = value << 8 | byte;
    return value;
}

std::uint32_t HEX_ToU32(std::string_view text, std::size_t count) {
    return ReadDigits<AnyHexDigit>(text, count, 16);
}

std::uint8_t HEX_ToByte(std::string_view text, std::size_t position) {
    return static_cast<std::uint8_t>(ReadDigits<UpperHexDigit>(HEX_Slice(text, position), 2, 16));
}

std::uint16_t HEX_ToU16(std::string_view text, std::size_t position) {
    return static_cast<std::uint16_t>(ReadDigits<UpperHexDigit>(HEX_Slice(text, position), 4, 16));
}

std::uint32_t UTL_DecToInt(std::string_view text, std::size_t count) {
    return ReadDigits<DecimalDigit>(text, count, 10);
}

std::string HEX_FromU32(std::uint32_t value, std::size_t count) {
    std::string text(count, '0');
    for (auto digit = text.rbegin(); digit != text.rend(); ++digit, value >>= 4)
        *digit = Digits[value & 0xF];
    return text;
}

std::string HEX_FromBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes)
        text += HEX_ByteToChars(byte);
    return text;
}

std::string HEX_ByteToChars(std::uint8_t value) {
    return HEX_FromU32(value, 2);
}

bool UTL_IsHexText(std::string_view text) {
    return text.find_first_not_of(Digits) == std::string_view::npos;
}

std::string_view HEX_Slice(std::string_view text, std::size_t position, std::size_t count) {
    return text.substr(std::min(position, text.size()), count);
}
