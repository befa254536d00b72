// The modeless "Please wait" window that a task holds open during a long exchange. There is at most one, and the
// scheduler keeps running behind it.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;

class TFWaitReading : public QDialog {
public:
    TFWaitReading();
    void TLoopTimer();

    QLabel* LLine1;
    QLabel* LLine2;
    QProgressBar* PBReading;
    QTimer* TLoop;
    std::string extraText;
};

// The bar sweeps by itself, again and again, in that many seconds. On an open window only the sweep changes.
void WREAD_Open(std::uint16_t seconds);
// The task moves the bar, from 0 to the count.
void WREAD_OpenCounted(std::uint32_t count);

// These do nothing without a window.
void WREAD_SetPosition(std::int32_t position);
// A second line, shown from the sweep's next step on.
void WREAD_SetText(const std::string& text);
void WREAD_Close();
