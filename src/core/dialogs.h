// Message boxes and file dialogs. Every message box pauses the scheduler while it is open; the file dialogs do not.
#pragma once

#include "platform/presenter.h"

#include <cstdint>
#include <string>

enum class DlgStyle : std::uint8_t {
    Information = 0,
    Warning = 1,
    AdapterWarning = 2,
    Notice = 4,
    Error = 5,
    GreenLight = 6,
    RedLight = 7,
    // The two questions are answered by an event: EV_Confirmed or EV_Cancelled.
    OkCancel = 8,
    YesNo = 9,
};

// The window that a message is centred on.
enum class DlgParent : std::uint8_t { Screen = 0, Main = 1, Chart = 2, Dashboard = 3, CanAnalyser = 4 };

// A window's outer rectangle in screen pixels.
struct FormBounds {
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    std::int32_t Height = 0;
    std::int32_t Width = 0;
};

// A window tells where it is while it exists (null when it goes). For one that does not, the main window stands in.
void DLG_SetParentBounds(DlgParent parent, FormBounds (*bounds)());

void DLG_DisplayMsg(const std::string& caption, const std::string& text, DlgStyle style, DlgParent parent);
// The usual refusal: "Warning", over the main window.
void DLG_ShowWarning(const std::string& text);

// The desktop's own boxes. True for OK.
bool DLG_MessageBoxW(const std::string& text, const std::string& caption, BoxKind kind);
void DLG_ShowMessage(const std::string& text);
// Number 0: too many trouble codes.
void DLG_ShowInternalError(std::uint32_t number);
// An internal ring or list is full.
void DLG_ShowOverflow(const std::string& text);
void DLG_ShowWriteError(const std::string& path);
// True when there is no such file or the user agrees to lose it.
bool DLG_ConfirmOverwrite(const std::string& path);

// Filters are "description|pattern". When the user cancels, the result is false and nothing changes.
bool DLG_SaveFile(const std::string& folder, std::string& fileName, const std::string& filter);
// `folder` becomes that of the chosen file, with its final "/".
bool DLG_OpenFile(std::string& folder, std::string& fileName, const std::string& filter);
