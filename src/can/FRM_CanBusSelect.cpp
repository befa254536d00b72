/*
 * Shows a modal dialog with four radio buttons and turns the user's answer into a number and an
 * event. CAN_ChooseBus creates the dialog, and the click handlers record `choice` and `answered`
 * before they close it, so that both can be read once ShowModal returns. Cancelling also gives 0,
 * the number of the first option, so only the posted event tells a real choice from a refusal.
 */
#include "can/FRM_CanBusSelect.h"

#include "can/FRM_CANalyser.h"
#include "can/can_display.h"
#include "core/event_queue.h"
#include "core/scheduler.h"
#include "core/translation.h"
#include "platform/presenter.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

TFCanBusSelect::TFCanBusSelect(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      LSelectCanBus(PLT_Named<QLabel>("LSelectCanBus")), RBSelection(PLT_Named<QGroupBox>("RBSelection")),
      BCancel(PLT_Named<QPushButton>("BCancel")), BOK(PLT_Named<QPushButton>("BOK")) {
    setObjectName("FCanBusSelect");
    setFont(QFont("Tahoma"));
    setWindowTitle(ToQt(TR_GetText(636))); // "Select CAN Bus protocol"
    LSelectCanBus->setText(ToQt(TR_GetText(637)));
    LSelectCanBus->setWordWrap(true);
    BOK->setText(ToQt(TR_GetText(7)));
    BCancel->setText(ToQt(TR_GetText(34)));
    // QDialog makes its push buttons auto-default, which would let Enter press one of them.
    for (QPushButton* button : {BOK, BCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(BOK, &QPushButton::clicked, this, &TFCanBusSelect::BOKClick);
    connect(BCancel, &QPushButton::clicked, this, &TFCanBusSelect::BCancelClick);

    auto* options = new QVBoxLayout(RBSelection);
    // The index links name, caption and result: i = 2 gives RBOption3, text 294 and, when checked,
    // choice 2.
    for (std::size_t i = 0; i < RBOptions.size(); ++i) {
        const std::string name = "RBOption" + std::to_string(i + 1);
        RBOptions[i] = PLT_Named<QRadioButton>(name.c_str(), ToQt(TR_GetText(292 + static_cast<std::int32_t>(i))));
        options->addWidget(RBOptions[i]);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BCancel);
    buttons->addStretch();
    buttons->addWidget(BOK);
    auto* page = new QVBoxLayout(this);
    page->addWidget(LSelectCanBus);
    page->addWidget(RBSelection, 1);
    page->addLayout(buttons);
    // The design width, or more where a language's bus names (and English's too, in our fonts) would be cut off.
    setFixedSize(std::max(277, page->sizeHint().width()), 279);
}

// With no option checked, `choice` stays 0, the same as for the first option.
void TFCanBusSelect::BOKClick() {
    choice = 0;
    for (std::uint8_t i = 0; i < RBOptions.size(); ++i) {
        if (RBOptions[i]->isChecked()) {
            choice = i;
            break;
        }
    }
    answered = true;
    EVQ_Post(EV_Confirmed);
    accept();
}

void TFCanBusSelect::BCancelClick() {
    answered = true;
    EVQ_Post(EV_Cancelled);
    reject();
}

// QDialog would reject on Escape, closing the dialog without passing through BCancelClick.
void TFCanBusSelect::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::uint8_t CAN_ChooseBus() {
    // Lives until the function returns, so the scheduler is still paused when either event is
    // posted.
    const SchedulerPause pause;
    TFCanBusSelect chooser(FCANalyser ? static_cast<QWidget*>(FCANalyser) : PLT_OwnerWindow());
    PLT_Presenter().ShowModal(chooser);
    // Closed some other way (by the window manager): as Cancel, so that the monitoring task does not wait for ever.
    if (!chooser.answered)
        EVQ_Post(EV_Cancelled);
    return chooser.choice;
}
