// The About window.
#pragma once

#include <QDialog>

class TFAbout : public QDialog {
public:
    TFAbout();

    void LSiteLinkClick();
    void LEmailLinkClick();
    void BOKClick();
};

// The scheduler keeps running.
void ABOUT_ShowModal();
