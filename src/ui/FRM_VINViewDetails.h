// The VIN details window: what the VIN decoder makes of a VIN, one field per line. The user may edit the VIN and
// decode it again with OK. It leaves the scheduler running.
#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFVINViewDetails : public QDialog {
public:
    TFVINViewDetails();

    void C(); // creation
    void S(); // showing: decodes at once
    void D(); // OK: decodes the edited VIN

    QLineEdit* const EVINValue;
    QPushButton* const BDecode;
    QPlainTextEdit* const MVINResult;

protected:
    void showEvent(QShowEvent* event) override;
};

// Opens the window on the VIN until the user closes it.
void VIND_ShowModal(const std::string& vin);
