// The window that says what start condition a chart run waits for, and the trigger parameter's latest value.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

class TFTriggerWait : public QDialog {
public:
    explicit TFTriggerWait(QWidget* owner);
    ~TFTriggerWait() override;

    void FormCreate();
    void BCancelClick();

    QLabel* LText;
    QLabel* LCondition;
    QLabel* LCurrValue;
    QPushButton* BCancel;

protected:
    void reject() override; // Escape and the close box cancel, as the button does
};

extern TFTriggerWait* FTriggerWait;

// Centred on the chart window, not modal.
void CHT_WaitWindowShow();
void CHT_WaitWindowCondition(const std::string& text);
void CHT_WaitWindowValue(const std::string& text);
void CHT_WaitWindowClose();
