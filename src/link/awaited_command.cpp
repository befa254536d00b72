/*
 * Sends one adapter command and works out from later events what became of it. The sending methods
 * hand the link's result to Await, which keeps the command and whether the link took it, and
 * Outcome judges by these two. A new send replaces the earlier one, so an object follows one
 * command at a time.
 */
#include "link/awaited_command.h"

#include "core/event_queue.h"
#include "link/obd_link.h"

SM_Result AwaitedCommand::Send(ElmCommand command) {
    return Await(command, OBD_SendCmd(command));
}

SM_Result AwaitedCommand::Send(ElmCommand command, std::string_view argument) {
    return Await(command, OBD_SendCmdWithArg(command, argument));
}

SM_Result AwaitedCommand::SendWithCallback(ElmCommand command, ReplyCallback callback) {
    return Await(command, OBD_SendCmdWithCallback(command, std::move(callback)));
}

SM_Result AwaitedCommand::Request(std::uint8_t service, std::uint8_t pid, std::uint8_t frame) {
    return Await(CMD_Request, OBD_Request(service, pid, frame));
}

SM_Result AwaitedCommand::Await(ElmCommand command, SendResult result) {
    id = command;
    accepted = result == SendResult::Sent;
    return SM_Done;
}

SM_Result AwaitedCommand::Outcome() const {
    // Comes first, because another machine's command with the same id may be outstanding and would
    // otherwise be waited for.
    if (!accepted)
        return Refused;
    if (OBD_IsOutstanding(id))
        return SM_Stay; // a reply or a time-out now is that of an earlier command
    if (EVQ_Current() == EV_Reply)
        return Answered;
    return EVQ_Current() == EV_Failure || !OBD_IsConnected() ? SM_Result{Unanswered} : SM_Result{SM_Stay};
}
