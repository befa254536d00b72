/*
 * Manages a single progress window, held in openWindow and driven through the WREAD functions.
 * WREAD_Open starts a timer that sweeps the bar over the expected seconds; WREAD_OpenCounted
 * leaves the timer off, and the caller moves the bar with WREAD_SetPosition. WREAD_SetText stores
 * a text for TLoopTimer to display. The timer does not end the wait: the window stays until
 * WREAD_Close.
 */
#include "ui/FRM_WaitReading.h"

#include "core/translation.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "ui/FRM_Main.h"

#include <QBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int StepsPerSecond = 10;
constexpr std::int32_t PleaseWait = 99;

// Turns null by itself when the window is deleted, also when MainForm deletes it as its parent.
QPointer<TFWaitReading> openWindow;

// Qt turns a bar with a maximum of 0 into a busy indicator.
void SetMaximum(std::uint32_t maximum) {
    QProgressBar* bar = openWindow->PBReading;
    // Read before setMaximum, which resets a bar whose value lies above the new maximum: 80 with a
    // new maximum of 50 ends at 50.
    const int position = bar->value();
    bar->setMaximum(static_cast<int>(std::clamp<std::uint32_t>(maximum, 1, INT_MAX)));
    bar->setValue(std::min(position, bar->maximum()));
}

} // namespace

TFWaitReading::TFWaitReading()
    : QDialog(MainForm), LLine1(PLT_Named<QLabel>("LLine1")),
      LLine2(PLT_Named<QLabel>("LLine2", ToQt(TR_GetText(PleaseWait)))),
      PBReading(PLT_Named<QProgressBar>("PBReading")), TLoop(PLT_Named<QTimer>("TLoop", this)) {
    setObjectName("FWaitReading");
    setWindowTitle(ToQt(TR_GetStored(8)));
    PBReading->setFixedSize(234, 16);
    PBReading->setTextVisible(false);
    PBReading->setValue(0);
    PLT_SetColor(PBReading, QPalette::Highlight, 0x008000);
    TLoop->setInterval(1000 / StepsPerSecond);
    connect(TLoop, &QTimer::timeout, this, &TFWaitReading::TLoopTimer);

    auto* page = new QVBoxLayout(this);
    page->setSizeConstraint(QLayout::SetFixedSize);
    for (QLabel* line : {LLine1, LLine2}) {
        line->setTextFormat(Qt::PlainText);
        line->setAlignment(Qt::AlignCenter);
        line->setMinimumWidth(280);
        page->addWidget(line);
    }
    page->addWidget(PBReading, 0, Qt::AlignHCenter);
}

void TFWaitReading::TLoopTimer() {
    // With a maximum of 50, 49 is followed by 0, so the bar starts again. The maximum must not be
    // 0 here, which SetMaximum sees to.
    PBReading->setValue((PBReading->value() + 1) % PBReading->maximum());
    LLine1->setText(extraText.empty() ? QString() : ToQt(TR_GetText(PleaseWait)));
    LLine2->setText(ToQt(extraText.empty() ? TR_GetText(PleaseWait) : extraText));
}

void WREAD_Open(std::uint16_t seconds) {
    if (!openWindow) {
        openWindow = new TFWaitReading;
        openWindow->TLoop->start();
        openWindow->show();
    }
    // Five seconds make 50 steps of 100 ms. If the window was already open, its position and text
    // are kept.
    SetMaximum(seconds * StepsPerSecond);
}

void WREAD_OpenCounted(std::uint32_t count) {
    // Closing first gives a new window with the bar at 0 and no running timer.
    WREAD_Close();
    openWindow = new TFWaitReading;
    SetMaximum(count);
    openWindow->show();
}

void WREAD_SetPosition(std::int32_t position) {
    if (openWindow)
        openWindow->PBReading->setValue(std::clamp(position, 0, openWindow->PBReading->maximum()));
}

void WREAD_SetText(const std::string& text) {
    if (openWindow)
        openWindow->extraText = text;
}

void WREAD_Close() {
    // Deleting a null pointer does nothing, so a call with no window open has no effect.
    delete openWindow;
}
