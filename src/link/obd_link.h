// The link facade: the one way to the adapter for tasks, windows and the scheduler. Most of it forwards to the
// multiplexer, the transport and the addressing machines, whose headers say more.
//
// A task sends one command, returns to its machine and waits for EV_Reply or EV_Failure; after EV_Reply it reads the
// records. Raw requests and header set-ups end with EV_RawDone or EV_RawFailed instead.
#pragma once

#include "link/addressing.h"
#include "link/elm_transport.h"
#include "link/multiplexer.h"
#include "link/wifi_port.h"

#include <vector>

// At start-up and at every connection.
void OBD_LinkInit();

void OBD_SetLinkType(LinkType type);
LinkType OBD_LinkType();
bool OBD_IsBluetooth(); // of either kind
// The adapter's banner, or "DEMO".
void OBD_SetLinkDescription(const std::string& description);
std::string OBD_LinkDescription();
// The adapter's answer to "STI".
void OBD_SetAdapterId(const std::string& identity);
std::string OBD_AdapterId();
// The description, then the separator and the identity in brackets when the adapter gave one.
std::string OBD_AdapterText(const std::string& separator);

std::string OBD_ProtocolNameOf(ObdProtocol protocol);
// All the records of the last reply.
std::vector<EcuResponse> OBD_Responses();

// Whether the adapter's error words are shown to the user.
void OBD_SetErrorDisplay(bool on);
void OBD_ShowAdapterError(const std::string& text);
// For every event that the program posts by itself rather than for the user: during a replay the recorded one stands
// in, so nothing is posted.
void OBD_PostLinkEvent(EventCode event);

// For state tables: an action that sends the command, and a state that sends on entry and then goes on, after the
// reply (which `onReply` reads) or the time-out alike.
SM_Action OBD_Sending(ElmCommand command);
SM_Action OBD_Sending(ElmCommand command, const std::string& argument);
SM_State OBD_CommandState(std::uint8_t number, SM_Action send, std::uint8_t next, SM_Action onReply = SM_ActionDone);

// Reads what the adapter sent, ends a command whose time is up, and closes a port that has hung up or failed at once:
// the connection log says so, the status bar and the interface window show the link as not connected, a command
// still waiting for its reply ends with EV_Failure, and EV_LinkEnded ends the connection and what was running on it
// (connection.h). The port stays closed until the next connection. A real port whose adapter has gone silent
// (ELM_AdapterSilent) is closed the same way, and the user is told there is no response from the interface.
void OBD_LinkPoll();
// Simulated and replayed links are always open; a Wifi link once the socket is connected; a serial one while its
// port is.
bool OBD_IsLinkOpen();

// clang-format off
inline void OBD_SetLinkMode(LinkMode mode) { LINK_SetMode(mode); }
inline LinkMode OBD_LinkMode() { return LINK_Mode(); }
inline std::string OBD_LinkStatusText() { return LINK_StatusText(); }
inline std::uint8_t OBD_OpenCom(std::uint16_t port, std::uint32_t rate) { return LINK_OpenCom(port, rate); }
inline std::uint8_t OBD_OpenWifi(const std::string& address, std::uint32_t port) {
    return LINK_OpenWifi(address, port);
}
inline void OBD_CloseLink() { LINK_Close(); }
inline std::uint16_t OBD_ComPort() { return LINK_Port(); }
inline std::uint32_t OBD_ComBaud() { return LINK_Baud(); }
inline std::string OBD_WifiAddress() { return WIFI_SocketAddress(); }
inline std::uint32_t OBD_WifiPort() { return WIFI_SocketPort(); }

inline void OBD_SetTransportState(TransportState state) { ELM_SetState(state); }
inline TransportState OBD_TransportState() { return ELM_State(); }
inline bool OBD_IsConnected() { return ELM_State() != TransportState::Closed; }
inline ObdProtocol OBD_Protocol() { return ELM_Protocol(); }
inline bool OBD_IsCan() { return IsCanProtocol(ELM_Protocol()); }
inline bool OBD_IsCan29Bit() { return IsCan29BitProtocol(ELM_Protocol()); }
inline std::string OBD_ProtocolName() { return OBD_ProtocolNameOf(ELM_Protocol()); }

inline SendResult OBD_SendCmd(std::uint32_t id) { return ELM_SendCmd(id); }
inline SendResult OBD_SendCmdWithArg(std::uint32_t id, std::string_view argument) {
    return ELM_SendCmdWithArg(id, argument);
}
inline SendResult OBD_SendCmdWithCallback(std::uint32_t id, ReplyCallback callback) {
    return ELM_SendCmdWithCallback(id, std::move(callback));
}
inline SendResult OBD_Request(std::uint8_t service, std::uint8_t pid = OBD_None, std::uint8_t frame = OBD_None) {
    return ELM_Request(service, pid, frame);
}
inline SendResult OBD_StartMonitor(MonitorCallback callback, ObdProtocol protocol = 0) {
    return ELM_StartMonitor(std::move(callback), protocol);
}
inline bool OBD_IsOutstanding(std::uint32_t id) { return ELM_IsOutstanding(id); }
inline std::uint8_t OBD_LastService() { return ELM_LastService(); }
inline std::uint8_t OBD_LastPid() { return ELM_LastPid(); }
inline void OBD_SetRawText(std::string_view text) { ELM_SetRawText(text); }
inline bool OBD_RawTextTimedOut() { return ELM_RawTextTimedOut(); }
inline void OBD_SetKeepAlive(std::uint32_t periodMs, std::optional<std::string_view> text = std::nullopt) {
    ELM_SetKeepAlive(periodMs, text);
}
inline void OBD_KeepAliveWhileHeld() { ELM_KeepAliveWhileHeld(); }
inline std::uint8_t OBD_ResponseCount() { return ELM_ResponseCount(); }
inline bool OBD_GetResponse(std::uint8_t index, EcuResponse& response) { return ELM_GetResponse(index, response); }
inline bool OBD_GetResponseFrom(std::uint16_t header, EcuResponse& response) {
    return ELM_GetResponseFrom(header, response);
}

inline SM_Result OBD_StepRawMachine() { return ADR_StepRawMachine(); }
inline SM_Result OBD_SetHeader(HeaderPair address) { return ADR_SetHeader(address); }
inline SM_Result OBD_RawRequest(HeaderPair address, std::string_view request) {
    return ADR_RawRequest(address, request);
}
inline SM_Result OBD_StartFormatSetup() { return ADR_StartFormatMachine(); }
inline SM_Result OBD_StepFormatSetup() { return ADR_StepFormatMachine(); }
inline SM_Result OBD_SetFlowControl(std::uint32_t requestId, std::uint32_t flowControlId,
                                    std::span<const std::uint8_t> data) {
    return ADR_SetFlowControl(requestId, flowControlId, data);
}
inline SM_Result OBD_StepFlowControl() { return ADR_StepFlowControl(); }
// clang-format on
