// The words in which the manufacturer procedures are written. A procedure is a list of steps; the n-th becomes state n
// and leads to the next one, the last back to the idle state 0:
//
//     OEM_Steps({
//         OEM_Nested(setUp),                           // 1
//         OEM_Raw("17FF00", ReadCodes).On(Found, 5),   // 2: ReadCodes returns Found or SM_Done
//         OEM_Command(CMD_ATSH, "7E0"),                // 3
//         OEM_Raw("17FF00", ReadCodes),                // 4
//         OEM_Wait(100),                               // 5
//     })
//
// A step that needs the link waits while it is busy with an earlier command, takes only its own reply, and goes on
// after a time-out or on a closed link as it does after a reply. So no command is skipped and no procedure hangs.
#pragma once

#include "link/awaited_command.h"

// In a step's rows: the state of the step that follows.
inline constexpr std::uint8_t OEM_Next = 255;

// The rows of one state. They may also be written by hand.
struct OEM_Step {
    std::vector<SM_Row> rows;

    // Goes to that state when the step's check or action returns this result (129 to 150).
    OEM_Step On(SM_Result result, std::uint8_t state) const;
    // Goes to that state instead of the one that follows.
    OEM_Step Then(std::uint8_t state) const;
};

// `idle` is the row of state 0: it may run an action first, and the steps are numbered from the state it leads to.
SM_Table OEM_Steps(const std::vector<OEM_Step>& steps, const SM_Row& idle = {SM_Any, SM_ActionDone, 1});

// `check` reads the reply, if one comes, and returns SM_Done or a result for On().
OEM_Step OEM_Raw(const std::string& request, SM_Action check = SM_ActionDone);
OEM_Step OEM_Command(ElmCommand command, const std::string& argument = {});
// For a line that is only known when its turn comes. `send` runs once.
OEM_Step OEM_Send(std::function<void(AwaitedCommand&)> send, SM_Action check = SM_ActionDone);

OEM_Step OEM_Header(HeaderPair address);
OEM_Step OEM_FlowControl(std::uint32_t requestId, std::uint32_t flowControlId, const std::vector<std::uint8_t>& data);

OEM_Step OEM_Wait(std::uint32_t milliseconds);
OEM_Step OEM_Wait(std::function<std::uint32_t()> milliseconds);
// Runs the action, which returns SM_Done or a result for On().
OEM_Step OEM_Do(SM_Action action);

// All sub-sequences share one context, so a sub-sequence cannot hold another.
OEM_Step OEM_Nested(SM_Table sequence);
// A machine that has its own context, such as the link's format set-up.
OEM_Step OEM_Nested(SM_Action start, SM_Action step);

// Counters for the loops of the running procedure, which sets them before it uses them.
std::uint8_t& OEM_RetryCount();
std::uint32_t& OEM_ParamScanIndex();

// Forgets the step that was under way.
void OEM_ResetSteps();
