// The program's own message box; DLG_DisplayMsg shows it.
#pragma once

#include "core/dialogs.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFDialog : public QDialog {
public:
    TFDialog(const std::string& caption, const std::string& text, DlgStyle style);

    DlgStyle Style() const { return dlgStyle; }
    void BCloseClick();
    void BCancelClick();
    // Escape and the window's close button answer a question with Cancel, so its task never waits for ever.
    void reject() override;

    QLabel* IIcon;
    QPlainTextEdit* MMsg;
    QPushButton* BClose;  // OK or Yes
    QPushButton* BCancel; // Cancel or No

private:
    bool IsQuestion() const;
    void FitMessage();

    DlgStyle dlgStyle;
};
