// Procedures made of steps, run by parent machines against the fake adapter.
#include "core/event_queue.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/steps.h"
#include "vehicle/ecu_registry.h"

namespace {

using enum OemProcedure;

// Results of the tests' own, which `.On()` maps to a state: CheckRead gives Found, the guard of
// the loop below gives NoneLeft.
enum : SM_Result { Found = 129, NoneLeft = 130 };

// A task that runs one pair in state 1 and then rests in state 2. Its own event makes it leave early.
class Task {
public:
    Task(OemCaller who, EventCode leaveOn) : caller(who), cancel(leaveOn) {}

    void Run(OEM_Entry start, OEM_Entry step) { Enter(OEM_NestedState(1, caller, start, step, 2)); }
    // The nested state must have number 1 and exit 2, because the idle row leads to 1 and Busy()
    // asks for 1. The cancel row goes in front of the pair's own rows, so that the task's event is
    // matched ahead of them.
    void Enter(SM_State nested) {
        nested.rows.insert(nested.rows.begin(), {cancel, SM_ActionDone, 2});
        table = {{0, {{SM_Any, SM_ActionDone, 1}}}, nested};
        SM_Start(context, table);
    }
    void Read() { Run(OEM_ReadDtcStart, OEM_ReadDtcStep); }
    void Cancel() const { EVQ_Post(cancel); }
    // Drops the state without taking the cancel row, so the pair gets no exit step and has to find
    // out by itself that its caller is gone.
    void Vanish() { context = {}; }
    void Step() { SM_Step(context); }
    bool Busy() const { return context.state == 1; }

private:
    OemCaller caller;
    EventCode cancel;
    SM_Table table;
    SM_Context context;
};

class OemRunning : public AppFixture {
protected:
    void SetUp() override {
        OEM_Init();
        OpenLink(adapter);
        UseProtocol(adapter, 6);
        ECU_AddService(0x7E8, 1, ECU_CurrentDataClass);
        // This make with protocol 6 and a unit of kind 1 leads to RenaultCanReadDtc, which is why
        // the tests plug their procedures there and start them with Read().
        OEM_SelectMake("Renault");
        afterEachTick.push_back([this] {
            first.Step();
            second.Step();
        });
    }
    // Plugged procedures outlive the fixture, so whatever a test plugged or unplugged is undone
    // here for the next one.
    void TearDown() override { OEM_Init(); }

    // Runs the tasks to their end; gives the lines sent since the last call.
    std::string Finish() {
        EXPECT_TRUE(RunUntil([this] { return !first.Busy() && !second.Busy(); }));
        // Twenty more ticks catch a line that goes out after both tasks have left, as from a
        // procedure that was not really stopped.
        RunTicks(20);
        std::string lines;
        // The exchange empties the adapter's list, so that the next call starts from nothing.
        for (const std::string& line : std::exchange(adapter.commands, {}))
            lines += (lines.empty() ? "" : " ") + line;
        return lines;
    }
    // Plugging replaces the procedure of the previous call, so one test can run several in turn.
    std::string Perform(SM_Table procedure) {
        OEM_Plug(RenaultCanReadDtc, std::move(procedure));
        first.Read();
        return Finish();
    }
    void RunUntilSent(const std::string& line) {
        // Only the newest line is compared, and the list is kept: the awaited line is still part
        // of what Finish() gives. A failed ASSERT leaves just this helper, and the test goes on.
        ASSERT_TRUE(RunUntil([&] { return !adapter.commands.empty() && adapter.commands.back() == line; }));
    }
    // A read that takes a while, with the wait in a sub-sequence.
    void PlugSlowRead() {
        // The two seconds between 10C0 and 3E are the window in which the tests cancel a task or
        // start the other one. By then CheckRead has already stored its result.
        const SM_Table open = OEM_Steps({OEM_Raw("10C0"), OEM_Wait(2000), OEM_Raw("3E")});
        OEM_Plug(RenaultCanReadDtc, OEM_Steps({OEM_Raw("17FF00", CheckRead), OEM_Nested(open), OEM_Raw("82")}));
        adapter.replies["17FF00"] = "7E8 02 57 00";
    }
    static SM_Result CheckRead() {
        EcuResponse response;
        // A positive reply carries the service plus 0x40, here 0x17 + 0x40 = 0x57. A refusal such
        // as 7F 17 11 fails the test and stores nothing. Where no `.On(Found, ...)` is given, both
        // results go on to the next step, so the slow read sends the same four lines either way.
        if (!OBD_GetResponseFrom(0x7E8, response) || response.service != 0x57)
            return SM_Done;
        OEM_SetDtcReadResult(true);
        return Found;
    }

    SerialAdapter adapter;
    Task first{OemCaller::TroubleCodes, EV_ScriptStarted};
    // Both tasks take their events from the same queue, so each needs a cancel event of its own.
    // The callers differ too, which lets the pairs tell one task from the other.
    Task second{OemCaller::Report, EV_Cancelled};
};

const std::string SlowRead = "17FF00 10C0 3E 82";

// The steps

TEST_F(OemRunning, EveryKindOfStepGoesOnAfterAReplyATimeOutOrOnAClosedLink) {
    int checks = 0;
    // Counts how often the check of 1A80 is called: once when the adapter answers, not at all
    // after a time-out or on a closed link.
    const auto count = [&] { return ++checks, SM_Done; };
    const SM_Table restore = OEM_Steps({OEM_Command(CMD_ATWS), OEM_Nested(OBD_StartFormatSetup, OBD_StepFormatSetup)});
    const SM_Table procedure =
        OEM_Steps({OEM_Command(CMD_ATPC), OEM_Command(CMD_ATSP, "6"), OEM_Header({0x18DA28F1, 9}),
                   OEM_FlowControl(0x740, 0x741, {0x30}), OEM_Raw("1A80", count), OEM_Command(CMD_ATSH, "too long"),
                   OEM_Wait(0), OEM_Nested(restore)});
    // The header 18DA28F1 goes out in two parts, ATCP18 and ATSHDA28F1. The flow control takes
    // four lines. The argument "too long" and the wait of 0 send nothing, yet the procedure goes
    // on to the nested steps that give the last four lines.
    const std::string lines =
        "ATPC ATSP6 ATCP18 ATSHDA28F1 ATSH740 ATFCSH741 ATFCSD30 ATFCSM1 1A80 ATWS ATE0 ATL0 ATS0";

    adapter.silent = true;
    EXPECT_EQ(Perform(procedure), lines);
    EXPECT_EQ(checks, 0);
    adapter.silent = false;
    EXPECT_EQ(Perform(procedure), lines);
    EXPECT_EQ(checks, 1);
    // On a closed link no line goes out, but the procedure must still come to its end, or Finish()
    // would run into its time limit.
    OBD_SetTransportState(TransportState::Closed);
    EXPECT_EQ(Perform(procedure), "");
    EXPECT_EQ(checks, 1);
}

TEST_F(OemRunning, ChecksAndActionsChooseTheNextState) {
    // The steps are states 1 to 3, and state 0 ends the procedure. Without a 57 reply, state 1
    // goes on to 2, whose `Then(0)` ends it before ATSH. With one, Found jumps from 1 to 3 and
    // skips 1800FF00.
    const SM_Table attempts = OEM_Steps(
        {OEM_Raw("17FF00", CheckRead).On(Found, 3), OEM_Raw("1800FF00").Then(0), OEM_Command(CMD_ATSH, "7DF")});
    EXPECT_EQ(Perform(attempts), "17FF00 1800FF00");
    adapter.replies["17FF00"] = "7E8 02 57 00";
    EXPECT_EQ(Perform(attempts), "17FF00 ATSH7DF");

    // A loop in states 2 and 3, whose counter the idle row sets.
    const auto left = [] { return OEM_ParamScanIndex() < 7 ? SM_Result{SM_Done} : SM_Result{NoneLeft}; };
    // The index is raised as the line is made. Starting from 4, the loop sends 2104, 2105 and
    // 2106; then the guard sees 7 and gives NoneLeft, which leads to 0.
    const auto ask = [](AwaitedCommand& line) { line.Request(0x21, OEM_ParamScanIndex()++); };
    const auto rewind = [] { return OEM_ParamScanIndex() = 4, SM_Done; };
    EXPECT_EQ(Perform(OEM_Steps({OEM_Do(left).On(NoneLeft, 0), OEM_Send(ask).Then(2)}, {SM_Any, rewind, 2})),
              "2104 2105 2106");
}

TEST_F(OemRunning, AWaitLastsItsTimeWhateverEventsCome) {
    OEM_Plug(RenaultCanReadDtc, OEM_Steps({OEM_Wait(6000), OEM_Command(CMD_ATSI)}));
    first.Read();
    EVQ_Post(EV_Reply);
    EVQ_Post(EV_Failure);
    // A tick is 10 ms, so 599 of them make 5990 ms and the wait of 6000 must still hold. Two more
    // take it past the end. The reply and the failure posted above must not shorten it.
    RunTicks(599);
    EXPECT_THAT(adapter.commands, IsEmpty());
    RunTicks(2);
    EXPECT_EQ(Finish(), "ATSI");
}

TEST_F(OemRunning, AnEarlierCommandCostsNoStepAndItsReplyIsNotChecked) {
    adapter.replies["17FF01"] = "7E8 02 57 00";
    // The delayed prompt keeps 17FF01 unanswered while the procedure starts. Its reply would pass
    // CheckRead, so a stored result would show that the first step had taken it for its own.
    adapter.promptDelayTicks = 10;
    const std::pair<OEM_Step, std::string> cases[] = {
        {OEM_Raw("17FF00", CheckRead), "17FF00"},
        {OEM_Header({0x7E0, 6}), "ATSH7E0"},
        {OEM_FlowControl(0x740, 0x740, {0x30}), "ATSH740 ATFCSH740 ATFCSD30 ATFCSM1"}};
    for (const auto& [step, lines] : cases) {
        OBD_SendCmdWithArg(CMD_RawRequest, "17FF01");
        EXPECT_EQ(Perform(OEM_Steps({step, OEM_Raw("82")})), "17FF01 " + lines + " 82");
        EXPECT_FALSE(OEM_DtcReadResult());
    }
}

TEST_F(OemRunning, TheKeepAliveOutlivesItsProcedureAndHoldsUpNoOther) {
    // An empty answer has no prompt, so 3E01 is left hanging while the next procedure starts.
    // Other lines get nullopt and are answered as usual.
    adapter.script = [](const std::string& line) { return line == "3E01" ? std::optional("") : std::nullopt; };
    EXPECT_EQ(Perform(OEM_Steps({OEM_Do([] { return OBD_SetKeepAlive(1500, "3E01"), SM_Done; })})), "");
    RunUntilSent("3E01");
    // The 3E01 in front is the one awaited above, still in the list.
    EXPECT_EQ(Perform(OEM_Steps({OEM_Raw("2180"), OEM_Raw("2181")})), "3E01 2180 2181");
}

// The pairs

TEST_F(OemRunning, WithoutAProcedureEveryPairEndsAtOnce) {
    OEM_UnplugAll();
    for (const char* make : {"Renault", "Other / Generic"}) {
        OEM_SelectMake(make);
        const OemCaller caller = OemCaller::TroubleCodes;
        const SM_Result results[] = {OEM_ProtocolSearchStart(), OEM_ProtocolSearchStep(), OEM_ProtocolSearch2Start(),
                                     OEM_ParamScanStart(1),     OEM_DiscoveryStart(1),    OEM_DiscoveryStart(2),
                                     OEM_DiscoveryStart(4),     OEM_DiscoveryStep(),      OEM_RenaultKwpEngineStart(),
                                     OEM_OpenEcuStart(caller),  OEM_ReadDtcStart(caller), OEM_ReadDtcStep(caller),
                                     OEM_ReadIdentStart(caller)};
        // A start that finds no procedure gives SM_Done, so the parent's nested state ends at once
        // instead of waiting for steps.
        EXPECT_THAT(results, testing::Each(SM_Done)) << make;
        PlugSlowRead(); // which is not the generic make's
    }
}

TEST_F(OemRunning, EachPairRunsItsOwnProcedure) {
    char digit = '0';
    for (const OemProcedure procedure :
         {RenaultProtocolSearch, GenericProtocolSearch2, RenaultCanParamScan, RenaultCanDiscovery,
          RenaultKwpEngineSequence, GenericOpen, RenaultCanIdent, RenaultEcu2Open})
        OEM_Plug(procedure, OEM_Steps({OEM_Raw(std::string("210") + digit++)}));
    // The pairs below stand in the order of the procedures plugged above, so the n-th must send
    // 210n. The eighth procedure, 2107, belongs to a unit of kind 2 and needs the selection at the
    // end.
    const OemCaller caller = OemCaller::Connection;
    const SM_State pairs[] = {SM_NestedState(1, OEM_ProtocolSearchStart, OEM_ProtocolSearchStep, 2),
                              SM_NestedState(1, OEM_ProtocolSearch2Start, OEM_ProtocolSearch2Step, 2),
                              SM_NestedState(1, std::bind_front(OEM_ParamScanStart, 1), OEM_ParamScanStep, 2),
                              SM_NestedState(1, std::bind_front(OEM_DiscoveryStart, 1), OEM_DiscoveryStep, 2),
                              SM_NestedState(1, OEM_RenaultKwpEngineStart, OEM_RenaultKwpEngineStep, 2),
                              OEM_NestedState(1, caller, OEM_OpenEcuStart, OEM_OpenEcuStep, 2),
                              OEM_NestedState(1, caller, OEM_ReadIdentStart, OEM_ReadIdentStep, 2)};
    digit = '0';
    // None of the plugged procedures touches the items, so the count of 0 below shows that
    // starting the pairs dropped this one.
    OEM_AddEcuInfo("M-01", "of the last read");
    for (const SM_State& pair : pairs) {
        first.Enter(pair);
        EXPECT_EQ(Finish(), std::string("210") + digit++);
    }
    EXPECT_EQ(OEM_EcuInfoCount(), 0);

    ECU_AddService(0x760, 2, 2);
    ECU_SelectByHeader(0x760);
    first.Run(OEM_OpenEcuStart, OEM_OpenEcuStep);
    EXPECT_EQ(Finish(), "2107");
}

TEST_F(OemRunning, CodesAreClearedOnlyWhenTheLastReadWasAnswered) {
    PlugSlowRead();
    OEM_Plug(RenaultCanClearDtc,
             OEM_Steps({OEM_Raw("14FF00", [] { return OEM_SetClearResult(false, 0x22), SM_Done; })}));
    const auto readAndClear = [this] {
        first.Read();
        EXPECT_EQ(Finish(), SlowRead);
        first.Run(OEM_ClearDtcStart, OEM_ClearDtcStep);
        return Finish();
    };
    EXPECT_EQ(readAndClear(), "14FF00");
    EXPECT_EQ(OEM_GetClearResult(), (OEM_ClearResult{false, 0x22}));

    // A refused read leaves no positive result, so the clear sends nothing. The result of the
    // earlier clear must be gone as well, or it would pass for the outcome of this one.
    adapter.replies["17FF00"] = "7E8 03 7F 17 11";
    EXPECT_EQ(readAndClear(), "");
    EXPECT_EQ(OEM_GetClearResult(), std::nullopt);
}

TEST_F(OemRunning, LeavingTheStateStopsTheProcedureAndTheNextStartBeginsAnew) {
    PlugSlowRead();
    adapter.promptDelayTicks = 10;
    for (const std::string sent : {"17FF00", "17FF00 10C0"}) { // the second time in the sub-sequence
        first.Read();
        RunUntilSent(UTL_SplitAtLast(sent, " ", 1));
        first.Cancel();
        // Five seconds outlast both the late prompt and the two-second wait, so 3E would show up
        // if the procedure were still running.
        RunTicks(500);
        EXPECT_EQ(Finish(), sent);
        // In the first round the task leaves before the reply is in, and the result stays false.
        // In the second, CheckRead ran before 10C0 went out, and the result is kept.
        EXPECT_EQ(OEM_DtcReadResult(), sent != "17FF00") << "a late reply is not read";
    }
    first.Read();
    EXPECT_EQ(Finish(), SlowRead);
}

TEST_F(OemRunning, AProcedureRunsToItsEndWhenTheMakeChanges) {
    PlugSlowRead();
    first.Read();
    // The procedure is chosen at the start, so a new make counts only from the next start on.
    OEM_SelectMake("Honda");
    EXPECT_EQ(Finish(), SlowRead);
}

TEST_F(OemRunning, TheDiscoveryOfAFurtherUnitRunsItsFourProceduresUnderItsKind) {
    OEM_UnplugAll(); // only the stand-ins below, whose lines tell the kind
    char digit = '0';
    for (const OemProcedure procedure : {RenaultEcu2Open, RenaultEcu2ReadDtc, RenaultEcu2ParamScan, RenaultEcu2Ident,
                                         RenaultEcu3Open, RenaultEcu3Ident}) {
        // The digit is copied when the step is made, but the kind is read when the line is sent.
        // 2134 thus means that the fifth procedure ran while the kind was 3.
        const auto send = [digit](AwaitedCommand& line) {
            line.Send(CMD_RawRequest, "21" + std::to_string(OEM_ParamKind()) + digit);
        };
        OEM_Plug(procedure, OEM_Steps({OEM_Send(send)}));
        ++digit;
    }
    const auto discover = [this](std::uint32_t kind) {
        first.Enter(SM_NestedState(1, std::bind_front(OEM_DiscoveryStart, kind), OEM_DiscoveryStep, 2));
    };
    OEM_SetDtcReadResult(true);
    discover(2);
    EXPECT_EQ(Finish(), "2120 2121 2122 2123");
    // Kind 3 has only its open and ident procedures plugged; the two missing ones are passed over
    // without ending the discovery.
    discover(3);
    EXPECT_EQ(Finish(), "2134 2135");
    EXPECT_EQ(OEM_ParamKind(), 1u);
    EXPECT_TRUE(OEM_DtcReadResult()) << "the engine's codes can still be cleared";

    discover(2);
    RunUntilSent("2121");
    first.Cancel();
    EXPECT_EQ(Finish(), "2120 2121");
    EXPECT_EQ(OEM_ParamKind(), 1u) << "after a stopped discovery";

    // Nobody gets in between its procedures.
    PlugSlowRead();
    discover(2);
    // The second task asks while the discovery runs, and has to wait for all four procedures, not
    // just for the one under way.
    second.Read();
    EXPECT_EQ(Finish(), "2120 2121 2122 2123 " + SlowRead);
}

// Two callers

class OemTwoCallers : public OemRunning {
protected:
    // The first is in the middle of its read, with its result stored, when the second starts the same pair.
    void SetUp() override {
        OemRunning::SetUp();
        PlugSlowRead();
        first.Read();
        RunUntilSent("10C0");
        second.Read();
        RunTicks(10);
    }
};

TEST_F(OemTwoCallers, TheSecondWaitsForTheFirst) {
    // The fourth line is the last of the first read. At that moment the second must not have
    // begun, since its start would drop the result checked below.
    ASSERT_TRUE(RunUntil([this] { return adapter.commands.size() == 4; }));
    EXPECT_TRUE(first.Busy() && second.Busy());
    EXPECT_TRUE(OEM_DtcReadResult());
    EXPECT_EQ(Finish(), SlowRead + ' ' + SlowRead);
}

TEST_F(OemTwoCallers, TheSecondGivesUpWithoutStoppingTheFirst) {
    second.Cancel();
    EXPECT_EQ(Finish(), SlowRead);
    EXPECT_TRUE(OEM_DtcReadResult());
}

TEST_F(OemTwoCallers, TheFirstGivesUpAndTheSecondBeginsAtOnce) {
    first.Cancel();
    // Two ticks are far less than the wait the first was in, so the turn passes on when the first
    // leaves, not when its steps would have ended.
    RunTicks(2);
    EXPECT_EQ(adapter.commands.back(), "17FF00");
    EXPECT_EQ(Finish(), "17FF00 10C0 " + SlowRead);
}

TEST_F(OemTwoCallers, AnExitStepBeginsNothingEvenOnAFreeContext) {
    first.Cancel();
    second.Cancel();
    // Events are fetched and tasks stepped by hand, so that the second gets no ordinary step
    // between the first's exit and its own. Its exit step then finds the pair free and must still
    // not start the read.
    EVQ_Fetch();
    first.Step();
    EVQ_Fetch();
    second.Step();
    EXPECT_EQ(Finish(), "17FF00 10C0");
    EXPECT_TRUE(OEM_DtcReadResult());
}

TEST_F(OemTwoCallers, AnAbandonedProcedureLosesItsTurn) {
    first.Vanish();
    // The limit of 1000 ms is shorter than the two-second wait, so the third line can only be the
    // second's 17FF00, not the first's 3E.
    ASSERT_TRUE(RunUntil([this] { return adapter.commands.size() == 3; }, 1000));
    // A late step of the caller that lost its turn is told that it is done, and the second's read
    // goes on undisturbed.
    EXPECT_EQ(OEM_ReadDtcStep(OemCaller::TroubleCodes), SM_Done);
    EXPECT_EQ(Finish(), "17FF00 10C0 " + SlowRead);
}

TEST_F(OemTwoCallers, ANewConnectionEndsBothAndForgetsEverything) {
    OEM_SetClearResult(true, 0);
    OEM_AddEcuInfo("M-01", "VF1");
    OEM_ResetSession();
    EXPECT_EQ(OEM_Make(), OEM_GenericMake);
    EXPECT_FALSE(OEM_DtcReadResult() || OEM_GetClearResult() || OEM_EcuInfoCount() > 0);

    OEM_SelectMake("Renault");
    EXPECT_EQ(Finish(), "17FF00 10C0");
    second.Read();
    RunTicks(1);
    // One tick is enough for the first line, so the reset left no turn taken that the new read
    // would have to wait for.
    EXPECT_THAT(adapter.commands, ElementsAre("17FF00"));
}

} // namespace
