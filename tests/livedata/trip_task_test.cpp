// The consumption task and its windows in the real program: the dashboard, the record file, the statistics window
// and its exports, against the simulated car and against a scripted adapter on CAN.
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/settings_file.h"
#include "core/settings_store.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "livedata/FRM_Consumption.h"
#include "livedata/FRM_StatsConsumption.h"
#include "livedata/consumption.h"
#include "livedata/dashboard.h"
#include "livedata/trip_stats.h"
#include "platform/files.h"
#include "support/app_fixture.h"
#include "vehicle/ecu_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace {

// QUENVAR_SHOTS=<folder> saves what the user would see, to look at.
void Shot(QWidget& window, const char* name) {
    if (const QByteArray folder = qgetenv("QUENVAR_SHOTS"); !folder.isEmpty())
        window.grab().save(QString::fromUtf8(folder) + "/trips-" + name + ".png");
}

struct TripFixture : AppFixture {
    TripFixture() {
        PREFS_SetFuelType(1);
        PREFS_SetEngineSize(1600);
        PREFS_SetEfficiency(85);
        for (std::uint8_t gear = 1; gear <= PREFS_GearCount; ++gear)
            PREFS_SetGearSpeed(gear, gear * 8.0F);
        // The statistics window at the end of a trip: what it shows, read while it is up.
        dialogs.WhenShown("FConsStats", [this](QDialog& window) {
            finalGrid.clear();
            for (int row = 0; row < 6; ++row)
                finalGrid.push_back(Find<QTableWidget>(window, "SGGlobalInfos")->item(row, 1)->text().toStdString());
            Shot(window, "stats-end");
            if (whileStatsShown)
                whileStatsShown(window);
        });
    }
    void OpenDashboard(std::uint16_t type) {
        Click("BBDashBoard");
        ASSERT_TRUE(FConsumption->isVisible());
        Choose(FConsumption->CBDashType, type);
        RunTicks(2);
    }
    void Start() {
        FConsumption->BStart->click();
        RunTicks(2);
    }
    void Stop() {
        FConsumption->BStop->click();
        RunTicks(3);
    }
    std::vector<std::string> Texts() const { return dialogs.Texts(); }
    StringList Record() const { return ReadLines(CONS_TripRecordPath()); }
    std::string Lcd(int line) const { return FConsumption->LLine[line]->text().toStdString(); }

    StringList finalGrid;
    std::function<void(QDialog&)> whileStatsShown;
};

// The simulated car

struct TripOnTheSimulation : TripFixture {
    void SetUp() override {
        ASSERT_TRUE(ConnectToSimulation(20, true));
        dialogs.messages.clear();
    }
};

TEST_F(TripOnTheSimulation, TheMethodFollowsTheTypeAndTheOfferedPids) {
    struct Case {
        std::uint16_t type;
        bool starts;
        std::uint16_t row;
        std::vector<std::string> messages;
    } const cases[] = {
        {0, true, 0, {}},
        {1, true, 1, {}}, // the simulated car offers the air mass flow: it wins over the manifold pressure
        {2,
         true,
         3,
         {"Consumption calculation is not available for diesel car.",
          "Warning! Consumption calculation will be incorrect with gasoline or LPG engine."}},
    };
    OpenDashboard(0);
    for (const Case& c : cases) {
        dialogs.messages.clear();
        Choose(FConsumption->CBDashType, c.type);
        Start();
        EXPECT_EQ(CONS_IsRunning(), c.starts) << c.type;
        EXPECT_EQ(CONS_MethodIndex(), c.row) << c.type;
        EXPECT_EQ(Texts(), c.messages) << c.type;
        EXPECT_FALSE(FConsumption->CBDashType->isEnabled());
        RunTicks(300);
        Stop();
        EXPECT_FALSE(CONS_IsRunning());
        EXPECT_TRUE(FConsumption->CBDashType->isEnabled());
    }
    // Types 3 and 4 have no method; the list offers them not, but the setting may hold one.
    dialogs.messages.clear();
    CONS_SetDashType(3);
    EVQ_Post(EV_DashStart);
    RunTicks(2);
    EXPECT_FALSE(CONS_IsRunning());
    EXPECT_THAT(Texts(), ElementsAre("This vehicle does not support this function"));
}

TEST_F(TripOnTheSimulation, ADriveMovesTheNeedlesWritesTheRecordAndEndsOnTheStatistics) {
    OpenDashboard(1);
    const DashState& dash = DASH_State();
    Start();
    const std::vector<std::uint32_t> atRest(std::begin(dash.redraws), std::end(dash.redraws));
    ASSERT_TRUE(RunUntil([] { return CONS_Trip().TripSampleCount >= 6; }));
    EXPECT_GT(dash.redraws[0], atRest[0]); // the speed needle has moved
    EXPECT_GT(dash.redraws[1], atRest[1]);
    EXPECT_EQ(dash.redraws[2], atRest[2]); // coolant and intake air: not shown by this method, they stay at rest
    EXPECT_EQ(dash.redraws[3], atRest[3]);
    // Only a change of whole degrees redraws: never more pictures than values.
    EXPECT_LE(dash.redraws[0] - atRest[0], CONS_Trip().TripSampleCount + 1);
    EXPECT_THAT(Lcd(0), StartsWith("Speed "));
    EXPECT_THAT(Lcd(1), StartsWith("RPM "));
    EXPECT_THAT(Lcd(2), StartsWith("Gear "));
    EXPECT_THAT(Lcd(3), StartsWith("Odo. "));
    FConsumption->BBNext->click();
    EXPECT_THAT(Lcd(0), StartsWith("Speed ")); // the page changes at the next value
    ASSERT_TRUE(RunUntil([this] { return Lcd(0).starts_with("Qair "); }));
    EXPECT_THAT(Lcd(1), StartsWith("MPG "));
    EXPECT_THAT(Lcd(2), StartsWith("Cons. "));
    EXPECT_THAT(Lcd(3), StartsWith("Charge "));
    Shot(*FConsumption, "dashboard-driving");
    FConsumption->BBNext->click();
    FConsumption->BBPrev->click();
    FConsumption->BBPrev->click();
    EXPECT_EQ(DASH_State().lcdPage, 0); // 1, 0, 1, 0 of two pages

    // The statistics window, while driving.
    FConsumption->BStats->click();
    ASSERT_TRUE(FConsStats->isVisible());
    const std::uint64_t cycles = CONS_Trip().TripSampleCount;
    ASSERT_TRUE(RunUntil([&] { return CONS_Trip().TripSampleCount > cycles + 3; }));
    FConsStats->TmrUpdateTimer(); // as its 300 ms timer does
    EXPECT_EQ(FConsStats->SGGlobalInfos->item(1, 1)->text().toStdString(),
              UTL_FormatFloat("0.000", CONS_Trip().TripDistance * 0.001) + " kms");
    EXPECT_TRUE(FConsStats->TmrUpdate->isActive());
    Shot(*FConsStats, "stats-driving");
    Shot(*FConsumption, "dashboard-later");

    Stop();
    EXPECT_FALSE(CONS_IsRunning());
    EXPECT_THAT(dialogs.forms, Contains("FConsStats")); // shown modally at the end
    ASSERT_EQ(finalGrid.size(), 6U);
    EXPECT_EQ(finalGrid[1], UTL_FormatFloat("0.000", CONS_Trip().TripDistance * 0.001) + " kms");
    EXPECT_THAT(finalGrid[3], testing::EndsWith(" L/100kms"));
    EXPECT_FALSE(FConsStats->isVisible());

    // The record: the title, one line per cycle, then the summary of 66 lines, every line ended by CR LF.
    const std::string bytes = ReadFile(CONS_TripRecordPath());
    EXPECT_EQ(UTL_CountOccurrences(bytes, "\r\n"), UTL_CountOccurrences(bytes, "\n"));
    const StringList lines = Record();
    const std::size_t count = CONS_Trip().TripSampleCount;
    ASSERT_EQ(lines.size(), 1 + count + 66);
    EXPECT_THAT(lines[0], StartsWith("Temps (s);Vitesse (kmh);Distance (km);Accélération (m/s2);"));
    EXPECT_EQ(UTL_SplitToList(lines[0], ';').size(), 13U);
    for (std::size_t i = 1; i <= count; ++i)
        EXPECT_EQ(UTL_SplitToList(lines[i], ';').size(), 13U) << lines[i];
    EXPECT_EQ(lines[1 + count], "<START_STATS_SUMMARY>;2.24;1;1;1600;85;8;16;24;32;40;48;56;64;");
    EXPECT_EQ(lines[2 + count], TR_GetText(395) + ";" + std::to_string(count));
    EXPECT_EQ(lines[3 + count], TR_GetText(396) + ";" + std::to_string(CONS_WholeMetres(CONS_Trip().TripDistance)));
    EXPECT_EQ(lines[19 + count],
              TR_GetText(412) + "0;" + std::to_string(CONS_WholeMetres(CONS_Trip().TripGearDistance[0])));
    EXPECT_THAT(lines[63 + count], StartsWith(TR_GetText(416) + "8;"));
    EXPECT_THAT(lines.back(), StartsWith(TR_GetText(390) + ";"));
}

TEST_F(TripOnTheSimulation, AClassicTripHoldsOnlyTheSummaryAndClosingTheDashboardEndsIt) {
    OpenDashboard(0);
    Start();
    ASSERT_TRUE(RunUntil([] { return CONS_Trip().TripSampleCount >= 2; }));
    EXPECT_THAT(Lcd(2), StartsWith("Tcool "));
    FConsumption->close();
    EXPECT_FALSE(CONS_IsRunning());
    EXPECT_THAT(dialogs.forms, Contains("FConsStats"));
    RunTicks(5);
    const StringList lines = Record();
    ASSERT_EQ(lines.size(), 66U);
    EXPECT_THAT(lines[0], StartsWith("<START_STATS_SUMMARY>;2.24;0;"));
    // The placement is kept.
    EXPECT_EQ(PrefsIniFile().ReadInteger("DashBoard", "W", -1), FConsumption->width());
    // A late reply changes nothing, and a second trip starts afresh.
    RunTicks(50);
    EXPECT_EQ(Record().size(), 66U);
}

TEST_F(TripOnTheSimulation, TheDashboardIsLaidOutFromItsLayoutFile) {
    OpenDashboard(0);
    EXPECT_EQ(FConsumption->size(), QSize(1024, 517)); // no placement stored yet
    EXPECT_EQ(FConsumption->CBDashType->x(), 263);
    EXPECT_EQ(FConsumption->BStats->geometry().right() + 1, 760);
    EXPECT_EQ(FConsumption->IBackGround->size(), QSize(1024, 517));
    EXPECT_EQ(FConsumption->CBDashType->count(), 3);
    EXPECT_EQ(FConsumption->windowTitle().toStdString(), TR_GetStored(8) + " - DashBoard");
    EXPECT_EQ(FConsumption->PLCD->pos(), QPoint(450, 408));
    EXPECT_EQ(FConsumption->BBPrev->y(), 462);
    for (int line = 0; line < 4; ++line)
        EXPECT_EQ(Lcd(line), std::string(17, ' '));
    // The needles at rest, each pivot on its dial's pivot.
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(FConsumption->INeedle[n - 1]->pixmap().isNull()) << n;
}

// The shipped dashboard layout copied into `folder`, for a test to edit.
void CopyShippedLayout(const std::string& folder) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const QDir shipped(QString::fromStdString(DASH_LayoutFolder()));
    for (const QString& name : shipped.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), QString::fromStdString(folder) + name));
}

// Each `key=value` of `layout` takes its new value.
void SetLayoutValues(std::string& layout, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [key, value] : values) {
        const std::size_t at = layout.find(key + "=");
        ASSERT_NE(at, std::string::npos);
        layout.replace(at, layout.find_first_of("\r\n", at) - at, key + "=" + value);
    }
}

// The dashboard reads its layout from `folder` while this lives.
struct LayoutFolderOverride {
    explicit LayoutFolderOverride(const std::string& folder) { DASH_OverrideLayoutFolder(folder); }
    ~LayoutFolderOverride() { DASH_OverrideLayoutFolder(std::nullopt); }
    LayoutFolderOverride(const LayoutFolderOverride&) = delete;
    LayoutFolderOverride& operator=(const LayoutFolderOverride&) = delete;
};

// A layout file of the user's with values no screen can show: the dial opens within the limits, the LCD on it, and
// the message names each value (INT_MIN overflowed the centring and the LCD's place, 30000 a side was a 3.6 GB dial).
TEST_F(TripOnTheSimulation, ALayoutWithValuesNoScreenCanShowOpensWithinTheLimits) {
    const std::string folder = PathOf("dsh1") + "/";
    CopyShippedLayout(folder);
    const std::string layout = ReadFile(folder + "dsh_config.ini");
    const LayoutFolderOverride ownLayout(folder);

    const struct {
        std::vector<std::pair<std::string, std::string>> values;
        QSize dial;
        QPoint lcd; // the LCD frame's corner, 2 px outside the LCD's place
        const char* named;
    } cases[] = {
        {{{"DashWidth", "-2147483648"}, {"ScreenLeft", "-2147483648"}},
         {1, 517},
         {-2, 408},
         "(DashWidth=-2147483648, ScreenLeft=-2147483648)"},
        {{{"DashWidth", "30000"}, {"DashHeight", "30000"}},
         {8192, 8192},
         {450, 408},
         "(DashWidth=30000, DashHeight=30000)"},
        {{{"ScreenTop", "2147483647"}}, {1024, 517}, {450, 515}, "(ScreenTop=2147483647)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        std::string edited = layout;
        ASSERT_NO_FATAL_FAILURE(SetLayoutValues(edited, c.values));
        WriteFile(folder + "dsh_config.ini", edited);
        dialogs.messages.clear();
        OpenDashboard(0);
        ASSERT_THAT(Texts(), ElementsAre(HasSubstr(c.named)));
        EXPECT_EQ(FConsumption->IBackGround->size(), c.dial);
        EXPECT_EQ(FConsumption->PLCD->pos(), c.lcd);
        EXPECT_EQ(FConsumption->size(), QSize(1024, 517)); // the window keeps its own size
        FConsumption->close();
        RunTicks(2);
    }
}

// A dial narrower than the button row, a size the layout may hold: the row starts at the window's left edge, so the
// layout chooser and Start are not pushed out of the window (they were, at x = -48 for a 400 px dial).
TEST_F(TripOnTheSimulation, ADialNarrowerThanTheButtonRowKeepsTheRowInTheWindow) {
    const std::string folder = PathOf("dsh1") + "/";
    CopyShippedLayout(folder);
    std::string layout = ReadFile(folder + "dsh_config.ini");
    ASSERT_NO_FATAL_FAILURE(SetLayoutValues(
        layout, {{"DashWidth", "400"}, {"DashHeight", "300"}, {"ScreenLeft", "150"}, {"ScreenTop", "200"}}));
    WriteFile(folder + "dsh_config.ini", layout);
    const LayoutFolderOverride ownLayout(folder);

    OpenDashboard(0);
    EXPECT_THAT(Texts(), IsEmpty()); // a layout that a screen can show
    EXPECT_EQ(FConsumption->IBackGround->size(), QSize(400, 300));
    EXPECT_EQ(FConsumption->CBDashType->x(), 0);
    int left = 0;
    for (const QWidget* control :
         std::initializer_list<const QWidget*>{FConsumption->CBDashType, FConsumption->BStart, FConsumption->BStop,
                                               FConsumption->BSettings, FConsumption->BStats}) {
        EXPECT_EQ(control->x(), left) << control->objectName().toStdString();
        left += control->width();
    }
    EXPECT_LE(left, FConsumption->width());
    FConsumption->close();
    RunTicks(2);
}

TEST_F(TripOnTheSimulation, NotConnectedNothingStarts) {
    Click("BBDisconnect");
    RunTicks(100);
    OpenDashboard(1);
    Start();
    EXPECT_FALSE(CONS_IsRunning());
    EXPECT_THAT(Texts(), Contains("Interface not connected"));
}

// The exports

bool HasPython() {
    return !QStandardPaths::findExecutable("python3").isEmpty();
}

TEST_F(TripOnTheSimulation, TheHtmlReportIsWellFormedUtf8AndTheDataCopyIsTheRecord) {
    PREFS_SetCurrency("€");
    OpenDashboard(1);
    Start();
    ASSERT_TRUE(RunUntil([] { return CONS_Trip().TripSampleCount >= 4; }));
    const std::string html = PathOf("trip");
    const std::string copy = PathOf("copy");
    whileStatsShown = [&](QDialog&) {
        dialogs.filesToChoose = {html, copy};
        FConsStats->BSaveHtmlClick();
        FConsStats->BSaveDataClick();
    };
    Stop();
    const std::string page = ReadFile(html); // used as chosen, without an extension
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find('\n'), std::string::npos);
    EXPECT_THAT(page, StartsWith("<!doctype html>\r<html>\r<head>\r"));
    EXPECT_THAT(page, HasSubstr("<b>Trip global information</b>\r<table cellpadding=\"3\" cellspacing=\"1\" "
                                "style=\"text-align:center\" border=\"1\" >\r<tr class=\"tableRow\">\r"));
    EXPECT_THAT(page, HasSubstr("&#8364;</td>"));
    EXPECT_TRUE(QString::fromUtf8(page.data(), static_cast<int>(page.size())).toUtf8().toStdString() == page);
    EXPECT_EQ(ReadFile(copy + ".txt"), ReadFile(CONS_TripRecordPath()));
    EXPECT_EQ(dialogs.fileRequests.at(0).fileName.substr(0, 17), "Trip_Consumption_");
    EXPECT_EQ(dialogs.fileRequests.at(0).folder, SYS_GetDataFolder());

    if (!HasPython())
        GTEST_SKIP() << "python3 is missing: the page was not read by an HTML parser";
    QProcess parser;
    const char* script = R"(
import sys
from html.parser import HTMLParser
class Check(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open, self.cells, self.text = [], [], ""
    def handle_starttag(self, tag, attrs):
        if tag not in ("br", "meta"):
            self.open.append(tag)
    def handle_startendtag(self, tag, attrs):
        pass
    def handle_endtag(self, tag):
        if not self.open or self.open.pop() != tag:
            sys.exit("unbalanced </%s>" % tag)
        if tag == "td":
            self.cells.append(self.text.strip())
        self.text = ""
    def handle_data(self, data):
        self.text += data
data = open(sys.argv[1], "rb").read().decode("utf-8")
check = Check()
check.feed(data)
check.close()
if check.open:
    sys.exit("unclosed " + " ".join(check.open))
print(len(check.cells))
print("\n".join(check.cells))
)";
    parser.start("python3", {"-c", script, QString::fromStdString(html)});
    ASSERT_TRUE(parser.waitForFinished(30000));
    const std::string out = parser.readAllStandardOutput().toStdString();
    ASSERT_EQ(parser.exitCode(), 0) << parser.readAllStandardError().toStdString();
    const StringList cells = UTL_SplitToList(out, '\n');
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0], "62"); // 6 x 2 + 3 x 2 + 2 x 2 + 10 x 4
    EXPECT_THAT(cells, Contains("Duration"));
    EXPECT_THAT(cells, Contains("Neutral"));
    EXPECT_THAT(cells, Contains(testing::EndsWith(" €")));
}

TEST_F(TripOnTheSimulation, SavingTheDataAsksBeforeOverwritingAndReportsAMissingRecord) {
    OpenDashboard(0);
    FConsumption->BStats->click();
    QFile::remove(QString::fromStdString(CONS_TripRecordPath()));
    dialogs.filesToChoose = {PathOf("none.TXT")};
    FConsStats->BSaveDataClick();
    EXPECT_THAT(Texts(), Contains("Failed to save file !"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathOf("none.TXT.txt"))));

    WriteFile(CONS_TripRecordPath(), "record\r\n");
    WriteFile(PathOf("old.txt"), "old");
    dialogs.confirm = false;
    dialogs.filesToChoose = {PathOf("old")};
    FConsStats->BSaveDataClick();
    EXPECT_EQ(ReadFile(PathOf("old.txt")), "old");
    dialogs.confirm = true;
    dialogs.filesToChoose = {PathOf("old")};
    FConsStats->BSaveDataClick();
    EXPECT_EQ(ReadFile(PathOf("old.txt")), "record\r\n");
}

// Both exports are put in place whole: a write that fails leaves the old file as it was, no temporary file, and says
// so.
TEST_F(TripOnTheSimulation, AnExportThatFailsKeepsTheOldFile) {
    OpenDashboard(0);
    FConsumption->BStats->click();
    WriteFile(CONS_TripRecordPath(), "record\r\n");
    const struct {
        const char* what;
        const char* chosen;
        const char* file;
        void (TFConsStats::*save)();
        const char* message;
    } cases[] = {
        {"the page", "page.html", "page.html", &TFConsStats::BSaveHtmlClick, "This file could not be saved:\n"},
        {"the data", "data", "data.txt", &TFConsStats::BSaveDataClick, "Failed to save file !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = PathOf(c.file);
        WriteFile(path, "old");
        dialogs.messages.clear();
        dialogs.filesToChoose = {PathOf(c.chosen)};
        PLT_SetFileFault([](FileStep step, const std::string&) { return step == FileStep::Write; });
        (FConsStats->*c.save)();
        PLT_SetFileFault({});
        EXPECT_EQ(ReadFile(path), "old");
        EXPECT_THAT(QDir(home.path()).entryList({QString(c.file) + "*"}, QDir::Files | QDir::Hidden),
                    ElementsAre(QString(c.file)));
        // After the question whether to replace the old file, for the data.
        ASSERT_FALSE(Texts().empty());
        EXPECT_THAT(Texts().back(), StartsWith(c.message));
        if (std::string(c.message).starts_with("This")) {
            EXPECT_THAT(Texts(), ElementsAre(StartsWith(c.message + path + "\n")));
        }
    }
}

// A scripted adapter on CAN: the methods the simulated car cannot give, and exact figures

struct TripOnCan : TripFixture {
    static constexpr std::uint16_t Engine = 0x7E8;
    void SetUp() override {
        OpenLink(adapter);
        UseProtocol(adapter, 6);
        ECU_AddService(Engine, 1, ECU_CurrentDataClass);
        ECU_SelectByHeader(Engine);
        adapter.replies["010D"] = "7E803410D32";   // 50 km/h
        adapter.replies["010C"] = "7E804410C1F40"; // 2000 rpm
        adapter.replies["0110"] = "7E804411003E8"; // 10.00 g/s
        adapter.replies["0104"] = "7E803410480";   // 50.2 %
        adapter.replies["010B"] = "7E803410B64";   // 1.00 bar
        adapter.replies["010F"] = "7E803410F3C";   // 20 °C
        adapter.replies["0105"] = "7E803410582";   // 90 °C
        dialogs.messages.clear();
    }
    void Supports(const std::string& bits) { ECU_SetSupportBits(Engine, 1, ECU_CurrentDataClass, 0x00, bits); }
    SerialAdapter adapter;
};

TEST_F(TripOnCan, EachMethodGivesItsSpeedFuelRateAndConsumption) {
    // PIDs 04, 05, 0C, 0D and 0F always; 10 (air mass flow) or 0B (manifold pressure).
    struct Case {
        std::uint16_t type;
        const char* bits;
        std::uint8_t fuel;
        std::uint16_t row;
        std::size_t columns;
        const char* airFlow;
        const char* rate;
        const char* l100;
    } const cases[] = {
        {1, "181B0000", 1, 1, 13, "10.00", "3.27", "6.53"},  // measured air flow, gasoline
        {1, "183A0000", 1, 2, 14, "26.94", "8.80", "17.59"}, // speed density, gasoline
        {1, "181B0000", 2, 1, 13, "10.00", "4.54", "9.07"},  // LPG
        {2, "181B0000", 0, 3, 13, "10.00", "0.00", "0.00"},  // diesel: no consumption
        {2, "183A0000", 0, 4, 14, "26.94", "0.00", "0.00"},
    };
    OpenDashboard(0);
    for (const Case& c : cases) {
        Supports(c.bits);
        PREFS_SetFuelType(c.fuel);
        Choose(FConsumption->CBDashType, c.type);
        Start();
        ASSERT_TRUE(RunUntil([] { return CONS_Trip().TripSampleCount >= 3; })) << c.row;
        EXPECT_EQ(CONS_MethodIndex(), c.row);
        Stop();
        const StringList lines = Record();
        ASSERT_GE(lines.size(), 4U);
        const StringList fields = UTL_SplitToList(lines[2], ';');
        ASSERT_EQ(fields.size(), c.columns) << lines[2];
        const std::size_t at = c.columns == 13 ? 0 : 1; // the 14-column lines have the air temperature too
        EXPECT_EQ(fields[1], "50") << c.row;
        EXPECT_EQ(fields[4], "2000") << c.row;
        EXPECT_EQ(fields[6], c.airFlow) << c.row;
        if (at == 1) {
            EXPECT_EQ(fields[7], "20");
        }
        EXPECT_EQ(fields[7 + at], "50") << c.row; // load
        EXPECT_EQ(fields[8 + at], c.rate) << c.row;
        EXPECT_EQ(fields[9 + at], c.l100) << c.row;
    }
    // Neither PID: no method.
    Supports("18180000");
    Choose(FConsumption->CBDashType, 1);
    dialogs.messages.clear();
    Start();
    EXPECT_FALSE(CONS_IsRunning());
    EXPECT_THAT(Texts(), ElementsAre("This vehicle does not support this function"));
}

TEST_F(TripOnCan, ImperialUnitsDoNotEnterTheMetricFigures) {
    Supports("181B0000");
    PREFS_SetUnit(1);
    OpenDashboard(1);
    Start();
    ASSERT_TRUE(RunUntil([] { return CONS_Trip().TripSampleCount >= 3; }));
    EXPECT_EQ(CONS_Trip().TripSpeed, 50); // km/h, not 31 mph
    EXPECT_THAT(Lcd(0), testing::MatchesRegex("Speed +50 km/h"));
    Stop();
    const StringList fields = UTL_SplitToList(Record().at(2), ';');
    EXPECT_EQ(fields.at(1), "50");
    EXPECT_EQ(fields.at(6), "10.00"); // g/s, not lb/min
    EXPECT_EQ(PREFS_GetUnit(), 1);
}

TEST_F(TripOnCan, AFailedReplyBeepsAndTheCycleGoesOn) {
    Supports("181B0000");
    adapter.replies["0110"] = "NO DATA";
    OpenDashboard(1);
    Start();
    RunTicks(400);
    // The last slot answers, the third does not: the cycles still end, with the air flow of 0.
    EXPECT_GE(CONS_Trip().TripSampleCount, 2U);
    EXPECT_THAT(dialogs.opened, Contains(HasSubstr("beep.wav")));
    Stop();
}

TEST_F(TripOnCan, AStopWhileARequestIsOutEndsAtOnce) {
    Supports("181B0000");
    adapter.silent = true;
    OpenDashboard(1);
    Start();
    RunTicks(3);
    ASSERT_TRUE(CONS_IsRunning());
    Stop();
    EXPECT_FALSE(CONS_IsRunning());
    EXPECT_EQ(Record().size(), 66U);
    adapter.silent = false;
    RunTicks(500);
    EXPECT_EQ(Record().size(), 66U);
}

// The record keeps the previous trip until the new one has a line to write. With a method that writes each cycle,
// the title and every cycle reach the file whole as they come, so a crash leaves whole lines up to the last; the
// summary follows at the stop. The classic method writes only the summary, at the stop, in place of the old file.
TEST_F(TripOnCan, TheRecordKeepsThePreviousTripUntilTheNewOneHasALine) {
    const std::string previous = "a previous trip\r\n";
    const std::string path = CONS_TripRecordPath();
    const auto onlyTheRecord = [&] {
        EXPECT_THAT(QDir(QString::fromStdString(SYS_GetDataFolder()))
                        .entryList({QString::fromStdString(TR_GetText(428)) + "*"}, QDir::Files | QDir::Hidden),
                    ElementsAre(QString::fromStdString(TR_GetText(428))));
    };
    Supports("181B0000");
    OpenDashboard(1);
    WriteFile(path, previous);

    // Per cycle: 50 km/h, 2000 rpm, 10 g/s, a load of 50 % on the manual clock.
    const std::string title =
        "Temps (s);Vitesse (kmh);Distance (km);Accélération (m/s2);Régime (tr/mn);Rapport de boîte;Débit d'air admis "
        "(g/s);Charge moteur (%);Conso. instantané (L/h);Conso. instantané (L/100);Consommation (L);Vitesse moyenne "
        "(kmh);Conso. moyenne (L/100km)\r\n";
    const std::string cycles[] = {
        "0.020;50;0.000;0.00;2000;3;10.00;50;3.27;6.53;0.00;50.0;0.00\r\n",
        "0.140;50;0.002;0.00;2000;3;10.00;50;3.27;6.53;0.00;50.0;6.53\r\n",
        "0.260;50;0.003;0.00;2000;3;10.00;50;3.27;6.53;0.00;50.0;6.53\r\n",
    };
    for (int trip = 0; trip < 2; ++trip) {
        SCOPED_TRACE(trip);
        const std::string before = ReadFile(path);
        Start();
        ASSERT_TRUE(CONS_IsRunning());
        ASSERT_EQ(CONS_Trip().TripSampleCount, 0U);
        EXPECT_EQ(ReadFile(path), before);
        std::string expected = title;
        for (std::uint64_t n = 1; n <= 3; ++n) {
            ASSERT_TRUE(RunUntil([&] { return CONS_Trip().TripSampleCount >= n; }));
            EXPECT_EQ(CONS_Trip().TripSampleCount, n);
            expected += cycles[n - 1];
            EXPECT_EQ(ReadFile(path), expected) << n;
            onlyTheRecord();
        }
        Stop();
        const std::string after = ReadFile(path);
        EXPECT_THAT(after, StartsWith(expected + "<START_STATS_SUMMARY>;2.24;1;1;1600;85;8;16;24;32;40;48;56;64;\r\n" +
                                      TR_GetText(395) + ";3\r\n"));
        EXPECT_EQ(ReadLines(path).size(), 1 + 3 + 66U);
        onlyTheRecord();
    }

    // The classic dashboard: the old file, whole, for the whole trip; then the summary alone.
    Choose(FConsumption->CBDashType, 0);
    const std::string before = ReadFile(path);
    Start();
    ASSERT_TRUE(RunUntil([] { return CONS_Trip().TripSampleCount >= 3; }));
    EXPECT_EQ(ReadFile(path), before);
    onlyTheRecord();
    Stop();
    const StringList lines = Record();
    ASSERT_EQ(lines.size(), 66U);
    EXPECT_EQ(lines[0], "<START_STATS_SUMMARY>;2.24;0;1;1600;85;8;16;24;32;40;48;56;64;");
    EXPECT_EQ(lines[1], TR_GetText(395) + ";" + std::to_string(CONS_Trip().TripSampleCount));
    onlyTheRecord();
    EXPECT_THAT(Texts(), IsEmpty());
}

// A record that cannot be written is told once a trip, and the trip goes on.
TEST_F(TripOnCan, ARecordThatCannotBeWrittenIsToldOnce) {
    Supports("181B0000");
    OpenDashboard(1);
    const std::string path = CONS_TripRecordPath();
    WriteFile(path, "kept\r\n");
    PLT_SetFileFault([](FileStep step, const std::string&) { return step == FileStep::Open; });
    Start();
    ASSERT_TRUE(RunUntil([] { return CONS_Trip().TripSampleCount >= 3; }));
    Stop();
    PLT_SetFileFault({});
    EXPECT_EQ(ReadFile(path), "kept\r\n");
    EXPECT_THAT(Texts(), ElementsAre("This file could not be saved:\n" + path +
                                     "\nCheck that the file and its folder may be written to and that the disk is not "
                                     "full."));
}

// Every text of the statistics window, captions and the figures of a trip, fits its cell in every language, and the
// columns stay inside their grid.
TEST_F(TripFixture, EveryTextOfTheStatisticsFitsItsCellInEveryLanguage) {
    ASSERT_NE(FConsStats, nullptr);
    for (const LanguageChoice& language : TR_GetLanguages()) {
        TR_SetLanguage(language.code);
        FConsStats->show();
        QApplication::processEvents();
        for (QTableWidget* grid :
             {FConsStats->SGGlobalInfos, FConsStats->SGVelocity, FConsStats->SGEngineIdle, FConsStats->SGGearShift}) {
            // The text is laid out between the style's margins, left of the grid line; a text a fraction of a pixel
            // too wide loses its last word.
            const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
            const QFontMetricsF metrics(grid->font());
            int columnsWidth = 0;
            for (int column = 0; column < grid->columnCount(); ++column) {
                columnsWidth += grid->columnWidth(column);
                for (int row = 0; row < grid->rowCount(); ++row) {
                    const QString text = grid->item(row, column)->text();
                    EXPECT_LE(metrics.horizontalAdvance(text) + margin, grid->columnWidth(column))
                        << language.code << ' ' << grid->objectName().toStdString() << " \"" << text.toStdString()
                        << '"';
                }
            }
            EXPECT_LE(columnsWidth, grid->viewport()->width())
                << language.code << ' ' << grid->objectName().toStdString();
            EXPECT_LE(grid->geometry().right(), FConsStats->rect().right()) << language.code;
        }
        Shot(*FConsStats, ("stats-" + language.code).c_str());
        FConsStats->close();
    }
    TR_SetLanguage("en");
}

} // namespace
