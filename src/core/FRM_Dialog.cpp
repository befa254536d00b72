/*
 * Shows a message with an icon and one or two buttons, and turns the answer to a question into an
 * event. The constructor builds the window and sizes it to its text; after that the two click
 * handlers do the work. For the OK/Cancel and Yes/No styles they post EV_Confirmed or EV_Cancelled
 * before closing, while other styles close without an event.
 */
#include "core/FRM_Dialog.h"

#include "core/event_queue.h"
#include "core/resource_images.h"
#include "core/translation.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

TFDialog::TFDialog(const std::string& caption, const std::string& text, DlgStyle style)
    : QDialog(PLT_OwnerWindow()), IIcon(PLT_Named<QLabel>("IIcon", this)),
      MMsg(PLT_Named<QPlainTextEdit>("MMsg", this)), BClose(PLT_Named<QPushButton>("BClose", this)),
      BCancel(PLT_Named<QPushButton>("BCancel", this)), dlgStyle(style) {
    setObjectName("FDialog");
    setWindowTitle(ToQt(TR_WindowTitle(caption)));
    // CustomizeWindowHint switches off the default title bar buttons, so a question shows a title
    // but no close button.
    if (IsQuestion())
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    IIcon->setFixedSize(58, 58);
    RES_LoadDialogIcon(style, IIcon);

    MMsg->setPlainText(ToQt(text));
    MMsg->setReadOnly(true);
    MMsg->setFrameShape(QFrame::NoFrame);
    MMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MMsg->setFocusPolicy(Qt::ClickFocus);
    MMsg->viewport()->setAutoFillBackground(false);
    // Measures the text and font of the memo, so it has to come after setPlainText and before the
    // window takes its size.
    FitMessage();

    const bool yesNo = style == DlgStyle::YesNo;
    BClose->setText(ToQt(TR_GetText(yesNo ? 3 : 7)));
    BCancel->setText(ToQt(TR_GetText(yesNo ? 4 : 34)));
    BCancel->setVisible(IsQuestion());
    BClose->setDefault(true);
    BClose->setFocus();
    connect(BClose, &QPushButton::clicked, this, &TFDialog::BCloseClick);
    connect(BCancel, &QPushButton::clicked, this, &TFDialog::BCancelClick);

    auto* message = new QHBoxLayout;
    message->setSpacing(9);
    message->addWidget(IIcon, 0, Qt::AlignTop);
    message->addWidget(MMsg, 1, Qt::AlignVCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    buttons->addStretch();
    buttons->addWidget(BCancel);
    buttons->addWidget(BClose);
    buttons->addStretch();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(7, 7, 16, 10);
    page->addLayout(message);
    page->addLayout(buttons);
    setFixedSize(sizeHint());
}

// The width goes by the message's length; the height follows the desktop's font, and a very long message scrolls.
void TFDialog::FitMessage() {
    constexpr int MaxHeight = 320;
    QTextDocument measured(MMsg->toPlainText());
    // The count includes the paragraph mark that a document always ends with: a message of 149
    // characters gets the narrow box, one of 150 the wide one.
    const int width = measured.characterCount() <= 150 ? 230 : 330;
    measured.setDefaultFont(MMsg->font());
    measured.setTextWidth(width - 2); // the memo keeps room for a cursor
    const int height = qCeil(measured.size().height()) + MMsg->fontMetrics().lineSpacing() / 2;
    MMsg->setFixedSize(width, std::min(height, MaxHeight));
    MMsg->setVerticalScrollBarPolicy(height > MaxHeight ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

bool TFDialog::IsQuestion() const {
    return dlgStyle == DlgStyle::OkCancel || dlgStyle == DlgStyle::YesNo;
}

void TFDialog::BCloseClick() {
    if (IsQuestion())
        EVQ_Post(EV_Confirmed);
    accept();
}

void TFDialog::BCancelClick() {
    if (IsQuestion())
        EVQ_Post(EV_Cancelled);
    // The base class is named on purpose: a plain reject() would call the override below, which
    // comes back here without end.
    QDialog::reject();
}

void TFDialog::reject() {
    BCancelClick();
}
