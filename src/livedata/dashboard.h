// The drawing side of the needle dashboard: the twelve display functions that the consumption task calls with each
// value, the value-to-angle scales of the four needles, their rotation onto the dial and the paged four-line LCD.
//
// Angles are whole degrees, clockwise on the screen; 0 shows a needle picture as drawn. Needle 1 is the speed, 2 the
// engine speed, 3 the coolant and 4 the intake air temperature.
#pragma once

#include <QMargins>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

class IniFile;

// One [NeedleN] section of the layout file, and the picture it names.
struct DashNeedle {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BackRotCenterX = 0;
    std::int32_t BackRotCenterY = 0;
    std::int32_t NeedleRotCenterX = 0;
    std::int32_t NeedleRotCenterY = 0;
    std::int32_t NeedleInitPos = 0;
    std::int32_t NeedleMinPos = 0;
    std::int32_t NeedleMaxPos = 0;
    std::int32_t NeedleMinValue = 0;
    std::int32_t NeedleMaxValue = 0;
    std::int32_t PID = 0;
    std::uint8_t NeedleClockWise = 0;
    QPixmap Bitmap; // null once the window has released it
    std::string FileName;
    std::uint8_t FirstDraw = 0;
};

// The [BackGround] section of the layout file: the dial's size and the LCD's place on it.
struct DashBackground {
    std::int32_t DashWidth = 1024;
    std::int32_t DashHeight = 517;
    std::int32_t ScreenLeft = 1024;
    std::int32_t ScreenTop = 517;
};

// No screen shows more pixels than this a side; a larger dial would only cost memory (30000 x 30000 is 3.6 GB).
inline constexpr std::int32_t DASH_MaxDialSide = 8192;

// Brings a layout's values within what a screen can show: the sizes within 1 to DASH_MaxDialSide, the LCD within the
// dial. Gives "Key=value" of each value that was outside, none when the layout fits.
std::vector<std::string> DASH_ClampBackground(DashBackground& background);
// The layout's [BackGround] values within those limits; a value outside them is named in a message, and the dial
// still opens so that the user sees which file to mend. `path` names the file in the message.
DashBackground DASH_ReadBackground(const IniFile& layout, const std::string& path);

inline constexpr int DASH_NeedleCount = 4;
inline constexpr int DASH_LcdPages = 4;
inline constexpr int DASH_LcdLinesPerPage = 4;

// Needle 1: 1.2 degrees per km/h up to 100, 1.5 up to 120 and 0.75 above, from NeedleMinPos, always clockwise.
std::int32_t DASH_SpeedToAngle(const DashNeedle& needle, float speed);
// Needles 2 to 4: linear from NeedleMinPos to NeedleMaxPos in the needle's direction. A needle whose range is empty
// stays at NeedleMinPos.
std::int32_t DASH_ValueToAngle(const DashNeedle& needle, float value);

// A needle picture turned by the angle about its corner, and where it goes on the dial so that its pivot lands on
// the dial's pivot; `dial` is the top-left corner of the dial picture.
struct RotatedNeedle {
    QPixmap picture;
    QPoint position;
};
RotatedNeedle DASH_RotateNeedle(const DashNeedle& needle, std::int32_t angle, QPoint dial);

// Where the window stands and how much smaller it draws the dial. `wanted` is the window as placed, its frame's corner
// and the size inside the frame. Where its frame fits in the screen's work area `area`, it stays as it is, drawn at
// scale 1 (moved in whole when it stands partly off the area). Where it does not, it shrinks about its centre,
// keeping its proportions, until the frame fits, and is moved in; the scale is the new size over the wanted one.
struct DashFit {
    QRect geometry; // the frame's corner, the size inside the frame
    double scale = 1.0;
};
DashFit DASH_FitWindow(const QRect& wanted, const QMargins& frame, const QRect& area);

// The label padded or cut to its width, a space, the value right-aligned or cut, a space, the unit cut (not padded).
std::string DASH_FormatLcdLine(const std::string& label, const std::string& value, const std::string& unit,
                               std::int32_t labelWidth, std::int32_t valueWidth, std::int32_t unitWidth);

// Redraws needle 1 to 4 at the angle; nothing while the window has no picture of it.
void DASH_DrawNeedle(int number, std::int32_t angle);
void DASH_ShowLcdPage();

void DASH_ShowSpeed(float speed);
void DASH_ShowRpm(float rpm);
void DASH_ShowCoolantTemp(float temperature);
void DASH_ShowAirTemp(float temperature);
void DASH_ShowAirFlow(float airFlow);
void DASH_ShowConsumption(float l100);
void DASH_ShowFuelRate(float rate);
void DASH_ShowGear(std::uint8_t gear);
void DASH_ShowDistance(double metres);
void DASH_ShowLoad(float load);
void DASH_ShowTopSpeed(float speed);
void DASH_ShowRpmMax(float rpm);

// The type list is locked while a measurement runs.
void DASH_EnableDashType(bool enabled);

// The state that the window and the display functions share, for the window and for tests.
struct DashState {
    DashNeedle needles[DASH_NeedleCount];
    std::int32_t lastAngle[DASH_NeedleCount]{};
    std::string lcdLines[DASH_LcdPages * DASH_LcdLinesPerPage];
    std::uint8_t lcdPage = 0;
    std::uint32_t redraws[DASH_NeedleCount]{}; // needle pictures made, for the redraw test
};
DashState& DASH_State();
