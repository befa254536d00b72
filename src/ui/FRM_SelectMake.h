// The window in which the user picks the vehicle's make.
#pragma once

#include <QDialog>

class ChoiceList;
class ClickableLabel;
class QLineEdit;
class QPushButton;

class TFSelectMake : public QDialog {
public:
    TFSelectMake();

    void ESearchChange();
    void BNextClick();
    void ITipsClick();

    QLineEdit* const ESearch;
    ClickableLabel* const ITips;
    ChoiceList* const LBMake;
    QPushButton* const BNext;
};

// Next selects the make and remembers it for the next time. A search selects its first match; one that matches
// nothing disables Next, so that it cannot stand for "Other / Generic". The scheduler is paused while the window is
// open.
void SMAKE_ShowModal();
