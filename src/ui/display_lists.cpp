// The result lists of the main window. The tasks add empty rows first and then write them cell by cell, so a list is
// never rebuilt while a reading runs. Colours and fonts are set on the items as they are written.
#include "core/resource_images.h"
#include "core/translation.h"
#include "platform/text_codec.h"
#include "ui/display.h"
#include "ui/main_controls.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <array>

namespace {

constexpr std::uint32_t Green = 0x008000;
constexpr std::uint32_t Red = 0x0000FF;
constexpr std::uint32_t Grey = 0x808080;
constexpr int HighlightPointSize = 10;
constexpr int NormalPointSize = 8;

// changed: the value was written and the row not yet shown highlighted; drawn: shown highlighted, not yet reset.
std::array<std::uint8_t, SCR_SensorFlagRows> changed{};
std::array<std::uint8_t, SCR_SensorFlagRows> drawn{};

QTreeWidgetItem* ItemAt(QTreeWidget* list, std::uint16_t column, std::uint16_t row) {
    if (column >= list->columnCount())
        return nullptr;
    return list->topLevelItem(row);
}

// A column whose title is centred centres its values too.
void AddRows(QTreeWidget* list, std::uint16_t count) {
    QList<QTreeWidgetItem*> rows;
    rows.reserve(count);
    const QTreeWidgetItem* titles = list->headerItem();
    for (std::uint16_t i = 0; i < count; ++i) {
        auto* item = new QTreeWidgetItem;
        for (int column = 0; column < list->columnCount(); ++column) {
            item->setText(column, {});
            if (titles->textAlignment(column) & Qt::AlignHCenter)
                item->setTextAlignment(column, Qt::AlignCenter);
        }
        rows.push_back(item);
    }
    list->addTopLevelItems(rows);
}

QFont SensorFont(const QTreeWidget* list, bool highlighted) {
    QFont font = list->font();
    font.setBold(highlighted);
    font.setPointSize(highlighted ? HighlightPointSize : NormalPointSize);
    return font;
}

// Every row of the sensor list is as tall as a highlighted one: the highlight moves down the list at every reply, and
// a row that grew would push all the rows below it, or with one height for all, every row.
class SteadyRows final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem highlighted = option;
        initStyleOption(&highlighted, index);
        highlighted.font = SensorFont(static_cast<const QTreeWidget*>(parent()), true);
        highlighted.fontMetrics = QFontMetrics(highlighted.font);
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(
            size.height(), style->sizeFromContents(QStyle::CT_ItemViewItem, &highlighted, QSize(), widget).height()));
        return size;
    }
};

void KeepRowsSteady(QTreeWidget* list) {
    if (!dynamic_cast<SteadyRows*>(list->itemDelegate()))
        list->setItemDelegate(new SteadyRows(list));
}

// Only a text that changes makes the list paint again.
bool SetCell(QTreeWidget* list, std::uint16_t column, std::uint16_t row, const std::string& text) {
    QTreeWidgetItem* item = ItemAt(list, column, row);
    if (!item)
        return false;
    const QString shown = ToQt(text);
    if (item->text(column) != shown)
        item->setText(column, shown);
    return true;
}

std::string GetCell(QTreeWidget* list, std::uint16_t column, std::uint16_t row) {
    const QTreeWidgetItem* item = ItemAt(list, column, row);
    return item ? item->text(column).toStdString() : std::string();
}

// Eight changes to one row, which the view would each lay out and repaint: it hears of none and repaints the row
// once. Its height does not change with its font.
void SetRowFont(QTreeWidgetItem* item, bool highlighted) {
    QTreeWidget* list = item->treeWidget();
    const QFont font = SensorFont(list, highlighted);
    const QBrush colour(PLT_Color(highlighted ? Green : 0x000000));
    {
        const QSignalBlocker quiet(list->model());
        for (int column = 0; column < item->columnCount(); ++column) {
            item->setFont(column, font);
            item->setForeground(column, colour);
        }
    }
    const QRect row = list->visualItemRect(item);
    list->viewport()->update(0, row.top(), list->viewport()->width(), row.height());
}

// "Yes" green, "No" red and bold, anything else as the list draws it.
void ColourVerdict(QTreeWidgetItem* item, int column, Qt::CaseSensitivity sensitivity) {
    const QString text = item->text(column);
    QFont font = item->treeWidget()->font();
    QBrush colour;
    if (text.compare(ToQt(TR_GetText(3)), sensitivity) == 0) {
        colour = PLT_Color(Green);
    } else if (text.compare(ToQt(TR_GetText(4)), sensitivity) == 0) {
        colour = PLT_Color(Red);
        font.setBold(true);
    }
    item->setFont(column, font);
    item->setForeground(column, colour);
}

void ShadeEmptyMidRow(QTreeWidgetItem* item) {
    const bool empty = item->text(0).isEmpty() && item->text(1).isEmpty();
    const QBrush background = empty ? QBrush(PLT_Color(Grey)) : QBrush();
    for (int column = 0; column < item->columnCount(); ++column)
        item->setBackground(column, background);
}

QLabel* Label(const char* name) {
    return MainForm->findChild<QLabel*>(name);
}

} // namespace

// Freeze frame

void SCR_FreezeClear() {
    MainForm->LVFreeze->clear();
}

void SCR_FreezeAddRows(std::uint16_t count) {
    AddRows(MainForm->LVFreeze, count);
}

void SCR_FreezeSetCell(std::uint16_t column, std::uint16_t row, const std::string& text) {
    SetCell(MainForm->LVFreeze, column, row, text);
}

// Sensors

void SCR_SensorsClear() {
    MainForm->LVSensors->clear();
    changed.fill(0);
    drawn.fill(0);
}

void SCR_SensorsAddRows(std::uint16_t count) {
    KeepRowsSteady(MainForm->LVSensors);
    const int first = MainForm->LVSensors->topLevelItemCount();
    AddRows(MainForm->LVSensors, count);
    for (int row = first; row < MainForm->LVSensors->topLevelItemCount(); ++row)
        SetRowFont(MainForm->LVSensors->topLevelItem(row), false);
}

void SCR_SensorsSetCell(std::uint16_t column, std::uint16_t row, const std::string& text) {
    if (!SetCell(MainForm->LVSensors, column, row, text) || column != 2 || row >= SCR_SensorFlagRows)
        return;
    // The same value again is news as well: it shows that the row was read.
    changed[row] = 1;
    SetRowFont(MainForm->LVSensors->topLevelItem(row), true);
}

std::uint16_t SCR_SensorsCount() {
    return static_cast<std::uint16_t>(MainForm->LVSensors->topLevelItemCount());
}

bool SCR_SensorsHasRows() {
    return SCR_SensorsCount() > 0;
}

std::string SCR_SensorsGetCell(std::uint16_t column, std::uint16_t row) {
    return GetCell(MainForm->LVSensors, column, row);
}

void SCR_SensorsBeforeUpdate() {}

void SCR_SensorsResetHighlight() {
    const int rows = std::min<int>(SCR_SensorsCount(), SCR_SensorFlagRows);
    for (int row = 0; row < rows; ++row) {
        // What was written since the last reset is shown highlighted until the next one.
        if (changed[row]) {
            changed[row] = 0;
            drawn[row] = 1;
        } else if (drawn[row]) {
            SetRowFont(MainForm->LVSensors->topLevelItem(row), false);
            drawn[row] = 0;
        }
    }
}

// O2 sensor tests

void SCR_O2Clear() {
    MainForm->LVO2Sensors->clear();
}

void SCR_O2AddRows(std::uint16_t count) {
    AddRows(MainForm->LVO2Sensors, count);
}

void SCR_O2AddRow() {
    SCR_O2AddRows(1);
}

void SCR_O2SetCell(std::uint16_t column, std::uint16_t row, const std::string& text) {
    constexpr std::uint16_t VerdictColumn = 6;
    if (SetCell(MainForm->LVO2Sensors, column, row, text) && column == VerdictColumn)
        ColourVerdict(MainForm->LVO2Sensors->topLevelItem(row), column, Qt::CaseInsensitive);
}

// On-board tests

void SCR_MidClear() {
    MainForm->LVOBDMID->clear();
}

void SCR_MidAddRow() {
    AddRows(MainForm->LVOBDMID, 1);
    ShadeEmptyMidRow(MainForm->LVOBDMID->topLevelItem(MainForm->LVOBDMID->topLevelItemCount() - 1));
}

void SCR_MidSetCell(std::uint16_t column, std::uint16_t row, const std::string& text) {
    constexpr std::uint16_t VerdictColumn = 7;
    if (!SetCell(MainForm->LVOBDMID, column, row, text))
        return;
    QTreeWidgetItem* item = MainForm->LVOBDMID->topLevelItem(row);
    if (column == VerdictColumn)
        ColourVerdict(item, column, Qt::CaseSensitive);
    if (column <= 1)
        ShadeEmptyMidRow(item);
}

void SCR_MidDeleteLastRow() {
    if (const int count = MainForm->LVOBDMID->topLevelItemCount(); count > 0)
        delete MainForm->LVOBDMID->takeTopLevelItem(count - 1);
}

void SCR_MidSetColumnTitle(std::uint16_t column, const std::string& text) {
    if (column < MainForm->LVOBDMID->columnCount())
        MainForm->LVOBDMID->headerItem()->setText(column, ToQt(text));
}

void SCR_SetMode6Title(const std::string& text) {
    Label("LMode6Title")->setText(ToQt(text));
}

// Vehicle information

void SCR_InfosClear() {
    MainForm->LVInfos->clear();
}

void SCR_InfosAddRows(std::uint16_t count) {
    AddRows(MainForm->LVInfos, count);
}

void SCR_InfosSetCell(std::uint16_t column, std::uint16_t row, const std::string& text) {
    SetCell(MainForm->LVInfos, column, row, text);
}

void SCR_InfosAddRow(const std::string& caption, const std::string& text1, const std::string& text2) {
    SCR_InfosAddRows(1);
    const auto row = static_cast<std::uint16_t>(MainForm->LVInfos->topLevelItemCount() - 1);
    SCR_InfosSetCell(0, row, caption);
    SCR_InfosSetCell(1, row, text1);
    SCR_InfosSetCell(2, row, text2);
}

bool SCR_InfosHasRow(std::uint16_t row) {
    return MainForm->LVInfos->topLevelItemCount() > row;
}

std::string SCR_InfosGetCell(std::uint16_t column, std::uint16_t row) {
    return GetCell(MainForm->LVInfos, column, row);
}

std::string SCR_InfosGetCellText(std::uint16_t column, std::uint16_t row) {
    return SCR_InfosGetCell(column, row);
}

std::uint16_t SCR_InfosSelectedRow() {
    const QList<QTreeWidgetItem*> selected = MainForm->LVInfos->selectedItems();
    if (selected.isEmpty())
        return 0;
    return static_cast<std::uint16_t>(MainForm->LVInfos->indexOfTopLevelItem(selected.front()));
}

void SCR_InfoDetailsClear() {
    QTreeWidget* list = MainForm->LVInfosDetails;
    list->clear();
    list->header()->viewport()->update(); // the empty list's own text is painted in the header's place
    list->viewport()->update();
}

void SCR_InfoDetailsAddRows(std::uint16_t count) {
    AddRows(MainForm->LVInfosDetails, count);
}

void SCR_InfoDetailsSetCell(std::uint16_t column, std::uint16_t row, const std::string& text) {
    SetCell(MainForm->LVInfosDetails, column, row, text);
}

void SCR_SetInfoDetailsTitle(const std::string& text) {
    Label("LInfoDetails")->setText(ToQt(text));
}

// The details page keeps it centred just under the VIN's rows.
void SCR_ShowVinDetails() {
    MainForm->findChild<QWidget*>("BVinDetails")->show();
}

void SCR_HideVinDetails() {
    MainForm->findChild<QWidget*>("BVinDetails")->hide();
}

// The O2 sensor's choice

void SCR_O2ChoiceClear() {
    MainForm->CBO2Sensor->clear();
}

void SCR_O2ChoiceAdd(const std::string& text) {
    MainForm->CBO2Sensor->addItem(ToQt(text));
}

std::uint8_t SCR_O2ChoiceGet() {
    const QString text = MainForm->CBO2Sensor->currentText();
    return text.isEmpty() ? 0 : static_cast<std::uint8_t>(text.front().unicode() & 0xFF);
}
