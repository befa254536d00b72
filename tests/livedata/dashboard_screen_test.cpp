// The dashboard on screens of every size: as placed where the screen holds it, else inside the screen's work area with
// its dial drawn smaller. The window tests run on the tests' 1280 x 1024 screen and again, in processes of their own,
// on 800 x 600 and on 960 x 540 (1920 x 1080 at 200 %), see tests/CMakeLists.txt.
#include "core/settings_file.h"
#include "livedata/FRM_Consumption.h"
#include "livedata/dashboard.h"
#include "platform/ini_file.h"
#include "support/app_fixture.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The window as placed on a screen (its frame's corner and the size inside it), where it stands there and how much
// smaller its dial is drawn. The frame is 4 pixels a side under a 24-pixel title.
TEST(DashboardFit, TheScreenHoldsTheWindowAsPlacedOrItShrinksAboutItsCentreAndMovesIn) {
    const QMargins frame(4, 24, 4, 4);
    const struct {
        const char* screen;
        QRect area;
        QRect wanted;
        QRect placed;
        double scale;
    } cases[] = {
        // Centred as the dashboard places itself when it has no stored place: (screen - 1024) / 2, (screen - 517) / 2.
        {"800 x 600", {0, 0, 800, 600}, {-112, 41, 1024, 517}, {0, 100, 792, 400}, 792.0 / 1024},
        {"1920 x 1080 at 200 %", {0, 0, 960, 540}, {-32, 11, 1024, 517}, {0, 29, 952, 481}, 952.0 / 1024},
        {"1024 x 480, too low", {0, 0, 1024, 480}, {0, -18, 1024, 517}, {64, 0, 895, 452}, 452.0 / 517},
        {"800 x 600 under a 32-pixel panel",
         {0, 32, 800, 568},
         {-112, 41, 1024, 517},
         {0, 100, 792, 400},
         792.0 / 1024},
        {"1280 x 1024", {0, 0, 1280, 1024}, {128, 253, 1024, 517}, {128, 253, 1024, 517}, 1.0},
        {"1920 x 1080", {0, 0, 1920, 1080}, {448, 281, 1024, 517}, {448, 281, 1024, 517}, 1.0},
        // A stored place that this screen holds is kept, one partly off it comes back inside at its own size.
        {"1280 x 1024, stored at the bottom right",
         {0, 0, 1280, 1024},
         {248, 479, 1024, 517},
         {248, 479, 1024, 517},
         1.0},
        {"1280 x 1024, stored off the right edge",
         {0, 0, 1280, 1024},
         {1000, -50, 1024, 517},
         {248, 0, 1024, 517},
         1.0},
    };
    for (const auto& c : cases) {
        const DashFit fit = DASH_FitWindow(c.wanted, frame, c.area);
        EXPECT_EQ(Describe(fit.geometry), Describe(c.placed)) << c.screen;
        EXPECT_DOUBLE_EQ(fit.scale, c.scale) << c.screen;
        EXPECT_TRUE(c.area.contains(QRect(fit.geometry.topLeft(), fit.geometry.size().grownBy(frame)))) << c.screen;
    }
}

struct DashboardOnTheScreen : AppFixture {
    QRect Area() const { return form->screen()->availableGeometry(); }
};

// Where the dashboard opens with no stored place, on each screen of the test runs: its frame's corner and its size
// inside the frame, its dial's size, and the place it stores when it closes (as placed, not as fitted, so that a
// larger screen shows the dial whole again).
struct Opening {
    QSize screen;
    QRect window;
    QSize dial;
    QRect stored;
};
const Opening Openings[] = {
    {{1280, 1024}, {128, 253, 1024, 517}, {1024, 517}, {128, 253, 1024, 517}},
    // The tests' frame is 2 pixels a side: 796 pixels inside, 402 high at the same scale (0.777).
    {{800, 600}, {0, 99, 796, 402}, {796, 402}, {-112, 41, 1024, 517}},
    {{960, 540}, {0, 28, 956, 483}, {956, 483}, {-32, 11, 1024, 517}},
};

TEST_F(DashboardOnTheScreen, ItOpensAsPlacedWhereTheScreenHoldsItAndWholeInsideItWhereNot) {
    const QRect area = Area();
    const Opening* expected = nullptr;
    for (const Opening& opening : Openings) {
        if (opening.screen == area.size())
            expected = &opening;
    }
    ASSERT_TRUE(expected) << "no expectation for a screen of " << Describe(area);

    Click("BBDashBoard");
    ASSERT_TRUE(FConsumption->isVisible());
    const QRect frame = FConsumption->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << Describe(frame);
    EXPECT_EQ(Describe({FConsumption->pos(), FConsumption->size()}), Describe(expected->window));
    EXPECT_EQ(FConsumption->IBackGround->size(), expected->dial);
    // The whole dial and every gauge on it inside the window.
    const QRect inside = FConsumption->rect();
    EXPECT_TRUE(inside.contains(FConsumption->IBackGround->geometry()));
    for (int n = 0; n < DASH_NeedleCount; ++n)
        EXPECT_TRUE(FConsumption->IBackGround->geometry().contains(FConsumption->INeedle[n]->geometry()))
            << "needle " << n + 1 << " at " << Describe(FConsumption->INeedle[n]->geometry());
    for (const QWidget* part :
         std::initializer_list<const QWidget*>{FConsumption->PLCD, FConsumption->BBPrev, FConsumption->BBNext,
                                               FConsumption->CBDashType, FConsumption->BStats})
        EXPECT_TRUE(inside.contains(part->geometry())) << part->objectName().toStdString();

    FConsumption->close();
    const IniFile ini = PrefsIniFile();
    EXPECT_EQ(Describe({ini.ReadInteger("DashBoard", "L", -1), ini.ReadInteger("DashBoard", "T", -1),
                        ini.ReadInteger("DashBoard", "W", -1), ini.ReadInteger("DashBoard", "H", -1)}),
              Describe(expected->stored));
    // Opened again from what it stored, it stands where it stood.
    Restart();
    Click("BBDashBoard");
    EXPECT_EQ(Describe({FConsumption->pos(), FConsumption->size()}), Describe(expected->window));
    EXPECT_EQ(FConsumption->IBackGround->size(), expected->dial);
}

} // namespace
