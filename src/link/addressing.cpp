/*
 * Runs short sequences of adapter commands from state tables. A raw request or a header change is
 * only stored in raw and announced by an event; the machine, stepped later, picks it up in its
 * ready state, works out which header commands are needed, sends them one after another and posts
 * the outcome. A second call before that outcome overwrites the stored address. The format and
 * flow-control machines share the context in setup, so starting one drops the other.
 */
#include "link/addressing.h"

#include "core/hex_utils.h"
#include "link/awaited_command.h"
#include "link/obd_link.h"
#include "vehicle/ecu_names.h"

#include <algorithm>

namespace {

// Results of ADR_ClassifyProtocol.
enum : SM_Result { KwpHeader = 129, Can11Header = 130, CanPriorityFirst = 131, Can29Header = 132, NoHeader = 133 };

enum : std::uint8_t { Ready = 1 };

struct RawMachine {
    SM_Context context;
    AwaitedCommand command;
    HeaderPair requested;
    std::uint8_t lastRequestPriority = 0;
    std::string request;
} raw;

struct SetupMachine {
    SM_Context context;
    AwaitedCommand command;
    std::uint32_t requestId = 0;
    std::uint32_t flowControlId = 0;
    std::string flowControlData;
} setup;

// The raw-request machine

std::uint8_t RequestedPriority() {
    // The top byte of a 29-bit address: 0x18DA10F1 gives 0x18.
    return static_cast<std::uint8_t>(raw.requested.header >> 24);
}

// The argument of "ATSH".
std::string RequestedHeader() {
    const auto [header, protocol] = raw.requested;
    // A 29-bit address takes six digits, as its top byte goes separately with "ATCP". An 11-bit
    // one takes three: 0x7E0 gives "7E0".
    if (IsCanProtocol(protocol))
        return HEX_FromU32(header, IsCan29BitProtocol(protocol) ? 6 : 3);
    // Off CAN the header is built around the unit's address: 0x10 gives "8010F1".
    return "80" + HEX_FromU32(header, 2) + "F1";
}

// The result is no end state: rows of the ready state and of state 7 match it to choose the next
// command.
SM_Result ADR_ClassifyProtocol() {
    const ObdProtocol protocol = raw.requested.protocol;
    if (IsCan29BitProtocol(protocol)) {
        // A raw request has just stored its own priority as the last one, so for it only the
        // comparison with the adapter counts. A header set alone must match the last raw request's
        // priority as well, or "ATCP" is sent again.
        const bool samePriority =
            RequestedPriority() == ELM_AdapterPriority() && RequestedPriority() == raw.lastRequestPriority;
        return samePriority ? Can29Header : CanPriorityFirst;
    }
    if (IsCanProtocol(protocol))
        return Can11Header;
    // Protocols 3 to 5 take the three-byte header. For what remains, a request to set the header
    // alone ends with EV_RawFailed.
    return protocol >= 3 && protocol <= 5 ? KwpHeader : NoHeader;
}

// Off CAN a raw request keeps the header that the adapter has.
SM_Result ADR_CheckAddressChange() {
    raw.lastRequestPriority = RequestedPriority();
    if (!IsCanProtocol(raw.requested.protocol))
        return SM_Done;
    const SM_Result kind = ADR_ClassifyProtocol();
    // SM_Done leads straight to state 6, which sends the request. A different priority goes to
    // "ATCP" first, even when the header digits are the same.
    return kind != CanPriorityFirst && RequestedHeader() == ELM_AdapterHeader() ? SM_Result{SM_Done} : kind;
}

SM_Result ADR_SendHeader() {
    return raw.command.Send(CMD_ATSH, RequestedHeader());
}

SM_Result ADR_SendCanPriority() {
    return raw.command.Send(CMD_ATCP, HEX_ByteToChars(RequestedPriority()));
}

SM_Result ADR_SendRawRequest() {
    return raw.command.Send(CMD_RawRequest, raw.request);
}

SM_Result ADR_PostDone() {
    OBD_PostLinkEvent(EV_RawDone);
    return SM_Done;
}

SM_Result ADR_PostFailed() {
    OBD_PostLinkEvent(EV_RawFailed);
    return SM_Done;
}

// A command that the link refuses fails the whole request: going on would address the wrong unit.
SM_State CommandState(std::uint8_t number, SM_Action send, SM_Action answered, SM_Action unanswered,
                      std::uint8_t next) {
    // The last row yields the outcome that the rows above it match. An unanswered command still
    // moves on to the next state; what that means is left to the action passed in, which for the
    // final command posts the failure.
    return {number,
            {{SM_Entry, std::move(send)},
             {AwaitedCommand::Answered, std::move(answered), next},
             {AwaitedCommand::Unanswered, std::move(unanswered), next},
             {AwaitedCommand::Refused, ADR_PostFailed, 0},
             {SM_Any, [] { return raw.command.Outcome(); }}}};
}

// clang-format off
const SM_Table RawTable{
    {0, {{SM_Any, SM_ActionDone, Ready}}},
    {Ready, {{EV_RawRequest, ADR_CheckAddressChange, 6}, {Can11Header, SM_ActionDone, 3},
             {CanPriorityFirst, SM_ActionDone, 4}, {Can29Header, SM_ActionDone, 5},
             {EV_SetHeader, SM_ActionDone, 7}}},
    CommandState(3, ADR_SendHeader, SM_ActionDone, SM_ActionDone, 6),
    CommandState(4, ADR_SendCanPriority, SM_ActionDone, SM_ActionDone, 5),
    CommandState(5, ADR_SendHeader, SM_ActionDone, SM_ActionDone, 6),
    CommandState(6, ADR_SendRawRequest, ADR_PostDone, ADR_PostFailed, 0),
    // The header alone.
    {7, {{KwpHeader, SM_ActionDone, 8}, {Can11Header, SM_ActionDone, 9}, {CanPriorityFirst, SM_ActionDone, 10},
         {Can29Header, SM_ActionDone, 11}, {NoHeader, ADR_PostFailed, 0}, {SM_Any, ADR_ClassifyProtocol}}},
    CommandState(8, ADR_SendHeader, ADR_PostDone, ADR_PostFailed, 0),
    CommandState(9, ADR_SendHeader, ADR_PostDone, ADR_PostFailed, 0),
    CommandState(10, ADR_SendCanPriority, SM_ActionDone, SM_ActionDone, 11),
    CommandState(11, ADR_SendHeader, ADR_PostDone, ADR_PostFailed, 0),
};
// clang-format on

// The format and flow-control machines

// Goes on whatever becomes of the command.
SM_State SetupState(std::uint8_t number, ElmCommand id, std::string (*argument)(), std::uint8_t next) {
    // The argument is a function, called on entry to the state. The tables are built once, long
    // before the values are known, so a plain string would be fixed too early.
    const auto send = [=] { return argument ? setup.command.Send(id, argument()) : setup.command.Send(id); };
    // Answered, unanswered and refused all become SM_Done, so one command that fails does not hold
    // up the rest.
    const auto ended = [] { return setup.command.Outcome() == SM_Stay ? SM_Stay : SM_Done; };
    return {number, {{SM_Entry, send}, {SM_Any, ended, next}}};
}

const SM_Table FormatTable{
    {0, {{SM_Any, SM_ActionDone, 1}}},
    SetupState(1, CMD_ATE0, nullptr, 2),
    SetupState(2, CMD_ATL0, nullptr, 3),
    SetupState(3, CMD_ATS0, nullptr, 0),
};

// clang-format off
const SM_Table FlowControlTable{
    {0, {{SM_Any, SM_ActionDone, 1}}},
    SetupState(1, CMD_ATSH, [] { return HEX_FromU32(setup.requestId, 3); }, 2),
    SetupState(2, CMD_ATFCSH, [] { return HEX_FromU32(setup.flowControlId, 3); }, 3),
    SetupState(3, CMD_ATFCSD, [] { return setup.flowControlData; }, 4),
    SetupState(4, CMD_ATFCSM, [] { return std::string("1"); }, 0),
};
// clang-format on

} // namespace

SM_Result ADR_StartRawMachine() {
    // Also sets the last priority back to 0, so until a raw request stores another, a 29-bit
    // header with any other priority is preceded by "ATCP".
    raw = {};
    return SM_Start(raw.context, RawTable);
}

SM_Result ADR_StepRawMachine() {
    return SM_Step(raw.context);
}

SM_Result ADR_RawRequest(HeaderPair address, std::string_view request) {
    raw.requested = {address.header != 0 ? address.header : ECU_FunctionalAddress(address.protocol), address.protocol};
    // Copies the characters, because they are sent on a later step, when the caller's buffer may
    // be gone.
    raw.request = request;
    OBD_PostLinkEvent(EV_RawRequest);
    return SM_Done;
}

SM_Result ADR_SetHeader(HeaderPair address) {
    // Header 0 is taken as it stands here, and the header is sent without first comparing it with
    // the adapter's.
    raw.requested = address;
    OBD_PostLinkEvent(EV_SetHeader);
    return SM_Done;
}

SM_Result ADR_StartFormatMachine() {
    return SM_Start(setup.context, FormatTable);
}

SM_Result ADR_StepFormatMachine() {
    return SM_Step(setup.context);
}

SM_Result ADR_SetFlowControl(std::uint32_t requestId, std::uint32_t flowControlId, std::span<const std::uint8_t> data) {
    // Without a zero byte this is the full size, and the limit of five below cannot reach past the
    // data. The bytes 30 08 00 give "3008"; empty data gives an empty string.
    const std::size_t length = std::ranges::find(data, 0) - data.begin();
    // Stored before the start, since the states read these values when they are entered.
    setup.requestId = requestId;
    setup.flowControlId = flowControlId;
    setup.flowControlData = HEX_FromBytes(data.first(std::min<std::size_t>(length, 5)));
    return SM_Start(setup.context, FlowControlTable);
}

SM_Result ADR_StepFlowControl() {
    return SM_Step(setup.context);
}
