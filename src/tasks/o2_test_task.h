// The oxygen-sensor tab: the chooser of the sensors that the selected ECU reports, and for the chosen one its test
// results of service 05 (value, minimum, maximum) and, on CAN, the records of its on-board monitor (service 06), each
// with the verdict "Yes" within its limits or "No".
#pragma once

#include "core/state_machine.h"

void O2T_Init();
SM_Result O2T_Step();
// Shows the tab only for an ECU of the generic scan, and empties the list and the chooser.
void O2T_ClearDisplay();
// The buttons of the sensor picture, when the ECUs give a layout that has a picture.
void O2T_ShowPictureButtons();
