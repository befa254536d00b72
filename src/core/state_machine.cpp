/*
 * Steps table-driven state machines with the current event. SM_Step runs the first matching row of
 * the state and the rows its results lead to; on SM_Done it takes the transition, with exit step,
 * new state and entry action in that order. It returns SM_Stay unless the machine ends in state 0,
 * which is how a nested machine tells its parent that it has finished. The exiting flag is shared
 * by all machines, so an exit step reaches nested ones.
 */
#include "core/state_machine.h"

#include "core/event_queue.h"

#include <utility>

namespace {

// A faulty table whose any-event row keeps returning a code without a row must not freeze the program.
constexpr int MaxChainLength = 64;

bool exiting = false;

void RunExitStep(const SM_Context& context) {
    if (const SM_Row* row = SM_FindTransition(context, SM_Any)) {
        const bool wasExiting = std::exchange(exiting, true);
        row->action();
        exiting = wasExiting;
    }
}

// Runs the row and the rows that its results lead to; gives the one whose transition is to be taken.
const SM_Row* RunChain(const SM_Context& context, const SM_Row* row) {
    for (int length = 0; row && length < MaxChainLength; ++length) {
        const SM_Result result = row->action();
        if (result == SM_Done)
            return row;
        if (result == SM_Stay)
            break;
        row = SM_FindTransition(context, result);
    }
    return nullptr;
}

} // namespace

SM_Table::SM_Table(std::initializer_list<SM_State> states) {
    Add(states);
}

void SM_Table::Add(std::initializer_list<SM_State> states) {
    for (const SM_State& state : states) {
        // Adding state 5 to an empty table creates 0 to 4 without rows; adding a number again
        // replaces its rows.
        if (state.number >= rowsByState.size())
            rowsByState.resize(state.number + 1);
        rowsByState[state.number] = state.rows;
    }
}

std::span<const SM_Row> SM_Table::Rows(std::uint8_t state) const {
    if (state >= rowsByState.size())
        return {};
    return rowsByState[state];
}

const SM_Row* SM_FindTransition(const SM_Context& context, EventCode event) {
    if (!context.table)
        return nullptr;
    for (const SM_Row& row : context.table->Rows(context.state)) {
        if (row.event == SM_EndOfRows)
            break;
        // The first match wins, so an any-event row hides the event rows below it. A row also
        // matches the event's low byte: code 0x0341 finds a row for 0x41. Entry is excepted, or a
        // state without an entry row would run its any-event row on entry.
        if ((row.event == SM_Any && event != SM_Entry) || row.event == event || row.event == (event & 0xFF))
            return &row;
    }
    return nullptr;
}

SM_Result SM_Step(SM_Context& context) {
    const SM_Row* first = SM_FindTransition(context, EVQ_Current());
    const bool byAnyRow = first && first->event == SM_Any;
    const SM_Row* taken = exiting && !byAnyRow ? nullptr : RunChain(context, first);

    if (taken) {
        // An any-event row has already run in this step, and the exit step would run it again. The
        // exit step looks up the old state, so it has to precede the assignment.
        if (context.state != 0 && !byAnyRow)
            RunExitStep(context);
        context.state = taken->next;
    }
    // During an exit step a nested machine goes back to state 0 whatever its row returned.
    if (exiting)
        context.state = 0;

    SM_Result result = SM_Done;
    if (taken || exiting) {
        if (const SM_Row* entry = SM_FindTransition(context, SM_Entry))
            result = entry->action();
    }
    return context.state != 0 ? SM_Result{SM_Stay} : result;
}

SM_Result SM_Start(SM_Context& context, const SM_Table& table) {
    context = {0, &table};
    return SM_Step(context);
}

SM_Result SM_Restart(SM_Context& context, const SM_Table& table, bool restart) {
    return restart ? SM_Start(context, table) : SM_Step(context);
}

SM_State SM_NestedState(std::uint8_t number, SM_Action start, SM_Action step, std::uint8_t next) {
    // While step returns SM_Stay the outer state holds; SM_Done moves it on to next.
    return {number, {{SM_Entry, std::move(start)}, {SM_Any, std::move(step), next}}};
}

SM_Result SM_ActionDone() {
    return SM_Done;
}

SM_Result SM_ActionStay() {
    return SM_Stay;
}

std::uint8_t SM_GetState(const SM_Context& context) {
    return context.state;
}

bool SM_InExitStep() {
    return exiting;
}
