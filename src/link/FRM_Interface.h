// The link information window: state, type, port, rate, driver and adapter version.
#pragma once

#include <QDialog>

class TFInterface : public QDialog {
public:
    TFInterface();

    void BBDriversClick();
    void BBCloseClick();
};

// The scheduler keeps running.
void INTF_ShowModal();
