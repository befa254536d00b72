#include "livedata/FRM_ChartEnd.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/resource_images.h"
#include "core/system_utils.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "livedata/FRM_Chart.h"
#include "livedata/chart_record.h"
#include "livedata/chart_task.h"
#include "platform/presenter.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>

#include <algorithm>

TFChartInfo* FChartInfo = nullptr;

namespace {

constexpr int DesignWidth = 313;
constexpr int DesignHeight = 246;

QString Text(std::int32_t id) {
    return ToQt(TR_GetText(id));
}

void SetCell(QTableWidget* grid, int column, int row, const std::string& text) {
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(ToQt(text));
}

QTableWidget* NewGrid(QWidget* owner) {
    auto* grid = PLT_Named<QTableWidget>("SGStatsChart", 7, 2, owner);
    grid->setGeometry(24, 32, 265, 118);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(15);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(15);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFocusPolicy(Qt::NoFocus);
    return grid;
}

bool EndsWithTxt(const std::string& name) {
    return name.size() >= 4 && UTL_CompareIC(name.substr(name.size() - 4), ".txt") == 0;
}

} // namespace

TFChartInfo::TFChartInfo(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      LChartStats(PLT_Named<QLabel>("LChartStats", this)), SGStatsChart(NewGrid(this)),
      BBSaveRecord(PLT_Named<QPushButton>("BBSaveRecord", this)), BBClose(PLT_Named<QPushButton>("BBClose", this)) {
    setObjectName("FChartInfo");
    FChartInfo = this;
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(DesignWidth, DesignHeight);
    PLT_SetBold(LChartStats);
    LChartStats->move(26, 16);
    BBSaveRecord->setGeometry(72, 165, 153, 25);
    BBClose->setGeometry(72, 197, 153, 25);
    // Set again at every showing, in the language of the day.
    BBSaveRecord->setText(Text(534)); // "Save as"
    BBClose->setText(Text(37));
    connect(BBClose, &QPushButton::clicked, this, &TFChartInfo::BBCloseClick);
    connect(BBSaveRecord, &QPushButton::clicked, this, &TFChartInfo::BBSaveRecordClick);
    CHT_SetResultWindow(
        [this] {
            // A window still open from an earlier run only comes to the front, with the figures it has.
            if (isVisible()) {
                raise();
                activateWindow();
            } else {
                show();
            }
        },
        [this] { PLT_Presenter().ShowModal(*this); });
}

TFChartInfo::~TFChartInfo() {
    CHT_SetResultWindow({}, {});
    FChartInfo = nullptr;
}

void TFChartInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFChartInfo::FormShow() {
    BBSaveRecord->setText(Text(534)); // "Save as"
    BBSaveRecord->setIcon(RES_LoadGlyph("RC_SAVE_ICON"));
    // What this run did not record is not counted, and a file left by an earlier run is not offered as this one's.
    BBSaveRecord->setEnabled(CHT_RecordFileMade());
    setWindowTitle(Text(605)); // "End of recording"
    BBClose->setText(Text(37));
    LChartStats->setText(Text(421)); // "Stats"
    LChartStats->adjustSize();

    // Only the first four ways have a row.
    SGStatsChart->setRowCount(5);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 2; ++column) {
            if (!SGStatsChart->item(row, column))
                SGStatsChart->setItem(row, column, new QTableWidgetItem);
        }
    }
    SetCell(SGStatsChart, 0, 0, TR_GetText(606)); // "Duration"
    SetCell(SGStatsChart, 1, 0,
            UTL_FormatFloat("0.00", CHT_ElapsedSeconds()) + " " + TR_GetText(709) + "  (" +
                std::to_string(CHT_RecordedCount()) + " " + TR_GetText(607) + ")"); // "sec", "measure(s)"
    for (std::uint8_t way = 0; way < 4; ++way) {
        const int row = way + 1;
        SetCell(SGStatsChart, 0, row, TR_GetText(546 + way)); // "Bank 1" ...
        const ChtSlotStats stats = CHT_GetSlotStats(way);
        SetCell(SGStatsChart, 1, row,
                stats.Valid == 1 ? TR_GetText(41) + " = " + UTL_FormatFloat("0.00", stats.Min) + "  " + TR_GetText(42) +
                                       " " + UTL_FormatFloat("0.00", stats.Max)
                                 : TR_GetText(16)); // "Min", "Max", "Not active"
    }
    FitToTexts();
    if (parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        move(owner.center() - rect().center());
    }
}

// The columns keep their design widths (60, and the rest of the grid's 265) unless a text needs more, as
// "Длительность" does; the grid, the window and its buttons follow.
void TFChartInfo::FitToTexts() {
    constexpr int DesignGrid = 265;
    constexpr int CellMargins = 8;
    int widths[2] = {60, DesignGrid - 61};
    const QFontMetrics metrics(SGStatsChart->font());
    for (int row = 0; row < SGStatsChart->rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
            if (const QTableWidgetItem* item = SGStatsChart->item(row, column))
                widths[column] = std::max(widths[column], metrics.horizontalAdvance(item->text()) + CellMargins);
        }
    }
    SGStatsChart->setColumnWidth(0, widths[0]);
    SGStatsChart->setColumnWidth(1, widths[1]);
    const int grid = widths[0] + widths[1] + 1;
    SGStatsChart->resize(grid, SGStatsChart->height());
    const int width = std::max(DesignWidth, SGStatsChart->x() + grid + 24);
    setFixedSize(width, DesignHeight);
    for (QPushButton* button : {BBSaveRecord, BBClose})
        button->move((width - button->width()) / 2, button->y());
}

// However the window is left, the task hears of it: a press of either button has told it already.
void TFChartInfo::done(int result) {
    if (!std::exchange(posted, false))
        EVQ_Post(EV_ChartResultClosed);
    QDialog::done(result);
}

void TFChartInfo::BBCloseClick() {
    EVQ_Post(EV_ChartResultClosed);
    posted = true;
    done(Accepted);
}

void TFChartInfo::BBSaveRecordClick() {
    EVQ_Post(EV_ChartResultClosed);
    std::string name;
    const std::string source = CHT_RecordFilePath();
    if (!DLG_SaveFile(SYS_GetDataFolder(), name, TR_GetText(63))) // "Text file (*,txt)|*.TXT"
        return;
    if (!EndsWithTxt(name))
        name += ".txt";
    posted = true;
    if (!DLG_ConfirmOverwrite(name)) {
        done(Rejected);
        return;
    }
    if (SYS_CopyFile(source, name)) {
        done(Accepted);
        return;
    }
    posted = false;
    DLG_DisplayMsg(TR_GetText(178), TR_GetText(541), DlgStyle::Warning, DlgParent::Chart); // "Failed to save file !"
}
