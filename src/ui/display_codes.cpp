// The display functions of the Diagnostic tab (lamp, counters, readiness grids, stored codes) and of the pending and
// permanent code lists.
#include "core/resource_images.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "platform/text_codec.h"
#include "ui/display.h"
#include "ui/main_controls.h"

#include <QLabel>
#include <QLayout>
#include <QTextBlock>

#include <algorithm>

namespace {

// These colours are in the 0x00BBGGRR order, with red in the lowest byte.
constexpr std::uint32_t Silver = 0xC0C0C0;
constexpr std::uint32_t Red = 0x0000FF;
constexpr std::uint32_t Green = 0x008000;
// Both widths are minimums in pixels; a wider count widens the label.
constexpr int PendingLabelWidth = 118; // beside the button that leads to the pending codes
constexpr int CounterLabelWidth = 140;

template <class Control>
Control* Named(const char* name) {
    return MainForm->findChild<Control*>(name);
}

// The state of a monitor decides the colours of its whole row, so both cells are coloured whenever either changes.
void ColourReadinessRow(QTableWidget* grid, int row) {
    // The state cell may not exist yet when the caption is written first. The state is then empty
    // and the row stays plain until the state cell arrives and the row is coloured again.
    const QTableWidgetItem* stateItem = grid->item(row, 1);
    const QString state = stateItem ? stateItem->text() : QString();
    // The state is known only by its text in the current language, so the writer must use these
    // same translations; any other wording is drawn plain.
    const bool unsupported = state == ToQt(TR_GetText(33)); // "not supported"
    for (int column = 0; column < 2; ++column) {
        QTableWidgetItem* item = grid->item(row, column);
        if (!item)
            continue;
        // An empty QVariant removes the role, so a row that was grey returns to the grid's own
        // background.
        item->setData(Qt::BackgroundRole, unsupported ? QVariant(PLT_Color(Silver)) : QVariant());
        QVariant colour;
        // Starting from the grid's font drops the bold of an earlier "Not completed". A supported
        // monitor's caption in column 0 keeps the default look; only its state is coloured.
        QFont font = grid->font();
        if (column == 1 && !unsupported) {
            if (state == ToQt(TR_GetText(145))) { // "Not completed"
                colour = PLT_Color(Red);
                font.setBold(true);
            } else if (state == ToQt(TR_GetText(144))) { // "Completed"
                colour = PLT_Color(Green);
            }
        }
        item->setData(Qt::ForegroundRole, colour);
        item->setFont(font);
    }
}

void SetGridCell(QTableWidget* grid, int column, int row, const std::string& text) {
    // The title row is -1 here, so the lower bound lets it through; an unknown cell is dropped
    // before an item is allocated for it.
    if (column >= grid->columnCount() || row < -1 || row >= grid->rowCount())
        return;
    if (row == -1) {
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem(ToQt(text)));
        return;
    }
    // The grid takes ownership of the new item and deletes the one it replaces. The new item has
    // no colours, which is why the row is coloured after each write.
    grid->setItem(row, column, new QTableWidgetItem(ToQt(text)));
    ColourReadinessRow(grid, row);
}

std::string GridCell(const QTableWidget* grid, int column, int row) {
    // Reading counts the title row as 0, writing counts it as -1: what was written to row 2 is
    // read back as row 3. A cell outside the grid has no item and gives an empty string.
    const QTableWidgetItem* item = row == 0 ? grid->horizontalHeaderItem(column) : grid->item(row - 1, column);
    return item ? item->text().toStdString() : std::string();
}

// The label itself is the store: the getters return whatever text it shows now.
std::string Caption(const char* label) {
    return Named<QLabel>(label)->text().toStdString();
}

void SetCaption(const char* label, const std::string& text) {
    Named<QLabel>(label)->setText(ToQt(text));
}

void AddItem(const char* list, const std::string& text) {
    Named<QListWidget>(list)->addItem(ToQt(text));
}

void SelectItem(const char* name, int index) {
    auto* list = Named<QListWidget>(name);
    // -1 is let through and removes the selection. A list of three items accepts -1 to 2 and
    // ignores 3.
    if (index < -1 || index >= list->count())
        return;
    const QSignalBlocker notByTheUser(list);
    list->setCurrentRow(index);
}

int SelectedItem(const char* name) {
    return Named<QListWidget>(name)->currentRow();
}

void ClearList(const char* name) {
    auto* list = Named<QListWidget>(name);
    // Clearing also drops the current row, which the list would otherwise signal like a choice by
    // the user.
    const QSignalBlocker notByTheUser(list);
    list->clear();
}

void ClearBox(const char* name) {
    Named<QTextEdit>(name)->clear();
}

void AddLine(const char* name, const std::string& text, bool bold, bool underline) {
    QTextDocument* document = Named<QTextEdit>(name)->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(underline);
    // An empty document still counts one character, its closing paragraph mark. The test keeps the
    // first line from being preceded by an empty one.
    const bool empty = document->characterCount() <= 1;
    if (!empty)
        cursor.insertBlock();
    cursor.setCharFormat(format);
    QString line = ToQt(text);
    // The pair is replaced before the single '\r', so "\r\n" yields one line break. Each '\n' left
    // in the text starts a new paragraph in the same format.
    line.replace("\r\n", "\n").replace('\r', '\n');
    cursor.insertText(line, format);
}

} // namespace

void SCR_Pid01SetCell(std::uint16_t column, std::int16_t row, const std::string& text) {
    SetGridCell(MainForm->SGPID01, column, row, text);
}

void SCR_Pid41SetCell(std::uint16_t column, std::int16_t row, const std::string& text) {
    SetGridCell(MainForm->SGPID41, column, row, text);
}

std::string SCR_Pid01GetCell(std::uint16_t column, std::uint16_t row) {
    return GridCell(MainForm->SGPID01, column, row);
}

std::string SCR_Pid41GetCell(std::uint16_t column, std::uint16_t row) {
    return GridCell(MainForm->SGPID41, column, row);
}

void SCR_SetPid41TabVisible(bool visible) {
    // Page 1 holds this drive cycle's grid. Hiding the page leaves the grid's cells in place, so
    // they can still be written and read.
    Named<QTabWidget>("PCMonitoring")->setTabVisible(1, visible);
}

bool SCR_IsPid41TabVisible() {
    // This is the tab's own flag; it does not say that the page is the current one or that the
    // whole control is showing.
    return Named<QTabWidget>("PCMonitoring")->isTabVisible(1);
}

void SCR_SetMonitorVisible(bool visible) {
    // The page's flag above is untouched, so a page 1 hidden earlier is still hidden when the
    // grids come back.
    Named<QWidget>("PCMonitoring")->setVisible(visible);
    Named<QWidget>("LMonitor")->setVisible(visible);
}

void SCR_SetMilLamp(std::uint8_t state, std::int32_t kind) {
    // The result of the drawing call is kept in "Tag", the same property that SCR_SetMilImage
    // fills with its index. Both paths must set it, or SCR_GetMilImage would report an earlier
    // lamp.
    MainForm->IMil->setProperty("Tag", RES_ShowMilState(state, kind, MainForm->IMil));
}

void SCR_SetMilImage(std::uint8_t index) {
    RES_ShowMilImage(index, MainForm->IMil);
    MainForm->IMil->setProperty("Tag", index);
}

std::uint8_t SCR_GetMilImage() {
    // A lamp that was never set has no "Tag" and reads as 0.
    return static_cast<std::uint8_t>(MainForm->IMil->property("Tag").toUInt());
}

void SCR_SetMilStatus(const std::string& text) {
    SetCaption("LMILStatusRes", text);
}

void SCR_SetDtcConfirmed(const std::string& text) {
    SetCaption("LDtcConfirmNumber", text);
}

std::string SCR_GetDtcConfirmed() {
    return Caption("LDtcConfirmNumber");
}

void SCR_SetDtcPending(const std::string& text, bool highlight) {
    SetCaption("LDtcPendingNumber", text);
    Named<QWidget>("SBPendingDisplay")->setVisible(highlight);
    // The widths were chosen for a smaller font than ours: never so narrow that the count is cut.
    auto* label = Named<QLabel>("LDtcPendingNumber");
    // Measured after the new text is set, with two pixels to spare. With the button shown, a count
    // needing 90 gets 118 and one needing 150 gets 150.
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
    label->setFixedWidth(std::max(highlight ? PendingLabelWidth : CounterLabelWidth, needed));
    // The box's nested rows must take the new width before the page asks the box for its size, or the box keeps its
    // old width and the button covers the count.
    QWidget* box = label->parentWidget();
    box->layout()->activate();
    box->updateGeometry();
}

std::string SCR_GetDtcPending() {
    return Caption("LDtcPendingNumber");
}

void SCR_SetMilDistance(const std::string& value, const std::string& unit) {
    // The getter returns value and unit together: "120" and "km" are read back as "120 km".
    SetCaption("LMILDistance", value + ' ' + unit);
}

std::string SCR_GetMilDistance() {
    return Caption("LMILDistance");
}

void SCR_SetMilDuration(const std::string& text) {
    SetCaption("LMILDuration", text);
}

std::string SCR_GetMilDuration() {
    return Caption("LMILDuration");
}

// clang-format off
void SCR_DtcListClear() { ClearList("LBCode"); }
void SCR_DtcListAdd(const std::string& text) { AddItem("LBCode", text); }
// The stored codes use LBCode and REDtcDesc, the pending ones LBLastDTC and RELastDesc, the
// permanent ones LBPermDTC and REPermDesc. Clearing a list leaves its description alone, so a
// caller that wants both empty clears both.
int SCR_DtcListCount() { return Named<QListWidget>("LBCode")->count(); }
void SCR_DtcListSelect(int index) { SelectItem("LBCode", index); }
int SCR_DtcListSelected() { return SelectedItem("LBCode"); }
void SCR_DtcDescClear() { ClearBox("REDtcDesc"); }
void SCR_DtcDescAdd(const std::string& text, bool bold, bool underline) { AddLine("REDtcDesc", text, bold, underline); }
void SCR_LastDtcClear() { ClearList("LBLastDTC"); }
void SCR_LastDtcAdd(const std::string& text) { AddItem("LBLastDTC", text); }
void SCR_LastDtcSelect(int index) { SelectItem("LBLastDTC", index); }
int SCR_LastDtcSelected() { return SelectedItem("LBLastDTC"); }
void SCR_LastDescClear() { ClearBox("RELastDesc"); }
void SCR_LastDescAdd(const std::string& text, bool bold, bool underline) { AddLine("RELastDesc", text, bold, underline); }
void SCR_PermDtcClear() { ClearList("LBPermDTC"); }
void SCR_PermDtcAdd(const std::string& text) { AddItem("LBPermDTC", text); }
void SCR_PermDtcSelect(int index) { SelectItem("LBPermDTC", index); }
int SCR_PermDtcSelected() { return SelectedItem("LBPermDTC"); }
void SCR_PermDescClear() { ClearBox("REPermDesc"); }
void SCR_PermDescAdd(const std::string& text, bool bold, bool underline) { AddLine("REPermDesc", text, bold, underline); }
// clang-format on

std::uint8_t SCR_GetFrameIndex() {
    const QString text = Named<QComboBox>("CBFrameIdx")->currentText();
    // The offset depends on the translated word's length: "Frame" has 5 letters, so the digit is
    // expected at index 6.
    const qsizetype at = ToQt(TR_GetText(159)).size() + 1; // after "Frame" and a blank
    // The length test must come first, as indexing past the end is not allowed. Only one character
    // is read: "Frame 12" gives 1, and a chooser without a digit there gives 255.
    if (at >= text.size() || !text[at].isDigit() || text[at].digitValue() < 0)
        return 255;
    return static_cast<std::uint8_t>(text[at].digitValue());
}
