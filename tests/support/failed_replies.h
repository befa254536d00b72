// The ways in which a read of trouble codes fails, as an adapter on 11-bit CAN shows them to a request of the engine
// at 7E8, and what the program then says in place of codes. Shared by the tests of the tabs, the saved diagnosis and
// the report, so that every read is tried against every kind.
#pragma once

#include "core/hex_utils.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

enum class ReadFailure { TimeOut, NoEcuAnswers, Refusal, ErrorWordsOnly, OtherEcuOnly };

struct FailedRead {
    ReadFailure kind;
    const char* name;
    // What stands in the place of the count ("Trouble Code(s): " + this) and of the code ("No response").
    const char* word;
    // The line that says why, in the description box and in the report.
    const char* reason;
    // The message box that the tabs open, besides the adapter's own box for its error words.
    const char* message;
};

inline const FailedRead FailedReads[] = {
    {ReadFailure::TimeOut, "a time-out", "No response", "No response from Electronic Controller",
     "Reading failed! Interface timeout!"},
    {ReadFailure::NoEcuAnswers, "no ECU answers", "No response", "No response from Electronic Controller",
     "Reading failed! Interface timeout!"},
    {ReadFailure::Refusal, "a negative reply", "Failed", "Conditions not correct", "Conditions not correct"},
    {ReadFailure::ErrorWordsOnly, "error words only", "No response", "No response from Electronic Controller",
     "Reading failed! Interface timeout!"},
    {ReadFailure::OtherEcuOnly, "a reply of another ECU only", "No response", "No response from Electronic Controller",
     "Reading failed! Interface timeout!"},
};

// The bytes the adapter sends for a request of `service` that fails so: nothing at all for a time-out, which the link
// then ends by its own time-out.
inline std::string FailingAnswer(ReadFailure kind, std::uint8_t service) {
    const std::string echoed = HEX_FromU32(service, 2);
    switch (kind) {
    case ReadFailure::TimeOut:
        return "";
    case ReadFailure::NoEcuAnswers:
        return "NO DATA\r\r>";
    case ReadFailure::Refusal:
        return "7E8 03 7F " + echoed + " 22\r\r>"; // conditions not correct
    case ReadFailure::ErrorWordsOnly:
        return "CAN ERROR\r\r>";
    case ReadFailure::OtherEcuOnly: // the gearbox, with a code of its own
        return "7E9 04 " + HEX_FromU32(service + 0x40u, 2) + " 01 07 00\r\r>";
    }
    return "";
}

// The adapter's script that fails so every request listed, its service read from its first byte; the others get their
// usual answer.
inline std::function<std::optional<std::string>(const std::string&)> FailingScript(std::set<std::string> requests,
                                                                                   ReadFailure kind) {
    return [requests = std::move(requests), kind](const std::string& sent) -> std::optional<std::string> {
        if (!requests.contains(sent))
            return std::nullopt;
        return FailingAnswer(kind, static_cast<std::uint8_t>(std::stoi(sent.substr(0, 2), nullptr, 16)));
    };
}
