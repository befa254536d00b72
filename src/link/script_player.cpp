#include "link/script_player.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/scheduler.h"
#include "core/text_utils.h"
#include "core/timers.h"
#include "core/translation.h"
#include "link/console_commands.h"
#include "link/obd_link.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "ui/display.h"

#include <algorithm>

namespace {

enum : SM_Result {
    CommandSent = 130,
    Wait = 131,
    EndOfScript = 132,
    Comment = 133,
    Clear = 134,
    Save = 135,
    Unknown = 136
};
enum : std::uint8_t { Idle = 1, NextLine = 2 };

// A longer line is played in pieces.
constexpr std::size_t MaxLineLength = 1023;

struct Player {
    SM_Context context;
    std::optional<std::string> script; // from ATS_Start to the end of the script
    std::size_t position = 0;
    std::string line; // as read, with its line end
    TMR_Timer timer;
} player;

std::string LineWithout(std::initializer_list<std::string_view> pieces) {
    std::string text = player.line;
    for (const std::string_view piece : pieces)
        text = UTL_ReplaceAllAnsi(text, piece, "");
    return text;
}

SM_Result ATS_ReadLine() {
    // A replayed start comes without a script.
    if (!player.script || player.position == player.script->size())
        return EndOfScript;
    const std::string_view rest = std::string_view(*player.script).substr(player.position, MaxLineLength);
    player.line = rest.substr(0, std::min(rest.find('\n'), rest.size() - 1) + 1);
    player.position += player.line.size();

    const std::string& line = player.line;
    if (line.starts_with("[TX]"))
        return ADT_SendConsoleLine(LineWithout({"[TX]", "\r", "\n"})) ? CommandSent : EndOfScript;
    return line.starts_with('#')        ? Comment
           : line.starts_with("[WAIT]") ? Wait
           : line.starts_with("[CLS]")  ? Clear
           : line.starts_with("[SAVE]") ? Save
                                        : Unknown;
}

SM_Result ATS_WaitReply() {
    if (OBD_IsOutstanding(CMD_RawText))
        return SM_Stay;
    if (!OBD_RawTextTimedOut())
        return SM_Done;
    // The lines that follow may rely on this one.
    SCR_ConsoleAppendColoredLine(TR_GetText(500), MsgKind::Error, true); // "No response from interface."
    return EndOfScript;
}

SM_Result ATS_StartWait() {
    const std::string text = LineWithout({"[WAIT]", " ", "\r", "\n"});
    SCR_ConsoleAppend(TR_GetTextArg(265, text)); // "Waiting XXX ms"
    TMR_StartWait(UTL_StrToInt(text).value_or(0), player.timer);
    return SM_Done;
}

SM_Result ATS_WaitElapsed() {
    return TMR_WaitIsOver(player.timer) ? SM_Done : SM_Stay;
}

SM_Result ATS_ShowComment() {
    SCR_ConsoleAppend(player.line);
    return SM_Done;
}

SM_Result ATS_ShowUnknown() {
    SCR_ConsoleAppend(TR_GetText(264) + " \"" + LineWithout({"\r", "\n"}) + '"'); // "Unknown command"
    return SM_Done;
}

SM_Result ATS_ClearConsole() {
    SCR_ConsoleClear();
    return SM_Done;
}

SM_Result ATS_SaveConsole() {
    const SchedulerPause pause;
    std::string path;
    if (DLG_SaveFile(SYS_GetDataFolder(), path, TR_GetText(63))) {
        path = UTL_EnsureExtension(path, ".txt");
        if (DLG_ConfirmOverwrite(path) && !SCR_ConsoleSaveToFile(path))
            DLG_ShowWriteError(path);
    }
    return SM_Done;
}

SM_Result ATS_Finish() {
    player.script.reset();
    SCR_ConsoleAppend(TR_GetText(266)); // "Script complete"
    return SM_Done;
}

// clang-format off
const SM_Table Table{
    {0, {{SM_Any, SM_ActionDone, Idle}}},
    {Idle, {{EV_ScriptStarted, SM_ActionDone, NextLine}}},
    {NextLine, {{CommandSent, SM_ActionDone, 3}, {Comment, SM_ActionDone, 4}, {Wait, ATS_StartWait, 5},
                {Unknown, SM_ActionDone, 6}, {Clear, SM_ActionDone, 7}, {Save, SM_ActionDone, 8},
                {EndOfScript, ATS_Finish, Idle}, {SM_Any, ATS_ReadLine}}},
    {3, {{EndOfScript, ATS_Finish, Idle}, {SM_Any, ATS_WaitReply, NextLine}}},
    {4, {{SM_Any, ATS_ShowComment, NextLine}}},
    {5, {{SM_Any, ATS_WaitElapsed, NextLine}}},
    {6, {{SM_Any, ATS_ShowUnknown, NextLine}}},
    {7, {{SM_Any, ATS_ClearConsole, NextLine}}},
    {8, {{SM_Any, ATS_SaveConsole, NextLine}}},
};
// clang-format on

} // namespace

void ATS_Init() {
    player = {};
    SM_Start(player.context, Table);
}

void ATS_Step() {
    SM_Step(player.context);
}

void ATS_Start(const std::string& path) {
    if (player.script) {
        DLG_ShowWarning(TR_GetText(167)); // "Interface not ready"
        return;
    }
    const auto bytes = PLT_ReadFile(path);
    if (!bytes) {
        DLG_ShowWarning(TR_GetText(674) + "\r\n" + path); // "Open file failed"
        return;
    }
    player.script = PLT_DecodeText(*bytes);
    player.position = 0;
    EVQ_Post(EV_ScriptStarted);
}
