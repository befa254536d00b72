// The window in which the user picks the vehicle's make.
#pragma once

#include <QDialog>

class ChoiceList;
class ClickableLabel;
class QLineEdit;

class TFSelectMake : public QDialog {
public:
    TFSelectMake();

    void ESearchChange();
    void BNextClick();
    void ITipsClick();

    QLineEdit* const ESearch;
    ClickableLabel* const ITips;
    ChoiceList* const LBMake;
};

// Next selects the make and remembers it for the next time. The scheduler is paused while the window is open.
void SMAKE_ShowModal();
