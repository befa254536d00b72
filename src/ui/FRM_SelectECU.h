// The window in which the user picks the control unit to diagnose.
#pragma once

#include <QDialog>
#include <QListWidget>

#include <cstdint>
#include <optional>
#include <string>

// The striped list of this window and of the make chooser. Its colours are its own, whatever the desktop's theme.
class ChoiceList : public QListWidget {
public:
    ChoiceList();

    void Add(const std::string& text);
    // Not the current row: a list has one of those as soon as it has the focus.
    std::optional<int> SelectedRow() const;
};

class TFSelectECU : public QDialog {
public:
    TFSelectECU();

    void BOKClick();
    // Escape and the close box choose too: the connection's discovery leaves the adapter on the last unit it opened,
    // so the unit shown selected (with no row selected, the one the program works with) is opened however the window
    // closes.
    void reject() override;

    ChoiceList* const LBSelectECU;

private:
    void ListEcus();
    void Choose(std::uint8_t index);
};

// OK, and any other way of closing, stores the chosen index and posts EV_EcuChosen. The scheduler is not paused.
void SECU_ShowModal();
