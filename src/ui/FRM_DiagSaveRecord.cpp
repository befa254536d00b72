#include "ui/FRM_DiagSaveRecord.h"

#include "core/scheduler.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "platform/presenter.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TFDiagSaveRecord::TFDiagSaveRecord()
    : QDialog(PLT_OwnerWindow(),
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ERecordName(PLT_Named<QLineEdit>("ERecordName")), LRecordName(PLT_Named<QLabel>("LRecordName")),
      BOK(PLT_Named<QPushButton>("BOK")), BCancel(PLT_Named<QPushButton>("BCancel")) {
    setObjectName("FDiagSaveRecord");
    ERecordName->setAlignment(Qt::AlignCenter);
    ERecordName->setFixedWidth(209);
    LRecordName->setAlignment(Qt::AlignCenter);
    BOK->setDefault(true);
    connect(BOK, &QPushButton::clicked, this, &TFDiagSaveRecord::BOKClick);
    // A record without a name could not be told from another in the list: OK waits for one.
    connect(ERecordName, &QLineEdit::textChanged, this,
            [this](const QString& text) { BOK->setEnabled(!UTL_Trim(text.toStdString()).empty()); });
    BOK->setEnabled(false);
    connect(BCancel, &QPushButton::clicked, this, &TFDiagSaveRecord::BCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BCancel);
    buttons->addWidget(BOK);
    buttons->addStretch(1);
    auto* page = new QVBoxLayout(this);
    page->addWidget(LRecordName);
    page->addWidget(ERecordName, 0, Qt::AlignHCenter);
    page->addStretch(1);
    page->addLayout(buttons);
    resize(267, 114);
    FormCreate();
}

void TFDiagSaveRecord::FormCreate() {
    setWindowTitle(ToQt(TR_GetText(220)));       // "Save the diagnostic"
    LRecordName->setText(ToQt(TR_GetText(222))); // "Name of the recording"
    BOK->setText(ToQt(TR_GetText(7)));
    BCancel->setText(ToQt(TR_GetText(34)));
}

// Blanks at the ends are dropped, so that a name is never taken for another that looks the same. An empty or blank
// box gives no name: the box stays open for one, or for Cancel.
void TFDiagSaveRecord::BOKClick() {
    const std::string typed = UTL_Trim(ERecordName->text().toStdString());
    if (typed.empty())
        return;
    resultName = typed;
    accept();
}

void TFDiagSaveRecord::BCancelClick() {
    resultName.clear();
    reject();
}

std::string DSREC_AskRecordName(const std::string& initial) {
    const SchedulerPause pause;
    TFDiagSaveRecord box;
    box.ERecordName->setText(ToQt(initial));
    box.ERecordName->selectAll();
    PLT_Presenter().ShowModal(box);
    return box.resultName;
}
