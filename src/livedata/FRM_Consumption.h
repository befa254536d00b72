// The needle dashboard: a dial picture with four needles and a small paged LCD, under a row with the dashboard type
// and the Start, Stop, Settings and Statistics buttons. Its look comes from bin/dash/dsh1/dsh_config.ini of the
// application folder, read again at every showing, start and stop. The consumption task writes everything it shows
// through the display functions of dashboard.h.
#pragma once

#include "core/dialogs.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

class TFConsumption : public QDialog {
public:
    explicit TFConsumption(QWidget* owner);
    ~TFConsumption() override;

    // The set-up; false when a picture could not be loaded (the later steps are then not done).
    bool FormShow();
    void FormClose();
    void BStartClick();
    void BStopClick();
    void BSettingsClick();
    void BStatsClick();
    void CBDashTypeChange();
    void BBNextClick();
    void BBPrevClick();

    QComboBox* const CBDashType;
    QPushButton* const BStart;
    QPushButton* const BStop;
    QPushButton* const BSettings;
    QPushButton* const BStats;
    QLabel* const IBackGround;
    QLabel* INeedle[4];
    QFrame* const PLCD;
    QLabel* LLine[4];
    QToolButton* const BBPrev;
    QToolButton* const BBNext;

    // The [BackGround] values of the last set-up.
    std::int32_t DashWidth = 1024;
    std::int32_t DashHeight = 517;
    std::string DashFileName;
    // Below 1 on a screen that cannot hold the window as placed: the dial, its needles and the LCD are drawn that
    // much smaller (the buttons keep their size).
    double DialScale = 1.0;

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing comes here: the close button, Escape, close().
    void done(int result) override;

private:
    void FormCreate();
    bool LoadPictures(const std::string& folder);
    // Inside the work area of the main window's screen, drawn smaller when the placement does not fit.
    void FitToScreen();
    // The window as placed, the frame's corner and the size inside the frame: as it stands when drawn at full size;
    // else as placed before the fitting, about the centre it stands at now when the user has moved it since.
    QRect Placement() const;
    int Scaled(int length) const;

    QRect placement; // as placed at creation, or as the user moved it since
    QRect fitted;    // as it was put on the screen, to tell the user's moves from the fitting's
};

// Created with the main window and freed with it; null before and after.
extern TFConsumption* FConsumption;

// Creates the dashboard and the trip statistics window, hidden, owned by the main window.
void DASH_CreateWindows(QWidget* mainWindow);
// Shows the dashboard without waiting.
void DASH_ShowDashboard();
FormBounds DASH_DashFormBounds();
// The layout folder, ending with "/".
std::string DASH_LayoutFolder();
// Tests read a layout of their own (ending with "/"); nullopt returns to the application's.
void DASH_OverrideLayoutFolder(std::optional<std::string> folder);

// For the display functions: the needle images, the dial's corner and the LCD lines; null without a window.
QLabel* DASH_NeedleImage(int number);
QPoint DASH_DialOrigin();
// 1 while the dial is drawn at its own size.
double DASH_DialScale();
QLabel* DASH_LcdLabel(int line);
