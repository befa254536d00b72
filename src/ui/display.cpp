/*
 * Applies the tasks' output to the main window's controls: status panels, page choice, progress
 * bar, buttons, the two logs and the O2 sensor picture. The controls are reached through the
 * global MainForm, which must exist before the first call. Both logs share one append routine, and
 * the five status panels share one setter that skips unchanged text. The form also holds state
 * that must agree with the screen: the shown tab, the shown O2 picture and whether a live reading
 * runs. A refresh clears the tasks' displays first and then posts the current tab's event.
 */
#include "ui/display.h"

#include "core/resource_images.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "livedata/chart_task.h"
#include "tasks/dtc_task.h"
#include "platform/files.h"
#include "platform/text_codec.h"
#include "tasks/freeze_frame_task.h"
#include "tasks/live_data_task.h"
#include "tasks/o2_test_task.h"
#include "tasks/onboard_test_task.h"
#include "tasks/vehicle_info_task.h"
#include "ui/main_controls.h"

#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace {

// The label holds the text behind one blank, so the comparison uses the padded form. An unchanged
// text touches neither label nor tooltip, and the tooltip drops the blank again.
void SetPanel(std::size_t panel, const std::string& text) {
    QLabel* label = MainForm->StatusPanels[panel];
    const QString shown = ' ' + ToQt(text);
    if (label->text() != shown) {
        label->setText(shown);
        label->setToolTip(shown.trimmed()); // the panel may be too narrow for it
    }
}

// A "line" starts on a line of its own and ends it; a line end that the text brings along counts as that end.
void Write(QTextEdit* box, QString text, MsgKind kind, bool bold, bool asLine) {
    // The position is read before the insertion: new text raises the maximum, and a view that was
    // at the bottom would then look scrolled away.
    QScrollBar* scrollBar = box->verticalScrollBar();
    const bool following = scrollBar->value() == scrollBar->maximum();
    // This cursor is separate from the box's own, so the text lands at the end wherever the user
    // has clicked.
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);

    // The pair goes first, or "\r\n" would become two line ends. Afterwards "OK\r\n" ends in a
    // single '\n' and gets no second one below.
    text.replace("\r\n", "\n").replace('\r', '\n');
    if (asLine && !text.endsWith('\n'))
        text += '\n';
    // After an unfinished piece such as "41 0", the line "OK" goes in as "\nOK\n". In an empty
    // box, or after a complete line, the cursor is already at a block start and no empty line
    // appears.
    if (asLine && !cursor.atBlockStart())
        text.prepend('\n');
    QTextCharFormat format;
    format.setForeground(PLT_Color(SCR_MsgColor(kind)));
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    cursor.insertText(text, format);

    if (following)
        scrollBar->setValue(scrollBar->maximum());
}

void SCR_UpdateLiveButton(bool running) {
    MainForm->liveReadingRuns = running;
    MainForm->BBReadMode1->setText(ToQt(TR_GetText(running ? 533 : 193))); // "Stop", "Read (Mode 1)"
    MainForm->BBReadMode1->setIcon(RES_LoadGlyph(running ? "RC_STOP_ICON" : "RC_CHART_START"));
}

} // namespace

std::uint32_t SCR_MsgColor(MsgKind kind) {
    switch (kind) {
    case MsgKind::Success:
        return 0x008000;
    case MsgKind::Warning:
        return 0x000080;
    case MsgKind::Error:
        return 0x0000FF;
    default:
        return 0x000000;
    }
}

void SCR_SetStatusLink(const std::string& text) {
    SetPanel(0, text);
}

void SCR_SetStatusState(const std::string& text, Lamps lamps) {
    SetPanel(1, text);
    MainForm->SBarDrawPanel(lamps);
}

void SCR_SetStatusEcu(const std::string& text) {
    SetPanel(2, text);
}

void SCR_SetStatusMake(const std::string& text) {
    SetPanel(3, text);
}

void SCR_SetStatusProtocol(const std::string& text) {
    SetPanel(4, text);
}

void SCR_SelectTab(std::uint16_t tab) {
    // With the signals blocked no handler records the change, so shownTab is set here. It is read
    // back from the control because an index past the last page leaves the old page showing.
    const QSignalBlocker notByTheUser(MainForm->PageControl1);
    MainForm->PageControl1->setCurrentIndex(tab);
    MainForm->shownTab = MainForm->PageControl1->currentIndex();
}

void SCR_SelectTabReplay(std::uint16_t tab) {
    SCR_SelectTab(tab);
}

void SCR_SetTabVisible(std::uint16_t tab, bool visible) {
    if (tab < MainForm->PageControl1->count())
        MainForm->PageControl1->setTabVisible(tab, visible);
}

void SCR_ShowProgress() {
    MainForm->PBarMain->show();
}

void SCR_HideProgress() {
    MainForm->PBarMain->hide();
}

void SCR_SetProgress(std::uint8_t step, std::uint8_t count) {
    // Step 3 of 5 gives 2 * 100 / 4 = 50. A count of 1 would divide by zero, hence the early 0;
    // step 0 and steps past the count are clamped to 0 and 100.
    MainForm->PBarMain->setValue(count < 2 ? 0 : std::clamp((step - 1) * 100 / (count - 1), 0, 100));
}

void SCR_EnableConnect() {
    MainForm->BConnect->setEnabled(true);
}

void SCR_DisableConnect() {
    MainForm->BConnect->setEnabled(false);
}

void SCR_EnableReset() {
    MainForm->BBReset->setEnabled(true);
}

void SCR_DisableReset() {
    MainForm->BBReset->setEnabled(false);
}

void SCR_EnableDisconnect() {
    MainForm->BBDisconnect->setEnabled(true);
}

void SCR_DisableDisconnect() {
    MainForm->BBDisconnect->setEnabled(false);
}

void SCR_EnableConnectionMode() {
    MainForm->CBConnection->setEnabled(true);
}

void SCR_DisableConnectionMode() {
    MainForm->CBConnection->setEnabled(false);
}

void SCR_EnableInterfaceType() {
    MainForm->CBInterfaceType->setEnabled(true);
}

void SCR_DisableInterfaceType() {
    MainForm->CBInterfaceType->setEnabled(false);
}

void SCR_EnableEcuMenu(bool enabled) {
    MainForm->ECUs1->setEnabled(enabled);
}

void SCR_ConnLogAdd(const std::string& text) {
    SCR_ConnLogAddColored(text, MsgKind::Plain, false);
}

void SCR_ConnLogAddColored(const std::string& text, MsgKind kind, bool bold) {
    Write(MainForm->REConnection, ToQt(text), kind, bold, true);
}

void SCR_ConnLogClear() {
    MainForm->REConnection->clear();
}

void SCR_ConsoleAppend(const std::string& text) {
    SCR_ConsoleAppendColoredLine(text, MsgKind::Plain, false);
}

void SCR_ConsoleAppendColoredLine(const std::string& text, MsgKind kind, bool bold) {
    Write(MainForm->REConsole, ToQt(text), kind, bold, true);
}

void SCR_ConsoleAppendColored(const std::string& text, MsgKind kind, bool bold) {
    Write(MainForm->REConsole, ToQt(text), kind, bold, false);
}

void SCR_ConsoleClear() {
    MainForm->REConsole->clear();
}

bool SCR_ConsoleSaveToFile(const std::string& path) {
    QString text = MainForm->REConsole->toPlainText();
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    // The box's text has plain '\n' line ends, so one replacement converts them all without
    // doubling a '\r'. An empty console gives an empty file, without a line end.
    return PLT_WriteFile(path, text.replace('\n', "\r\n").toStdString());
}

void SCR_SetLiveButtonStart() {
    SCR_UpdateLiveButton(false);
}

void SCR_SetLiveButtonStop() {
    SCR_UpdateLiveButton(true);
}

void SCR_O2ChoiceSelect(std::uint16_t index) {
    MainForm->CBO2Sensor->setCurrentIndex(index);
}

void SCR_SetO2Picture(std::uint8_t picture) {
    MainForm->shownO2Picture = picture;
    MainForm->IO2Sensor->setPixmap(RES_LoadO2SensorPicture(picture));
}

void SCR_SetO2PictureButtons(bool visible) {
    MainForm->BPrevO2SPicture->setVisible(visible);
    MainForm->BNextO2SPicture->setVisible(visible);
}

void MAIN_ResetView() {
    SCR_EnableEcuMenu(false);
    MAIN_RefreshAllTabs();
}

// Each task that owns a result tab has its _ClearDisplay called from here.
void MAIN_RefreshAllTabs() {
    DTCT_ClearDisplay();
    CHT_ClearDisplay();
    DTR_ClearDisplay();
    LIVE_ClearDisplay();
    O2T_ClearDisplay();
    MID_ClearDisplay();
    VINF_ClearDisplay();
    // Posted last, so that the displays are already cleared when the event is handled. The sum
    // needs the tab events numbered in page order: page 3 posts EV_FirstTab + 3.
    OBD_PostLinkEvent(EV_FirstTab + MainForm->PageControl1->currentIndex());
}

void MAIN_ConsoleEchoLine(const std::string& line) {
    SCR_ConsoleAppend(line);
}

void MAIN_ShowDeveloperMenu() {
    MainForm->Developpermenu1->menuAction()->setVisible(true);
}

void MAIN_SendConsoleLine() {
    MainForm->BSendClick();
}

void MAIN_OpenAndRunScript() {
    MainForm->BBScriptClick();
}
