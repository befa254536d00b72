#include "ui/FRM_Developer.h"

#include "core/locale_info.h"
#include "core/scheduler.h"
#include "core/text_utils.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "ui/FRM_Main.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Belongs to the main window, which outlives every use of it.
QPointer<TFDeveloper> form;

QLabel* NamedLabel(const char* name) {
    // Until a setter runs, a label shows its own name.
    return PLT_Named<QLabel>(name, name);
}

} // namespace

TFDeveloper::TFDeveloper(QWidget* owner) : QDialog(owner) {
    setObjectName("FDeveloper");
    setWindowTitle("Quenvar - Developer form");
    resize(581, 284);

    LMonitorPeriod = NamedLabel("LMonitorPeriod");
    LTaskTime = NamedLabel("LTaskTime");
    LGarbageCounter = NamedLabel("LGarbageCounter");
    LDashTimeStarted = NamedLabel("LDashTimeStarted");
    LDashRefreshTime = NamedLabel("LDashRefreshTime");
    auto* measure = PLT_Named<QWidget>("Measure");
    auto* labels = new QVBoxLayout(measure);
    for (QLabel* label : {LMonitorPeriod, LTaskTime, LGarbageCounter, LDashTimeStarted, LDashRefreshTime})
        labels->addWidget(label);
    labels->addStretch();

    MMsg = PLT_Named<QPlainTextEdit>("MMsg");
    MMsg->setReadOnly(true);
    BClear = PLT_Named<QPushButton>("BClear", "Clear");
    BClear->setAutoDefault(false);
    connect(BClear, &QPushButton::clicked, this, &TFDeveloper::BClearClick);
    auto* trace = PLT_Named<QWidget>("Trace");
    auto* traceLayout = new QVBoxLayout(trace);
    traceLayout->addWidget(MMsg, 1);
    traceLayout->addWidget(BClear, 0, Qt::AlignLeft);

    PageControl = PLT_Named<QTabWidget>("PageControl1");
    PageControl->addTab(measure, "Measure");
    PageControl->addTab(trace, "Trace");
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(PageControl);
}

void TFDeveloper::BClearClick() {
    MMsg->clear();
}

void DEVF_Show() {
    if (!form)
        form = new TFDeveloper(MainForm);
    form->show();
    form->raise();
    form->activateWindow();
}

TFDeveloper* DEVF_Form() {
    return form;
}

void DEVF_SetPollingTime(std::uint32_t microseconds) {
    if (form)
        form->LMonitorPeriod->setText(
            "Polling time: " +
            QString::number(microseconds / 1000.0, 'g', 15).replace('.', ToQt(SYS_GetDecimalSeparator())) + " ms");
}

void DEVF_SetTaskTime(std::uint32_t microseconds) {
    if (form)
        form->LTaskTime->setText("Task time: " + QString::number(microseconds) + " us");
}

void DEVF_SetDashTime(float seconds) {
    if (form)
        form->LDashTimeStarted->setText(ToQt("Time : " + UTL_FormatFloat("0.00", seconds)));
}

void DEVF_SetDashRefresh(float seconds) {
    if (form)
        form->LDashRefreshTime->setText(ToQt("Refresh : " + UTL_FormatFloat("0.00", seconds)));
}

void DEVF_ShowSchedulerTimings() {
    if (!form)
        return;
    const SCH_Timings timings = SCH_GetTimings();
    DEVF_SetPollingTime(timings.periodUs);
    DEVF_SetTaskTime(timings.taskTimeUs);
}
