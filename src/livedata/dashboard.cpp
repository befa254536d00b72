/*
 * Draws the needle dashboard: it turns values into needle angles and LCD text, and reads and fits
 * the dial's layout. A DASH_Show function first asks CONS_GaugeLayout whether the current method
 * shows its quantity. A value with a needle then goes through an angle function and MoveNeedle to
 * DASH_DrawNeedle, which rotates the picture and places it on the dial. The text goes through
 * ShowLine into the stored LCD lines, from which DASH_ShowLcdPage fills the labels of the current
 * page. Needles, lines and last angles live in the one DashState.
 */
#include "livedata/dashboard.h"

#include "core/text_utils.h"
#include "core/translation.h"
#include "livedata/FRM_Consumption.h"
#include "livedata/consumption.h"
#include "platform/ini_file.h"
#include "platform/presenter.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Made on first use: pictures cannot exist before the application does.
DashState& State() {
    static DashState state;
    return state;
}

// The fraction is cut off and the sign is kept: 370.9 gives 10, and -30 stays -30. The check comes
// first because converting a double that does not fit an integer is undefined.
std::int32_t Remainder360(double angle) {
    // Angles that a layout file cannot sensibly give (NaN, beyond any integer) are drawn at 0.
    if (!std::isfinite(angle) || std::abs(angle) > 1e9)
        return 0;
    return static_cast<std::int32_t>(angle) % 360;
}

// NaN needs its own test, since it would pass through both comparisons below unchanged. It puts
// the needle at the start of its scale.
float Clamped(float value, const DashNeedle& needle) {
    if (std::isnan(value))
        return static_cast<float>(needle.NeedleMinValue);
    value = std::min(value, static_cast<float>(needle.NeedleMaxValue));
    return std::max(value, static_cast<float>(needle.NeedleMinValue));
}

// Values too large for a 32-bit integer show a dash instead of a wrapped number.
std::string Integer(float value) {
    if (!std::isfinite(value) || std::abs(value) > 2e9F)
        return "-";
    return UTL_IntToStr(UTL_RoundToInt(value));
}

// Widths are counted in QString characters, not in UTF-8 bytes. A degree sign thus takes one place
// and cannot be cut in half.
std::string QtLength(const std::string& text, int count, bool fromEnd = false) {
    const QString wide = ToQt(text);
    return (fromEnd ? wide.right(count) : wide.left(count)).toStdString();
}

int Length(const std::string& text) {
    return static_cast<int>(ToQt(text).size());
}

void ShowLine(ConsQuantity quantity, std::int32_t label, const std::string& value, const std::string& unit,
              std::int32_t labelWidth, std::int32_t valueWidth) {
    const ConsGauge gauge = CONS_GaugeLayout(quantity);
    const std::size_t entry = std::size_t{gauge.page} * DASH_LcdLinesPerPage + gauge.line;
    if (entry < std::size(State().lcdLines))
        State().lcdLines[entry] = DASH_FormatLcdLine(TR_GetText(label), value, unit, labelWidth, valueWidth, 4);
    // The page on view is refreshed even when the new line belongs to another page; that line
    // appears once its page is chosen.
    DASH_ShowLcdPage();
}

bool Shown(ConsQuantity quantity) {
    return CONS_GaugeLayout(quantity).shown == 1;
}

// Rotating a picture is costly, so an unchanged angle is not drawn again. FirstDraw forces the
// first drawing, which would be missed if the first angle happened to equal the stored one.
// Numbers count from 1, the arrays from 0.
void MoveNeedle(int number, std::int32_t angle) {
    DashNeedle& needle = State().needles[number - 1];
    std::int32_t& last = State().lastAngle[number - 1];
    if (needle.FirstDraw == 1) {
        DASH_DrawNeedle(number, angle);
        needle.FirstDraw = 0;
    } else if (angle != last) {
        DASH_DrawNeedle(number, angle);
    }
    last = angle;
}

void ShowNeedleValue(ConsQuantity quantity, int number, float value, std::int32_t label, std::int32_t unit,
                     std::int32_t labelWidth, std::int32_t valueWidth) {
    if (!Shown(quantity))
        return;
    const DashNeedle& needle = State().needles[number - 1];
    // Needle 1 has the stepped speed scale, the others a linear one. The text shows the value
    // itself, not the clamped one: 260 on a scale ending at 240 leaves the needle at its end while
    // the LCD reads 260.
    MoveNeedle(number, number == 1 ? DASH_SpeedToAngle(needle, value) : DASH_ValueToAngle(needle, value));
    ShowLine(quantity, label, Integer(value), TR_GetText(unit), labelWidth, valueWidth);
}

} // namespace

// Returns the entries it had to change, with the values they had before.
std::vector<std::string> DASH_ClampBackground(DashBackground& background) {
    std::vector<std::string> outside;
    const auto clamp = [&](const char* key, std::int32_t& value, std::int32_t low, std::int32_t high) {
        if (value < low || value > high) {
            outside.push_back(std::string(key) + "=" + std::to_string(value));
            value = std::clamp(value, low, high);
        }
    };
    // The dial's sides come first, because the corrected sides are the limits for the screen's
    // position. With DashWidth=0 and ScreenLeft=50, the width becomes 1 and then ScreenLeft
    // becomes 1, and both are reported.
    clamp("DashWidth", background.DashWidth, 1, DASH_MaxDialSide);
    clamp("DashHeight", background.DashHeight, 1, DASH_MaxDialSide);
    clamp("ScreenLeft", background.ScreenLeft, 0, background.DashWidth);
    clamp("ScreenTop", background.ScreenTop, 0, background.DashHeight);
    return outside;
}

// A key that the layout lacks keeps the default of DashBackground. The values are corrected before
// the message appears, and one message names them all.
DashBackground DASH_ReadBackground(const IniFile& layout, const std::string& path) {
    DashBackground background;
    background.DashWidth = layout.ReadInteger("BackGround", "DashWidth", background.DashWidth);
    background.DashHeight = layout.ReadInteger("BackGround", "DashHeight", background.DashHeight);
    background.ScreenLeft = layout.ReadInteger("BackGround", "ScreenLeft", background.ScreenLeft);
    background.ScreenTop = layout.ReadInteger("BackGround", "ScreenTop", background.ScreenTop);
    const std::vector<std::string> outside = DASH_ClampBackground(background);
    if (!outside.empty()) {
        std::string values;
        for (const std::string& value : outside)
            values += (values.empty() ? "" : ", ") + value;
        PLT_Presenter().ShowMessageBox({.caption = TR_GetStored(8),
                                        .text = "The dashboard layout \"" + path +
                                                "\" holds values that no screen can show (" + values +
                                                "). The dial is drawn within 1 to " + std::to_string(DASH_MaxDialSide) +
                                                " pixels a side, with the LCD on it.",
                                        .kind = BoxKind::Error,
                                        .okCaption = "OK",
                                        .cancelCaption = ""});
    }
    return background;
}

DashState& DASH_State() {
    return State();
}

// The speed scale has three steps: 1.2 degrees per unit up to 100, 1.5 up to 120 and 0.75 above,
// joined without a jump. 50 gives 60 degrees, 110 gives 120 + 15 = 135, and 200 gives 120 + 30 +
// 60 = 210, each counted from NeedleMinPos. NeedleMaxPos and the turning direction play no part
// here.
std::int32_t DASH_SpeedToAngle(const DashNeedle& needle, float speed) {
    const float v = Clamped(speed, needle);
    float degrees = 0;
    if (v < 100)
        degrees = v * 1.2F;
    else if (v < 120)
        degrees = 100 * 1.2F + (v - 100) * 1.5F;
    else
        degrees = 100 * 1.2F + 20 * 1.5F + (v - 120) * 0.75F;
    // A layout may set very wide limits, so the angle is bounded to what an integer can hold
    // before it is rounded.
    const float bounded = std::clamp(degrees, -1e9F, 1e9F);
    return Remainder360(static_cast<double>(UTL_RoundToInt(bounded)) + needle.NeedleMinPos);
}

std::int32_t DASH_ValueToAngle(const DashNeedle& needle, float value) {
    const std::int32_t minPos = needle.NeedleMinPos;
    const std::int32_t maxPos = needle.NeedleMaxPos;
    // The difference is taken in 64 bits, because two extreme 32-bit limits from a layout could
    // overflow.
    const std::int64_t range = std::int64_t{needle.NeedleMaxValue} - needle.NeedleMinValue;
    // An empty range has no scale: the needle stays where its range begins.
    if (range == 0)
        return Remainder360(minPos);
    const float v = Clamped(value, needle);
    const double offset = double{v} - needle.NeedleMinValue;
    if (needle.NeedleClockWise == 1) {
        // A sweep that passes 0 degrees is completed to the full circle. From position 220 to 140
        // it is 360 - 80 = 280 degrees; with values 0 to 140 that makes 2 degrees per unit, so 70
        // lands on 220 + 140 = 360, drawn as 0. Equal positions give no sweep at all.
        const std::int64_t sweep =
            minPos <= maxPos ? std::int64_t{maxPos} - minPos : 360 - (std::int64_t{minPos} - maxPos);
        const float k = static_cast<float>(sweep) / static_cast<float>(range);
        return Remainder360(std::trunc(minPos + offset * k));
    }
    // The mirror case, with the angle falling as the value grows. From 140 to 50 the sweep is 90
    // degrees; with values 0 to 180, a value of 60 gives 140 - 30 = 110. Equal positions mean a
    // full turn here.
    const std::int64_t sweep = minPos > maxPos ? std::int64_t{minPos} - maxPos : 360 - (std::int64_t{maxPos} - minPos);
    const float k = static_cast<float>(sweep) / static_cast<float>(range);
    return Remainder360(std::trunc(minPos - offset * k));
}

// Returns the turned picture and the place of its top left corner, chosen so that the needle's
// pivot falls on the dial's pivot.
RotatedNeedle DASH_RotateNeedle(const DashNeedle& needle, std::int32_t angle, QPoint dial) {
    const QPixmap& source = needle.Bitmap;
    const float w = static_cast<float>(source.width());
    const float h = static_cast<float>(source.height());
    const float r = static_cast<float>(angle) * 6.2832F * (1.0F / 360.0F);
    const float c = std::cos(r);
    const float s = std::sin(r);
    // The four corners of the picture after the turn about its top left corner; their extremes
    // give the size of the new pixmap. A needle of 100 by 20 turned by 90 degrees needs about 20
    // by 100.
    const float xs[] = {0, -h * s, w * c - h * s, w * c};
    const float ys[] = {0, h * c, h * c + w * s, w * s};
    const float minX = *std::min_element(std::begin(xs), std::end(xs));
    const float maxX = *std::max_element(std::begin(xs), std::end(xs));
    const float minY = *std::min_element(std::begin(ys), std::end(ys));
    const float maxY = *std::max_element(std::begin(ys), std::end(ys));
    const int dw = std::max(1, static_cast<int>(std::ceil(maxX - minX)));
    const int dh = std::max(1, static_cast<int>(std::ceil(maxY - minY)));

    QPixmap turned(dw, dh);
    turned.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is copied into the result.
        QPainter painter(&turned);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The painter applies the rotation first and this shift second, which moves the turned
        // picture's smallest corner to 0, 0. Exchanging the two calls would push part of the
        // needle out of the pixmap.
        painter.translate(-minX, -minY);
        painter.rotate(r * 180.0 / 3.14159265358979);
        painter.drawPixmap(0, 0, source);
    }

    const float nx = static_cast<float>(needle.NeedleRotCenterX);
    const float ny = static_cast<float>(needle.NeedleRotCenterY);
    const int bx = dial.x() + needle.BackRotCenterX;
    const int by = dial.y() + needle.BackRotCenterY;
    QPoint at;
    // Each quarter turn puts a different corner at the edge of the bounding box, hence four
    // formulas. They take the pivot to lie at half the picture's height. At angle 0 the place is
    // simply the dial's pivot less the needle's.
    if (angle >= 0 && angle <= 89) {
        at = {bx - UTL_RoundToInt(nx * c + ny * s), by - UTL_RoundToInt(ny * c + nx * s)};
    } else if (angle >= 90 && angle <= 179) {
        at = {bx - dw + UTL_RoundToInt(-nx * c + ny * s), by - UTL_RoundToInt(-ny * c + nx * s)};
    } else if (angle >= 180 && angle <= 269) {
        at = {bx - dw + UTL_RoundToInt(-nx * c - ny * s), by - dh + UTL_RoundToInt(-ny * c - nx * s)};
    } else {
        // This branch serves 270 to 359 and also small negative angles: -30 has the same sine and
        // cosine as 330.
        at = {bx - UTL_RoundToInt(nx * c - ny * s), by - dh + UTL_RoundToInt(ny * c - nx * s)};
    }
    return {turned, at};
}

// The rectangles mix two measures: the top left corner is that of the framed window, the size that
// of its content. Hence the frame is taken off the area to find the room, and added again for
// placing.
DashFit DASH_FitWindow(const QRect& wanted, const QMargins& frame, const QRect& area) {
    const QSize room = area.size().shrunkBy(frame);
    // An empty size would mean a division by zero, so the wish is returned unscaled.
    if (wanted.width() <= 0 || wanted.height() <= 0 || room.width() <= 0 || room.height() <= 0)
        return {wanted, 1.0};
    // One scale serves both directions and never enlarges. A wish of 1000 by 800 in a room of 800
    // by 600 gets the smaller of 0.8 and 0.75, and becomes 750 by 600.
    const double scale =
        std::min({1.0, double(room.width()) / wanted.width(), double(room.height()) / wanted.height()});
    DashFit fit{wanted, scale};
    if (scale < 1.0) {
        const QSize size =
            QSize(std::max(1, qRound(wanted.width() * scale)), std::max(1, qRound(wanted.height() * scale)))
                .boundedTo(room);
        // The smaller window keeps the centre of the one wished for, frames included.
        QRect outer({}, size.grownBy(frame));
        outer.moveCenter(QRect(wanted.topLeft(), wanted.size().grownBy(frame)).center());
        fit.geometry = QRect(outer.topLeft(), size);
    }
    // This also applies to a window that was not scaled, which may still lie partly outside the
    // area.
    fit.geometry.moveTopLeft(PLT_KeptInArea(fit.geometry.topLeft(), fit.geometry.size().grownBy(frame), area));
    return fit;
}

// The label is filled up on the right and the value on the left, so that digits line up. With
// widths 8 and 3, "Speed" gets three spaces after it and "87" one before it. A text that is too
// long keeps its beginning.
std::string DASH_FormatLcdLine(const std::string& label, const std::string& value, const std::string& unit,
                               std::int32_t labelWidth, std::int32_t valueWidth, std::int32_t unitWidth) {
    std::string line =
        Length(label) > labelWidth ? QtLength(label, labelWidth) : label + std::string(labelWidth - Length(label), ' ');
    line += ' ';
    line +=
        Length(value) > valueWidth ? QtLength(value, valueWidth) : std::string(valueWidth - Length(value), ' ') + value;
    line += ' ';
    line += Length(unit) > unitWidth ? QtLength(unit, unitWidth) : unit;
    return line;
}

void DASH_DrawNeedle(int number, std::int32_t angle) {
    if (number < 1 || number > DASH_NeedleCount)
        return;
    const DashNeedle& needle = State().needles[number - 1];
    QLabel* image = DASH_NeedleImage(number);
    if (needle.Bitmap.isNull() || !image)
        return;
    const QPoint dial = DASH_DialOrigin();
    const RotatedNeedle turned = DASH_RotateNeedle(needle, angle, dial);
    // On a dial drawn smaller the turned needle shrinks with it about the dial's corner, so its pivot stays on the
    // dial's.
    const double scale = DASH_DialScale();
    // At full size the turned picture is used as it is, which spares a second resampling.
    if (scale == 1.0) {
        image->move(turned.position);
        image->resize(turned.picture.size());
        image->setPixmap(turned.picture);
    } else {
        const QSize size(std::max(1, qRound(turned.picture.width() * scale)),
                         std::max(1, qRound(turned.picture.height() * scale)));
        // With scale 0.5 and the dial at 10, 10, a needle placed at 110, 60 moves to 60, 35.
        image->move(dial + (turned.position - dial) * scale);
        image->resize(size);
        image->setPixmap(turned.picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // Counts the needles really drawn; the early returns above leave it alone.
    ++State().redraws[number - 1];
}

// Labels that do not exist yet are skipped. The text stays in the stored lines, so a later call
// can still show it.
void DASH_ShowLcdPage() {
    const std::size_t first = std::size_t{State().lcdPage} * DASH_LcdLinesPerPage;
    for (int line = 0; line < DASH_LcdLinesPerPage; ++line) {
        if (QLabel* label = DASH_LcdLabel(line); label && first + line < std::size(State().lcdLines))
            label->setText(ToQt(State().lcdLines[first + line]));
    }
}

// In each of the twelve functions from here on, the widths of label and value add up to 11, so the
// units of all lines start in the same column. Keep the sum when changing one of them.
void DASH_ShowSpeed(float speed) {
    ShowNeedleValue(CONS_Speed, 1, speed, 433, 702, 8, 3); // "Speed", "km/h"
}

void DASH_ShowRpm(float rpm) {
    ShowNeedleValue(CONS_Rpm, 2, rpm, 435, 701, 6, 5); // "RPM", "rpm"
}

void DASH_ShowCoolantTemp(float temperature) {
    ShowNeedleValue(CONS_CoolantTemp, 3, temperature, 437, 704, 7, 4); // "Tcool", "°"
}

void DASH_ShowAirTemp(float temperature) {
    ShowNeedleValue(CONS_AirTemp, 4, temperature, 438, 704, 7, 4); // "Tair", "°"
}

// Air flow has no needle, so the function checks for itself that the quantity is shown before it
// calls ShowLine.
void DASH_ShowAirFlow(float airFlow) {
    if (Shown(CONS_AirFlow))
        ShowLine(CONS_AirFlow, 439, UTL_FormatFloat("0.0", airFlow), TR_GetText(705), 5, 6); // "Qair", "g/s"
}

// From 99.9 on the figure gives way to a placeholder, as happens when the car barely rolls. At a
// standstill the formula yields 0, which appears as 0.0.
void DASH_ShowConsumption(float l100) {
    if (!Shown(CONS_Consumption))
        return;
    const std::string value = l100 < 99.9F ? UTL_FormatFloat("0.0", l100) : "-.-"; // NaN fails the test too
    ShowLine(CONS_Consumption, 440, value, TR_GetText(739), 6, 5);                 // "MPG", "L"
}

void DASH_ShowFuelRate(float rate) {
    if (Shown(CONS_FuelRate))
        ShowLine(CONS_FuelRate, 441, UTL_FormatFloat("0.0", rate), TR_GetText(746), 6, 5); // "Cons.", "L/h"
}

void DASH_ShowGear(std::uint8_t gear) {
    if (Shown(CONS_Gear))
        ShowLine(CONS_Gear, 442, gear == 0 ? std::string("N") : UTL_IntToStr(gear), "   ", 10, 1); // "Gear"
}

// The trip counts in metres: 12340 appears as 12.34 km.
void DASH_ShowDistance(double metres) {
    if (Shown(CONS_Distance)) {
        const double km = metres * 0.001;
        ShowLine(CONS_Distance, 443, UTL_FormatFloat("0.00", km), TR_GetText(712), 4, 7); // "Odo.", "km"
    }
}

void DASH_ShowLoad(float load) {
    if (Shown(CONS_Load))
        ShowLine(CONS_Load, 444, Integer(load), TR_GetText(695), 8, 3); // "Charge", "%"
}

// Of the three display matrices only the classic one shows the top speed and the top rpm; with the
// others these calls do nothing.
void DASH_ShowTopSpeed(float speed) {
    if (Shown(CONS_TopSpeed))
        ShowLine(CONS_TopSpeed, 434, Integer(speed), TR_GetText(702), 8, 3); // "Top spd", "km/h"
}

void DASH_ShowRpmMax(float rpm) {
    if (Shown(CONS_TopRpm))
        ShowLine(CONS_TopRpm, 436, Integer(rpm), TR_GetText(701), 6, 5); // "RPMmax", "rpm"
}
