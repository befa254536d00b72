// Every command that the program can send to the adapter.
#pragma once

#include "link/link_types.h"

#include <optional>
#include <string_view>

// Which send function takes a command.
enum class SentBy : std::uint8_t { Nothing, Plain, Callback, Argument };

// The reply that completes a command.
enum class Completion : std::uint8_t {
    Never,
    Ok,         // a line "OK"
    ContainsOk, // "BUS INIT: ...OK"
    AnyLine,
    Banner,
    Voltage,
    ProtocolNumber,
    SearchAnswer, // a line that holds "4100"
    Records,      // a vehicle request: its lines become EcuResponse records
};

struct ElmCommandEntry {
    ElmCommand id;
    std::string_view text;   // without its argument and its carriage return
    std::uint32_t timeoutMs; // 0: none
    SentBy sentBy;
    Completion completion;
    std::uint32_t argumentLengths = 0; // bit n: an argument of n characters is accepted
};

// Row 0, which nothing sends, for an id outside the table.
const ElmCommandEntry& ELM_CommandEntry(std::uint32_t id);
// The command's line with the argument filled in; nothing when the command does not take that argument.
std::optional<std::string> ELM_CommandLine(const ElmCommandEntry& command, std::string_view argument);
