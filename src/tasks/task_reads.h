// What the reading tasks of the main window's tabs share. The adapter answers one request at a time and its replies
// name no sender, so every task that waits sees every reply: two reads at once would take each other's. One read runs
// at a time; a read asked for while another one or the connection runs is refused with a message, and the first goes
// on.
#pragma once

#include "core/state_machine.h"
#include "link/link_types.h"

// At each task's start. Its machine is reading in every state past its idle one (state 1).
void READ_Register(const SM_Context& context);
// True, once the user has been told, when a read of another task or the connection is running.
bool READ_RefuseWhileBusy(const SM_Context& self);
// A warning box over the main window, caption and text by their text numbers.
void READ_Warn(std::int32_t caption, std::int32_t text);
// Tells the user that a read is running.
void READ_ShowBusy();
// Tells the user that the adapter did not answer a read.
void READ_ShowTimeout();

// The text of a refusal "7F ss nn": that of its code nn, the last byte left after the service; "-" without one.
std::string READ_RefusalText(const EcuResponse& response);

// Sends an OBD request to the selected ECU. One that cannot go out (the link is busy with a console line or a script's
// line, which end without an event, or it is closed) ends as a failure, so that its state moves on by its failure row;
// false then, so that the task can tell a request that never went out from one that the car left unanswered.
bool READ_Request(std::uint8_t service, std::uint8_t pid = OBD_None, std::uint8_t frame = OBD_None);
