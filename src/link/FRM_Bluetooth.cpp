/*
 * Builds the frame that the link dialogs share, and the Bluetooth wizard on top of it. The base
 * constructor lays out the logo, the instruction, an empty form and the buttons; the derived
 * constructor then loads the logo and fills the form through AddField. Next belongs to the derived
 * class, which accepts only valid input, while Cancel rejects. The outcome goes into a file-level
 * flag, so that it can still be asked for when the window is gone.
 */
#include "link/FRM_Bluetooth.h"

#include "core/FRM_Preferences.h"
#include "core/resource_images.h"
#include "core/scheduler.h"
#include "core/settings_file.h"
#include "core/translation.h"
#include "link/link_settings.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

bool wizardAccepted = false;

// A block of text as high as its lines need.
QWidget* Instruction(const char* name, const QString& text) {
    constexpr int Width = 320;
    auto* memo = PLT_Named<QPlainTextEdit>(name, text);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->viewport()->setAutoFillBackground(false);
    memo->document()->setDocumentMargin(0);
    const QFontMetrics font = memo->fontMetrics();
    // The text is measured at 316 of the 320 pixels and gets one line's height to spare: with both
    // scroll bars off, a last line that did not fit could not be reached.
    memo->setFixedSize(Width, font.boundingRect(0, 0, Width - 4, 0, Qt::TextWordWrap, text).height() + font.height());
    return memo;
}

} // namespace

LinkSetupDialog::LinkSetupDialog(const Look& look)
    : QDialog(PLT_OwnerWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      logo(PLT_Named<QLabel>(look.logoName)), fields(new QFormLayout) {
    setObjectName(look.name);
    setWindowTitle(ToQt(TR_WindowTitle(TR_GetText(look.captionId))));
    logo->setFixedSize(80, 80);
    logo->setAlignment(Qt::AlignCenter);

    auto* next = PLT_Named<QPushButton>("BNext", ToQt(TR_GetText(31)), this);
    auto* cancel = PLT_Named<QPushButton>("BCancel", ToQt(TR_GetText(34)), this);
    next->setDefault(true);
    // The pointer names a pure virtual method, but the call goes through the object at the click,
    // so the derived class's version runs.
    connect(next, &QPushButton::clicked, this, &LinkSetupDialog::BNextClick);
    connect(cancel, &QPushButton::clicked, this, &LinkSetupDialog::BCancelClick);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(cancel);

    auto* page = new QGridLayout(this);
    // Keeps the window at the size its contents need, which also covers the fields that a derived
    // constructor adds later.
    page->setSizeConstraint(QLayout::SetFixedSize);
    page->setHorizontalSpacing(15);
    fields->setSpacing(6);
    page->addWidget(logo, 0, 0, 2, 1, Qt::AlignTop);
    page->addWidget(Instruction(look.memoName, ToQt(TR_GetText(look.instructionId))), 0, 1);
    page->addLayout(fields, 1, 1);
    page->setRowMinimumHeight(2, 6);
    page->addLayout(buttons, 3, 0, 1, 2);
}

void LinkSetupDialog::AddField(const char* labelName, const std::string& caption, QLineEdit* edit, QWidget* beside) {
    auto* label = PLT_Named<QLabel>(labelName, ToQt(caption));
    PLT_SetBold(label);
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 0, Qt::AlignLeft);
    if (beside)
        row->addWidget(beside, 1);
    fields->addRow(label, row);
    // The count includes the row just added, so it is 1 for the first field and later fields leave
    // the focus alone.
    if (fields->rowCount() == 1) {
        edit->setFocus();
        edit->selectAll();
    }
}

void LinkSetupDialog::BCancelClick() {
    reject();
}

TFBluetooth::TFBluetooth()
    : LinkSetupDialog({"FBluetooth", 330, "IBluetooth", "MBluetooth", 331}), ECOM(PLT_Named<QLineEdit>("ECOM")) {
    RES_LoadBluetoothLogo(logo);
    QLabel* device = PREFS_NewDeviceLabel(ECOM);
    ECOM->setFixedWidth(60);
    ECOM->setText(QString::number(BTH_ComPort()));
    AddField("LCOM", "COM", ECOM, device);
}

void TFBluetooth::BNextClick() {
    const auto port = PREFS_TypedComPort(ECOM);
    // Returning without accept() keeps the wizard open, with the typed text still there to
    // correct.
    if (!port) {
        DLG_ShowMessage(TR_GetText(280)); // "Wrong port COM number !"
        return;
    }
    BTH_SetComPort(*port);
    // The link settings have the new port already; this puts the same number into the ini file.
    PREFS_Update([&](IniFile& ini) { ini.WriteInteger("Interface", "BTCOM", *port); });
    accept();
}

void BTH_ShowWizard() {
    const SchedulerPause pause;
    TFBluetooth wizard;
    PLT_Presenter().ShowModal(wizard);
    // Set at each closing, so a Cancel also wipes out the acceptance of an earlier run.
    wizardAccepted = wizard.result() == QDialog::Accepted;
}

bool BTH_Accepted() {
    return wizardAccepted;
}
