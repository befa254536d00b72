// What the main window keeps of itself in the settings file: placement, column widths, panel heights and the
// console's history.
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "ui/main_controls.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include <algorithm>

namespace {

constexpr const char* General = "General";
constexpr int MaxSize = 8192; // keeps a damaged value from asking for an enormous window

// Ties a settings key to a panel's object name and to the height used when the file holds no
// usable one. Rows whose panels share a splitter must stand in the splitter's own order, because
// setSizes gets their heights in this order.
constexpr struct {
    const char* key;
    const char* panel;
    int designHeight;
} Panels[] = {
    {"ADI_AREA1", "PAdvDiag1", 100},
    {"ADI_AREA2", "PAdvDiag2", 100},
    {"O2S_AREA1", "PO2sensor1", 250},
    {"INF_AREA1", "PInfo1", 200},
};

// Calls visit(key, header, column) for every column whose width is kept.
template <class Visit>
void ForEachColumn(const TMainForm& form, Visit visit) {
    const std::pair<const char*, QHeaderView*> lists[] = {
        {"SGT_COL", form.SGPID01->horizontalHeader()}, {"SGT2_COL", form.SGPID41->horizontalHeader()},
        {"SGF_COL", form.LVFreeze->header()},          {"SGS_COL", form.LVSensors->header()},
        {"SGO_COL", form.LVO2Sensors->header()},       {"SGM_COL", form.LVOBDMID->header()},
        {"SGI_COL", form.LVInfos->header()},           {"SGD_COL", form.LVInfosDetails->header()},
    };
    for (const auto& [prefix, header] : lists) {
        for (int column = 0; column < header->count(); ++column) {
            // The Min and Max columns of the O2 tests share one key.
            const bool shifted = header == form.LVO2Sensors->header() && column >= 4;
            // Keys count columns from 1, so column 0 of SGPID01 is SGT_COL1. In the O2 list,
            // columns 3 and 4 both give SGO_COL4 and column 5 gives SGO_COL5; on writing, column 4
            // comes second, so its width is the one kept.
            visit(prefix + std::to_string(shifted ? column : column + 1), header, column);
        }
    }
}

std::string HistoryKey(int index) {
    return "Console" + std::to_string(index + 1);
}

// A value outside 1 to MaxSize gives way to the fallback and is not clamped: 9000 with a fallback
// of 800 gives 800.
int ReadSize(const IniFile& ini, const std::string& key, int fallback) {
    const int size = ini.ReadInteger(General, key, fallback);
    return size > 0 && size <= MaxSize ? size : fallback;
}

// The centred edge stands in for a missing key but passes the same test: for a window larger than
// the screen it is negative, and with first at 0 the result is 0.
int ReadEdge(const IniFile& ini, const char* key, int centred, int first, int last) {
    const int edge = ini.ReadInteger(General, key, centred);
    return edge >= first && edge <= last ? edge : 0;
}

} // namespace

void TMainForm::ReadWindowSettings(const IniFile& ini) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen->availableGeometry();
    // The size is set first because centring uses width() and height(): a width of 800 on a screen
    // of 1920 gives a left edge of 560.
    resize(ReadSize(ini, "FW", 800), ReadSize(ini, "FH", 600));
    // PV holds the left edge and PH the top one, the same pairing as in WriteWindowSettings.
    move(ReadEdge(ini, "PV", (screen->size().width() - width()) / 2, workArea.left(), workArea.width()),
         ReadEdge(ini, "PH", (screen->size().height() - height()) / 2, workArea.top(), workArea.height()));
    if (ini.ReadBool(General, "FM", false))
        setWindowState(Qt::WindowMaximized);

    ForEachColumn(*this, [&](const std::string& key, QHeaderView* header, int column) {
        header->resizeSection(column, ReadSize(ini, key, header->sectionSize(column)));
    });

    std::map<QSplitter*, QList<int>> splitterSizes;
    for (const auto& [key, name, designHeight] : Panels) {
        QWidget* panel = findChild<QWidget*>(name);
        auto* splitter = qobject_cast<QSplitter*>(panel->parentWidget());
        // The lambda below keeps a reference to this entry, so the entry must stay in place for as
        // long as the splitter can signal.
        int& height = panelHeights[key] = ReadSize(ini, key, designHeight);
        splitterSizes[splitter] += height;
        connect(splitter, &QSplitter::splitterMoved, this, [&height, panel] { height = panel->height(); });
    }
    // The final 1 is the size for the widget after the listed panels: two panels of 100 in one
    // splitter give {100, 100, 1}.
    for (const auto& [splitter, sizes] : splitterSizes)
        splitter->setSizes(sizes + QList<int>{1});

    for (int index = 0; index < MAIN_ConsoleHistorySize; ++index) {
        if (const std::string line = ini.ReadString(General, HistoryKey(index), ""); !line.empty())
            CBConsole->addItem(ToQt(line));
    }
    // Adding to an empty combo box makes the first item current, so that choice is undone here.
    CBConsole->setCurrentIndex(-1);
}

void TMainForm::WriteWindowSettings(IniFile& ini) const {
    // A minimised window still knows whether it was maximised, and else has its normal placement.
    if (!isMaximized()) {
        ini.WriteInteger(General, "PH", y());
        ini.WriteInteger(General, "PV", x());
        ini.WriteInteger(General, "FW", width());
        ini.WriteInteger(General, "FH", height());
    }
    ini.WriteBool(General, "FM", isMaximized());

    ForEachColumn(*this, [&](const std::string& key, QHeaderView* header, int column) {
        ini.WriteInteger(General, key, header->sectionSize(column));
    });
    for (const auto& [key, height] : panelHeights)
        ini.WriteInteger(General, key, height);
    // Past the last item itemText gives an empty string, which blanks old entries in the file;
    // reading skips such lines.
    for (int index = 0; index < MAIN_ConsoleHistorySize; ++index)
        ini.WriteString(General, HistoryKey(index), CBConsole->itemText(index).toStdString());
}
