/*
 * Shows the trip's figures in four grids, fits the window to their texts and exports them as an
 * HTML page or a copy of the trip record. A showing goes through showEvent to FormShow, which sets
 * the translated texts, calls CSTAT_FillGrids and starts the timer that repeats that call; done
 * leads to FormClose, which stops it. The HTML tables are read back from the cells, not from the
 * trip, so they need a showing first to have their row titles.
 */
#include "livedata/FRM_StatsConsumption.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/resource_images.h"
#include "core/settings_store.h"
#include "core/system_utils.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "livedata/consumption.h"
#include "livedata/trip_stats.h"
#include "platform/files.h"
#include "platform/presenter.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

TFConsStats* FConsStats = nullptr;

namespace {

// Set at the end of FormShow, cleared by FormClose and the destructor; CSTAT_Close reads it to
// know whether an open window must be closed first.
bool statsShown = false;

// There are no scroll bars, so the height must hold all rows at 15 pixels each: 6 rows need 90 of
// the 95 given. Each cell gets an empty item, because a new QTableWidget has none and SetCell
// skips a cell without one.
QTableWidget* NewGrid(const char* name, QWidget* owner, int columns, int rows, int columnWidth, QRect place) {
    auto* grid = PLT_Named<QTableWidget>(name, rows, columns, owner);
    grid->setGeometry(place);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setDefaultSectionSize(columnWidth);
    // The minimum first: the style's own would hold the rows above 15 pixels.
    grid->verticalHeader()->setMinimumSectionSize(15);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(15);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setSelectionMode(QAbstractItemView::NoSelection); // a click selects and highlights nothing
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFocusPolicy(Qt::NoFocus);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            grid->setItem(row, column, new QTableWidgetItem());
    return grid;
}

QLabel* NewTitle(const char* name, QWidget* owner, QPoint at) {
    auto* label = PLT_Named<QLabel>(name, owner);
    PLT_SetBold(label);
    label->move(at);
    return label;
}

// Takes the column before the row, the reverse of Qt's item(row, column). A place outside the grid
// has no item and is ignored.
void SetCell(QTableWidget* grid, int column, int row, const std::string& text) {
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(ToQt(text));
}

std::string Cell(const QTableWidget* grid, int column, int row) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// Hours are kept to 9 characters, so from 100 hours on the text loses its end: "100h05m09".
std::string Duration(float seconds) {
    // NaN fails the test too, so NaN, negative and huge values all become 0. The limit of 4e9
    // keeps the number within 32 unsigned bits, beyond which the cast below would be undefined.
    // Fractions are dropped: 59.9 counts as 59 seconds.
    const double whole = seconds > 0 && seconds < 4e9F ? std::trunc(double{seconds}) : 0.0;
    return UTL_FormatDuration(static_cast<std::uint32_t>(whole)).substr(0, 9);
}

std::string F(const char* pattern, double value) {
    return UTL_FormatFloat(pattern, value);
}

// The design's widths hold the English texts; longer translations and figures widen their column, the grid and the
// window with it, so that no text is cut.
constexpr int DesignWidth = 286;
constexpr int GridMargin = 32;
constexpr int ButtonWidth = 170;
// FitColumns indexes this by column, so another column in the gear grid needs another entry here.
constexpr int GearWidths[] = {55, 50, 80, 35};

// The cell's text lies between the style's margins, left of the grid line; a text a fraction of a pixel too wide
// would wrap and lose its last word, so the width is measured exactly and rounded up, with a pixel to spare.
int TextWidth(const QTableWidget* grid, int column) {
    // With a style margin of 2 this gives 2 * (2 + 1) + 2 = 8 pixels: both sides, the grid line
    // and the spare pixel.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
    const QFontMetricsF metrics(grid->font());
    qreal widest = 0;
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (const QTableWidgetItem* item = grid->item(row, column))
            widest = std::max(widest, metrics.horizontalAdvance(item->text()));
    }
    return static_cast<int>(std::ceil(widest)) + margin;
}

// Every call starts again from the design widths, so the window also narrows when texts get
// shorter. With all texts inside their design widths the gear grid ends at 32 + 224 = 256, and the
// margin of 32 makes the window 288 wide.
void FitColumns(TFConsStats& window) {
    int right = 0;
    for (QTableWidget* grid : {window.SGGlobalInfos, window.SGVelocity, window.SGEngineIdle, window.SGGearShift}) {
        const bool gears = grid == window.SGGearShift;
        int columnsWidth = 0;
        for (int column = 0; column < grid->columnCount(); ++column) {
            const int design = gears ? GearWidths[column] : 110;
            grid->setColumnWidth(column, std::max(design, TextWidth(grid, column)));
            columnsWidth += grid->columnWidth(column);
        }
        const int designWidth = gears ? 224 : 222;
        grid->resize(std::max(designWidth, columnsWidth + 2 * grid->frameWidth()), grid->height());
        right = std::max(right, grid->x() + grid->width());
    }
    const int width = std::max(DesignWidth, right + GridMargin);
    // The timer leads here every 300 ms; with an unchanged width the buttons are already centred.
    if (width == window.width())
        return;
    window.setFixedSize(width, window.height());
    for (QPushButton* button : {window.BSaveHtml, window.BSaveData, window.BClose})
        button->move((width - ButtonWidth) / 2, button->y());
}

constexpr const char* CR = "\r";

std::string Line(const std::string& text) {
    return text + CR;
}

// The title is the number of a translated text. An empty opening adds no line, and cellOpening
// must be a whole td tag, since only the closing one is added here. Cell texts are escaped, the
// markup arguments are not.
std::string Table(const QTableWidget* grid, const std::string& opening, std::int32_t title, const char* tableLine,
                  const char* cellOpening) {
    std::string html = opening.empty() ? std::string() : Line(opening);
    html += Line("<b>" + CSTAT_HtmlText(TR_GetText(title)) + "</b>");
    html += Line(tableLine);
    for (int row = 0; row < grid->rowCount(); ++row) {
        html += Line(row % 2 == 0 ? "<tr class=\"tableRow\">" : "<tr class=\"tableAlternateRow\">");
        for (int column = 0; column < grid->columnCount(); ++column)
            html += Line(cellOpening + CSTAT_HtmlText(Cell(grid, column, row)) + "</td>");
        html += Line("</tr>");
    }
    return html + Line("</table>");
}

constexpr const char* FirstTableLine =
    R"(<table cellpadding="3" cellspacing="1" style="text-align:center" border="1" >)";
constexpr const char* TableLine = R"(<table cellpadding="3" cellspacing="1" style="text-align:center" border="1">)";

} // namespace

// Places the controls by the design; the grids and their titles stay without texts until FormShow.
// The members are const pointers, so they have to be created in the initializer list.
TFConsStats::TFConsStats(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      LGlobalInfos(NewTitle("LGlobalInfos", this, {32, 9})),
      SGGlobalInfos(NewGrid("SGGlobalInfos", this, 2, 6, 110, {32, 25, 222, 95})),
      LVelocity(NewTitle("LVelocity", this, {32, 129})),
      SGVelocity(NewGrid("SGVelocity", this, 2, 3, 110, {32, 145, 222, 48})),
      LEngineIdle(NewTitle("LEngineIdle", this, {32, 207})),
      SGEngineIdle(NewGrid("SGEngineIdle", this, 2, 2, 110, {32, 223, 222, 32})),
      LGearShift(NewTitle("LGearShift", this, {32, 266})),
      SGGearShift(NewGrid("SGGearShift", this, 4, 10, 55, {32, 282, 224, 160})),
      BSaveHtml(PLT_Named<QPushButton>("BSaveHtml", this)), BSaveData(PLT_Named<QPushButton>("BSaveData", this)),
      BClose(PLT_Named<QPushButton>("BClose", this)), TmrUpdate(PLT_Named<QTimer>("TmrUpdate", this)) {
    setObjectName("FConsStats");
    FConsStats = this;
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(286, 553);
    BSaveHtml->setGeometry(58, 453, 170, 25);
    BSaveData->setGeometry(58, 482, 170, 25);
    BClose->setGeometry(58, 512, 170, 25);
    BSaveHtml->setText(ToQt("    " + TR_GetText(466))); // set again at every showing, in the language of the day
    BSaveData->setText(ToQt("    " + TR_GetText(467)));
    BClose->setText(ToQt(TR_GetText(37)));
    connect(TmrUpdate, &QTimer::timeout, this, &TFConsStats::TmrUpdateTimer);
    connect(BClose, &QPushButton::clicked, this, &TFConsStats::BCloseClick);
    connect(BSaveHtml, &QPushButton::clicked, this, &TFConsStats::BSaveHtmlClick);
    connect(BSaveData, &QPushButton::clicked, this, &TFConsStats::BSaveDataClick);
}

TFConsStats::~TFConsStats() {
    FConsStats = nullptr;
    statsShown = false;
}

// A spontaneous event comes from the window system, for instance when a minimised window is
// restored. Skipping it keeps the window where the user moved it, as FormShow would centre it
// again.
void TFConsStats::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// QDialog leads Escape, the close box and close() here through reject, so this one place stops the
// timer for them all.
void TFConsStats::done(int result) {
    if (isVisible())
        FormClose();
    QDialog::done(result);
}

// The order is fixed: texts first, then the figures, whose filling also fits the widths, then the
// position, which depends on the final width. Column 0 is written only here, so its rows must stay
// in step with those CSTAT_FillGrids writes beside them.
void TFConsStats::FormShow() {
    setWindowTitle(ToQt(TR_GetStored(8) + " - " + TR_GetText(445)));
    LGlobalInfos->setText(ToQt(TR_GetText(446)));
    const std::int32_t globalTitles[] = {447, 448, 449, 450, 451, 452};
    for (int row = 0; row < 6; ++row)
        SetCell(SGGlobalInfos, 0, row, TR_GetText(globalTitles[row]));
    LVelocity->setText(ToQt(TR_GetText(453)));
    for (int row = 0; row < 3; ++row)
        SetCell(SGVelocity, 0, row, TR_GetText(454 + row));
    LEngineIdle->setText(ToQt(TR_GetText(457)));
    SetCell(SGEngineIdle, 0, 0, TR_GetText(458));
    SetCell(SGEngineIdle, 0, 1, TR_GetText(459));
    LGearShift->setText(ToQt(TR_GetText(460)));
    for (int column = 1; column <= 3; ++column)
        SetCell(SGGearShift, column, 0, TR_GetText(460 + column));
    SetCell(SGGearShift, 0, 1, TR_GetText(464));
    // Row 0 holds the headings and row 1 the first gear slot, so gear 1 goes to row 2 with text
    // 298 and gear 8 to row 9 with text 305.
    for (int gear = 1; gear <= 8; ++gear)
        SetCell(SGGearShift, 0, gear + 1, TR_GetText(297 + gear));
    for (QLabel* label : {LGlobalInfos, LVelocity, LEngineIdle, LGearShift})
        label->adjustSize();
    BSaveHtml->setText(ToQt("    " + TR_GetText(466)));
    BSaveData->setText(ToQt("    " + TR_GetText(467)));
    BSaveHtml->setIcon(RES_LoadGlyph("RC_SAVE_ICON"));
    BSaveData->setIcon(RES_LoadGlyph("RC_SAVE_ICON"));
    BClose->setText(ToQt(TR_GetText(37)));
    CSTAT_FillGrids(); // also fits the columns to the texts of this language
    // Centred once the width is known.
    if (const QWidget* main = parentWidget()) {
        const QRect frame = main->frameGeometry();
        move(frame.left() + (frame.width() - width()) / 2, frame.top() + (frame.height() - height()) / 2);
    }
    TmrUpdate->setInterval(300);
    TmrUpdate->start();
    statsShown = true;
}

void TFConsStats::FormClose() {
    TmrUpdate->stop();
    statsShown = false;
}

void TFConsStats::TmrUpdateTimer() {
    CSTAT_FillGrids();
}

void TFConsStats::BCloseClick() {
    close();
}

void TFConsStats::BSaveHtmlClick() {
    std::string name = TR_GetText(470) + SYS_NowFileStamp() + ".html";
    if (!DLG_SaveFile(SYS_GetDataFolder(), name, TR_GetText(66)))
        return;
    // Put in place whole: a crash or a full disk leaves the old page, never a part of the new one.
    std::string page;
    // The head opens the body and two div elements that the footer closes, so the order matters.
    // CSTAT_HtmlEscape has to come after CSTAT_HtmlText, which would escape the ampersands of its
    // references a second time.
    for (const auto fragment : {CSTAT_WriteHtmlHead, CSTAT_WriteHtmlTripTable, CSTAT_WriteHtmlVelocityTable,
                                CSTAT_WriteHtmlIdleTable, CSTAT_WriteHtmlGearTable, CSTAT_WriteHtmlFooter})
        page += CSTAT_HtmlEscape(fragment());
    if (!PLT_WriteFile(name, page))
        DLG_ShowWriteError(name);
}

void TFConsStats::BSaveDataClick() {
    std::string name;
    // Read before the dialog opens, so the copy comes from the record named at the moment of the
    // click.
    const std::string source = CONS_TripRecordPath();
    if (!DLG_SaveFile(SYS_GetDataFolder(), name, TR_GetText(63)))
        return;
    // Done before the existence check, so that the question about overwriting concerns the name
    // the copy is written to.
    name = UTL_EnsureExtension(name, ".txt");
    if (SYS_FileExists(name) &&
        !DLG_MessageBoxW(TR_GetText(61) + "\r\n" + TR_GetText(62), TR_GetText(60), BoxKind::OkCancel))
        return;
    if (!SYS_CopyFile(source, name))
        DLG_DisplayMsg(TR_GetText(178), TR_GetText(541), DlgStyle::Warning, DlgParent::Dashboard);
}

// The constructor stores the pointer in FConsStats, and the main window deletes the dialog as its
// Qt parent. Create one only: a second would take over FConsStats, and destroying either would
// clear it.
void CSTAT_CreateWindow(QWidget* mainWindow) {
    new TFConsStats(mainWindow);
}

void CSTAT_Show() {
    if (FConsStats) {
        FConsStats->show();
        FConsStats->raise();
    }
}

void CSTAT_Close() {
    if (!FConsStats)
        return;
    // Qt applies modality when a window is shown, so an open one has to be hidden first. close()
    // also runs FormClose, which leaves the timer stopped and statsShown false before the modal
    // showing.
    if (statsShown)
        FConsStats->close();
    PLT_Presenter().ShowModal(*FConsStats);
}

bool CSTAT_IsShown() {
    return statsShown;
}

// The trip counts metres, millilitres and seconds, so a factor of 0.001 gives kilometres and
// litres. Fitting the columns comes last, when all new figures are in their cells.
void CSTAT_FillGrids() {
    if (!FConsStats)
        return;
    const TripStats& trip = CONS_Trip();
    const double distance = trip.TripDistance;
    const double litres = trip.TripFuel * 0.001;
    QTableWidget* global = FConsStats->SGGlobalInfos;
    SetCell(global, 1, 0, Duration(trip.TripDuration));
    SetCell(global, 1, 1, F("0.000", distance * 0.001) + " kms");
    SetCell(global, 1, 2, F("0.000", litres) + " Litres");
    // Millilitres times 100 over metres is litres per 100 km: 6000 ml over 100000 m gives 600000 /
    // 100000 = 6.00. The distance can be 0, hence UTL_SafeDivide.
    const float consumption =
        UTL_SafeDivide(static_cast<float>(double{trip.TripFuel} * 100), static_cast<float>(distance), 0.0F);
    SetCell(global, 1, 3, F("0.00", consumption) + " L/100kms");
    SetCell(global, 1, 4, F("0.0", trip.TripAvgLoad) + " %");
    SetCell(global, 1, 5, F("0.00", double{PREFS_GetFuelPrice()} * litres) + " " + PREFS_GetCurrency());

    const double duration = trip.TripDuration;
    // Without a duration there is nothing to divide by, and the three cells keep what they showed
    // before. Otherwise 30 of 120 seconds give 25.0 %.
    if (duration != 0) {
        const float phases[] = {trip.TripStableTime, trip.TripAccelTime, trip.TripDecelTime};
        for (int row = 0; row < 3; ++row)
            SetCell(FConsStats->SGVelocity, 1, row, F("0.0", phases[row] / duration * 100) + " %");
    }
    SetCell(FConsStats->SGEngineIdle, 1, 0, Duration(trip.TripIdleTime));
    SetCell(FConsStats->SGEngineIdle, 1, 1, F("0.000", trip.TripIdleFuel * 0.001) + " Litres");
    // Slot 0 goes to row 1, below the headings, and slot 8 to row 9, the last of the grid; SetCell
    // would silently drop a higher slot.
    for (int gear = 0; gear < TRIP_GearSlots; ++gear) {
        QTableWidget* grid = FConsStats->SGGearShift;
        SetCell(grid, 1, gear + 1, F("0.00", trip.TripGearDistance[gear] * 0.001));
        SetCell(grid, 2, gear + 1, Duration(trip.TripGearTime[gear]));
        // Below a tenth of a second the share is shown as 0.0, which also covers a duration of 0.
        SetCell(grid, 3, gear + 1,
                duration >= 0.1F ? F("0.0", trip.TripGearTime[gear] / duration * 100) : std::string("0.0"));
    }
    FitColumns(*FConsStats);
}

// Leaves the body and two div elements open for CSTAT_WriteHtmlFooter to close. The charset line
// obliges whoever stores the page to write it as UTF-8.
std::string CSTAT_WriteHtmlHead() {
    const std::string title = CSTAT_HtmlText(TR_GetText(445));
    std::string html;
    for (const std::string& line :
         {std::string("<!doctype html>"),
          std::string("<html>"),
          std::string("<head>"),
          std::string(R"(<meta http-equiv="content-type" content="text/html; charset=utf-8" />)"),
          "<title>" + title + "</title>",
          std::string(R"(<style type="text/css">)"),
          std::string("table { border-color: black; border-collapse: collapse; }"),
          std::string("th  { border-color: Black; }"),
          std::string("td { border-color: Black; }"),
          std::string(".tableHeader { background-color: #E5E5E5; }"),
          std::string(".tableRow { background-color: #FFFFFF; }"),
          std::string(".tableAlternateRow { background-color: #F5F5F5; }"),
          std::string("body { background-color: #FFFFFF}"),
          std::string("</style>"),
          std::string("</head>"),
          std::string("<body>"),
          std::string(R"(<div style="text-align: left; padding: 50px; padding-top: 0px; ">)"),
          R"(<span style="font-size: x-large">)" + title + "</span>",
          std::string("<br />"),
          std::string("<br />"),
          "<b>" + CSTAT_HtmlText(TR_GetText(465)) + ' ' + SYS_NowDate() + ' ' + SYS_NowTime() + "</b>",
          std::string("<br />"),
          std::string("<br />"),
          std::string(R"(<div align="left">)")})
        html += Line(line);
    return html;
}

// Follows the head directly, so unlike the other tables it has no line break as opening.
std::string CSTAT_WriteHtmlTripTable() {
    return FConsStats ? Table(FConsStats->SGGlobalInfos, "", 446, FirstTableLine, R"(<td style="width:200px">)") : "";
}

std::string CSTAT_WriteHtmlVelocityTable() {
    return FConsStats ? Table(FConsStats->SGVelocity, "<br />", 453, TableLine, R"(<td style="width:200px">)") : "";
}

std::string CSTAT_WriteHtmlIdleTable() {
    return FConsStats ? Table(FConsStats->SGEngineIdle, "<br />", 457, TableLine, R"(<td style="width:200px">)") : "";
}

std::string CSTAT_WriteHtmlGearTable() {
    return FConsStats ? Table(FConsStats->SGGearShift, "<br />", 460, TableLine, R"(<td style="width:150px">)") : "";
}

// XXX and YYY are filled in before the escaping, so that markup characters in the stored texts are
// covered too.
std::string CSTAT_WriteHtmlFooter() {
    std::string footer = UTL_ReplaceAllAnsi(TR_GetText(468), "XXX", TR_GetStored(8));
    footer = UTL_ReplaceAllAnsi(footer, "YYY", TR_GetStored(9));
    return Line("<br />") + Line("<small><em>" + CSTAT_HtmlText(footer) + "</em></small>") + Line("</div>") +
           Line("</div>") + Line("</body>") + Line("</html>");
}

// Characters outside the list stay as UTF-8, which the head announces. The references are plain
// ASCII, so no pass touches the result of an earlier one and the order of the list is free.
std::string CSTAT_HtmlEscape(const std::string& text) {
    // The euro sign by its own code point: a page in UTF-8 has no Windows-1252 byte 0x80.
    static const std::pair<const char*, const char*> references[] = {
        {"€", "&#8364;"}, {"À", "&#192;"}, {"Á", "&#193;"}, {"Â", "&#194;"}, {"à", "&#224;"},
        {"á", "&#225;"},  {"â", "&#226;"}, {"ä", "&#228;"}, {"å", "&#229;"}, {"è", "&#232;"},
        {"é", "&#233;"},  {"ö", "&#246;"}, {"û", "&#251;"}};
    std::string escaped = text;
    for (const auto& [character, reference] : references)
        escaped = UTL_ReplaceAllAnsi(escaped, character, reference);
    return escaped;
}

// The ampersand goes first: replaced last, it would also hit those in the references just added.
// For the same reason a text may pass through here only once. Quotes are left alone, which suits
// text between tags but not attribute values.
std::string CSTAT_HtmlText(const std::string& text) {
    std::string escaped = UTL_ReplaceAllAnsi(text, "&", "&amp;");
    escaped = UTL_ReplaceAllAnsi(escaped, "<", "&lt;");
    return UTL_ReplaceAllAnsi(escaped, ">", "&gt;");
}
