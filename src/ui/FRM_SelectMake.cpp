/*
 * Lets the user find a make by typing part of its name, then selects it for the program and
 * remembers it. A change of the search text runs ESearchChange, which rebuilds the list, picks a
 * row and enables or disables Next. BNextClick takes the name from the chosen row, since a row
 * number in a filtered list is not a make index. Closing the window without Next or a double click
 * changes neither the make nor the remembered name.
 */
#include "ui/FRM_SelectMake.h"

#include "core/resource_images.h"
#include "core/scheduler.h"
#include "core/settings_file.h"
#include "core/system_utils.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "platform/text_codec.h"
#include "platform/widgets.h"
#include "tasks/oem/oem.h"
#include "ui/FRM_SelectECU.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TFSelectMake::TFSelectMake()
    : QDialog(PLT_OwnerWindow()), ESearch(PLT_Named<QLineEdit>("ESearch")), ITips(PLT_Named<ClickableLabel>("ITips")),
      LBMake(PLT_Named<ChoiceList>("LBMake")), BNext(PLT_Named<QPushButton>("BNext", ToQt(TR_GetText(31)))) {
    setObjectName("FSelectMake");
    setWindowTitle(ToQt(TR_GetText(332)));

    auto* lens = PLT_Named<QLabel>("ISearch");
    lens->setPixmap(RES_LoadProgramImage("RC_SEARCH_ICON", {20, 20}));
    SYS_SetCueBanner(ESearch, TR_GetText(11) + "...");
    connect(ESearch, &QLineEdit::textChanged, this, &TFSelectMake::ESearchChange);
    ITips->setPixmap(RES_LoadProgramImage("RC_HELP_ICON", {15, 15}));
    ITips->setToolTip(ToQt(TR_GetText(333) + "\r\n" + TR_GetText(334)));
    ITips->setCursor(Qt::PointingHandCursor);
    ITips->onClick = [this] { ITipsClick(); };
    BNext->setDefault(true);
    connect(BNext, &QPushButton::clicked, this, &TFSelectMake::BNextClick);
    connect(LBMake, &QListWidget::itemDoubleClicked, this, &TFSelectMake::BNextClick);

    auto* search = new QHBoxLayout;
    search->addWidget(lens);
    search->addWidget(ESearch, 1);
    search->addWidget(ITips);
    auto* page = new QVBoxLayout(this);
    page->addLayout(search);
    page->addWidget(LBMake, 1);
    page->addWidget(BNext, 0, Qt::AlignHCenter);
    resize(237, 352);

    // No textChanged has arrived yet, so the first filling of the list and the choice of the last
    // used make are started by hand.
    ESearchChange();
    ESearch->setFocus();
}

void TFSelectMake::ESearchChange() {
    const std::string wanted = UTL_LowerCase(ESearch->text().toStdString());
    LBMake->clear();
    for (VehicleMake make = 0; make < OEM_MakeCount; ++make) {
        const std::string name = OEM_MakeNameByIndex(make);
        if (wanted.empty() || UTL_Contains(UTL_LowerCase(name), wanted))
            LBMake->Add(name);
    }
    BNext->setEnabled(LBMake->count() > 0);
    if (!wanted.empty()) {
        // Without a row, Next would choose "Other / Generic" in place of the make the user was looking for.
        if (LBMake->count() > 0)
            LBMake->setCurrentRow(0);
        return;
    }

    const std::string lastUsed = PREFS_ReadLastBrandUsed();
    // Counts down from the last make and stops at OEM_GenericMake at the latest, so an unknown
    // name selects that one. The list is unfiltered here, which is why the make's index can serve
    // as its row.
    VehicleMake make = OEM_MakeCount - 1;
    while (make != OEM_GenericMake && UTL_Compare(OEM_MakeNameByIndex(make), lastUsed) != 0)
        --make;
    LBMake->setCurrentRow(static_cast<int>(make));
}

void TFSelectMake::BNextClick() {
    if (!BNext->isEnabled())
        return; // Return in the search box of a search that found nothing
    const auto row = LBMake->SelectedRow();
    const std::string name = row ? LBMake->item(*row)->text().toStdString() : OEM_MakeNameByIndex(OEM_GenericMake);
    OEM_SelectMake(name);
    PREFS_WriteLastBrandUsed(name);
    accept();
}

void TFSelectMake::ITipsClick() {
    // Reuses the tooltip's text, so the message and the tooltip stay the same.
    DLG_DisplayMsg(TR_GetText(176), ITips->toolTip().toStdString(), DlgStyle::Information, DlgParent::Main);
}

void SMAKE_ShowModal() {
    // Declared before the window and so destroyed after it: the pause covers the window's whole
    // life.
    const SchedulerPause pause;
    TFSelectMake chooser;
    PLT_Presenter().ShowModal(chooser);
}
