// The table-driven engine that runs every task. A table lists, for each state, rows {event, action, next state}:
//
//     const SM_Table table{
//         {0, {{SM_Any, SM_ActionDone, 1}}},
//         {1, {{SM_Entry, SendRequest}, {EV_Reply, ReadReply, 0}, {EV_Failure, SM_ActionDone, 0}}},
//     };
//
// A step runs the first row that matches the tick's event. Its action returns SM_Done (go to the row's next state and
// run that state's entry row), SM_Stay, or another code, which is looked up again among the same rows.
//
// Nesting: a parent state starts a child in its entry row and steps it in its any-event row. When the parent leaves
// by another row, that any-event row runs once more as the exit step, and a machine stepped during an exit step falls
// back to state 0. So every any-event action must bear being run when its state is left.
#pragma once

#include "core/events.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

using SM_Result = std::uint16_t;
using SM_Action = std::function<SM_Result()>;

struct SM_Row {
    EventCode event;
    SM_Action action;
    std::uint8_t next = 0;
};

struct SM_State {
    std::uint8_t number;
    std::vector<SM_Row> rows; // in order of priority; a row of SM_EndOfRows ends them early
};

class SM_Table {
public:
    SM_Table(std::initializer_list<SM_State> states = {});
    // Adds states in any order, for tables that are built in pieces or in loops.
    void Add(std::initializer_list<SM_State> states);
    std::span<const SM_Row> Rows(std::uint8_t state) const;

private:
    std::vector<std::vector<SM_Row>> rowsByState;
};

struct SM_Context {
    std::uint8_t state = 0;
    const SM_Table* table = nullptr;
};

const SM_Row* SM_FindTransition(const SM_Context& context, EventCode event);

// These three return SM_Stay while the machine is away from state 0 and SM_Done once it is there.
SM_Result SM_Step(SM_Context& context);
SM_Result SM_Start(SM_Context& context, const SM_Table& table);
SM_Result SM_Restart(SM_Context& context, const SM_Table& table, bool restart);

// A state that starts a child machine on entry and goes on when the child has ended.
SM_State SM_NestedState(std::uint8_t number, SM_Action start, SM_Action step, std::uint8_t next);

SM_Result SM_ActionDone();
SM_Result SM_ActionStay();
std::uint8_t SM_GetState(const SM_Context& context);
// For an any-event action that must not begin anything new while its state is being left.
bool SM_InExitStep();
