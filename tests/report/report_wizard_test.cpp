// The wizard's pages: what they show, what they refuse and what they keep.
#include "core/scheduler.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "platform/ini_file.h"
#include "report/FRM_ReportEcus.h"
#include "report/FRM_ReportFtcs.h"
#include "report/FRM_ReportGenerate.h"
#include "report/FRM_ReportVehicle.h"
#include "report/report_acquisition.h"
#include "report/report_data.h"
#include "report/report_wizard.h"
#include "support/app_fixture.h"
#include "vehicle/ecu_registry.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using testing::Each;

// Turns each top-level row into "[x] caption" or "[ ] caption", so that matchers such as
// StartsWith("[x]") can test the box and the text in one go.
StringList Rows(const QTreeWidget* list) {
    StringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        rows.push_back((item->checkState(0) == Qt::Checked ? "[x] " : "[ ] ") + item->text(1).toStdString());
    }
    return rows;
}

// The row must exist: topLevelItem gives null beyond the end of the list.
void Uncheck(QTreeWidget* list, int row) {
    list->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
}

// Opens a link on a plain serial adapter and starts with an empty registry, so each test decides
// through Register which ECUs the wizard finds. That number steers the path: one ECU leads from
// the vehicle page straight to the sections, several bring the ECU page in between. Messages and
// shown forms collect in dialogs, where the tests read them back.
struct Wizard : AppFixture {
    Wizard() {
        OpenLink(adapter);
        // Follows the opening of the link, so that nothing registered on the way is left to change
        // the number of ECUs.
        ECU_ResetAll();
    }

    // Giving a header one set of support bits is enough to enter it in the registry. The order of
    // the headers is the order of the rows on the ECU page, and the first one ends up selected.
    void Register(std::initializer_list<std::uint16_t> headers) {
        for (std::uint16_t header : headers)
            ECU_SetSupportBits(header, 1, ECU_CurrentDataClass, 0x00, "80000000");
        ECU_Select(0);
    }

    // Dereferences the page, so it needs an open link. The test of the refusal clicks the button
    // itself, because there the page stays null.
    TFReportVehicle& OpenVehiclePage() {
        form->BBGenerateReportClick();
        return *RPT_VehiclePage();
    }

    // Joins caption and text, so that one string shows both which page complained and why, in the
    // order the messages came.
    StringList MessageTexts() const {
        StringList texts;
        for (const auto& message : dialogs.messages)
            texts.push_back(message.caption + ": " + message.text);
        return texts;
    }

    // As a member it is fully built before the constructor body opens the link on it.
    SerialAdapter adapter;
};

TEST_F(Wizard, WithoutALinkTheReportIsRefused) {
    // Undoes the open state set up by the fixture; the other parts stay as in the remaining tests.
    OBD_SetTransportState(TransportState::Closed);
    form->BBGenerateReportClick();
    // Null means that the page was not even created, which is more than being hidden.
    EXPECT_EQ(RPT_VehiclePage(), nullptr);
    EXPECT_THAT(MessageTexts(), ElementsAre(HasSubstr("Interface not connected")));
}

TEST_F(Wizard, TheVehiclePageTakesTheVinOfTheRegistryAndKeepsWhatWasTyped) {
    Register({0x7E8});
    // The registry takes the VIN as hex text, two digits for each character: "WF0" goes in as
    // "574630", and the 17 characters make 34 digits. The page has to show it decoded again.
    ECU_SetVin(0x7E8, QByteArray("WF0UXXGAJU9U99999").toHex().toUpper().toStdString());
    TFReportVehicle& vehicle = OpenVehiclePage();
    EXPECT_EQ(vehicle.windowTitle().toStdString(), "Quenvar - Information about the vehicle");
    EXPECT_EQ(vehicle.EVin->text(), "WF0UXXGAJU9U99999");
    // Make and model are expected although the test supplied nothing but the VIN.
    EXPECT_EQ(vehicle.EBrand->text(), "Ford");
    EXPECT_EQ(vehicle.EModel->text(), "Fusion");
    // The VIN stands on a grey ground, unlike the owner's white field.
    EXPECT_EQ(vehicle.EVin->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(vehicle.EOwner->palette().color(QPalette::Base), QColor(Qt::white));
    vehicle.EOwner->setText("Ms Ada Fenwick");
    vehicle.EMileage->setText("84210");
    vehicle.BNext->click();
    EXPECT_FALSE(vehicle.isVisible());
    // One ECU: straight to the sections, with that ECU.
    ASSERT_TRUE(RPT_FtcsPage() && RPT_FtcsPage()->isVisible());
    // With a single ECU there is nothing to choose, so the ECU page is not created and the
    // configuration gets its header directly.
    EXPECT_EQ(RPT_EcusPage(), nullptr);
    EXPECT_EQ(RPT_Config()->EcuCount, 1);
    EXPECT_EQ(RPT_Config()->EcuHeader[0], 0x7E8);
    EXPECT_EQ(RPT_Config()->Owner, "Ms Ada Fenwick");
    const IniFile prefs = RPT_PrefsFile();
    // The fallback "?" tells a missing key from an empty value. Motor was left blank and must read
    // as "", which proves that the key was written all the same.
    EXPECT_EQ(prefs.ReadString("Report", "Owner", "?"), "Ms Ada Fenwick");
    EXPECT_EQ(prefs.ReadString("Report", "Vin", "?"), "WF0UXXGAJU9U99999");
    EXPECT_EQ(prefs.ReadString("Report", "Motor", "?"), "");

    // Previous returns to the vehicle page, which keeps its texts under a new configuration.
    const auto first = RPT_Config();
    // The page is reused and not rebuilt, so the reference taken at the start still points to the
    // one on screen.
    RPT_FtcsPage()->BPrev->click();
    EXPECT_TRUE(vehicle.isVisible());
    // Compares which configuration object is current, not its contents: going back must start
    // another one even though the typed texts are unchanged.
    EXPECT_NE(RPT_Config(), first);
    EXPECT_EQ(vehicle.EOwner->text(), "Ms Ada Fenwick");
    vehicle.BCancel->click();
    EXPECT_FALSE(vehicle.isVisible());
}

// Each page opens over the middle of the main window, the vehicle page the first time as well.
TEST_F(Wizard, ThePagesOpenCentredOnTheMainWindow) {
    // Two ECUs, so that the ECU page takes part as well.
    Register({0x7E8, 0x7E9});
    form->setGeometry(140, 90, 1000, 760);
    // The middle is that of the window with its frame. With no frame around it this gives (639,
    // 469): (140 + 1139) / 2 and (90 + 849) / 2, both rounded down.
    const QPoint middle = form->frameGeometry().center();
    // The ASSERT inside leaves only the lambda, so the pages after a missing one are still tried.
    // The trace names the page in any failure.
    const auto expectCentred = [&](const QDialog& page) {
        SCOPED_TRACE(page.objectName().toStdString());
        ASSERT_TRUE(page.isVisible());
        // Halving odd sizes can shift a centre by one pixel each way. An offset of (1, 1) has
        // length 2 and passes, one of (2, 1) has length 3 and fails.
        EXPECT_LE((page.frameGeometry().center() - middle).manhattanLength(), 2)
            << page.x() << "," << page.y() << " " << page.width() << "x" << page.height();
    };
    TFReportVehicle& vehicle = OpenVehiclePage();
    expectCentred(vehicle);
    EXPECT_LT(vehicle.width(), 640); // its own size, not a window's default
    vehicle.BNext->click();
    expectCentred(*RPT_EcusPage());
    RPT_EcusPage()->BNext->click();
    expectCentred(*RPT_FtcsPage());
}

TEST_F(Wizard, TheEcuPageTakesOneToThreeEcusInTheirOrder) {
    // Four ECUs, one more than a report accepts, so that the untouched selection is already
    // refused.
    Register({0x7E8, 0x7E9, 0x7EA, 0x7EB});
    OpenVehiclePage().BNext->click();
    TFReportEcus* ecus = RPT_EcusPage();
    ASSERT_TRUE(ecus && ecus->isVisible());
    const StringList rows = Rows(ecus->LVEcus);
    // Fatal, because rows[3] is read next.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_THAT(rows[0], StartsWith("[x] ECU : 0x7E8"));
    EXPECT_THAT(rows[3], StartsWith("[x] ECU : 0x7EB"));

    // Two refusals in a row: first with all four rows checked, then with none. The page must stay
    // open after both.
    ecus->BNext->click();
    ecus->BSelectNone->click();
    ecus->BNext->click();
    EXPECT_THAT(MessageTexts(),
                ElementsAre("Quenvar - Select ECU: You can select a maximum of 3 calculators",
                            "Quenvar - Select ECU: Select at least one calculator to generate the report"));
    EXPECT_TRUE(ecus->isVisible());
    ecus->BSelectAll->click();
    // Leaves rows 0 and 3. Their headers must move together in the configuration: 0x7EB comes from
    // row 3 but lands at index 1, with no gap for the unchecked rows.
    Uncheck(ecus->LVEcus, 1);
    Uncheck(ecus->LVEcus, 2);
    ecus->BNext->click();
    EXPECT_FALSE(ecus->isVisible());
    EXPECT_EQ(RPT_Config()->EcuCount, 2);
    EXPECT_EQ(RPT_Config()->EcuHeader[0], 0x7E8);
    EXPECT_EQ(RPT_Config()->EcuHeader[1], 0x7EB);
    // Previous on the sections goes back to the ECUs, whose rows start checked again.
    RPT_FtcsPage()->BPrev->click();
    EXPECT_TRUE(ecus->isVisible());
    EXPECT_THAT(Rows(ecus->LVEcus), Each(StartsWith("[x]")));
}

// The check-box column's caption is longer than its design width in some languages ("Eingeschaltet"): the column
// widens so that it is read whole.
TEST(WizardLists, TheCheckColumnShowsItsCaptionWholeInEveryLanguage) {
    for (const LanguageChoice& language : TR_GetLanguages()) {
        // Set before the list is built, because the caption is fetched while the columns are being
        // set up.
        TR_SetLanguage(language.code);
        QTreeWidget list;
        RPT_SetUpCheckList(&list, 17, 228); // "Enabled", "Function"
        const QString caption = list.headerItem()->text(0);
        // 70 is the lower limit: a short caption must not make the column narrower.
        EXPECT_GE(list.columnWidth(0), 70) << language.code;
        // The header's own size hint is the width it needs to show the caption in the current
        // font, so the test does not depend on measured pixel values.
        EXPECT_GE(list.columnWidth(0), list.header()->sectionSizeHint(0))
            << language.code << ": " << caption.toStdString();
    }
    // The language is shared by the whole program, and other tests compare English texts. The
    // checks above do not end the test when they fail, so this line is still reached.
    TR_SetLanguage("en");
}

TEST_F(Wizard, TheSectionPageReadsAndWritesItsChoices) {
    Register({0x7E8});
    IniFile prefs = RPT_PrefsFile();
    // Written before the wizard opens, since the sections page takes its check marks from these
    // keys. They stand in the order of the rows: the second key belongs to row 1, the seventh to
    // row 6.
    for (const char* key : {"IsStatutScanned", "IsDtcScanned", "IsFreezeScanned", "IsPendingDtcScanned",
                            "IsMode5Scanned", "IsMode5Picture", "IsMode6Scanned"})
        prefs.WriteBool("Report", key, false);
    OpenVehiclePage().BNext->click();
    TFReportFtcs* sections = RPT_FtcsPage();
    EXPECT_THAT(Rows(sections->LVFcts), Each(StartsWith("[ ]")));
    // Nothing is checked, so the page must refuse and stay open.
    sections->BNext->click();
    EXPECT_THAT(MessageTexts(),
                ElementsAre("Quenvar - Choice of diagnostic functions: Select at least one function  to "
                            "generate the report"));
    EXPECT_TRUE(sections->isVisible());
    // Rows 1 and 6 stand for IsDtcScanned and IsMode6Scanned, as the configuration shows below.
    sections->LVFcts->topLevelItem(1)->setCheckState(0, Qt::Checked);
    sections->LVFcts->topLevelItem(6)->setCheckState(0, Qt::Checked);
    sections->BNext->click();
    EXPECT_FALSE(sections->isVisible());
    const TReportConfig& config = *RPT_Config();
    EXPECT_EQ(config.IsStatutScanned, 0);
    EXPECT_EQ(config.IsDtcScanned, 1);
    EXPECT_EQ(config.IsMode6Scanned, 1);
    // Each fallback is the opposite of the expected value, so a key missing from the file cannot
    // pass for a stored choice.
    EXPECT_TRUE(RPT_PrefsFile().ReadBool("Report", "IsDtcScanned", false));
    EXPECT_FALSE(RPT_PrefsFile().ReadBool("Report", "IsFreezeScanned", true));

    // The generation window starts the acquisition; Cancel stops it: no report, the scheduler running.
    TFReportGenerate* generate = RPT_GenerateForm();
    ASSERT_TRUE(generate && generate->isVisible());
    EXPECT_EQ(generate->windowTitle().toStdString(), "Quenvar - Generating the report");
    EXPECT_EQ(generate->BCancel->text(), "Cancel");
    // General status is unchecked, so Trouble Code(s) is the first section the window has to
    // announce. By now the acquisition has reached it.
    ASSERT_TRUE(RunUntil([] { return RPT_AcquisitionState() > 9; }));
    // This fixture has no hook to refresh the window, so the label is brought up to date by hand.
    generate->TmrDisplayTimer();
    EXPECT_EQ(generate->LReport2->text(), "Calculator 1: Trouble Code(s)");
    generate->BCancel->click();
    // Cancelling takes effect over the following ticks, so the hidden window and the scheduler are
    // checked only once state 1 is back.
    ASSERT_TRUE(RunUntil([] { return RPT_AcquisitionState() == 1; }));
    EXPECT_FALSE(generate->isVisible());
    EXPECT_THAT(dialogs.forms, Not(Contains("FReportPreview")));
    EXPECT_TRUE(SCH_IsEnabled());

    // The next report starts from nothing.
    sections->show();
    // The two choices are still checked, so this click is accepted and starts a second acquisition
    // in the same window.
    sections->BNext->click();
    // A single tick keeps the acquisition at its very beginning, where a bar or label left over
    // from the cancelled run would show.
    RunTicks(1);
    generate->TmrDisplayTimer();
    EXPECT_LT(generate->PBReport->value(), 10); // state 2 of the only ECU
    // The cancelled run left "Calculator 1: Trouble Code(s)" here; empty means that it was
    // cleared.
    EXPECT_EQ(generate->LReport2->text(), "");
    // Brings the acquisition back to rest, so that it is not still running when the fixture goes
    // away.
    generate->BCancel->click();
    ASSERT_TRUE(RunUntil([] { return RPT_AcquisitionState() == 1; }));
}

} // namespace
