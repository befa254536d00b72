// The Bluetooth wizard, which asks for the COM port of the paired adapter, and the frame that it shares with the Wifi
// dialog.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QFormLayout;
class QLabel;
class QLineEdit;

// A logo at the left, an instruction above the fields, then Next and Cancel.
class LinkSetupDialog : public QDialog {
public:
    virtual void BNextClick() = 0;
    void BCancelClick();

protected:
    struct Look {
        const char* name;
        std::int32_t captionId;
        const char* logoName;
        const char* memoName;
        std::int32_t instructionId;
    };

    explicit LinkSetupDialog(const Look& look);
    // A row with a bold label. The first field has the focus.
    void AddField(const char* labelName, const std::string& caption, QLineEdit* edit, QWidget* beside = nullptr);

    QLabel* logo;

private:
    QFormLayout* fields;
};

class TFBluetooth : public LinkSetupDialog {
public:
    TFBluetooth();

    void BNextClick() override;

private:
    QLineEdit* ECOM;
};

// Pauses the scheduler.
void BTH_ShowWizard();
// The wizard was last closed with Next.
bool BTH_Accepted();
