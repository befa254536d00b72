// The box that asks for the name of a saved diagnosis.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TFDiagSaveRecord : public QDialog {
public:
    TFDiagSaveRecord();

    void FormCreate();
    void BOKClick();
    void BCancelClick();

    QLineEdit* const ERecordName;
    QLabel* const LRecordName;
    QPushButton* const BOK;
    QPushButton* const BCancel;

    // Empty for Cancel or the close button. OK is disabled while the box is empty or blank.
    std::string resultName;
};

// Shows the box with this name in it and gives the answer.
std::string DSREC_AskRecordName(const std::string& initial);
