// A command that a state waits for. Events are not addressed, so a machine that may meet a busy link cannot take every
// EV_Reply for its own. Its state sends through this class on entry and runs Outcome() in its any-event row.
#pragma once

#include "core/state_machine.h"
#include "link/link_types.h"

#include <string_view>

class AwaitedCommand {
public:
    enum : SM_Result { Answered = 148, Unanswered = 149, Refused = 150 };

    // All return SM_Done, as an entry action does.
    SM_Result Send(ElmCommand command);
    SM_Result Send(ElmCommand command, std::string_view argument);
    SM_Result SendWithCallback(ElmCommand command, ReplyCallback callback);
    SM_Result Request(std::uint8_t service, std::uint8_t pid, std::uint8_t frame = OBD_None);

    // SM_Stay while the command is outstanding. A link that closes meanwhile leaves it unanswered.
    SM_Result Outcome() const;

private:
    SM_Result Await(ElmCommand command, SendResult result);

    ElmCommand id = CMD_None;
    bool accepted = false;
};
