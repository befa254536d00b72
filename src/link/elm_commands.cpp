/*
 * Holds the table of adapter commands and turns an entry and its argument into the line to send.
 * The table is indexed by command id, so a lookup needs no search, and a compile-time check keeps
 * rows and ids in step. Each row also carries its timeout, the reply that completes it and, as a
 * bit mask, the argument lengths it accepts. ELM_CommandLine tests the argument against that mask
 * before it builds the text.
 */
#include "link/elm_commands.h"

#include <algorithm>

namespace {

using enum SentBy;
using enum Completion;

// The mask for one length: 3 characters give bit 3, value 8. Masks are joined with |, as for ATSH,
// which takes 3 or 6. The length must stay below 32, the width of the mask.
constexpr std::uint32_t Length(unsigned characters) {
    return 1u << characters;
}

// Subtracting two powers of two sets each bit from shortest to longest: Lengths(2, 10) is 2048 - 4
// = 2044, bits 2 to 10. `longest` can be 30 at most, as the shift uses one more.
constexpr std::uint32_t Lengths(unsigned shortest, unsigned longest) {
    return Length(longest + 1) - Length(shortest);
}

// clang-format off
constexpr ElmCommandEntry ELM_CommandTable[] = {
    {CMD_None, "", 0, Nothing, Never},
    {CMD_StopNoWait, "stop", 0, Plain, Never},
    {CMD_ATZ, "ATZ", 3000, Callback, Banner},
    {CMD_ATWS, "ATWS", 3000, Callback, Banner},
    {CMD_ATI, "ATI", 500, Callback, AnyLine},
    {CMD_STI, "STI", 500, Callback, AnyLine},
    {CMD_ATRV, "ATRV", 1500, Callback, Voltage},
    {CMD_ATDPN, "ATDPN", 1000, Callback, ProtocolNumber},
    {CMD_ATE0, "ATE0", 500, Plain, Ok},
    {CMD_ATL0, "ATL0", 500, Plain, Ok},
    {CMD_ATS0, "ATS0", 500, Plain, Ok},
    {CMD_ReadDeviceId, "AT@2", 800, Callback, AnyLine},
    {CMD_WriteDeviceId, "AT@3", 800, Argument, Ok, Length(12)},
    {CMD_ATPP0CSV23, "ATPP0CSV23", 800, Plain, Ok},
    {CMD_ATPP0CON, "ATPP0CON", 800, Plain, Ok},
    {CMD_ATD, "ATD", 1500, Plain, Ok},
    {CMD_ATBRD23, "ATBRD23", 750, Plain, Ok},
    {CMD_ATSP, "ATSP", 1000, Argument, Ok, Length(1)},
    {CMD_ATPC, "ATPC", 500, Plain, Ok},
    {CMD_ATCP, "ATCP", 500, Argument, Ok, Length(2)},
    {CMD_ATSH, "ATSH", 500, Argument, Ok, Length(6) | Length(3)},
    {CMD_ATSH11, "ATSH", 500, Argument, Ok, Length(3)},
    {CMD_ATWM, "ATWM", 500, Argument, Ok, Lengths(0, 12)},
    {CMD_ATSW, "ATSW", 500, Argument, Ok, Length(2)},
    {CMD_ATH1, "ATH1", 500, Plain, Ok},
    {CMD_ATH0, "ATH0", 500, Plain, Ok},
    {CMD_ATST, "ATST", 500, Argument, Ok, Length(2)},
    {CMD_ATAL, "ATAL", 500, Plain, Ok},
    {CMD_ATCAF1, "ATCAF1", 500, Plain, Ok},
    {CMD_ATCAF0, "ATCAF0", 500, Plain, Ok},
    {CMD_ATD1, "ATD1", 500, Plain, Ok},
    {CMD_ATD0, "ATD0", 500, Plain, Ok},
    {CMD_ATCFC1, "ATCFC1", 500, Plain, Ok},
    {CMD_ATCFC0, "ATCFC0", 500, Plain, Ok},
    {CMD_ATKW1, "ATKW1", 500, Plain, Ok},
    {CMD_ATKW0, "ATKW0", 500, Plain, Ok},
    {CMD_ATBI, "ATBI", 500, Plain, Ok},
    {CMD_ATSI, "ATSI", 4000, Plain, ContainsOk},
    {CMD_ATFI, "ATFI", 1500, Plain, ContainsOk},
    {CMD_ATIB, "ATIB", 500, Argument, Ok, Length(2)},
    {CMD_ATIIA, "ATIIA", 500, Argument, Ok, Length(2)},
    {CMD_ATMA, "ATMA", 0, Plain, Never},
    {CMD_ATCF11, "ATCF", 500, Argument, Ok, Length(3)},
    {CMD_ATCF29, "ATCF", 500, Argument, Ok, Length(8)},
    {CMD_ATCM11, "ATCM", 500, Argument, Ok, Length(3)},
    {CMD_ATCM29, "ATCM", 500, Argument, Ok, Length(8)},
    {CMD_ATCRA11, "ATCRA", 500, Argument, Ok, Length(3)},
    {CMD_ATCRA29, "ATCRA", 500, Argument, Ok, Length(8)},
    {CMD_ATFCSH, "ATFCSH", 500, Argument, Ok, Length(8) | Length(3)},
    {CMD_ATFCSD, "ATFCSD", 500, Argument, Ok, Lengths(2, 10)},
    {CMD_ATFCSM, "ATFCSM", 500, Argument, Ok, Length(1)},
    {CMD_ATCEA, "ATCEA", 500, Argument, Ok, Length(2)},
    {CMD_ATCEAOff, "ATCEA", 500, Plain, Ok},
    {CMD_ATPB, "ATPB", 500, Argument, Ok, Length(4)},
    {CMD_ATDM1, "ATDM1", 500, Plain, Ok},
    {CMD_ATJE, "ATJE", 500, Plain, Ok},
    {CMD_ATJS, "ATJS", 500, Plain, Ok},
    {CMD_ATMP, "ATMP", 500, Argument, Ok, Length(6) | Length(4)},
    {CMD_StopAndWait, "stop", 1000, Plain, Never},
    {CMD_SearchProtocol, "0100", 6000, Plain, SearchAnswer},
    {CMD_RawText, "", 10000, Plain, Never}, // the text is the console line; a protocol search takes seconds
    {CMD_Request, "", 2500, Plain, Records}, // the text is built from service, PID and frame
    {CMD_Repeat, "", 2500, Nothing, Records},
    {CMD_KeepAlive, "", 500, Nothing, Records}, // the text is set with the period
    {CMD_MultiPid, "01", 1500, Argument, Records, Lengths(1, 15)},
    {CMD_RawRequest, "", 1500, Argument, Records, Lengths(1, 17)},
    {CMD_ATDP, "ATDP", 1000, Callback, AnyLine},
    {CMD_ProbeAnswer, "0100", 6000, Callback, SearchAnswer},
};
// clang-format on

static_assert(std::ranges::all_of(ELM_CommandTable,
                                  [](const ElmCommandEntry& row) { return &row == &ELM_CommandTable[row.id]; }),
              "row i holds id i");

} // namespace

// An id past the end gets the CMD_None row, so the reference is valid for any number. Direct
// indexing relies on the order checked above: a new command goes into the table at the position of
// its id.
const ElmCommandEntry& ELM_CommandEntry(std::uint32_t id) {
    return ELM_CommandTable[id < std::size(ELM_CommandTable) ? id : CMD_None];
}

// Some commands share their text and differ only in the mask: "ATCF" takes 3 characters as
// CMD_ATCF11 and 8 as CMD_ATCF29, so an identifier of the wrong size is refused.
std::optional<std::string> ELM_CommandLine(const ElmCommandEntry& command, std::string_view argument) {
    // A command that takes no argument accepts length 0 only, so passing it one gives nothing
    // rather than a line with stray characters.
    const std::uint32_t accepted = command.sentBy == Argument ? command.argumentLengths : Length(0);
    // The size test has to come first: shifting a 32-bit value by 32 or more is undefined.
    if (argument.size() >= 32 || !(accepted & Length(argument.size())))
        return std::nullopt;
    // CMD_ATSP with "6" becomes "ATSP6" and the carriage return that ends the line for the
    // adapter.
    return std::string(command.text).append(argument) + '\r';
}
