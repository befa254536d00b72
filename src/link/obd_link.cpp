#include "link/obd_link.h"

#include "core/dialogs.h"
#include "core/event_queue.h"
#include "core/translation.h"
#include "link/connection_log.h"
#include "link/serial_port.h"

namespace {

LinkType linkType = LinkType::Elm327Usb;
std::string linkDescription;
std::string adapterId;
bool errorDisplay = true;
bool silenceToTell = false; // once the tasks have taken the end of the link

bool UsesRealPort() {
    return OBD_LinkMode() != LinkMode::Simulated && OBD_LinkMode() != LinkMode::Replay;
}

bool RealPortLost() {
    if (!UsesRealPort())
        return false;
    return linkType == LinkType::Wifi ? WIFI_HasDropped() : COM_HasFailed();
}

// The link ends as a Disconnect ends it: the connection task and the tasks that were running take EV_LinkEnded.
// It comes before the failure of the command that was waiting, so that a task's Stop comes before the end of its
// request.
void OBD_LinkLost(const std::string& reason) {
    OBD_PostLinkEvent(EV_LinkEnded);
    ELM_CloseLost();
    OBD_CloseLink();
    CNX_LogError(reason);
}

} // namespace

void OBD_LinkPoll() {
    // The window shows the connection ended, the activities stopped, by the time the user reads why.
    if (silenceToTell && !EVQ_HasWaiting()) {
        silenceToTell = false;
        DLG_DisplayMsg(TR_GetText(178), TR_GetText(500), DlgStyle::Error, DlgParent::Main); // "Error message"
    }
    // Only a real port can go silent, and only once the adapter has answered the connection's reset; before that a
    // silent port is the connection attempt's own failure, and the detection moves on to the next.
    ELM_WatchSilence(UsesRealPort() && !linkDescription.empty());
    // What arrived before the hang-up is read first.
    ELM_Poll();
    if (!OBD_IsConnected() || !UsesRealPort())
        return;
    if (RealPortLost()) {
        OBD_LinkLost(TR_GetText(165)); // "Interface not connected"
    } else if (ELM_AdapterSilent()) {
        // Open, but gone all the same: out of range, or hung. Nothing would ever answer again.
        OBD_LinkLost(TR_GetText(500)); // "No response from interface."
        silenceToTell = true;
    }
}

bool OBD_IsLinkOpen() {
    return LINK_IsOpen() && (!UsesRealPort() || linkType == LinkType::Wifi || COM_IsOpen());
}

void OBD_LinkInit() {
    ELM_Reset();
    ADR_StartRawMachine();
    linkDescription.clear();
    adapterId.clear();
    errorDisplay = true;
    silenceToTell = false;
}

void OBD_SetLinkType(LinkType type) {
    linkType = type;
    LINK_SetWifi(type == LinkType::Wifi);
}

LinkType OBD_LinkType() {
    return linkType;
}

bool OBD_IsBluetooth() {
    return linkType == LinkType::Bluetooth || linkType == LinkType::BluetoothAutomatic;
}

void OBD_SetLinkDescription(const std::string& description) {
    linkDescription = description;
}

std::string OBD_LinkDescription() {
    return linkDescription;
}

void OBD_SetAdapterId(const std::string& identity) {
    adapterId = identity;
}

std::string OBD_AdapterId() {
    return adapterId;
}

std::string OBD_AdapterText(const std::string& separator) {
    if (adapterId.empty() || adapterId == "?")
        return linkDescription;
    return linkDescription + separator + '(' + adapterId + ')';
}

std::string OBD_ProtocolNameOf(ObdProtocol protocol) {
    return TR_GetText(protocol >= 1 && protocol <= 9 ? 286 + protocol : 10); // 10: "Unknown"
}

std::vector<EcuResponse> OBD_Responses() {
    std::vector<EcuResponse> responses(OBD_ResponseCount());
    for (std::uint8_t i = 0; i < responses.size(); ++i)
        OBD_GetResponse(i, responses[i]);
    return responses;
}

void OBD_SetErrorDisplay(bool on) {
    errorDisplay = on;
}

void OBD_ShowAdapterError(const std::string& text) {
    if (errorDisplay)
        DLG_DisplayMsg(TR_GetText(182), text, DlgStyle::AdapterWarning, DlgParent::Main);
}

void OBD_PostLinkEvent(EventCode event) {
    if (!LINK_IsReplaying())
        EVQ_Post(event);
}

SM_Action OBD_Sending(ElmCommand command) {
    return [command] {
        OBD_SendCmd(command);
        return SM_Done;
    };
}

SM_Action OBD_Sending(ElmCommand command, const std::string& argument) {
    return [command, argument] {
        OBD_SendCmdWithArg(command, argument);
        return SM_Done;
    };
}

SM_State OBD_CommandState(std::uint8_t number, SM_Action send, std::uint8_t next, SM_Action onReply) {
    return {number,
            {{SM_Entry, std::move(send)}, {EV_Failure, SM_ActionDone, next}, {EV_Reply, std::move(onReply), next}}};
}
