#include "link/connection_log.h"

#include "core/session_log.h"
#include "ui/display.h"

namespace {

bool isTagged = false;

void Write(const std::string& text, MsgKind kind) {
    const std::string line = "- " + text;
    if (kind == MsgKind::Plain) {
        SCR_ConnLogAdd(line);
        if (isTagged)
            SCR_ConsoleAppend(line);
    } else {
        SCR_ConnLogAddColored(line, kind, true);
        if (isTagged)
            SCR_ConsoleAppendColoredLine(line, kind, true);
    }
    LOG_Record("LD", {text});
}

} // namespace

void CNX_LogLine(const std::string& text) {
    Write(text, MsgKind::Plain);
}

void CNX_LogSuccess(const std::string& text) {
    Write(text, MsgKind::Success);
}

void CNX_LogError(const std::string& text) {
    Write(text, MsgKind::Error);
}

void CNX_SetTagged(bool tagged) {
    isTagged = tagged;
}

bool CNX_IsTagged() {
    return isTagged;
}
