/*
 * Runs the window shown while a chart run waits for its start condition. The CHT_ functions show,
 * hide and fill it through FTriggerWait and do nothing while that is null. A new condition or
 * value goes through PutText, which fits the window to it and centres the controls again.
 * Cancelling by button, Escape or close box posts EV_ChartStop and hides the window, whereas
 * CHT_WaitWindowClose only hides it.
 */
#include "livedata/FRM_WaitTrigger.h"

#include "core/event_queue.h"
#include "core/translation.h"
#include "livedata/FRM_Chart.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

TFTriggerWait* FTriggerWait = nullptr;

namespace {

constexpr int ClientWidth = 415;
constexpr int ClientHeight = 170;
// Room on either side of the widest label.
constexpr int Margin = 20;

QLabel* NewLabel(const char* name, QWidget* parent, int top, std::uint32_t color) {
    auto* label = PLT_Named<QLabel>(name);
    label->setParent(parent);
    QFont font("MS Sans Serif");
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    PLT_SetColor(label, QPalette::WindowText, color);
    label->move(0, top);
    return label;
}

// The parent must have its final width by now, which is why FitToTexts resizes the window before
// it centres the controls.
void Centre(QWidget* control) {
    control->move((control->parentWidget()->width() - control->width()) / 2, control->y());
}

// The window takes the width of its widest text, never less than its design width, and keeps its centre where it
// was, so that a long parameter name and the threshold after it are read whole.
void FitToTexts(TFTriggerWait& window) {
    int width = ClientWidth;
    for (QLabel* label : {window.LText, window.LCondition, window.LCurrValue}) {
        label->adjustSize();
        width = std::max(width, label->width() + 2 * Margin);
    }
    // If the widest label measures 475, the width becomes 515; from 415 that is 100 more, so the
    // window moves 50 to the left. A shorter text gives a negative number and moves it back to the
    // right.
    const int grown = width - window.width();
    if (grown != 0) {
        window.setFixedSize(width, ClientHeight);
        window.move(window.x() - grown / 2, window.y());
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{window.LText, window.LCondition, window.LCurrValue, window.BCancel})
        Centre(control);
}

void PutText(QLabel* label, const std::string& text) {
    label->setText(ToQt(text));
    FitToTexts(*FTriggerWait);
}

} // namespace

TFTriggerWait::TFTriggerWait(QWidget* owner)
    : QDialog(owner), LText(NewLabel("LText", this, 24, 0x000000)),
      LCondition(NewLabel("LCondition", this, 56, 0x000000)), LCurrValue(NewLabel("LCurrValue", this, 88, 0x0000FF)),
      BCancel(PLT_Named<QPushButton>("BCancel")) {
    FTriggerWait = this;
    setObjectName("FTriggerWait");
    setFixedSize(ClientWidth, ClientHeight);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    PLT_SetColor(this, QPalette::Window, 0xFFFFFF);
    setAutoFillBackground(true);
    BCancel->setParent(this);
    BCancel->setGeometry(0, 128, 75, 25);
    connect(BCancel, &QPushButton::clicked, this, &TFTriggerWait::BCancelClick);
    // Comes last, since it puts texts into the labels and the button and then measures the labels.
    FormCreate();
}

TFTriggerWait::~TFTriggerWait() {
    FTriggerWait = nullptr;
}

void TFTriggerWait::FormCreate() {
    setWindowTitle(ToQt(TR_GetText(602)));  // "Triggers waiting"
    LText->setText(ToQt(TR_GetText(603)));  // "Waiting for start trigger condition"
    BCancel->setText(ToQt(TR_GetText(34))); // "Cancel"
    FitToTexts(*this);
}

// Hides the window directly, because reject calls this method and calling it from here would never
// end.
void TFTriggerWait::BCancelClick() {
    EVQ_Post(EV_ChartStop);
    hide();
}

void TFTriggerWait::reject() {
    BCancelClick();
}

void CHT_WaitWindowShow() {
    if (!FTriggerWait)
        return;
    // FitToTexts keeps the centre when the width changes, so the condition and the value may be
    // set before or after the showing.
    const FormBounds chart = CHT_ChartFormBounds();
    FTriggerWait->move(chart.Left + (chart.Width - FTriggerWait->frameGeometry().width()) / 2,
                       chart.Top + (chart.Height - FTriggerWait->frameGeometry().height()) / 2);
    FTriggerWait->show();
    FTriggerWait->raise();
}

void CHT_WaitWindowCondition(const std::string& text) {
    if (FTriggerWait)
        PutText(FTriggerWait->LCondition, text);
}

void CHT_WaitWindowValue(const std::string& text) {
    if (FTriggerWait)
        PutText(FTriggerWait->LCurrValue, text);
}

void CHT_WaitWindowClose() {
    if (FTriggerWait)
        FTriggerWait->hide();
}
