/*
 * Shows report lines in a modal window with a Close button; SRR_ShowReport fills the text box
 * before the window appears.
 */
#include "ui/FRM_SensorRangeResult.h"

#include "core/translation.h"
#include "platform/presenter.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

TFRangeResult::TFRangeResult()
    : QDialog(PLT_OwnerWindow()), LTitle(PLT_Named<QLabel>("LTitle")), MResult(PLT_Named<QPlainTextEdit>("MResult")),
      BClose(PLT_Named<QPushButton>("BClose")) {
    setObjectName("FRangeResult");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    MResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, a long report line stays on one row and is scrolled sideways.
    MResult->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(BClose, &QPushButton::clicked, this, &TFRangeResult::BCloseClick);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->addWidget(LTitle);
    page->addWidget(MResult, 1);
    page->addWidget(BClose, 0, Qt::AlignHCenter);
    resize(464, 240);
    // Despite its name, FormShow is run from here and not by a show event, so the texts are set
    // once, at construction.
    FormShow();
}

void TFRangeResult::FormShow() {
    setWindowTitle(ToQt(TR_GetText(196)));  // "Result for sensor consistency"
    LTitle->setText(ToQt(TR_GetText(197))); // "List of sensors"
    BClose->setText(ToQt(TR_GetText(37)));  // "Close"
}

void TFRangeResult::BCloseClick() {
    accept();
}

void SRR_ShowReport(const StringList& lines) {
    TFRangeResult window;
    // appendPlainText starts a new paragraph at each call, so the lines need no line breaks of
    // their own.
    for (const std::string& line : lines)
        window.MResult->appendPlainText(ToQt(line));
    PLT_Presenter().ShowModal(window);
}
