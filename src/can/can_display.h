// What the CAN tasks show in the analyser window. Until the window exists, these do nothing and the texts read empty.
#pragma once

#include <cstdint>
#include <string>

void CAN_ShowAnalyser();
// 0 stopped, 1 running, 2 paused: the start button's caption and glyph, and whether stop can be pressed.
void CAN_ShowRunState(std::uint8_t runState);
// Status panels 0 to 2.
void CAN_ShowBusText(const std::string& text);
void CAN_ShowCounter(const std::string& text);
void CAN_ShowFilterText(const std::string& text);

// The hardware filter's memo and fields.
void CAN_ClearHwFilterMemo();
void CAN_ShowHwFilterValue(std::uint32_t value);
void CAN_ShowHwMaskValue(std::uint32_t value);
std::string CAN_HwFilterText();
std::string CAN_HwMaskText();

// The bus chooser, modal with the scheduler paused: 0 to 3 for protocols 6 to 9. Its buttons also post EV_Confirmed
// or EV_Cancelled.
std::uint8_t CAN_ChooseBus();

// After each drain: the frame views take the rows that were added or changed, in one batch.
void CAN_FramesShown();
