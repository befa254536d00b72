// The Wifi dialog, which asks for the adapter's address and TCP port.
#pragma once

#include "link/FRM_Bluetooth.h"

class TFWifi : public LinkSetupDialog {
public:
    TFWifi();

    // Takes both values or neither.
    void BNextClick() override;

private:
    QLineEdit* EIP;
    QLineEdit* EPort;
};

// Pauses the scheduler.
void WIFI_ShowDialog();
// The dialog was last closed with valid values.
bool WIFI_Accepted();
