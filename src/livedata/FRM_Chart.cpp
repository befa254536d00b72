/*
 * Builds the chart window and carries the services through which the recording and replay code
 * drives it. Live samples wait in one slot per way until CHT_DrawPendingSamples plots them and
 * scrolls the time axis; in replay the slider picks a sample and CHT_DrawReplayCursor moves the
 * axis around it. The constructor sets FChart, and the CHT_ functions check it before they touch a
 * control. Settings are read in the constructor and written back on close. Some functions count
 * ways from 0 and others from 1, so look at the range check before calling one.
 */
#include "livedata/FRM_Chart.h"

#include "core/environment.h"
#include "core/event_queue.h"
#include "core/resource_images.h"
#include "core/settings_file.h"
#include "core/settings_store.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "livedata/FRM_ChartEnd.h"
#include "livedata/FRM_PIDSelect.h"
#include "livedata/FRM_WaitTrigger.h"
#include "livedata/chart_plot.h"
#include "livedata/chart_record.h"
#include "livedata/chart_replay.h"
#include "livedata/chart_task.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "ui/FRM_Main.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Set on the first line of the constructor, before any control exists, and cleared at the end of
// the destructor body.
TFChart* FChart = nullptr;

namespace {

using Axis = ChartPlot::Axis;

constexpr const char* Graphics = "Graphics";
// The two heights are also the state of the band: the hide and show handlers compare the current
// height with them to tell whether it is open or folded.
constexpr int BandHeight = 147;
constexpr int FoldedBandHeight = 29;
constexpr int MaxSize = 8192; // keeps a damaged value from asking for an enormous window

// The series of ways 1 to 6; Series5 holds the marks and Series6 the replay cursor.
constexpr int WaySeries[CHT_SlotCount] = {0, 1, 2, 3, 6, 7};
constexpr int CursorSeries = ChartPlot::CursorSeries;
constexpr std::uint32_t WayColors[CHT_SlotCount] = {0x0000FF, 0x008000, 0xFF0000, 0x800080, 0xFF00FF, 0x808080};

// The latest accepted sample of a way. pending means it is not drawn yet; hasPoint means the way
// has had a sample since the chart was last cleared. Time and value stay after drawing, because
// CHT_PlaceMark puts its mark there.
struct PendingSample {
    bool pending = false;
    bool hasPoint = false;
    float time = 0;
    float value = 0;
};

std::array<PendingSample, CHT_SlotCount> pendingSamples;
std::uint32_t markCount = 0;
// The width of the time axis in seconds. CBChartDurationChange overwrites this start value when
// the window is built.
std::int32_t chartDuration = 20;
std::function<void()> showResult;
std::function<void()> showResultModal;

// A panel of the status bar: as wide as the layout gives it, narrower when the window is.
class StatusPanel : public QLabel {
public:
    QSize sizeHint() const override { return {panelWidth, QLabel::sizeHint().height()}; }
    // A minimum of 0 lets the layout squeeze a panel; the label's own minimum would follow its
    // text and could keep the window from getting narrower.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    void SetWidth(int width) {
        panelWidth = width;
        // The layout keeps its old widths until it is told that the hint has changed.
        updateGeometry();
    }
    int panelWidth = 0;
};

QString Text(std::int32_t id) {
    return ToQt(TR_GetText(id));
}

// Each tab caption has three blanks on either side.
QString TabCaption(std::int32_t id) {
    return "   " + Text(id) + "   ";
}

QToolButton* NewSpeedButton(const char* name, const QString& caption = {}) {
    auto* button = PLT_Named<QToolButton>(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

QComboBox* NewList(const char* name) {
    auto* list = PLT_Named<QComboBox>(name);
    list->setEditable(false);
    return list;
}

// Maps the shared chooser numbers to lists: 0 to 5 are the ways, the four constants the trigger
// lists. The result is null for another number and while there is no window, so callers test it.
QComboBox* Chooser(std::uint8_t chooser) {
    if (!FChart)
        return nullptr;
    if (chooser < CHT_SlotCount)
        return FChart->CBPids[chooser];
    switch (chooser) {
    case CHT_StartTriggerChooser:
        return FChart->CBStartTrig;
    case CHT_StopTriggerChooser:
        return FChart->CBStopTrig;
    case CHT_StartKindChooser:
        return FChart->CBStartCI;
    case CHT_StopKindChooser:
        return FChart->CBStopCI;
    default:
        return nullptr;
    }
}

// The PID choosers: 0 to 5, 8 and 9.
QComboBox* PidChooser(std::uint8_t chooser) {
    return chooser < CHT_SlotCount || chooser == CHT_StartTriggerChooser || chooser == CHT_StopTriggerChooser
               ? Chooser(chooser)
               : nullptr;
}

QLineEdit* ValueEdit(std::uint8_t chooser) {
    if (!FChart)
        return nullptr;
    return chooser == CHT_StartValueEdit  ? FChart->EStartVal
           : chooser == CHT_StopValueEdit ? FChart->EStopVal
                                          : nullptr;
}

// The lines that the text takes in the display at that point size, wrapped lines counted.
int LineCount(QTextEdit* display, int pointSize) {
    // The new font and width make the document lay itself out again, so wrapping is counted for
    // the present width. Both stay set after the return; CHT_SetWayText puts the final size in
    // afterwards.
    QFont font = display->font();
    font.setPointSize(pointSize);
    display->document()->setDefaultFont(font);
    display->document()->setTextWidth(display->viewport()->width());
    int lines = 0;
    for (QTextBlock block = display->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? block.layout()->lineCount() : 1;
    return lines;
}

// Zero, negative and too large values give the fallback: a stored FW of 9000 is above 8192 and
// opens the window 1000 wide.
int ReadSize(const IniFile& ini, const char* key, int fallback) {
    const int size = ini.ReadInteger(Graphics, key, fallback);
    return size > 0 && size <= MaxSize ? size : fallback;
}

// A stored index may not fit the list; -1 then leaves nothing selected, and the change handlers
// have a default for that.
void SetListIndex(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

// Creation

TFChart::TFChart() : QDialog(MainForm) {
    // Has to come first: ReadSettings calls CHT_ functions that find the controls through FChart.
    FChart = this;
    setObjectName("FChart");
    setSizeGripEnabled(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // The slots are file-wide and outlive a window, so a new one starts without old points.
    pendingSamples = {};
    BuildControls();
    // WaySeries skips the indices 4 and 5, so way 5 gets series 6 here, counted from 0.
    for (int way = 0; way < CHT_SlotCount; ++way)
        Chart->SetColor(WaySeries[way], PLT_Color(WayColors[way]));
    ReadSettings();
    DLG_SetParentBounds(DlgParent::Chart, CHT_ChartFormBounds);
}

TFChart::~TFChart() {
    DLG_SetParentBounds(DlgParent::Chart, nullptr);
    // The child controls are deleted by the base class, after the TFChart part is gone. A signal
    // sent while they go down, such as a list losing its selection, would otherwise still call a
    // handler of this object.
    for (QObject* control : findChildren<QObject*>())
        control->disconnect(this);
    FChart = nullptr;
}

// Creates the controls and connects them. The lists are filled before their change signals are
// connected, because the first addItem to an empty list selects that item and would run the
// handler while Chart does not exist yet.
void TFChart::BuildControls() {
    // The bar of buttons.
    Panel1 = PLT_Named<QWidget>("Panel1");
    Panel1->setFixedHeight(30);
    Panel1->setAutoFillBackground(true);
    PLT_SetDarkBar(Panel1, 0x646464);
    BChartStart = NewSpeedButton("BChartStart", Text(530));
    BChartStart->setIcon(RES_LoadGlyph("RC_CHART_START"));
    BChartStop = NewSpeedButton("BChartStop", Text(533));
    BChartStop->setIcon(RES_LoadGlyph("RC_STOP_ICON"));
    BChartMark = NewSpeedButton("BChartMark", Text(543));
    BBSnapShot = NewSpeedButton("BBSnapShot", Text(544));
    SBHideBand = NewSpeedButton("SBHideBand", QString::fromUtf8("\u25B2"));
    SBShowBand = NewSpeedButton("SBShowBand", QString::fromUtf8("\u25BC"));
    SBHelp = NewSpeedButton("SBHelp");
    SBHelp->setIcon(RES_LoadGlyph("RC_HELP_ICON"));
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 2, 4, 2);
    for (QToolButton* button : {BChartStart, BChartStop, BChartMark, BBSnapShot})
        bar->addWidget(button);
    bar->addStretch();
    for (QToolButton* button : {SBHideBand, SBShowBand, SBHelp})
        bar->addWidget(button);

    PCChart = PLT_Named<QTabWidget>("PCChart");
    PCChart->setFixedHeight(BandHeight);
    TSData = PLT_Named<QWidget>("TSData");
    TSRecord = PLT_Named<QWidget>("TSRecord");
    TSTriggers = PLT_Named<QWidget>("TSTriggers");
    TSCalculation = PLT_Named<QWidget>("TSCalculation");
    PCChart->addTab(TSData, TabCaption(535));
    PCChart->addTab(TSRecord, TabCaption(536));
    PCChart->addTab(TSTriggers, TabCaption(537));
    PCChart->addTab(TSCalculation, TabCaption(538));
    TSChartReplay = PLT_Named<QWidget>("TSChartReplay");
    PCChart->addTab(TSChartReplay, TabCaption(539));
    // The tab bar receives mouse presses itself, so without the filter a press on the folded band
    // would switch tabs but not open it.
    PCChart->tabBar()->installEventFilter(this);

    // The ways.
    static constexpr const char* Names[6][5] = {
        {"GBPID1", "CBPids1", "SBPIDWay1", "CBDisplayWay1", "REPid1TextDisp"},
        {"GBPID2", "CBPids2", "SBPIDWay2", "CBDisplayWay2", "REPid2TextDisp"},
        {"GBPID3", "CBPids3", "SBPIDWay3", "CBDisplayWay3", "REPid3TextDisp"},
        {"GBPID4", "CBPids4", "SBPIDWay4", "CBDisplayWay4", "REPid4TextDisp"},
        {"GBPID5", "CBPids5", "SBPIDWay5", "CBDisplayWay5", "REPid5TextDisp"},
        {"GBPID6", "CBPids6", "SBPIDWay6", "CBDisplayWay6", "REPid6TextDisp"},
    };
    for (int way = 0; way < CHT_SlotCount; ++way) {
        GBPID[way] = PLT_Named<QGroupBox>(Names[way][0], Text(552 + way));
        // The boxes are in no layout; FormResize sets their places by hand whenever the width
        // changes.
        GBPID[way]->setParent(TSData);
        CBPids[way] = NewList(Names[way][1]);
        CBPids[way]->setMinimumContentsLength(8);
        // Without this policy a list could grow with its longest PID name and push the "..."
        // button out of its box.
        CBPids[way]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        SBPIDWay[way] = NewSpeedButton(Names[way][2], "...");
        CBDisplayWay[way] = PLT_Named<QCheckBox>(Names[way][3], Text(558));
        REPidTextDisp[way] = PLT_Named<QTextEdit>(Names[way][4]);
        QTextEdit* display = REPidTextDisp[way];
        display->setReadOnly(true);
        display->setFrameShape(QFrame::NoFrame);
        // No scroll bars, so text that does not fit is out of reach; CHT_SetWayText lowers the
        // font size to avoid that.
        display->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        display->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        display->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
        display->setFocusPolicy(Qt::NoFocus);
        QFont bold = display->font();
        bold.setBold(true);
        bold.setPointSize(12);
        display->setFont(bold);
        auto* grid = new QGridLayout(GBPID[way]);
        grid->setContentsMargins(4, 2, 4, 2);
        grid->addWidget(CBPids[way], 0, 0);
        grid->addWidget(SBPIDWay[way], 0, 1);
        grid->addWidget(CBDisplayWay[way], 1, 0, 1, 2);
        grid->addWidget(display, 2, 0, 1, 2);
        // way is captured by value, as the loop variable is gone when a click comes. The first
        // handler finds its way by the button's name, the second gets it counted from 1.
        connect(SBPIDWay[way], &QToolButton::clicked, this, [this, way] { SBPIDWayClick(SBPIDWay[way]); });
        connect(CBDisplayWay[way], &QCheckBox::clicked, this, [this, way] { CBDisplayWayClick(way + 1); });
    }

    // Recording: display options and axis ranges.
    auto* file = PLT_Named<QGroupBox>("GBFile", Text(560));
    CBChartDuration = NewList("CBChartDuration");
    // The nine texts stand in the order of Seconds in CBChartDurationChange; an entry added here
    // needs its value there.
    for (int id = 562; id <= 570; ++id)
        CBChartDuration->addItem(Text(id));
    CBHorizGrid = PLT_Named<QCheckBox>("CBHorizGrid", Text(571));
    CBVertGrid = PLT_Named<QCheckBox>("CBVertGrid", Text(572));
    CBChartBackColor = NewList("CBChartBackColor");
    CBChartBackColor->addItems({Text(574), Text(575)});
    CBLineWidth = NewList("CBLineWidth");
    // Four entries, matched by index with Widths in CBLineWidthChange.
    for (int id = 594; id <= 597; ++id)
        CBLineWidth->addItem(Text(id));
    auto* fileGrid = new QGridLayout(file);
    fileGrid->addWidget(PLT_Named<QLabel>("LChartDuration", Text(561)), 0, 0);
    fileGrid->addWidget(CBChartDuration, 0, 1);
    fileGrid->addWidget(CBHorizGrid, 1, 0);
    fileGrid->addWidget(CBVertGrid, 1, 1);
    fileGrid->addWidget(PLT_Named<QLabel>("LChartBackColor", Text(573)), 2, 0);
    fileGrid->addWidget(CBChartBackColor, 2, 1);
    fileGrid->addWidget(PLT_Named<QLabel>("LLineWidth", Text(593)), 3, 0);
    fileGrid->addWidget(CBLineWidth, 3, 1);

    auto* legend = PLT_Named<QGroupBox>("GBLegend", Text(576));
    auto* legendGrid = new QGridLayout(legend);
    // Both axis rows are made by one lambda. The control pointers are passed by reference, so the
    // members of the form are filled in as the row is built.
    const auto axisRow = [&](int row, const char* way, std::int32_t wayText, const char* autoName, QCheckBox*& box,
                             const char* minLabel, QLabel*& lMin, const char* minEdit, QLineEdit*& eMin,
                             const char* maxLabel, QLabel*& lMax, const char* maxEdit, QLineEdit*& eMax,
                             const char* apply, QPushButton*& bApply) {
        box = PLT_Named<QCheckBox>(autoName, Text(577));
        lMin = PLT_Named<QLabel>(minLabel, Text(41));
        eMin = PLT_Named<QLineEdit>(minEdit);
        lMax = PLT_Named<QLabel>(maxLabel, Text(42));
        eMax = PLT_Named<QLineEdit>(maxEdit);
        bApply = PLT_Named<QPushButton>(apply, Text(7));
        legendGrid->addWidget(PLT_Named<QLabel>(way, Text(wayText)), row, 0);
        legendGrid->addWidget(box, row, 1);
        legendGrid->addWidget(lMin, row, 2);
        legendGrid->addWidget(eMin, row, 3);
        legendGrid->addWidget(lMax, row, 4);
        legendGrid->addWidget(eMax, row, 5);
        legendGrid->addWidget(bApply, row, 6);
    };
    axisRow(0, "LWay1", 546, "CBLeftAuto", CBLeftAuto, "LLeftMin", LLeftMin, "ELeftAxisMinValue", ELeftAxisMinValue,
            "LLeftMax", LLeftMax, "ELeftAxisMaxValue", ELeftAxisMaxValue, "BLeftAxisApply", BLeftAxisApply);
    axisRow(1, "LWay2", 547, "CBRightAuto", CBRightAuto, "LRightMin", LRightMin, "ERightAxisMinValue",
            ERightAxisMinValue, "LRightMax", LRightMax, "ERightAxisMaxValue", ERightAxisMaxValue, "BRightAxisApply",
            BRightAxisApply);
    auto* record = new QHBoxLayout(TSRecord);
    record->setContentsMargins(4, 2, 4, 2);
    record->addWidget(file);
    record->addWidget(legend, 1);

    // Triggers.
    auto* triggers = PLT_Named<QGroupBox>("GBTriggers", Text(537));
    SB_Trigger_None = NewSpeedButton("SB_Trigger_None", Text(18));
    // The captions of these four depend on the unit and are set in FormShow.
    SBDA_0_100 = NewSpeedButton("SBDA_0_100");
    SBDA_80_120 = NewSpeedButton("SBDA_80_120");
    SBDA_400m = NewSpeedButton("SBDA_400m");
    SBDA_1000m = NewSpeedButton("SBDA_1000m");
    LStrCI = PLT_Named<QLabel>("LStrCI", Text(582));
    LStpCI = PLT_Named<QLabel>("LStpCI", Text(583));
    CBStartTrig = NewList("CBStartTrig");
    CBStopTrig = NewList("CBStopTrig");
    CBStartCI = NewList("CBStartCI");
    CBStopCI = NewList("CBStopCI");
    // The position of a sign is what CHT_ChooserIndex returns for these lists, so the order must
    // stay in step with the code that reads it.
    for (QComboBox* kinds : {CBStartCI, CBStopCI})
        kinds->addItems({">", "=>", "=", "<=", "<"});
    EStartVal = PLT_Named<QLineEdit>("EStartVal");
    EStopVal = PLT_Named<QLineEdit>("EStopVal");
    auto* triggerGrid = new QGridLayout(triggers);
    auto* tests = new QHBoxLayout;
    for (QToolButton* button : {SB_Trigger_None, SBDA_0_100, SBDA_80_120, SBDA_400m, SBDA_1000m})
        tests->addWidget(button);
    tests->addStretch();
    triggerGrid->addLayout(tests, 0, 0, 1, 4);
    triggerGrid->addWidget(LStrCI, 1, 0);
    triggerGrid->addWidget(CBStartTrig, 1, 1);
    triggerGrid->addWidget(CBStartCI, 1, 2);
    triggerGrid->addWidget(EStartVal, 1, 3);
    triggerGrid->addWidget(LStpCI, 2, 0);
    triggerGrid->addWidget(CBStopTrig, 2, 1);
    triggerGrid->addWidget(CBStopCI, 2, 2);
    triggerGrid->addWidget(EStopVal, 2, 3);
    triggerGrid->setColumnStretch(1, 1);
    auto* triggerPage = new QVBoxLayout(TSTriggers);
    triggerPage->setContentsMargins(4, 2, 4, 2);
    triggerPage->addWidget(triggers);

    // The calculation tab stays hidden and does nothing; the console can show it.
    auto* calculation = new QHBoxLayout(TSCalculation);
    auto* calc1 = PLT_Named<QGroupBox>("GBPID1Calc");
    auto* calc1Grid = new QGridLayout(calc1);
    calc1Grid->addWidget(PLT_Named<QComboBox>("CBPID1Calc"), 0, 0, 1, 6);
    static constexpr const char* Coefficients[] = {"EPID1CalcCoefA", "EPID1CalcCoefB", "EPID1CalcCoefC",
                                                   "EPID1CalcCoefD", "EPID1CalcCoefE", "EPID1CalcCoefF"};
    static constexpr const char* Design[] = {"0", "1", "0", "0", "0", "1"};
    for (int i = 0; i < 6; ++i) {
        calc1Grid->addWidget(new QLabel(QString(QChar('A' + i))), 1, i);
        calc1Grid->addWidget(PLT_Named<QLineEdit>(Coefficients[i], Design[i]), 2, i);
    }
    auto* calc2 = PLT_Named<QGroupBox>("GBPID2Calc");
    (new QVBoxLayout(calc2))->addWidget(PLT_Named<QComboBox>("CBPID2Calc"));
    calculation->addWidget(calc1);
    calculation->addWidget(calc2);

    // Must run before the page layout below, which takes in PReplay and BReplay.
    BuildReplayControls();

    Chart = PLT_Named<ChartPlot>("Chart");
    Chart->SetRange(Axis::Bottom, 0, 30);
    for (const Axis axis : {Axis::Left, Axis::Right}) {
        QFont bold = font();
        bold.setBold(true);
        Chart->SetTitle(axis, {});
    }
    SBChart = PLT_Named<QStatusBar>("SBChart");
    SBChart->setSizeGripEnabled(false);
    for (int panel = 0; panel < 8; ++panel) {
        // Panel 0 shows the time, 1 the cycle time and 2 to 7 the ways. FormResize casts them to
        // StatusPanel without a check, so no other type may go in here.
        StatusPanels[panel] = PLT_Named<StatusPanel>(("SBChartPanel" + std::to_string(panel)).c_str());
        StatusPanels[panel]->setFrameShape(QFrame::Panel);
        StatusPanels[panel]->setFrameShadow(QFrame::Sunken);
        SBChart->addWidget(StatusPanels[panel]);
    }
    StatusNote = PLT_Named<QLabel>("SBChartNote");
    StatusNote->setFrameShape(QFrame::Panel);
    StatusNote->setFrameShadow(QFrame::Sunken);
    StatusNote->hide();
    SBChart->addPermanentWidget(StatusNote);

    // The window may be made narrower than its controls, which are then cut at the right, as the ways are.
    for (QWidget* band : std::initializer_list<QWidget*>{Panel1, PCChart, SBChart})
        band->setMinimumWidth(1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(Panel1);
    auto* bevel = PLT_Named<QFrame>("Bevel11");
    bevel->setFrameShape(QFrame::HLine);
    page->addWidget(bevel);
    page->addWidget(PReplay);
    page->addWidget(BReplay);
    page->addWidget(PCChart);
    // The only item with a stretch factor: the chart takes the height that folding the band or
    // hiding the replay panel sets free.
    page->addWidget(Chart, 1);
    page->addWidget(SBChart);

    connect(BChartStart, &QToolButton::clicked, this, &TFChart::BChartStartClick);
    connect(BChartStop, &QToolButton::clicked, this, &TFChart::BChartStopClick);
    connect(BChartMark, &QToolButton::clicked, this, &TFChart::BChartMarkClick);
    connect(BBSnapShot, &QToolButton::clicked, this, &TFChart::BBSnapShotClick);
    connect(SBHideBand, &QToolButton::clicked, this, &TFChart::SBHideBandClick);
    connect(SBShowBand, &QToolButton::clicked, this, &TFChart::SBShowBandClick);
    connect(SBHelp, &QToolButton::clicked, this, &TFChart::SBHelpClick);
    connect(CBChartDuration, &QComboBox::currentIndexChanged, this, &TFChart::CBChartDurationChange);
    // The check boxes are connected to clicked, which setChecked does not send; ReadSettings
    // therefore calls the handlers itself.
    connect(CBHorizGrid, &QCheckBox::clicked, this, &TFChart::CBHorizGridClick);
    connect(CBVertGrid, &QCheckBox::clicked, this, &TFChart::CBVertGridClick);
    connect(CBChartBackColor, &QComboBox::currentIndexChanged, this, &TFChart::CBChartBackColorChange);
    connect(CBLineWidth, &QComboBox::currentIndexChanged, this, &TFChart::CBLineWidthChange);
    connect(CBLeftAuto, &QCheckBox::clicked, this, &TFChart::CBLeftAutoClick);
    connect(CBRightAuto, &QCheckBox::clicked, this, &TFChart::CBRightAutoClick);
    connect(BLeftAxisApply, &QPushButton::clicked, this, &TFChart::BLeftAxisApplyClick);
    connect(BRightAxisApply, &QPushButton::clicked, this, &TFChart::BRightAxisApplyClick);
    connect(SB_Trigger_None, &QToolButton::clicked, this, &TFChart::SB_Trigger_NoneClick);
    connect(SBDA_0_100, &QToolButton::clicked, this, &TFChart::SBDA_0_100Click);
    connect(SBDA_80_120, &QToolButton::clicked, this, &TFChart::SBDA_80_120Click);
    connect(SBDA_400m, &QToolButton::clicked, this, &TFChart::SBDA_400mClick);
    connect(SBDA_1000m, &QToolButton::clicked, this, &TFChart::SBDA_1000mClick);
}

void TFChart::BuildReplayControls() {
    // The replay panel, under the bar of buttons while a record is replayed.
    PReplay = PLT_Named<QWidget>("PReplay");
    PReplay->setFixedHeight(30);
    PReplay->setAutoFillBackground(true);
    PLT_SetDarkBar(PReplay, 0x646464);
    SBClose = NewSpeedButton("SBClose", Text(37));
    SBClose->setIcon(RES_LoadGlyph("RC_CLOSE_ICON"));
    SBReplayStart = NewSpeedButton("SBReplayStart", QString::fromUtf8("|\u25C0"));
    SBReplayPrev = NewSpeedButton("SBReplayPrev", QString::fromUtf8("\u25C0"));
    SBReplayNext = NewSpeedButton("SBReplayNext", QString::fromUtf8("\u25B6"));
    SBReplayEnd = NewSpeedButton("SBReplayEnd", QString::fromUtf8("\u25B6|"));
    TBReplayScrool = PLT_Named<QSlider>("TBReplayScrool");
    TBReplayScrool->setOrientation(Qt::Horizontal);
    TBReplayScrool->setTickPosition(QSlider::NoTicks);
    // An empty range holds the slider at 0 until CHT_ReplaySetLength gives it a length.
    TBReplayScrool->setRange(0, 0);
    auto* replayBar = new QHBoxLayout(PReplay);
    replayBar->setContentsMargins(4, 2, 4, 2);
    for (QToolButton* button : {SBClose, SBReplayStart, SBReplayPrev, SBReplayNext, SBReplayEnd})
        replayBar->addWidget(button);
    replayBar->addWidget(TBReplayScrool, 1);
    BReplay = PLT_Named<QFrame>("BReplay");
    BReplay->setFrameShape(QFrame::HLine);

    // The replay tab: open and close, the file, and the statistics of its series.
    BBCHTOpen = PLT_Named<QPushButton>("BBCHTOpen", Text(666));
    BBCHTOpen->setIcon(RES_LoadGlyph("RC_OPEN_ICON"));
    BBCHTClose = PLT_Named<QPushButton>("BBCHTClose", Text(37));
    BBCHTClose->setIcon(RES_LoadGlyph("RC_CLOSE_ICON"));
    GBReplayFile = PLT_Named<QGroupBox>("GBReplayFile", " " + Text(80) + " ");
    LFileName = PLT_Named<QLabel>("LFileName");
    LFileSize = PLT_Named<QLabel>("LFileSize");
    LFileDate = PLT_Named<QLabel>("LFileDate");
    auto* fileBox = new QVBoxLayout(GBReplayFile);
    fileBox->setContentsMargins(6, 2, 6, 2);
    for (QLabel* label : {LFileName, LFileSize, LFileDate})
        fileBox->addWidget(label);
    fileBox->addStretch();
    GBReplayStats = PLT_Named<QGroupBox>("GBReplayStats", " " + Text(421) + " ");
    SGReplayStats = PLT_Named<QTableWidget>("SGReplayStats");
    SGReplayStats->setColumnCount(5);
    SGReplayStats->setRowCount(5);
    SGReplayStats->horizontalHeader()->hide();
    SGReplayStats->verticalHeader()->hide();
    SGReplayStats->horizontalHeader()->setDefaultSectionSize(90);
    SGReplayStats->verticalHeader()->setMinimumSectionSize(1);
    SGReplayStats->verticalHeader()->setDefaultSectionSize(16);
    SGReplayStats->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGReplayStats->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGReplayStats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGReplayStats->setSelectionMode(QAbstractItemView::NoSelection);
    SGReplayStats->setFocusPolicy(Qt::NoFocus);
    // A new table has no items, and item() would return null. With all 25 cells filled,
    // CHT_SetStatsCell can write to a cell without a test.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column)
            SGReplayStats->setItem(row, column, new QTableWidgetItem);
    }
    for (int row = 1; row <= 4; ++row)
        SGReplayStats->item(row, 0)->setText(Text(545 + row));  // "Bank 1" to "Bank 4"
    static constexpr std::int32_t Headers[] = {40, 41, 42, 43}; // "Samples", "Min", "Max", "Avr"
    for (int column = 1; column <= 4; ++column)
        SGReplayStats->item(0, column)->setText(Text(Headers[column - 1]));
    auto* statsBox = new QVBoxLayout(GBReplayStats);
    statsBox->setContentsMargins(6, 2, 6, 2);
    statsBox->addWidget(SGReplayStats);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BBCHTOpen);
    buttons->addWidget(BBCHTClose);
    buttons->addStretch();
    auto* replayPage = new QHBoxLayout(TSChartReplay);
    replayPage->setContentsMargins(4, 2, 4, 2);
    replayPage->addLayout(buttons);
    replayPage->addWidget(GBReplayFile, 1);
    replayPage->addWidget(GBReplayStats, 2);

    connect(BBCHTOpen, &QPushButton::clicked, this, &TFChart::BBCHTOpenClick);
    connect(BBCHTClose, &QPushButton::clicked, this, &TFChart::SBCloseClick);
    connect(SBClose, &QToolButton::clicked, this, &TFChart::SBCloseClick);
    connect(SBReplayStart, &QToolButton::clicked, this, &TFChart::SBReplayStartClick);
    connect(SBReplayPrev, &QToolButton::clicked, this, &TFChart::SBReplayPrevClick);
    connect(SBReplayNext, &QToolButton::clicked, this, &TFChart::SBReplayNextClick);
    connect(SBReplayEnd, &QToolButton::clicked, this, &TFChart::SBReplayEndClick);
    // valueChanged also comes when code calls setValue, so the step buttons reach this handler
    // too; CHT_ReplaySetLength blocks it.
    connect(TBReplayScrool, &QSlider::valueChanged, this, &TFChart::TBReplayScroolChange);
}

void TFChart::ReadSettings() {
    const IniFile ini = PrefsIniFile();
    // The area of all screens together, so an edge on a second screen counts as valid here.
    const QRect workArea = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    const QPoint mainCorner = MainForm ? MainForm->pos() : QPoint();
    // PH is the top edge and PV the left one; a stored edge off the work area is replaced by 0.
    const int top = ini.ReadInteger(Graphics, "PH", mainCorner.y() + 50);
    const int left = ini.ReadInteger(Graphics, "PV", mainCorner.x() + 50);
    resize(ReadSize(ini, "FW", 1000), ReadSize(ini, "FH", 560));
    move(left >= workArea.left() && left <= workArea.right() ? left : 0,
         top >= workArea.top() && top <= workArea.bottom() ? top : 0);
    // Size and position are set before this, so that leaving the maximized state returns to them.
    if (ini.ReadBool(Graphics, "FM", false))
        setWindowState(Qt::WindowMaximized);
    const int duration = ini.ReadInteger(Graphics, "Duration", 1);
    const bool gridH = ini.ReadBool(Graphics, "GridH", true);
    const bool gridV = ini.ReadBool(Graphics, "GridV", true);
    const int backColor = ini.ReadInteger(Graphics, "BackColor", 0) != 0 ? 1 : 0;
    const int lineWidth = ini.ReadInteger(Graphics, "LineWidth", 1);
    // Each way keeps its own choice: PID5 and PID6 belong to ways 5 and 6.
    for (std::uint8_t way = 0; way < CHT_SlotCount; ++way)
        CHT_SetRememberedPid(way, ini.ReadInteger(Graphics, "PID" + std::to_string(way + 1), CHT_NoSlot));

    setWindowTitle(ToQt(TR_GetStored(8)) + " - " + Text(528));

    SetListIndex(CBChartDuration, duration);
    // Setting an index that is already current sends no signal, so the handlers are called
    // directly. With a stored 0 the list would otherwise stay silent, and chartDuration would keep
    // its old value instead of becoming 10.
    CBChartDurationChange();
    CBHorizGrid->setChecked(gridH);
    CBHorizGridClick();
    CBVertGrid->setChecked(gridV);
    CBVertGridClick();
    SetListIndex(CBChartBackColor, backColor);
    CBChartBackColorChange();
    SetListIndex(CBLineWidth, lineWidth);
    CBLineWidthChange();

    // Brings the window to its live state: the replay panel hidden, the controls unlocked and the
    // file texts empty.
    CHT_LeaveReplayMode();
    SBHideBand->show();
    SBShowBand->hide();
    FormResize();
    CBLeftAuto->setChecked(true);
    CBRightAuto->setChecked(true);
    CBLeftAutoClick();
    CBRightAutoClick();
    for (QCheckBox* box : CBDisplayWay) {
        box->setEnabled(true);
        box->setChecked(true);
    }
    PCChart->setTabVisible(PCChart->indexOf(TSCalculation), false);
    CHT_ClearDisplay();
    PCChart->setCurrentWidget(TSData);
}

// Showing and closing

void TFChart::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored. The run state must not be reset then, as a recording may be going on.
    if (!event->spontaneous()) {
        // Arms done() again, so that the next close saves and ends the chart once more.
        closing = false;
        FormShow();
        PLT_KeepOnMainScreen(*this);
    }
}

void TFChart::FormShow() {
    const bool imperial = PREFS_GetUnit() == 1;
    SBDA_0_100->setText(Text(imperial ? 588 : 584));
    SBDA_80_120->setText(Text(imperial ? 589 : 585));
    SBDA_400m->setText(Text(imperial ? 590 : 586));
    SBDA_1000m->setText(Text(imperial ? 591 : 587));
    CHT_SetRunState(0);
    for (int way = 1; way <= CHT_SlotCount; ++way)
        CBDisplayWayClick(way);
    FormResize();
}

// Every way of closing the window ends here: the close box, Escape and close().
void TFChart::done(int result) {
    // exchange returns the old flag and sets it, so a second call of done() before the window is
    // shown again skips FormClose; the settings are not saved twice and CHT_OnChartClose is not
    // repeated.
    if (!std::exchange(closing, true))
        FormClose();
    // The PID chooser is the chart's own: left open, it would hand a choice to a closed chart.
    if (FPIDSelect)
        FPIDSelect->BCancelClick();
    QDialog::done(result);
}

void TFChart::FormClose() {
    CHT_SaveChartSettings();
    CHT_OnChartClose();
}

void CHT_SaveChartSettings() {
    if (!FChart)
        return;
    const TFChart& form = *FChart;
    // Maximized, minimized and full-screen windows do not overwrite the stored edges and sizes, so
    // the last normal placement survives.
    const bool normal = !(form.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    PREFS_Update([&](IniFile& ini) {
        if (normal) {
            ini.WriteInteger(Graphics, "PH", form.y());
            ini.WriteInteger(Graphics, "PV", form.x());
            ini.WriteInteger(Graphics, "FH", form.height());
            ini.WriteInteger(Graphics, "FW", form.width());
        }
        ini.WriteBool(Graphics, "FM", !normal);
        ini.WriteInteger(Graphics, "Duration", form.CBChartDuration->currentIndex());
        ini.WriteBool(Graphics, "GridH", form.CBHorizGrid->isChecked());
        ini.WriteBool(Graphics, "GridV", form.CBVertGrid->isChecked());
        ini.WriteInteger(Graphics, "BackColor", form.CBChartBackColor->currentIndex());
        ini.WriteInteger(Graphics, "LineWidth", form.CBLineWidth->currentIndex());
        for (std::uint8_t way = 0; way < CHT_SlotCount; ++way)
            ini.WriteInteger(Graphics, "PID" + std::to_string(way + 1), CHT_RememberedPid(way));
    });
}

// Layout

void TFChart::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

// Shares the width out between the status panels and places the way boxes. Besides resizing, it
// runs after folding and when the status note changes. At width 1000 with a cycle panel of 110 and
// no note, each way panel gets (1000 - 110 - 110) / 4 = 195 pixels.
void TFChart::FormResize() {
    const int w = width();
    // The cycle-time panel's design width holds the English text; longer words for "Avr" take from the way panels.
    const QLabel* cyclePanel = StatusPanels[1];
    const QString widestCycle = " 999 " + Text(710) + "  (" + Text(43) + " 999)";
    // The text width alone is too small: the frame, found as the outer width less the contents
    // width, and 4 spare pixels are added. A text of 130 with a frame of 2 gives 136; a short one
    // stays at 110.
    const int cycle = std::max(110, cyclePanel->fontMetrics().horizontalAdvance(widestCycle) + cyclePanel->width() -
                                        cyclePanel->contentsRect().width() + 4);
    // A note shown takes its whole text from the way panels.
    const int note = !StatusNote || StatusNote->text().isEmpty() ? 0 : StatusNote->sizeHint().width() + 4;
    const int wayPanel = (w - 110 - cycle - note) / 4;
    const int widths[8] = {90, cycle, wayPanel, wayPanel, wayPanel, wayPanel, 0, 0};
    for (int panel = 0; panel < 8; ++panel) {
        // In a narrow window the share of a way can turn negative; it is held at 0 and the panel
        // is hidden. The last two panels always have 0.
        static_cast<StatusPanel*>(StatusPanels[panel])->SetWidth(std::max(widths[panel], 0));
        StatusPanels[panel]->setVisible(widths[panel] > 0);
    }
    // A width of 1000 gives four boxes of 245 at 0, 250, 500 and 750. Below 620 they stay at 150,
    // and the last ones can be cut at the right edge.
    const int box = std::max((w - 20) / 4, 150);
    const int height = std::max(TSData->height() - 4, 90);
    for (int way = 0; way < 4; ++way)
        GBPID[way]->setGeometry(way * (box + 5), 2, box, height);
    // Ways 5 and 6 have no visible box, but their lists exist and still answer the chooser
    // functions.
    for (int way = 4; way < CHT_SlotCount; ++way) {
        GBPID[way]->setGeometry(4 * (box + 5), 2, 0, height);
        GBPID[way]->hide();
    }
    // The text is unchanged, but the new width may wrap it differently, so the font size is chosen
    // again.
    for (std::uint8_t way = 1; way <= CHT_SlotCount; ++way)
        CHT_SetWayText(way, REPidTextDisp[way - 1]->toPlainText().toStdString());
}

void TFChart::SBHideBandClick() {
    if (PCChart->height() != BandHeight)
        return;
    // Folding frees 147 - 29 = 118 pixels, which the layout gives to the chart.
    PCChart->setFixedHeight(FoldedBandHeight);
    SBHideBand->hide();
    SBShowBand->show();
    FormResize();
}

// A press on the folded band's tab row unfolds it.
bool TFChart::eventFilter(QObject* watched, QEvent* event) {
    // The press is passed on afterwards, so the tab is switched as well. When the band is open,
    // SBShowBandClick returns at once.
    if (watched == PCChart->tabBar() && event->type() == QEvent::MouseButtonPress)
        SBShowBandClick();
    return QDialog::eventFilter(watched, event);
}

void TFChart::SBShowBandClick() {
    if (PCChart->height() != FoldedBandHeight)
        return;
    PCChart->setFixedHeight(BandHeight);
    SBHideBand->show();
    SBShowBand->hide();
    FormResize();
}

// Buttons

void TFChart::BChartStartClick() {
    // Posts an event and changes nothing itself; the caption and the Stop button are set in
    // CHT_ShowRunState.
    EVQ_Post(EV_ChartStart);
}

void TFChart::BChartStopClick() {
    EVQ_Post(EV_ChartStop);
}

void TFChart::BChartMarkClick() {
    CHT_PlaceMark();
}

void TFChart::BBSnapShotClick() {
    std::string name;
    if (!DLG_SaveFile(SYS_GetDataFolder(), name, TR_GetText(64))) // "Picture file (*,bmp)|*.BMP"
        return;
    if (name.find(".bmp") == std::string::npos)
        name += ".bmp";
    if (!Chart->SaveBitmap(ToQt(name)))
        DLG_ShowWriteError(name);
}

void TFChart::SBHelpClick() {
    if (MainForm)
        MainForm->Help1Click();
}

// Finds the way from the object name, so "SBPIDWay3" opens the chooser for way 3. The names given
// in BuildControls must keep this form.
void TFChart::SBPIDWayClick(QObject* sender) {
    for (int curve = 1; curve <= CHT_SlotCount; ++curve) {
        if (sender->objectName().compare("SBPIDWay" + QString::number(curve), Qt::CaseInsensitive) == 0 && FPIDSelect)
            FPIDSelect->FormShowFrom(curve);
    }
}

void TFChart::CBDisplayWayClick(int way) {
    if (way < 1 || way > CHT_SlotCount)
        return;
    const bool shown = CBDisplayWay[way - 1]->isChecked();
    Chart->SetVisible(WaySeries[way - 1], shown);
    // The two value axes belong to ways 1 and 2 and go with their curves; ways 3 to 6 have no axis
    // to hide.
    if (way == 1)
        Chart->SetAxisVisible(Axis::Left, shown);
    if (way == 2)
        Chart->SetAxisVisible(Axis::Right, shown);
    Chart->QueueReplot();
}

void TFChart::CBChartDurationChange() {
    static constexpr std::int32_t Seconds[] = {10, 20, 30, 60, 120, 180, 600, 1800, 3600};
    const int index = CBChartDuration->currentIndex();
    // Index 4 gives 120 seconds; with nothing selected the span is 30.
    chartDuration = index >= 0 && index < 9 ? Seconds[index] : 30;
    // A record on screen is drawn again at the same sample, forced, because the axis still has the
    // old span.
    if (CHT_GetReplayFlag() == 1)
        CHT_ReplayShow(static_cast<std::uint32_t>(TBReplayScrool->value()), 1);
}

void TFChart::CBHorizGridClick() {
    Chart->SetGrid(Axis::Left, CBHorizGrid->isChecked());
    Chart->SetGrid(Axis::Right, false);
    Chart->QueueReplot();
}

void TFChart::CBVertGridClick() {
    Chart->SetGrid(Axis::Bottom, CBVertGrid->isChecked());
    Chart->SetGrid(Axis::Right, false);
    Chart->QueueReplot();
}

void TFChart::CBChartBackColorChange() {
    const bool black = CBChartBackColor->currentIndex() == 1;
    Chart->SetBackColor(black ? Qt::black : Qt::white);
    // The cursor takes the opposite of the background, or it could not be seen.
    Chart->SetColor(CursorSeries, black ? Qt::white : Qt::black);
    Chart->SetWidth(CursorSeries, 2);
    Chart->QueueReplot();
}

void TFChart::CBLineWidthChange() {
    static constexpr int Widths[] = {1, 2, 4, 6};
    const int index = CBLineWidth->currentIndex();
    const int width = index >= 0 && index < 4 ? Widths[index] : 2;
    // Goes through the ways only, so the cursor keeps the width of 2 from CBChartBackColorChange.
    for (const int series : WaySeries)
        Chart->SetWidth(series, width);
    Chart->QueueReplot();
}

void TFChart::AxisAuto(bool left) {
    const bool automatic = (left ? CBLeftAuto : CBRightAuto)->isChecked();
    Chart->SetAutomatic(left ? Axis::Left : Axis::Right, automatic);
    // The controls for a fixed range can be used only while the axis is not automatic.
    const std::array<QWidget*, 5> manual =
        left ? std::array<QWidget*, 5>{BLeftAxisApply, LLeftMin, LLeftMax, ELeftAxisMinValue, ELeftAxisMaxValue}
             : std::array<QWidget*, 5>{BRightAxisApply, LRightMin, LRightMax, ERightAxisMinValue, ERightAxisMaxValue};
    for (QWidget* control : manual)
        control->setEnabled(!automatic);
    Chart->QueueReplot();
}

void TFChart::CBLeftAutoClick() {
    AxisAuto(true);
}

void TFChart::CBRightAutoClick() {
    AxisAuto(false);
}

void TFChart::AxisApply(bool left) {
    bool minimumWrong = false;
    bool maximumWrong = false;
    const float minimum =
        UTL_StrToFloatSafe((left ? ELeftAxisMinValue : ERightAxisMinValue)->text().toStdString(), &minimumWrong);
    const float maximum =
        UTL_StrToFloatSafe((left ? ELeftAxisMaxValue : ERightAxisMaxValue)->text().toStdString(), &maximumWrong);
    // Both fields are read before either is used, so one bad number leaves the axis as it was.
    if (minimumWrong || maximumWrong) {
        DLG_ShowMessage(TR_GetText(316)); // "Wrong input!"
        return;
    }
    Chart->SetRange(left ? Axis::Left : Axis::Right, minimum, maximum);
    Chart->QueueReplot();
}

void TFChart::BLeftAxisApplyClick() {
    AxisApply(true);
}

void TFChart::BRightAxisApplyClick() {
    AxisApply(false);
}

void TFChart::SB_Trigger_NoneClick() {
    CHT_ResetTriggers();
}

void TFChart::SBDA_0_100Click() {
    // FormShow sets the caption by the same unit test. The two must agree, or the button would set
    // another test than it shows.
    PREFS_GetUnit() == 1 ? CHT_SetTest0To60Mph() : CHT_SetTest0To100Kmh();
}

void TFChart::SBDA_80_120Click() {
    PREFS_GetUnit() == 1 ? CHT_SetTest30To70Mph() : CHT_SetTest80To120Kmh();
}

void TFChart::SBDA_400mClick() {
    PREFS_GetUnit() == 1 ? CHT_SetTest8thMile() : CHT_SetTest400m();
}

void TFChart::SBDA_1000mClick() {
    PREFS_GetUnit() == 1 ? CHT_SetTestQuarterMile() : CHT_SetTest1000m();
}

// The services that the task calls

void CHT_CreateWindows() {
    // The two smaller windows belong to the chart window, so that they take input while it is modal.
    auto* chart = new TFChart();
    new TFTriggerWait(chart);
    new TFPIDSelect(chart);
    new TFChartInfo(chart);
}

std::int32_t CHT_ChartDuration() {
    return chartDuration;
}

void CHT_PostSample(std::uint8_t way, float time, float value) {
    if (way >= CHT_SlotCount)
        return;
    PendingSample& sample = pendingSamples[way];
    if (sample.pending)
        return; // the waiting one is drawn; this one is dropped
    sample = {true, true, time, value};
}

// Empties the waiting slots into the curves. Clearing pending is what lets CHT_PostSample accept
// the next sample of that way; one replot at the end serves all ways.
void CHT_DrawPendingSamples() {
    if (!FChart)
        return;
    ChartPlot& chart = *FChart->Chart;
    bool drawn = false;
    for (int way = 0; way < CHT_SlotCount; ++way) {
        PendingSample& sample = pendingSamples[way];
        if (!sample.pending)
            continue;
        chart.AddPoint(WaySeries[way], sample.time, sample.value);
        sample.pending = false;
        CHT_ScrollTimeAxis(sample.time);
        chart.AddNull(ChartPlot::MarkSeries);
        drawn = true;
    }
    if (drawn)
        chart.QueueReplot();
}

void CHT_ScrollTimeAxis(float time) {
    if (!FChart)
        return;
    ChartPlot& chart = *FChart->Chart;
    // Times come from files too: held to what a recording can reach, the casts below are always defined.
    if (std::isnan(time))
        return;
    // clamp hands a NaN back unchanged, so it had to be turned away before this.
    time = std::clamp(time, -CHT_MaxRecordSeconds, CHT_MaxRecordSeconds);
    // The casts cut to whole seconds, so the axis moves in steps of one second. With a span of 10,
    // time 12.4 gives 2 to 13, and time 5 gives 0 to 6, because a lower end under 1 becomes 0.
    const auto hi = static_cast<double>(static_cast<std::int64_t>(time + 1));
    const auto lo = static_cast<double>(static_cast<std::int64_t>(time - static_cast<float>(chartDuration)));
    const double minimum = lo >= 1 ? lo : 0;
    // The axis refuses a minimum above its maximum. After a jump back from 100 to 111 down to time
    // 5, the new maximum 6 lies below the old minimum, so the minimum must go first; otherwise the
    // maximum does.
    if (hi < chart.Minimum(Axis::Bottom)) {
        chart.SetMinimum(Axis::Bottom, minimum);
        chart.SetMaximum(Axis::Bottom, hi);
    } else {
        chart.SetMaximum(Axis::Bottom, hi);
        chart.SetMinimum(Axis::Bottom, minimum);
    }
}

void CHT_ClearChart() {
    // Marks lose their anchors too: until new samples come, CHT_PlaceMark finds no way with a
    // point.
    for (PendingSample& sample : pendingSamples)
        sample.hasPoint = false;
    markCount = 0;
    if (!FChart)
        return;
    ChartPlot& chart = *FChart->Chart;
    for (int series = 0; series < ChartPlot::SeriesCount; ++series)
        chart.ClearSeries(series);
    // Leaves an empty axis one second longer than the span, 0 to 21 for 20 seconds.
    chart.SetMinimum(Axis::Bottom, 0);
    chart.SetMaximum(Axis::Bottom, chartDuration + 1);
    chart.QueueReplot();
}

// An empty title also hides the axis. CBDisplayWayClick sets the same visibility from the check
// box, so the later call wins.
void CHT_SetLeftAxisTitle(const std::string& text) {
    if (!FChart)
        return;
    FChart->Chart->SetTitle(Axis::Left, ToQt(text));
    FChart->Chart->SetAxisVisible(Axis::Left, !text.empty());
    FChart->Chart->QueueReplot();
}

void CHT_SetRightAxisTitle(const std::string& text) {
    if (!FChart)
        return;
    FChart->Chart->SetTitle(Axis::Right, ToQt(text));
    FChart->Chart->SetAxisVisible(Axis::Right, !text.empty());
    FChart->Chart->QueueReplot();
}

void CHT_PlaceMark() {
    ++markCount;
    // The mark goes to the last point of the first way that has one, ways 1 to 5 being searched
    // before way 6. If ways 1 and 2 have none and way 3 stands at 4.2 seconds, the mark is set
    // there. With no point at all, slot 0 is used as it is.
    const PendingSample* anchor = &pendingSamples[0];
    const auto first = std::find_if(pendingSamples.begin(), pendingSamples.begin() + 5,
                                    [](const PendingSample& sample) { return sample.hasPoint; });
    if (first != pendingSamples.begin() + 5)
        anchor = &*first;
    else if (pendingSamples[5].hasPoint)
        anchor = &pendingSamples[5];
    if (FChart) {
        FChart->Chart->AddPoint(ChartPlot::MarkSeries, anchor->time, anchor->value, QString::number(markCount));
        FChart->Chart->QueueReplot();
    }
    // The number is passed on even when there is no window to draw the mark in.
    CHT_WriteMark(markCount);
}

std::uint32_t CHT_MarkCount() {
    return markCount;
}

void CHT_SetWayText(std::uint8_t way, const std::string& text) {
    if (way < 1 || way > CHT_SlotCount) {
        UTL_DebugTrace("ReturnRichEditForBank : default case");
        return;
    }
    if (!FChart)
        return;
    QTextEdit* display = FChart->REPidTextDisp[way - 1];
    if (display->toPlainText() != ToQt(text))
        display->setPlainText(ToQt(text));
    // Measured at 12 points: up to two lines keep that size, three or more drop to 6. LineCount
    // leaves 12 in the document, so the chosen size is set on it below.
    int size = LineCount(display, 12) > 2 ? 6 : 12;
    QFont font = display->font();
    font.setPointSize(size);
    display->setFont(font);
    display->document()->setDefaultFont(font);
    // Panels 0 and 1 are taken, so way 1 goes to panel 2 and way 6 to panel 7.
    FChart->StatusPanels[way + 1]->setText(ToQt(text));
}

void CHT_ShowTimeText(const std::string& text) {
    if (FChart)
        FChart->StatusPanels[0]->setText(ToQt(text));
}

void CHT_ShowCycleText(const std::string& text) {
    if (FChart)
        FChart->StatusPanels[1]->setText(ToQt(text));
}

void CHT_ShowStatusNote(const std::string& text) {
    if (!FChart)
        return;
    FChart->StatusNote->setText(ToQt(text));
    FChart->StatusNote->setVisible(!text.empty());
    // FormResize measures the note, so it must come after the text; an empty note gives its space
    // back to the ways.
    FChart->FormResize();
}

void CHT_ChooserClear(std::uint8_t chooser) {
    if (QComboBox* list = PidChooser(chooser))
        list->clear();
}

std::int32_t CHT_ChooserCount(std::uint8_t chooser) {
    const QComboBox* list = PidChooser(chooser);
    // -1 tells a missing list from an empty one, which gives 0.
    return list ? list->count() : -1;
}

void CHT_ChooserAdd(std::uint8_t chooser, const std::string& text) {
    if (QComboBox* list = PidChooser(chooser))
        list->addItem(ToQt(text));
}

void CHT_ChooserSetIndex(std::uint8_t chooser, std::int32_t index) {
    // Uses Chooser, so this also works for the comparison lists, which CHT_ChooserClear and
    // CHT_ChooserAdd leave alone.
    if (QComboBox* list = Chooser(chooser))
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void CHT_ChooserSetText(std::uint8_t chooser, const std::string& text) {
    if (QComboBox* list = PidChooser(chooser)) {
        // A drop-down list shows only its items: the text selects the item that has it, or none.
        list->setCurrentIndex(text.empty() ? -1 : list->findText(ToQt(text), Qt::MatchExactly));
    } else if (QLineEdit* edit = ValueEdit(chooser)) {
        edit->setText(ToQt(text));
    }
}

// Takes the first item that UTL_CompareIC finds equal. With no match the selection stays, while
// CHT_ChooserSetText would clear it.
void CHT_ChooserSelectText(std::uint8_t chooser, const std::string& text) {
    QComboBox* list = PidChooser(chooser);
    if (!list)
        return;
    for (int item = 0; item < list->count(); ++item) {
        if (UTL_CompareIC(list->itemText(item).toStdString(), text) == 0) {
            list->setCurrentIndex(item);
            return;
        }
    }
}

std::string CHT_ChooserText(std::uint8_t chooser) {
    if (const QComboBox* list = Chooser(chooser))
        return list->currentIndex() >= 0 ? list->currentText().toStdString() : std::string();
    if (const QLineEdit* edit = ValueEdit(chooser))
        return edit->text().toStdString();
    return {};
}

std::int16_t CHT_ChooserIndex(std::uint8_t chooser) {
    const QComboBox* list = Chooser(chooser);
    // -1 means that nothing is selected; 255 means that there is no such list.
    return list ? static_cast<std::int16_t>(list->currentIndex()) : 255;
}

// Replaces the whole list by one entry; CHT_LeaveReplayMode calls CHT_ListPids afterwards. Ways
// count from 0 here, and the last two are ignored.
void CHT_SetWayComboItem(std::uint8_t way, const std::string& text) {
    if (!FChart || way >= 4)
        return;
    QComboBox* list = FChart->CBPids[way];
    list->clear();
    list->addItem(ToQt(text));
    list->setCurrentIndex(0);
}

void CHT_ShowRunState(std::uint8_t state) {
    if (!FChart || state > 2)
        return;
    // The caption names what the next press does: state 0 offers Start, 1 Pause and 2 Resume. Stop
    // can be pressed in the last two.
    static constexpr std::int32_t Captions[] = {530, 531, 532}; // "Start", "Pause", "Resume"
    FChart->BChartStart->setText(Text(Captions[state]));
    FChart->BChartStart->setIcon(RES_LoadGlyph(state == 1 ? "RC_CHART_RESUME" : "RC_CHART_START"));
    FChart->BChartStop->setEnabled(state != 0);
}

// unlock 1 frees the controls; 0 with replay 0 locks them; 0 with replay 1 keeps the duration and
// the file buttons usable and shows the replay bar. With unlock 1 the visibility of the bar is not
// touched, so CHT_LeaveReplayMode hides it itself.
void CHT_SetControlLock(std::uint8_t unlock, std::uint8_t replay) {
    if (!FChart)
        return;
    TFChart& form = *FChart;
    std::vector<QWidget*> setUp{form.LStrCI, form.CBStartTrig, form.CBStartCI, form.EStartVal,
                                form.LStpCI, form.CBStopTrig,  form.CBStopCI,  form.EStopVal};
    for (int way = 0; way < CHT_SlotCount; ++way)
        setUp.push_back(form.CBPids[way]);
    for (int way = 0; way < 4; ++way)
        setUp.push_back(form.SBPIDWay[way]);
    for (QWidget* control : setUp)
        control->setEnabled(unlock != 0);
    form.CBChartDuration->setEnabled(unlock != 0 || replay != 0);
    form.BBCHTOpen->setEnabled(unlock != 0 || replay != 0);
    form.BBCHTClose->setEnabled(unlock != 0 || replay != 0);
    if (unlock == 0) {
        form.PReplay->setVisible(replay != 0);
        form.BReplay->setVisible(replay != 0);
    }
}

void CHT_OnPause() {}

void CHT_ShowCalculationTab() {
    if (FChart)
        FChart->PCChart->setTabVisible(FChart->PCChart->indexOf(FChart->TSCalculation), true);
}

FormBounds CHT_ChartFormBounds() {
    if (!FChart)
        return {};
    // The frame is included, so the title bar counts too; the fields go in as top, left, height,
    // width.
    const QRect frame = FChart->frameGeometry();
    return {frame.top(), frame.left(), frame.height(), frame.width()};
}

void CHT_SetResultWindow(std::function<void()> show, std::function<void()> showModal) {
    showResult = std::move(show);
    showResultModal = std::move(showModal);
}

// Without an installed window the closed event is posted at once, so code that waits for that
// event goes on as if the result had been shown and closed.
void CHT_ShowResultWindow() {
    if (showResult)
        showResult();
    else
        EVQ_Post(EV_ChartResultClosed);
}

void CHT_ShowResultWindowModal() {
    if (showResultModal)
        showResultModal();
    else
        EVQ_Post(EV_ChartResultClosed);
}

// The replay view

void TFChart::BBCHTOpenClick() {
    CHT_OpenRecord();
}

void TFChart::SBCloseClick() {
    CHT_LeaveReplayMode();
}

void TFChart::SBReplayStartClick() {
    // If the slider is already at the start, setValue sends no signal; the forced call shows the
    // sample all the same.
    TBReplayScrool->setValue(TBReplayScrool->minimum());
    CHT_ReplayShow(static_cast<std::uint32_t>(TBReplayScrool->value()), 1);
}

void TFChart::SBReplayPrevClick() {
    // At the first sample nothing happens, so a button held down comes to rest there.
    if (TBReplayScrool->minimum() < TBReplayScrool->value()) {
        TBReplayScrool->setValue(TBReplayScrool->value() - 1);
        CHT_ReplayShow(static_cast<std::uint32_t>(TBReplayScrool->value()), 0);
    }
}

void TFChart::SBReplayNextClick() {
    if (TBReplayScrool->maximum() > TBReplayScrool->value()) {
        TBReplayScrool->setValue(TBReplayScrool->value() + 1);
        CHT_ReplayShow(static_cast<std::uint32_t>(TBReplayScrool->value()), 0);
    }
}

void TFChart::SBReplayEndClick() {
    TBReplayScrool->setValue(TBReplayScrool->maximum());
    CHT_ReplayShow(static_cast<std::uint32_t>(TBReplayScrool->value()), 1);
}

void TFChart::TBReplayScroolChange() {
    CHT_ReplayShow(static_cast<std::uint32_t>(TBReplayScrool->value()), 0);
}

void CHT_EnterReplayMode() {
    CHT_SetReplayFlag(1);
    if (!FChart)
        return;
    FChart->PReplay->show();
    FChart->BReplay->show();
    FChart->Chart->SetZoomAndPan(true);
    CHT_SetControlLock(0, 1);
    FChart->PCChart->setCurrentWidget(FChart->TSData);
}

// Also used by ReadSettings to set up a new window, so it must work when no replay was on. The
// PIDs are listed last, as single entries from CHT_SetWayComboItem may have taken their place in
// the lists.
void CHT_LeaveReplayMode() {
    CHT_SetReplayFlag(0);
    if (FChart) {
        FChart->PReplay->hide();
        FChart->BReplay->hide();
        FChart->Chart->SetZoomAndPan(false);
    }
    CHT_SetControlLock(1, 0);
    CHT_ShowReplayFileName("");
    CHT_ShowReplayFileSize("");
    CHT_ShowReplayFileDate("");
    CHT_ClearStatsGrid();
    for (std::uint8_t way = 1; way <= CHT_SlotCount; ++way)
        CHT_SetWayText(way, "");
    CHT_ClearDisplay();
    CHT_ListPids();
}

void CHT_ReplaySetLength(std::uint32_t last) {
    if (!FChart)
        return;
    // A value change would show a sample by itself; the two shows below are forced.
    const QSignalBlocker quiet(FChart->TBReplayScrool);
    // The slider counts in int, so the length is held to CHT_MaxReplaySamples before the cast.
    const int position = static_cast<int>(std::min<std::uint32_t>(last, CHT_MaxReplaySamples));
    // The maximum goes first, or the slider would cut the new position down to its old range.
    FChart->TBReplayScrool->setMaximum(position);
    FChart->TBReplayScrool->setValue(position);
    // With last at 0, last - 1 would wrap around to 4294967295.
    if (last > 0)
        CHT_ReplayShow(last - 1, 1);
    CHT_ReplayShow(last, 1);
}

void CHT_ShowReplayFileName(const std::string& text) {
    if (FChart)
        FChart->LFileName->setText(ToQt(text));
}

void CHT_ShowReplayFileSize(const std::string& text) {
    if (FChart)
        FChart->LFileSize->setText(ToQt(text));
}

void CHT_ShowReplayFileDate(const std::string& text) {
    if (FChart)
        FChart->LFileDate->setText(ToQt(text));
}

void CHT_SetStatsCell(std::uint16_t row, std::uint16_t column, const std::string& text) {
    // The grid shows the first four ways; the cells of ways 5 and 6 have no place in it.
    if (!FChart || row >= FChart->SGReplayStats->rowCount() || column >= FChart->SGReplayStats->columnCount())
        return;
    FChart->SGReplayStats->item(row, column)->setText(ToQt(text));
}

// Keeps the cursor at least a tenth of the span away from both ends and moves the axis when it
// gets nearer or when forced. With a span of 30 on 0 to 30, t = 28 passes 27 and gives 1 to 31; t
// = 2 lies below 3 and gives -1 to 29. Between those limits the axis stands still.
void CHT_DrawReplayCursor(float t, std::uint8_t force) {
    if (!FChart)
        return;
    ChartPlot& chart = *FChart->Chart;
    const auto span = static_cast<float>(chartDuration);
    const auto minimum = static_cast<float>(chart.Minimum(Axis::Bottom));
    const auto maximum = static_cast<float>(chart.Maximum(Axis::Bottom));
    const float band = 0.1F * span;
    const bool tooFarLeft = t < minimum + band;
    if (tooFarLeft || t > maximum - band || force != 0) {
        float newMinimum = 0;
        float newMaximum = 0;
        if (tooFarLeft) {
            newMinimum = t - band;
            newMaximum = newMinimum + span;
        } else {
            // A forced draw in the middle also lands here and puts the cursor near the right end:
            // with a span of 30, t = 15 gives -12 to 18.
            newMaximum = t + band;
            newMinimum = newMaximum - span;
        }
        // The axis refuses a minimum above its maximum: the bound that moves away is written first.
        if (newMinimum > minimum) {
            chart.SetMaximum(Axis::Bottom, newMaximum);
            chart.SetMinimum(Axis::Bottom, newMinimum);
        } else {
            chart.SetMinimum(Axis::Bottom, newMinimum);
            chart.SetMaximum(Axis::Bottom, newMaximum);
        }
    }
    chart.ClearSeries(CursorSeries);
    chart.SetColor(CursorSeries, chart.BackColor() == QColor(Qt::white) ? Qt::black : Qt::white);
    // Over the full height of the left axis, fitted to the curves in the new view.
    chart.FitValueAxes();
    // Two points at the same time, bottom and top, make the vertical line.
    chart.AddPoint(CursorSeries, t, chart.Minimum(Axis::Left));
    chart.AddPoint(CursorSeries, t, chart.Maximum(Axis::Left));
    chart.QueueReplot();
}

// Does nothing unless the button is held down, so it can be called at a steady rate; each call
// moves one sample back until the slider's minimum.
void CHT_RepeatReplayPrev() {
    if (FChart && FChart->SBReplayPrev->isDown())
        FChart->SBReplayPrevClick();
}

void CHT_RepeatReplayNext() {
    if (FChart && FChart->SBReplayNext->isDown())
        FChart->SBReplayNextClick();
}
