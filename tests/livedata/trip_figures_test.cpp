// The consumption formulas, gear detection, trip statistics, the dashboard's scales and LCD lines, and the HTML
// escape, as tables of inputs and outputs.
#include "core/settings_store.h"
#include "core/translation.h"
#include "livedata/FRM_StatsConsumption.h"
#include "livedata/consumption.h"
#include "livedata/dashboard.h"
#include "livedata/trip_record.h"
#include "livedata/trip_stats.h"
#include "platform/ini_file.h"
#include "support/core_fixture.h"

#include <cmath>

namespace {

using testing::DoubleNear;
using testing::FloatEq;

struct TripFigures : CoreFixture {
    TripFigures() {
        PREFS_SetFuelType(1);
        PREFS_SetEngineSize(1600);
        PREFS_SetEfficiency(85);
        for (std::uint8_t gear = 1; gear <= PREFS_GearCount; ++gear)
            PREFS_SetGearSpeed(gear, 0);
        CONS_ResetTrip();
    }
    static void Gears(std::initializer_list<float> speeds) {
        std::uint8_t gear = 1;
        for (const float speed : speeds)
            PREFS_SetGearSpeed(gear++, speed);
    }
};

TEST_F(TripFigures, FuelFormulasFollowTheFuelType) {
    struct Case {
        std::uint8_t fuel;
        std::uint16_t speed;
        float air;
        double rate;
        double l100;
    } const cases[] = {
        {1, 50, 10.0F, 3.2653, 6.5306}, // gasoline: 3600 x 10 / (14.7 x 750)
        {2, 50, 10.0F, 4.5351, 9.0703}, // LPG: density 540
        {0, 50, 10.0F, 1.4118, 2.8235}, // diesel: 30.0 and 850
        {1, 0, 10.0F, 3.2653, 0.0},     // a standstill gives 0, not infinity
        {7, 50, 10.0F, 3.2653, 6.5306}, // an unknown fuel type counts as gasoline
    };
    for (const Case& c : cases) {
        PREFS_SetFuelType(c.fuel);
        EXPECT_THAT(static_cast<double>(CONS_FuelRateFromMaf(c.air, 1.0F)), DoubleNear(c.rate, 5e-4)) << int{c.fuel};
        EXPECT_THAT(static_cast<double>(CONS_L100FromMaf(c.speed, c.air, 1.0F)), DoubleNear(c.l100, 5e-4))
            << int{c.fuel};
    }
    // Speed density at 2000 rpm, 1.0 bar, 20 °C, 1600 cm³ and 85 %.
    EXPECT_THAT(static_cast<double>(CONS_MafFromMap(2000, 1.0F, 20)), DoubleNear(26.941, 1e-3));
}

TEST_F(TripFigures, GearsAreFoundInTheirBandsAndTheLowerGearWins) {
    Gears({8.0F, 14.0F});
    struct Case {
        float speed;
        float rpm;
        std::uint8_t gear;
    } const cases[] = {
        {18, 2000, 1}, {12.8F, 2000, 1}, {19.1F, 2000, 1}, {25, 2000, 2}, {32.1F, 2000, 2},
        {21, 2000, 0}, {12.7F, 2000, 0}, {0, 0, 1}, // both bounds are 0 at a standstill with the engine off
        {0, 800, 0},                                // idling
    };
    for (const Case& c : cases)
        EXPECT_EQ(CONS_GearFromRatio(c.speed, c.rpm), c.gear) << c.speed << " km/h at " << c.rpm;
    Gears({0.4F, 14.0F}); // below 0.5 is not configured
    EXPECT_EQ(CONS_GearFromRatio(8, 2000), 0);
    EXPECT_EQ(CONS_GearFromRatio(0, 0), 2);
}

TEST_F(TripFigures, OneCycleSeedsTheFiguresAndCountsNothing) {
    CONS_UpdateTrip(3.0F, 50, 2000, 30, 0, 3.0F);
    const TripStats& trip = CONS_Trip();
    EXPECT_EQ(trip.TripSampleCount, 1U);
    EXPECT_EQ(trip.TripDistance, 0);
    EXPECT_EQ(trip.TripDuration, 0);
    EXPECT_EQ(trip.TripAvgSpeed, 50);
    EXPECT_EQ(trip.TripMinLoad, 30);
    EXPECT_EQ(trip.TripFuel, 0);
}

TEST_F(TripFigures, AccelerationComesFromTheSpeedOrFromTheEngineInGear) {
    CONS_UpdateTrip(1.0F, 50, 2000, 20, 0, 0);
    CONS_UpdateTrip(1.5F, 52, 2000, 20, 0, 0);
    EXPECT_THAT(CONS_Trip().TripDistance, DoubleNear(102 * 0.5 / 7.2, 1e-9)); // 7.08 m, not truncated to 7
    EXPECT_THAT(static_cast<double>(CONS_Trip().TripAccel), DoubleNear(1.111, 1e-3));
    EXPECT_THAT(CONS_Trip().TripAccelTime, FloatEq(0.5F));

    CONS_ResetTrip();
    Gears({0, 0, 30.0F});
    CONS_UpdateTrip(1.0F, 60, 2000, 20, 3, 0);
    CONS_UpdateTrip(2.0F, 54, 1800, 20, 3, 0);
    EXPECT_THAT(static_cast<double>(CONS_Trip().TripAccel), DoubleNear(-1.667, 1e-3)); // -200 x 30 / 3600
    EXPECT_THAT(CONS_Trip().TripDecelTime, FloatEq(1.0F));
    EXPECT_EQ(CONS_Trip().TripMinAccel, CONS_Trip().TripAccel);
}

TEST_F(TripFigures, TwoCyclesAtTheSameTimeKeepEveryFigureFinite) {
    CONS_UpdateTrip(2.0F, 40, 1500, 20, 0, 2.0F);
    CONS_UpdateTrip(3.0F, 43, 1600, 30, 0, 2.0F);
    const TripStats before = CONS_Trip();
    CONS_UpdateTrip(3.0F, 60, 3000, 80, 0, 2.0F);
    const TripStats& trip = CONS_Trip();
    for (const float figure : {trip.TripAccel, trip.TripAvgSpeed, trip.TripAvgLoad, trip.TripMaxAccel,
                               trip.TripMinAccel, trip.TripGearAvgSpeed[0], trip.TripAvgConsumption})
        EXPECT_TRUE(std::isfinite(figure));
    EXPECT_EQ(trip.TripAccel, before.TripAccel);
    EXPECT_EQ(trip.TripDistance, before.TripDistance);
    EXPECT_EQ(trip.TripGearAvgRpm[0], before.TripGearAvgRpm[0]);

    // Even the very first two cycles, whose duration is then 0.
    CONS_ResetTrip();
    CONS_UpdateTrip(5.0F, 30, 1000, 10, 0, 1.0F);
    CONS_UpdateTrip(5.0F, 50, 2000, 10, 0, 1.0F);
    EXPECT_EQ(CONS_Trip().TripAvgSpeed, 30);
    EXPECT_EQ(CONS_Trip().TripAvgRpm, 1000U);
    EXPECT_EQ(CONS_Trip().TripAccel, 0);
}

// A short drive, one cycle a second: away from rest in first, second gear, a stop with the engine idling, then off.
TEST_F(TripFigures, AScriptedDriveGivesItsTotalsBandsAndGears) {
    Gears({8.0F, 14.0F});
    struct Cycle {
        std::uint8_t speed;
        std::uint32_t rpm;
        std::uint8_t load;
        float rate;
    } const drive[] = {
        {0, 800, 20, 0.6F},   {16, 2000, 60, 4.0F}, {24, 1800, 70, 6.0F}, {28, 2000, 40, 3.0F}, {28, 2000, 35, 3.0F},
        {10, 1250, 25, 1.0F}, {0, 800, 20, 0.6F},   {0, 800, 20, 0.6F},   {0, 0, 0, 0.0F},
    };
    float time = 10.0F;
    for (const Cycle& c : drive) {
        CONS_UpdateTrip(time, c.speed, c.rpm, c.load, CONS_GearFromRatio(c.speed, static_cast<float>(c.rpm)), c.rate);
        time += 1.0F;
    }
    const TripStats& trip = CONS_Trip();
    EXPECT_EQ(trip.TripSampleCount, 9U);
    EXPECT_EQ(trip.TripDuration, 8);
    // The exact steps: (16 + 40 + 52 + 56 + 38 + 10 + 0 + 0) / 7.2 m; whole metres a step gave 27.
    constexpr double metres = 212 / 7.2;
    EXPECT_THAT(trip.TripDistance, DoubleNear(metres, 1e-9));
    EXPECT_EQ(trip.TripMaxSpeed, 28);
    EXPECT_EQ(trip.TripMaxRpm, 2000U);
    EXPECT_EQ(trip.TripMaxLoad, 70);
    EXPECT_EQ(trip.TripMinLoad, 0);
    EXPECT_THAT(static_cast<double>(trip.TripAvgSpeed), DoubleNear(metres * 3.6 / 8, 1e-4));
    // Fuel: rate x 1 s / 3.6, summed over the eight steps.
    EXPECT_THAT(static_cast<double>(trip.TripFuel),
                DoubleNear((4.0 + 6 + 3 + 3 + 1 + 0.6 + 0.6 + 0) / 3.6 * 1000 / 1000, 1e-3));
    EXPECT_THAT(static_cast<double>(trip.TripAvgConsumption), DoubleNear(trip.TripFuel * 100 / metres, 1e-3));
    // Gear 1 (16 and 10 km/h, and the engine off at rest, whose bounds are both 0), gear 2 (24 and twice 28), no
    // gear while idling at rest.
    EXPECT_THAT(trip.TripGearTime[1], FloatEq(3.0F));
    EXPECT_THAT(trip.TripGearTime[2], FloatEq(3.0F));
    EXPECT_THAT(trip.TripGearTime[0], FloatEq(2.0F));
    EXPECT_THAT(trip.TripGearDistance[1] + trip.TripGearDistance[2] + trip.TripGearDistance[0],
                DoubleNear(metres, 1e-9));
    EXPECT_EQ(trip.TripGearMaxSpeed[2], 28);
    EXPECT_EQ(trip.TripGearAvgRpm[2], 1933U); // (1800 + 2000 + 2000) / 3
    EXPECT_THAT(static_cast<double>(trip.TripGearAvgSpeed[2]), DoubleNear(14.0 * 1933 * 0.001, 1e-3));
    EXPECT_EQ(trip.TripGearAvgSpeed[0], 0);
    // Bands: every second lands in one of them.
    EXPECT_THAT(trip.TripStableTime + trip.TripAccelTime + trip.TripDecelTime, FloatEq(8.0F));
    EXPECT_GT(trip.TripAccelTime, 0);
    EXPECT_GT(trip.TripDecelTime, 0);
    // Idle: the two seconds stopped with the engine running; the last one with it off.
    EXPECT_THAT(trip.TripIdleTime, FloatEq(2.0F));
    EXPECT_THAT(static_cast<double>(trip.TripIdleFuel), DoubleNear(1.2 / 3.6, 1e-4));
    EXPECT_THAT(trip.TripEngineOffTime, FloatEq(1.0F));
}

// At 0.9 km/h the instantaneous consumption takes the truncated speed (0, so 0.00 L/100 km rather than a huge figure)
// while the statistics take the rounded one (1 km/h): both cycle layouts.
TEST_F(TripFigures, ACrawlGivesNoConsumptionButCountsInTheStatistics) {
    const struct {
        const char* method;
        ConsCompute compute;
        std::uint8_t lastSlot;
        std::vector<float> values; // speed, rpm, then the method's own replies
        std::size_t l100Column;
    } cases[] = {
        {"air mass flow", CONS_ComputeMafGasoline, 3, {0.9F, 800, 3.0F, 20}, 9},
        {"manifold pressure", CONS_ComputeMapGasoline, 4, {0.9F, 800, 0.35F, 25, 20}, 10},
    };
    const std::string path = PathOf("LastTrip.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        CONS_ResetTrip();
        CONS_BeginTripRecord(path);
        for (const float time : {10.0F, 11.0F}) {
            const std::vector<float> times(c.values.size(), time);
            c.compute(c.lastSlot, times.data(), c.values.data());
        }
        CONS_EndTripRecord();
        const StringList lines = ReadLines(path);
        ASSERT_EQ(lines.size(), 3u); // the title and two cycles
        const StringList fields = UTL_SplitToList(lines[2], ';');
        ASSERT_GT(fields.size(), c.l100Column);
        EXPECT_EQ(fields[1], "1"); // the speed as decoded, shown without decimals
        EXPECT_NE(fields[c.l100Column - 1], UTL_FormatFloat("0.00", 0.0)); // the engine burns fuel...
        EXPECT_EQ(fields[c.l100Column], UTL_FormatFloat("0.00", 0.0));     // ...but no L/100 km from 0 km/h

        const TripStats& trip = CONS_Trip();
        EXPECT_EQ(trip.TripSpeed, 1);
        EXPECT_EQ(trip.TripMaxSpeed, 1);
        EXPECT_THAT(trip.TripDistance, DoubleNear(2 / 7.2, 1e-6)); // (1 + 1) km/h for 1 s
        EXPECT_THAT(static_cast<double>(trip.TripAvgSpeed), DoubleNear(1.0, 1e-6));
        EXPECT_EQ(trip.TripIdleTime, 0); // moving, not idling
    }
}

// A 90 s drive between 10 and 110 km/h, sampled at each cycle period the task sees (the speed rounded to whole km/h
// as the callers pass it): the distance is the integral of the speed within 1 %. Steps cut to whole metres lost
// 25 % at 0.16 s and everything below 90 km/h at 0.04 s.
TEST_F(TripFigures, TheDistanceIsTheIntegralOfTheSpeedAtEveryCyclePeriod) {
    const auto speed = [](double t) { return 60 - 50 * std::cos(t * 2 * M_PI / 45); }; // km/h
    constexpr double duration = 90;
    double exact = 0; // metres
    constexpr double fine = 1e-4;
    for (double t = 0; t < duration; t += fine)
        exact += speed(t + fine / 2) / 3.6 * fine;
    for (const double period : {0.04, 0.16, 0.25}) {
        CONS_ResetTrip();
        const auto cycles = static_cast<int>(std::lround(duration / period));
        for (int i = 0; i <= cycles; ++i) {
            const double t = i * period;
            CONS_UpdateTrip(static_cast<float>(100 + t), static_cast<std::uint8_t>(std::lround(speed(t))), 2000, 30, 0,
                            5.0F);
        }
        const TripStats& trip = CONS_Trip();
        EXPECT_NEAR(trip.TripDistance, exact, exact * 0.01) << "cycle of " << period << " s";
        EXPECT_NEAR(trip.TripGearDistance[0], exact, exact * 0.01) << "cycle of " << period << " s";
        EXPECT_NEAR(trip.TripAvgSpeed, exact * 3.6 / duration, 60 * 0.01) << "cycle of " << period << " s";
        EXPECT_EQ(CONS_WholeMetres(trip.TripDistance), static_cast<std::uint64_t>(std::lround(trip.TripDistance)));
    }
}

// The summary writes whole metres, rounded from the exact distance, under titles in the user's language (an English
// user read "Nombre de mesure" and "Durée totale").
TEST_F(TripFigures, TheSummaryIsInTheCurrentLanguageWithRoundedMetres) {
    CONS_UpdateTrip(1.0F, 50, 2000, 20, 0, 0);
    CONS_UpdateTrip(1.6F, 52, 2000, 20, 0, 0); // 102 x 0.6 / 7.2 = 8.5 m, cut to 8 before
    const struct {
        const char* language;
        std::vector<std::string> lines; // the summary's lines 2, 3, 4, 19 and 66
    } cases[] = {
        {"fr",
         {"Nombre de mesure;2", "Distance (m);9", "Durée totale (s);1", "Distance (m) sur le rapport 0;9",
          "Durée moteur arrêté (s);0"}},
        {"en",
         {"Number of measurements;2", "Distance (m);9", "Total duration (s);1", "Distance (m) in gear 0;9",
          "Time with the engine off (s);0"}},
        {"de",
         {"Anzahl der Messungen;2", "Strecke (m);9", "Gesamtdauer (s);1", "Strecke (m) im Gang 0;9",
          "Dauer bei abgestelltem Motor (s);0"}},
    };
    const std::string path = PathOf("LastTrip.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        TR_SetLanguage(c.language);
        CONS_BeginTripRecord(path);
        CONS_WriteSummary();
        CONS_EndTripRecord();
        const StringList lines = ReadLines(path);
        ASSERT_EQ(lines.size(), 66u);
        EXPECT_EQ((std::vector<std::string>{lines[1], lines[2], lines[3], lines[18], lines[65]}), c.lines);
    }
}

TEST(TripDistance, WholeMetresAreRoundedAndNeverWrap) {
    for (const auto& [metres, whole] : std::initializer_list<std::pair<double, std::uint64_t>>{
             {0, 0}, {0.49, 0}, {0.5, 1}, {1339.6, 1340}, {-3, 0}, {std::nan(""), 0}, {1e300, 0}})
        EXPECT_EQ(CONS_WholeMetres(metres), whole) << metres;
}

DashNeedle Needle(std::int32_t minPos, std::int32_t maxPos, std::int32_t minValue, std::int32_t maxValue,
                  std::uint8_t clockwise) {
    DashNeedle needle;
    needle.NeedleMinPos = minPos;
    needle.NeedleMaxPos = maxPos;
    needle.NeedleMinValue = minValue;
    needle.NeedleMaxValue = maxValue;
    needle.NeedleClockWise = clockwise;
    return needle;
}

TEST(DashboardScales, SpeedAndLinearNeedlesTurnAsTheirScalesSay) {
    const DashNeedle speed = Needle(30, 0, 0, 240, 0);
    for (const auto& [value, angle] :
         std::initializer_list<std::pair<float, int>>{{50, 90}, {110, 165}, {160, 210}, {300, 270}, {-5, 30}})
        EXPECT_EQ(DASH_SpeedToAngle(speed, value), angle) << value;

    struct Case {
        DashNeedle needle;
        float value;
        std::int32_t angle;
    } const cases[] = {
        {Needle(235, 125, 0, 8000, 1), 3000, 328},
        {Needle(235, 125, 0, 8000, 1), 4000, 0},
        {Needle(235, 125, 0, 8000, 1), 8000, 125},
        {Needle(235, 125, 0, 8000, 1), 9000, 125},
        {Needle(200, 100, 0, 3200, 0), 1600, 150},
        {Needle(200, 100, 0, 3200, 0), 3200, 100},
        {Needle(300, 60, 0, 6000, 1), 3000, 359},
        {Needle(300, 60, 0, 6000, 1), 6000, 59},
        {Needle(20, 300, 0, 100, 0), 100, -60}, // counter-clockwise past 0: a sweep of 80
        // An empty range stands at its start instead of dividing by zero.
        {Needle(45, 200, 90, 90, 1), 120, 45},
        {Needle(45, 200, 90, 90, 0), 60, 45},
        {Needle(400, 200, 0, 0, 1), std::nanf(""), 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DASH_ValueToAngle(c.needle, c.value), c.angle)
            << c.needle.NeedleMinPos << " to " << c.needle.NeedleMaxPos << " at " << c.value;
}

TEST(DashboardScales, ARotatedNeedleKeepsItsPivotOnTheDial) {
    DashNeedle needle;
    needle.Bitmap = QPixmap(150, 20);
    needle.NeedleRotCenterX = 135;
    needle.NeedleRotCenterY = 10;
    needle.BackRotCenterX = 250;
    needle.BackRotCenterY = 300;
    for (int angle = -80; angle < 360; angle += 7) {
        const RotatedNeedle turned = DASH_RotateNeedle(needle, angle, {0, 0});
        // Where the picture's pivot lands after the turn.
        const double r = angle * 6.2832 / 360;
        const double xs[] = {0, -20 * std::sin(r), 150 * std::cos(r) - 20 * std::sin(r), 150 * std::cos(r)};
        const double ys[] = {0, 20 * std::cos(r), 20 * std::cos(r) + 150 * std::sin(r), 150 * std::sin(r)};
        const double pivotX = 135 * std::cos(r) - 10 * std::sin(r) - *std::min_element(xs, xs + 4);
        const double pivotY = 135 * std::sin(r) + 10 * std::cos(r) - *std::min_element(ys, ys + 4);
        EXPECT_NEAR(turned.position.x() + pivotX, 250, 2) << angle;
        EXPECT_NEAR(turned.position.y() + pivotY, 300, 2) << angle;
    }
}

// The layout file is the user's: values no screen can show are brought within the limits and named, never used to
// size or place the dial (INT_MIN overflowed the centring, 30000 a side asked for a 3.6 GB dial).
struct DashboardLayout : CoreFixture {};

TEST_F(DashboardLayout, ValuesNoScreenCanShowAreLimitedAndNamed) {
    struct Case {
        const char* values;
        DashBackground expected;
        const char* named;
    } const cases[] = {
        {"DashWidth=1024\nDashHeight=517\nScreenLeft=452\nScreenTop=410", {1024, 517, 452, 410}, ""},
        {"", {1024, 517, 1024, 517}, ""}, // the defaults fit
        {"DashWidth=-2147483648\nDashHeight=517\nScreenLeft=0\nScreenTop=0", {1, 517, 0, 0}, "DashWidth=-2147483648"},
        {"DashWidth=1024\nDashHeight=517\nScreenLeft=-2147483648\nScreenTop=2147483647",
         {1024, 517, 0, 517},
         "ScreenLeft=-2147483648, ScreenTop=2147483647"},
        {"DashWidth=30000\nDashHeight=30000\nScreenLeft=20000\nScreenTop=100",
         {8192, 8192, 8192, 100},
         "DashWidth=30000, DashHeight=30000, ScreenLeft=20000"},
        {"DashWidth=0\nDashHeight=0x7FFFFFFF\nScreenLeft=1\nScreenTop=-1",
         {1, 8192, 1, 0},
         "DashWidth=0, DashHeight=2147483647, ScreenTop=-1"},
    };
    const std::string path = PathOf("dsh_config.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        dialogs.messages.clear();
        WriteFile(path, std::string("[BackGround]\n") + c.values + "\nDashFileName=dial.svg\n");
        const DashBackground read = DASH_ReadBackground(IniFile(path), path);
        EXPECT_EQ(read.DashWidth, c.expected.DashWidth);
        EXPECT_EQ(read.DashHeight, c.expected.DashHeight);
        EXPECT_EQ(read.ScreenLeft, c.expected.ScreenLeft);
        EXPECT_EQ(read.ScreenTop, c.expected.ScreenTop);
        if (*c.named == 0) {
            EXPECT_THAT(dialogs.Texts(), IsEmpty());
        } else {
            ASSERT_EQ(dialogs.Texts().size(), 1u);
            EXPECT_EQ(dialogs.Texts()[0], "The dashboard layout \"" + path +
                                              "\" holds values that no screen can show (" + c.named +
                                              "). The dial is drawn within 1 to 8192 pixels a side, "
                                              "with the LCD on it.");
        }
    }
}

TEST(DashboardScales, LcdLinesArePaddedAndCut) {
    EXPECT_EQ(DASH_FormatLcdLine("Speed", "87", "km/h", 8, 3, 4), "Speed     87 km/h");
    EXPECT_EQ(DASH_FormatLcdLine("Speed", "1234", "km/h", 8, 3, 4), "Speed    123 km/h");
    EXPECT_EQ(DASH_FormatLcdLine("Gear", "N", "   ", 10, 1, 4), "Gear       N    ");
    EXPECT_EQ(DASH_FormatLcdLine("Odo.", "123.46", "km", 4, 7, 4), "Odo.  123.46 km");
    EXPECT_EQ(DASH_FormatLcdLine("Température", "90", "°", 7, 4, 4), "Tempéra   90 °");
    EXPECT_EQ(DASH_FormatLcdLine("RPM", "800", "tr/min", 6, 5, 4), "RPM      800 tr/m");
}

TEST(StatisticsHtml, AccentsAndTheEuroAreReferencesWithoutLimit) {
    EXPECT_EQ(CSTAT_HtmlEscape("Durée 5 €"), "Dur&#233;e 5 &#8364;");
    EXPECT_EQ(CSTAT_HtmlEscape("À Á Â à á â ä å è é ö û"),
              "&#192; &#193; &#194; &#224; &#225; &#226; &#228; &#229; &#232; &#233; &#246; &#251;");
    std::string many;
    for (int i = 0; i < 150; ++i)
        many += "é";
    const std::string escaped = CSTAT_HtmlEscape(many);
    EXPECT_EQ(escaped.find("é"), std::string::npos);
    EXPECT_EQ(UTL_CountOccurrences(escaped, "&#233;"), 150);
    EXPECT_EQ(CSTAT_HtmlText("<b>&"), "&lt;b&gt;&amp;");
}

} // namespace
