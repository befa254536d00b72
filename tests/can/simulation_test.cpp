// The analyser against the simulated car, which answers on protocol 5: the bus is chosen, and its monitor blocks
// fill the views.
#include "can/FRM_CanBusSelect.h"
#include "can/can_fixture.h"
#include "core/environment.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>

namespace {

// Runs the analyser from the choice of the bus to the stop, against the simulated car instead of
// scripted adapter replies. SetUp connects, drops the messages of connecting and registers an
// answer for the bus chooser, which the click on start then needs. The test reads the frames by
// time, then by identifier, then opens the example database, and stops last because both views
// need running traffic.
struct CanOnTheSimulation : CanFixture {
    void SetUp() override {
        ASSERT_TRUE(ConnectToSimulation(50));
        dialogs.messages.clear();
        dialogs.onForm["FCanBusSelect"] = [](QDialog& window) {
            auto& chooser = static_cast<TFCanBusSelect&>(window);
            chooser.RBOptions[0]->setChecked(true);
            chooser.BOK->click();
        };
    }
    // A picture for a person to look at, when one is asked for.
    static void Shoot(QWidget& window, const char* name) {
        // Without the environment variable no picture is taken, so an ordinary run writes no
        // files.
        if (const char* folder = std::getenv("QUENVAR_CAN_SHOTS"))
            window.grab().save(QString(folder) + "/" + name);
    }
};

TEST_F(CanOnTheSimulation, MonitorBlocksFillBothViewsAndStopEndsThem) {
    InAnalyser([&](TFCANalyser& window) {
        ASSERT_TRUE(UntilIdle());
        window.BCANStart->click();
        ASSERT_TRUE(UntilMonitoring());
        EXPECT_EQ(Panel(window, 0), "CAN 11 bits");
        RunTicks(300);
        ASSERT_GE(Rows(window), 15);
        StringList identifiers;
        for (int row = 0; row < 7; ++row)
            identifiers.push_back(Row(window, row)[1]);
        EXPECT_THAT(identifiers, ElementsAre("090", "200", "090", "200", "220", "090", "200"));
        // Row 4 is the first 220 in the list above. Its columns are the time, which varies, the
        // identifier, the length and eight data bytes.
        EXPECT_THAT(Row(window, 4),
                    ElementsAre(testing::_, "220", "8", "FF", "FF", "FF", "FF", "FF", "FF", "FF", "01"));
        EXPECT_THAT(Panel(window, 1), testing::MatchesRegex("Cnt: [0-9]+   Fps: [1-9][0-9]*"));
        Shoot(window, "can-analyser-by-time.png");

        // Switching the view empties it, so the ticks that follow must bring all three identifiers
        // again.
        AppFixture::Choose(window.CBCanDisplayType, 1);
        RunTicks(100);
        EXPECT_EQ(Rows(window), 3);
        StringList byId;
        for (int row = 0; row < Rows(window); ++row)
            byId.push_back(Row(window, row)[1]);
        EXPECT_THAT(byId, ElementsAre("090", "200", "220"));
        // Each block comes every 100 ms and each identifier in two blocks of three.
        EXPECT_THAT(Row(window, 0)[0], testing::AnyOf("100", "200"));
        Shoot(window, "can-analyser-by-id.png");

        // The example file describes these frames.
        dialogs.filesToChoose = {UTL_PathJoin(SYS_GetAppFolder(), "can/Example.dbc")};
        window.PCCanAnalyser->setCurrentWidget(window.TSCAN_Messagerie);
        window.SBOpenDbc->click();
        window.TVCanMess->expandAll();
        // The path goes from the root through the first ECU and its first message to that
        // message's first signal.
        window.TVCanMess->setCurrentItem(window.TVCanMess->topLevelItem(0)->child(0)->child(0)->child(0));
        Shoot(window, "can-browser.png");
        EXPECT_EQ(window.TVCanMess->topLevelItem(0)->child(0)->child(0)->text(0), "EngineStatus (0x090)");

        window.BCANStop->click();
        ASSERT_TRUE(UntilIdle());
        // The count is taken only once the adapter is idle, since frames already on their way
        // could still add rows before that.
        const int rows = Rows(window);
        RunTicks(100);
        EXPECT_EQ(Rows(window), rows);
    });
}

} // namespace
