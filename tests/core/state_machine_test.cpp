/*
 * Runs small hand-built tables through the state machine and checks which row an event picks, what
 * an action's result does next, and how nested machines stop. Step posts and fetches one event,
 * steps `machine` and returns the trace of the actions that ran. In the tables that are run, state
 * 0 is both start and end: its SM_Any row leads to state 1, and a move back to 0 finishes the
 * machine.
 */
#include "core/event_queue.h"
#include "core/state_machine.h"
#include "support/core_fixture.h"

namespace {

struct StateMachine : CoreFixture {
    SM_Action Does(const char* name, SM_Result result) {
        return [=, this] {
            trace += name;
            return result;
        };
    }

    // The actions that one step with this event runs.
    std::string Step(EventCode event) {
        EVQ_Post(event);
        EVQ_Fetch();
        trace.clear();
        lastResult = SM_Step(machine);
        return trace;
    }

    SM_Context machine;
    std::string trace;
    SM_Result lastResult = 0;
};

TEST_F(StateMachine, RowsMatchInOrder) {
    const SM_Table table{
        {0, {{40, SM_ActionDone}, {SM_Entry, SM_ActionDone}, {SM_Any, SM_ActionDone}, {41, SM_ActionDone}}},
        {1, {{40, SM_ActionDone}, {SM_EndOfRows, SM_ActionDone}, {41, SM_ActionDone}}},
        {2, {{SM_Any, SM_ActionDone}, {SM_Entry, SM_ActionDone}}},
    };
    // 0x128 finds the row for 40, which is its low byte, 0x28. SM_Any hides the 41 below it, but
    // SM_Entry passes it over and needs its own row. Nothing behind SM_EndOfRows is found.
    const struct {
        std::uint8_t state;
        EventCode event;
        int row; // -1: none
    } cases[] = {{0, 40, 0},  {0, 0x128, 0},         {0, SM_Entry, 1}, {0, EV_None, 2}, {0, 41, 2},
                 {1, 41, -1}, {1, SM_EndOfRows, -1}, {2, SM_Entry, 1}, {9, 40, -1}};
    for (const auto& [state, event, row] : cases) {
        const SM_Row* expected = row < 0 ? nullptr : &table.Rows(state)[row];
        EXPECT_EQ(SM_FindTransition({state, &table}, event), expected) << int{state} << ", " << event;
    }
}

TEST_F(StateMachine, ResultsStayMoveOrChooseAnotherRow) {
    const SM_Table table{
        {0, {{SM_Any, SM_ActionDone, 1}}},
        {1,
         {{SM_Entry, Does("enter", 129)},
          {40, Does("stay", SM_Stay), 2},
          {41, Does("lost", 131), 2},
          {42, Does("choose,", 129), 0},
          {129, Does("chosen", SM_Done), 2}}},
        {2, {{43, SM_ActionDone, 0}}},
    };
    EXPECT_EQ(SM_Start(machine, table), SM_Stay);
    EXPECT_EQ(trace, "enter"); // the entry's result is not chained
    EXPECT_EQ(Step(40), "stay");
    EXPECT_EQ(Step(41), "lost");
    EXPECT_EQ(Step(99), "");
    EXPECT_EQ(SM_GetState(machine), 1);
    // The result 129 is looked up like an event in the same state, and the row found there sets
    // the target: 2, not the 0 of row 42.
    EXPECT_EQ(Step(42), "choose,chosen");
    EXPECT_EQ(SM_GetState(machine), 2);
    EXPECT_EQ(lastResult, SM_Stay);
    Step(43);
    EXPECT_EQ(lastResult, SM_Done);
}

TEST_F(StateMachine, TheExitStepRunsUnlessTheAnyEventRowLeaves) {
    SM_Result polled = SM_Stay;
    const SM_Action poll = [&] { return Does("poll,", polled)(); };
    const SM_Table table{
        {0, {{SM_Any, SM_ActionDone, 1}}},
        {1,
         {{SM_Entry, Does("enter", SM_Done)},
          {40, Does("again,", SM_Done), 1},
          {129, SM_ActionDone, 1},
          {SM_Any, poll}}},
    };
    SM_Start(machine, table);
    EXPECT_EQ(Step(EV_None), "poll,");
    // A move from state 1 to itself still counts as leaving: row 40 acts, the SM_Any row runs as
    // the exit step, then the entry.
    EXPECT_EQ(Step(40), "again,poll,enter");
    polled = 129;
    EXPECT_EQ(Step(EV_None), "poll,enter");
    polled = 140; // only the any-event row itself takes this one
    Step(EV_None);
    EXPECT_EQ(lastResult, SM_Stay);
}

TEST_F(StateMachine, LeavingAParentStateStopsItsChildrenAtAnyDepth) {
    SM_Context child, grandchild;
    const SM_Table inner{
        {0, {{SM_Any, SM_ActionDone, 1}}},
        {1, {{SM_Entry, Does("send", SM_Done)}, {10, SM_ActionDone, 0}, {42, Does("wrong", SM_Stay)}}}};
    const SM_Table middle{{0, {{SM_Any, SM_ActionDone, 1}}},
                          SM_NestedState(
                              1, [&] { return SM_Start(grandchild, inner); }, [&] { return SM_Step(grandchild); }, 0)};
    const SM_Table outer{
        {0, {{SM_Any, SM_ActionDone, 1}}},
        {1, {{40, SM_ActionDone, 2}}},
        {2,
         {{SM_Entry, [&] { return SM_Restart(child, middle, true); }},
          {42, SM_ActionDone, 1},
          {SM_Any, [&] { return SM_Restart(child, inner, false); }, 3}}},
    };
    SM_Start(machine, outer);

    EXPECT_EQ(Step(40), "send");
    EXPECT_EQ(Step(42), "");
    // Leaving on 42 runs the SM_Any action as the exit step, which stops the child and through it
    // the grandchild, whose own row for 42 must not run. Only middle's actions reach the
    // grandchild, so with false the child keeps the table it began with, not the `inner` passed.
    EXPECT_THAT((std::vector{machine.state, child.state, grandchild.state}), ElementsAre(1, 0, 0));

    EXPECT_EQ(Step(40), "send");
    Step(EV_None);
    EXPECT_EQ(machine.state, 2);
    Step(10);
    // Event 10 takes the grandchild to state 0; that finishes middle's nested state, then the
    // child, and so lets the outer SM_Any row move to 3.
    EXPECT_EQ(machine.state, 3);
}

} // namespace
