// The bus chooser: which of the adapter's four CAN protocols to listen on, when the link runs another protocol.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QLabel;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TFCanBusSelect : public QDialog {
public:
    explicit TFCanBusSelect(QWidget* owner);

    void BOKClick();
    void BCancelClick();

    QLabel* const LSelectCanBus;
    QGroupBox* const RBSelection;
    std::array<QRadioButton*, 4> RBOptions{};
    QPushButton* const BCancel;
    QPushButton* const BOK;

    std::uint8_t choice = 0;
    bool answered = false;

protected:
    // Only a click on OK or Cancel answers: neither Enter nor Escape does.
    void keyPressEvent(QKeyEvent* event) override;
};
