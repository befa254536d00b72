// The developer window: the scheduler's and the dashboard's timings. It exists only once shown; until then every
// setter returns at once, so the reporting costs nothing in normal use.
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TFDeveloper : public QDialog {
public:
    explicit TFDeveloper(QWidget* owner);

    void BClearClick();

    QTabWidget* PageControl = nullptr;
    QLabel *LMonitorPeriod = nullptr, *LTaskTime = nullptr, *LGarbageCounter = nullptr, *LDashTimeStarted = nullptr,
           *LDashRefreshTime = nullptr;
    QPlainTextEdit* MMsg = nullptr;
    QPushButton* BClear = nullptr;
};

// Created on first use and kept; modeless.
void DEVF_Show();
// Null until first use.
TFDeveloper* DEVF_Form();

void DEVF_SetPollingTime(std::uint32_t microseconds);
void DEVF_SetTaskTime(std::uint32_t microseconds);
void DEVF_SetDashTime(float seconds);
void DEVF_SetDashRefresh(float seconds);
// The scheduler's averages of its last six ticks (SCH_GetTimings), every sixth tick.
void DEVF_ShowSchedulerTimings();
