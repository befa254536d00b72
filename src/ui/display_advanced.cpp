// The pending and permanent code lists of the advanced-diagnostic tab, their description boxes and the frame chooser.
#include "core/translation.h"
#include "platform/text_codec.h"
#include "ui/display.h"
#include "ui/main_controls.h"

#include <QTextCursor>

namespace {

// The lookup is by object name and type and gives null when nothing matches. The callers use the
// result at once, so the form must own a control of that name and class.
template <class Control>
Control* Named(const char* name) {
    return MainForm->findChild<Control*>(name);
}

QListWidget* PendingList() {
    return Named<QListWidget>("LBLastDTC");
}

QListWidget* PermanentList() {
    return Named<QListWidget>("LBPermDTC");
}

// Selecting from here is not the user's click, so it posts nothing.
void Select(QListWidget* list, std::int32_t index) {
    // Only the list's own signals are held back, until the function returns. Its selection model
    // is another object and still tells the view to show the new row.
    const QSignalBlocker byTheProgram(list);
    list->setCurrentRow(index);
}

std::int32_t Selected(const QListWidget* list) {
    return list->currentRow();
}

// The block is inserted before the text, not after it, so the box never ends in an empty line.
// Weight and underline are both set on each call, so a bold heading does not pass its look on to
// the next line.
void AddLine(QTextEdit* box, const std::string& text, bool bold, bool underline) {
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(underline);
    if (!box->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(ToQt(text), format);
}

} // namespace

void SCR_LastDtcClear() {
    PendingList()->clear();
}

void SCR_LastDtcAdd(const std::string& text) {
    PendingList()->addItem(ToQt(text));
}

void SCR_LastDtcSelect(std::int32_t index) {
    Select(PendingList(), index);
}

std::int32_t SCR_LastDtcSelected() {
    return Selected(PendingList());
}

void SCR_LastDescClear() {
    Named<QTextEdit>("RELastDesc")->clear();
}

void SCR_LastDescAdd(const std::string& text, bool bold, bool underline) {
    AddLine(Named<QTextEdit>("RELastDesc"), text, bold, underline);
}

void SCR_PermDtcClear() {
    PermanentList()->clear();
}

void SCR_PermDtcAdd(const std::string& text) {
    PermanentList()->addItem(ToQt(text));
}

void SCR_PermDtcSelect(std::int32_t index) {
    Select(PermanentList(), index);
}

std::int32_t SCR_PermDtcSelected() {
    return Selected(PermanentList());
}

void SCR_PermDescClear() {
    Named<QTextEdit>("REPermDesc")->clear();
}

void SCR_PermDescAdd(const std::string& text, bool bold, bool underline) {
    AddLine(Named<QTextEdit>("REPermDesc"), text, bold, underline);
}

// "Frame 3" gives 3; "Frame 12" gives 1, as only one digit is read; the user may have typed anything.
std::uint8_t SCR_GetFrameIndex() {
    const QString text = Named<QComboBox>("CBFrameIdx")->currentText();
    // The offset follows the translated word, so the chooser's items must begin with that same
    // word and one blank. With "Frame" it is 5 + 1 = 6, where "Frame 3" has its digit.
    const qsizetype position = ToQt(TR_GetText(159)).size() + 1;
    // The length is tested before the character is read. isDigit also accepts the digits of other
    // scripts; those lie above '9' and are refused, since subtracting '0' would not give 0 to 9.
    if (position >= text.size() || !text[position].isDigit() || text[position].unicode() > '9')
        return 255;
    return static_cast<std::uint8_t>(text[position].unicode() - '0');
}
