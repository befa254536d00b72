#include "tasks/oem/steps.h"

#include "core/event_queue.h"
#include "core/timers.h"
#include "link/elm_commands.h"
#include "link/obd_link.h"

namespace {

// One procedure runs at a time, and one step of it.
struct Running {
    SM_Context OemStepCtx;
    TMR_Timer OemWaitTimer;
    AwaitedCommand command;
    bool waitsForLink = false;
    std::uint8_t OemRetryCount = 0;
    std::uint32_t paramScanIndex = 0;
} running;

bool LinkIsBusy() {
    return OBD_TransportState() > TransportState::Idle;
}

// A busy link refuses commands, and a procedure that went on without its header would talk to the wrong unit. `begin`
// therefore waits for the link, and then for a tick without an event: the earlier reply is still to be read.
OEM_Step OnFreeLink(SM_Action begin, SM_Action step) {
    const auto enter = [begin] {
        running.waitsForLink = LinkIsBusy();
        return running.waitsForLink ? SM_Result{SM_Stay} : begin();
    };
    const auto tick = [enter, step]() -> SM_Result {
        if (!running.waitsForLink)
            return step();
        if (EVQ_Current() == EV_None)
            enter();
        return SM_Stay;
    };
    return {{{SM_Entry, enter}, {SM_Any, tick, OEM_Next}}};
}

SM_Result DoneWhen(bool ended) {
    return ended ? SM_Done : SM_Stay;
}

} // namespace

OEM_Step OEM_Step::On(SM_Result result, std::uint8_t state) const {
    OEM_Step step = *this;
    step.rows.insert(step.rows.begin(), {result, SM_ActionDone, state});
    return step;
}

OEM_Step OEM_Step::Then(std::uint8_t state) const {
    OEM_Step step = *this;
    for (SM_Row& row : step.rows) {
        if (row.next == OEM_Next)
            row.next = state;
    }
    return step;
}

SM_Table OEM_Steps(const std::vector<OEM_Step>& steps, const SM_Row& idle) {
    SM_Table table{{0, {idle}}};
    std::uint8_t number = idle.next;
    for (const OEM_Step& step : steps) {
        table.Add({{number, step.Then(&step == &steps.back() ? 0 : number + 1).rows}});
        ++number;
    }
    return table;
}

OEM_Step OEM_Raw(const std::string& request, SM_Action check) {
    return OEM_Send([request](AwaitedCommand& line) { line.Send(CMD_RawRequest, request); }, std::move(check));
}

OEM_Step OEM_Command(ElmCommand command, const std::string& argument) {
    return OEM_Send([command, argument](AwaitedCommand& line) {
        const SentBy way = ELM_CommandEntry(command).sentBy;
        if (way == SentBy::Argument)
            line.Send(command, argument);
        else if (way == SentBy::Callback)
            line.SendWithCallback(command, {});
        else
            line.Send(command);
    });
}

OEM_Step OEM_Send(std::function<void(AwaitedCommand&)> send, SM_Action check) {
    const auto begin = [send] {
        running.command = {};
        send(running.command);
        return SM_Done;
    };
    const auto onReply = [check] {
        const bool own = !running.waitsForLink && running.command.Outcome() == AwaitedCommand::Answered;
        return own ? check() : SM_Result{SM_Stay};
    };
    OEM_Step step = OnFreeLink(begin, [] { return DoneWhen(running.command.Outcome() != SM_Stay); });
    // The check has a row of its own, since the any-event row also runs when the procedure is stopped.
    step.rows.insert(step.rows.begin(), {EV_Reply, onReply, OEM_Next});
    return step;
}

OEM_Step OEM_Header(HeaderPair address) {
    return OnFreeLink([address] { return OBD_SetHeader(address); },
                      [] { return DoneWhen(EVQ_Current() == EV_RawDone || EVQ_Current() == EV_RawFailed); });
}

OEM_Step OEM_FlowControl(std::uint32_t requestId, std::uint32_t flowControlId, const std::vector<std::uint8_t>& data) {
    return OEM_Nested([=] { return OBD_SetFlowControl(requestId, flowControlId, data); }, OBD_StepFlowControl);
}

OEM_Step OEM_Wait(std::uint32_t milliseconds) {
    return OEM_Wait([milliseconds] { return milliseconds; });
}

OEM_Step OEM_Wait(std::function<std::uint32_t()> milliseconds) {
    // These waits are for the vehicle's sake. A replay that is still in one would miss the recorded replies.
    const auto begin = [milliseconds] {
        TMR_StartWait(LINK_IsReplaying() ? 0 : milliseconds(), running.OemWaitTimer);
        return SM_Done;
    };
    const auto elapsed = [] { return DoneWhen(TMR_WaitIsOver(running.OemWaitTimer)); };
    return {{{SM_Entry, begin}, {SM_Any, elapsed, OEM_Next}}};
}

OEM_Step OEM_Do(SM_Action action) {
    return {{{SM_Any, std::move(action), OEM_Next}}};
}

OEM_Step OEM_Nested(SM_Table sequence) {
    const auto start = [table = std::move(sequence)] { return SM_Start(running.OemStepCtx, table); };
    return {{{SM_Entry, start}, {SM_Any, [] { return SM_Step(running.OemStepCtx); }, OEM_Next}}};
}

OEM_Step OEM_Nested(SM_Action start, SM_Action step) {
    return OnFreeLink(std::move(start), std::move(step));
}

std::uint8_t& OEM_RetryCount() {
    return running.OemRetryCount;
}

std::uint32_t& OEM_ParamScanIndex() {
    return running.paramScanIndex;
}

void OEM_ResetSteps() {
    running = {};
}
