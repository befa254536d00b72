// The ELM327 transport: sends one command at a time, reads the adapter's lines up to its ">" prompt and ends the
// command with EV_Reply, or with EV_Failure when its time runs out. Tasks reach it through link/obd_link.h.
#pragma once

#include "link/link_types.h"

#include <optional>
#include <string_view>

enum class AdapterType : std::uint32_t { Unknown = 0, Elm320 = 1, Elm322 = 2, Elm323 = 3, Elm327 = 4 };

void ELM_Init();
// At every connection. The state, the headers mode and the raw text stay.
void ELM_Reset();
void ELM_Poll();
// While silence is watched (a real port, once the adapter has answered its reset), a command that ends by its own
// time-out without a byte from the adapter is followed by a probe, "ATI", before anything else goes out: its failure
// is posted once the probe has had any byte by its own time-out. Silent then: the probe got none either, or the adapter
// has sent nothing at all for 5 s while commands waited for their replies (never before the waiting command's own
// time-out). Its command is left waiting, for the link to end; the time between commands, the monitor's listening and
// the wait for the rest of a reply begun do not count. A protocol search gets no probe: the connection's way after it
// checks the adapter.
bool ELM_AdapterSilent();
void ELM_WatchSilence(bool on);

TransportState ELM_State();
// Also abandons the outstanding command.
void ELM_SetState(TransportState state);
// Closes the transport under a lost adapter: the command that a task waits for, outstanding or parked behind the
// keep-alive, ends with EV_Failure.
void ELM_CloseLost();
ObdProtocol ELM_Protocol();
AdapterType ELM_AdapterType();
// The digits of the last "ATSH" that the adapter accepted; empty when a command since may have changed its header.
std::string ELM_AdapterHeader();
// The top byte of its 29-bit header.
std::uint8_t ELM_AdapterPriority();

// While a keep-alive runs, one command is parked and goes out after it; any other send to a busy link is refused.
// A closed link refuses too, and its command ends at once with EV_Failure, as one whose time has run out: nothing
// could answer it, and a task that waits for the end of its command goes on.
SendResult ELM_SendCmd(std::uint32_t id);
SendResult ELM_SendCmdWithArg(std::uint32_t id, std::string_view argument);
// The callback, which may be empty, gets the accepted line before the event is posted. That of "ATDPN" gets the
// protocol's character and posts the event itself.
SendResult ELM_SendCmdWithCallback(std::uint32_t id, ReplyCallback callback);
SendResult ELM_Request(std::uint8_t service, std::uint8_t pid, std::uint8_t frame);
// The transport stays idle, so that the next command, which stops the adapter's monitoring, is accepted. The lines
// are read with the identifier width of `protocol`, which may be one just set with "ATSP" and not yet reported by the
// adapter; 0 stands for the protocol the adapter reported.
SendResult ELM_StartMonitor(MonitorCallback callback, ObdProtocol protocol = 0);
// Whether that command has been accepted and has not ended yet.
bool ELM_IsOutstanding(std::uint32_t id);
std::uint8_t ELM_LastService();
std::uint8_t ELM_LastPid();

// What CMD_RawText sends, carriage return included. Its reply lines go to the console, and only its time-out posts
// an event.
void ELM_SetRawText(std::string_view text);
bool ELM_RawTextTimedOut();

// Sent whenever the link has been quiet for the period; 0 stops it. Without a text the previous one stays.
void ELM_SetKeepAlive(std::uint32_t periodMs, std::optional<std::string_view> text);
// The keep-alive alone, while a window holds the scheduler: a unit in a diagnostic session must not drop out of it
// while the user chooses. Nothing else is read or sent, no event is posted, and nothing runs inside ELM_Poll.
void ELM_KeepAliveWhileHeld();

// The records of the last vehicle request.
std::uint8_t ELM_ResponseCount();
// False, with an empty record, at or past the count.
bool ELM_GetResponse(std::uint8_t index, EcuResponse& response);
// With headers hidden there is only one answer, whatever the header.
bool ELM_GetResponseFrom(std::uint16_t header, EcuResponse& response);

// The replay has reached the recorded end of the outstanding command.
void ELM_EndReplayedCommand();

// The protocol as found some other way, where the adapter will not give its number.
void ELM_SetFoundProtocol(ObdProtocol protocol);
