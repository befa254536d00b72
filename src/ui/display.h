// The display layer: tasks write into the main window only through these functions.
#pragma once

#include <cstdint>
#include <string>

// The pages of the main window. Their indices stay fixed when pages are hidden.
enum MainTab : std::uint16_t {
    TAB_Connection = 0,
    TAB_Diagnostic = 1,
    TAB_AdvancedDiagnostic = 2,
    TAB_Sensors = 3,
    TAB_O2Sensor = 4,
    TAB_OnBoardTests = 5,
    TAB_VehicleInfo = 6,
    TAB_Console = 7,
};

enum class MsgKind : std::uint32_t { Plain = 0, Success = 1, Warning = 2, Error = 3 };
// 0x00BBGGRR: black, green, maroon, red.
std::uint32_t SCR_MsgColor(MsgKind kind);

// The status bar.
enum class Lamps : std::uint8_t { Idle = 0, Transmit = 1, Receive = 2, None = 255 };
void SCR_SetStatusLink(const std::string& text);
void SCR_SetStatusState(const std::string& text, Lamps lamps);
void SCR_SetStatusEcu(const std::string& text);
void SCR_SetStatusMake(const std::string& text);
void SCR_SetStatusProtocol(const std::string& text);

// Tabs. Selecting one from here posts no event; an index past the last does nothing.
void SCR_SelectTab(std::uint16_t tab);
void SCR_SelectTabReplay(std::uint16_t tab);
void SCR_SetTabVisible(std::uint16_t tab, bool visible);

// The connection's progress: step 1 is 0 % and step `count` 100 %.
void SCR_ShowProgress();
void SCR_HideProgress();
void SCR_SetProgress(std::uint8_t step, std::uint8_t count);

void SCR_EnableConnect();
void SCR_DisableConnect();
void SCR_EnableReset();
void SCR_DisableReset();
void SCR_EnableDisconnect();
void SCR_DisableDisconnect();
void SCR_EnableConnectionMode();
void SCR_DisableConnectionMode();
void SCR_EnableInterfaceType();
void SCR_DisableInterfaceType();
void SCR_EnableEcuMenu(bool enabled);

// The connection log and the console are written at their end, and follow it unless the user has scrolled away.
void SCR_ConnLogAdd(const std::string& text);
void SCR_ConnLogAddColored(const std::string& text, MsgKind kind, bool bold);
void SCR_ConnLogClear();

void SCR_ConsoleAppend(const std::string& text);
void SCR_ConsoleAppendColoredLine(const std::string& text, MsgKind kind, bool bold);
// Continues the last line, and ends it only when the text does.
void SCR_ConsoleAppendColored(const std::string& text, MsgKind kind, bool bold);
void SCR_ConsoleClear();
// Replaces the file, with "\r\n" line ends. False, with the old file intact, when it cannot be written.
[[nodiscard]] bool SCR_ConsoleSaveToFile(const std::string& path);

// The readiness grids. Row -1 is the title row; a cell that does not exist is ignored.
void SCR_Pid01SetCell(std::uint16_t column, std::int16_t row, const std::string& text);
void SCR_Pid41SetCell(std::uint16_t column, std::int16_t row, const std::string& text);
// state 0: off, 1: lit, 2: not read. The ECU's kind chooses between the engine, ABS and airbag lamps.
void SCR_SetMilLamp(std::uint8_t state, std::int32_t kind);

// The live-value button reads "Stop" while a reading runs.
void SCR_SetLiveButtonStart();
void SCR_SetLiveButtonStop();

// Posts no event.
void SCR_O2ChoiceSelect(std::uint16_t index);
// 0: the test ids; 1 to 3: the sensor layouts.
void SCR_SetO2Picture(std::uint8_t picture);
void SCR_SetO2PictureButtons(bool visible);

// ---- The Diagnostic tab and the code lists of the Advanced-diagnostic tab (display_codes.cpp) ----

// The readiness grids' cells by grid row, 0 being the title row; empty when never written.
std::string SCR_Pid01GetCell(std::uint16_t column, std::uint16_t row);
std::string SCR_Pid41GetCell(std::uint16_t column, std::uint16_t row);
// The page of this drive cycle's readiness.
void SCR_SetPid41TabVisible(bool visible);
bool SCR_IsPid41TabVisible();
// Both readiness grids and their heading.
void SCR_SetMonitorVisible(bool visible);

// The lamp by its picture index, and the index of the one shown.
void SCR_SetMilImage(std::uint8_t index);
std::uint8_t SCR_GetMilImage();
void SCR_SetMilStatus(const std::string& text);
void SCR_SetDtcConfirmed(const std::string& text);
std::string SCR_GetDtcConfirmed();
// `highlight` shows the button that leads to the pending codes.
void SCR_SetDtcPending(const std::string& text, bool highlight);
std::string SCR_GetDtcPending();
void SCR_SetMilDistance(const std::string& value, const std::string& unit);
std::string SCR_GetMilDistance();
void SCR_SetMilDuration(const std::string& text);
std::string SCR_GetMilDuration();

// The three code lists with their descriptions: stored, pending and permanent codes. Selecting from here posts no
// event, and an index past the last item changes nothing. Selected is -1 when no item is.
void SCR_DtcListClear();
void SCR_DtcListAdd(const std::string& text);
int SCR_DtcListCount();
void SCR_DtcListSelect(int index);
int SCR_DtcListSelected();
void SCR_DtcDescClear();
// A line of its own in the description, bold and underlined as asked.
void SCR_DtcDescAdd(const std::string& text, bool bold, bool underline);
void SCR_LastDtcClear();
void SCR_LastDtcAdd(const std::string& text);
void SCR_LastDtcSelect(int index);
int SCR_LastDtcSelected();
void SCR_LastDescClear();
void SCR_LastDescAdd(const std::string& text, bool bold, bool underline);
void SCR_PermDtcClear();
void SCR_PermDtcAdd(const std::string& text);
void SCR_PermDtcSelect(int index);
int SCR_PermDtcSelected();
void SCR_PermDescClear();
void SCR_PermDescAdd(const std::string& text, bool bold, bool underline);

// The digit after "Frame " in the frame chooser; 255 when there is none.
std::uint8_t SCR_GetFrameIndex();

// The painted column headers of the six result lists, and the notice in an empty detail list (list_headers.cpp).
void SCR_HookHeaders();
void SCR_UnhookHeaders();

// ---- end of the Diagnostic tab ----

// The result lists: freeze frame, sensors, O2 tests, on-board tests, vehicle information and its details. Rows are
// added empty, with every cell, and then written cell by cell: column 0 is the row's caption. A cell of a row or a
// column that does not exist is ignored.
void SCR_FreezeClear();
void SCR_FreezeAddRows(std::uint16_t count);
void SCR_FreezeSetCell(std::uint16_t column, std::uint16_t row, const std::string& text);

// Writing the value (column 2) of one of the first 300 rows highlights the row until the next reset but one: the rows
// of the latest reply stay bold and green while the cycle moves on.
constexpr std::uint16_t SCR_SensorFlagRows = 300;
void SCR_SensorsClear();
void SCR_SensorsAddRows(std::uint16_t count);
void SCR_SensorsSetCell(std::uint16_t column, std::uint16_t row, const std::string& text);
std::uint16_t SCR_SensorsCount();
bool SCR_SensorsHasRows();
std::string SCR_SensorsGetCell(std::uint16_t column, std::uint16_t row);
void SCR_SensorsBeforeUpdate();
// Puts the rows highlighted at the previous reply back into the normal font.
void SCR_SensorsResetHighlight();

// The last column's "Yes" and "No" are coloured (in the O2 list whatever their case).
void SCR_O2Clear();
void SCR_O2AddRows(std::uint16_t count);
void SCR_O2AddRow();
void SCR_O2SetCell(std::uint16_t column, std::uint16_t row, const std::string& text);
// A row without caption and first value has a grey background.
void SCR_MidClear();
void SCR_MidAddRow();
void SCR_MidSetCell(std::uint16_t column, std::uint16_t row, const std::string& text);
void SCR_MidDeleteLastRow();
void SCR_MidSetColumnTitle(std::uint16_t column, const std::string& text);
void SCR_SetMode6Title(const std::string& text);

void SCR_InfosClear();
void SCR_InfosAddRows(std::uint16_t count);
void SCR_InfosSetCell(std::uint16_t column, std::uint16_t row, const std::string& text);
void SCR_InfosAddRow(const std::string& caption, const std::string& text1, const std::string& text2);
bool SCR_InfosHasRow(std::uint16_t row);
std::string SCR_InfosGetCell(std::uint16_t column, std::uint16_t row);
std::string SCR_InfosGetCellText(std::uint16_t column, std::uint16_t row);
// 0 also when no row is selected.
std::uint16_t SCR_InfosSelectedRow();
void SCR_InfoDetailsClear();
void SCR_InfoDetailsAddRows(std::uint16_t count);
void SCR_InfoDetailsSetCell(std::uint16_t column, std::uint16_t row, const std::string& text);
void SCR_SetInfoDetailsTitle(const std::string& text);
// Centred under the details list.
void SCR_ShowVinDetails();
void SCR_HideVinDetails();

// The O2 sensor's choice. Its items begin with the sensor's number; 0 for an empty choice.
void SCR_O2ChoiceClear();
void SCR_O2ChoiceAdd(const std::string& text);
std::uint8_t SCR_O2ChoiceGet();

// Disables the ECU menu and resets every result tab: for a new connection.
void MAIN_ResetView();
// Resets every result tab, for example in other units, and posts the event of the tab on show again.
void MAIN_RefreshAllTabs();
void MAIN_ConsoleEchoLine(const std::string& line);
void MAIN_ShowDeveloperMenu();
// As the console's Send and Script buttons.
void MAIN_SendConsoleLine();
void MAIN_OpenAndRunScript();
