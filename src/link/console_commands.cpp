#include "link/console_commands.h"

#include "core/dialogs.h"
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "link/connection.h"
#include "link/link_settings.h"
#include "link/obd_link.h"
#include "link/self_test.h"
#include "tasks/oem/oem.h"
#include "ui/FRM_SelectMake.h"
#include "ui/display.h"
#include "vehicle/dtc_descriptions.h"

namespace {

using Line = const std::string&;

void Answer(std::int32_t storedEntry) {
    SCR_ConsoleAppend(TR_GetStored(storedEntry));
}

void SetEcho(bool on) {
    LINK_SetConsoleEcho(on);
    Answer(on ? 59 : 61);
}

// "_dtcdesc P0100" from the built-in descriptions, "_dtcuser P0100" from the user's own.
void DescribeCode(Line line, bool fromUserFile) {
    const std::string code = UTL_Trim(UTL_SubString(line, 10, UTL_Length(line)));
    const bool valid = UTL_Length(code) == 5;
    if (valid || !fromUserFile)
        SCR_ConsoleAppend(code);
    if (!valid) {
        Answer(73);
        return;
    }
    const std::string description = fromUserFile ? DTCDB_GetUserDescription(code, "All", TR_GetLanguage())
                                                 : DTCDB_GetDescription(code, OEM_MakeName(), TR_GetLanguage());
    SCR_ConsoleAppend(description.empty() ? TR_GetText(150) : description); // "No description available..."
}

// "_keepalive 1500 3E00"
void SetKeepAlive(Line line) {
    const StringList words = UTL_SplitToList(line, ' ');
    const std::int32_t period = UTL_StrToInt(UTL_ListGet(words, 1)).value_or(-1);
    const std::string text = UTL_ListGet(words, 2);
    if (period < 0 || text.empty())
        return;
    OBD_SetKeepAlive(period, text);
    SCR_ConsoleAppend("OK\r");
}

void ChooseMake(Line) {
    SMAKE_ShowModal();
    SCR_SetStatusMake(OEM_MakeName());
}

void LogEverything(Line) {
    LOG_EnableCategory(LogCategory::Everything);
    if (OBD_IsConnected())
        Answer(52);
}

// "_timeout=2"
void SetTimeoutProfile(Line line) {
    const std::int32_t profile = UTL_StrToInt(UTL_ListGet(UTL_SplitToList(line, '='), 1)).value_or(-1);
    if (profile < 0 || profile > 3)
        return;
    LINK_SetComTimeoutMode(static_cast<std::uint8_t>(profile));
    Answer(71);
}

enum class Match { Equals, Contains };

// clang-format off
constexpr struct {
    std::int32_t keyword;
    Match match;
    void (*run)(Line);
} Commands[] = {
    {58, Match::Equals, [](Line) { SetEcho(true); }},
    {60, Match::Equals, [](Line) { SetEcho(false); }},
    {56, Match::Equals, [](Line) { ADT_StartSelfTest(false, ""); }},
    {57, Match::Contains, [](Line line) { ADT_StartSelfTest(true, UTL_ListGet(UTL_SplitToList(line, ' '), 1)); }},
    {75, Match::Contains, [](Line line) { ADT_StartScan(HEX_ToByte(UTL_SubString(line, 14, 2))); }},
    {62, Match::Equals, [](Line) { MAIN_ShowDeveloperMenu(); }},
    {64, Match::Equals, [](Line) { Answer(65); }}, // these two are for the chart window's value labels
    {66, Match::Equals, [](Line) { Answer(67); }},
    {69, Match::Contains, [](Line line) { DescribeCode(line, false); }},
    {72, Match::Contains, [](Line line) { DescribeCode(line, true); }},
    {76, Match::Contains, SetKeepAlive},
    {74, Match::Equals, ChooseMake},
    {51, Match::Equals, LogEverything},
    {68, Match::Equals, [](Line) { MAIN_OpenAndRunScript(); }},
    {70, Match::Contains, SetTimeoutProfile},
};
// clang-format on

} // namespace

bool ADT_SendConsoleLine(const std::string& line) {
    // Between two commands of a connection attempt the link is idle, but a line slipped in there would get the next
    // one refused, and the attempt would wait for ever.
    OBD_SetRawText(line + '\r');
    if (CNX_IsConnecting() || OBD_SendCmd(CMD_RawText) != SendResult::Sent) {
        DLG_ShowWarning(TR_GetText(167)); // "Interface not ready"
        return false;
    }
    SCR_ConsoleAppend(line);
    return true;
}

void ADT_InternalCommand(const std::string& line) {
    for (const auto& command : Commands) {
        const std::string keyword = TR_GetStored(command.keyword);
        if (command.match == Match::Equals ? line == keyword : UTL_Contains(line, keyword))
            command.run(line);
    }
}
