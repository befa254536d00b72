// The report from the main window's entry to the exported PDF, against the simulated adapter.
#include "core/scheduler.h"
#include "core/settings_store.h"
#include "pdf_text.h"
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

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Reads column 0 as the check mark and column 1 as the caption, so one string per row carries
// both, such as "[x] O2 Sensor". Rows keep their order on screen, which lets ElementsAre check
// order and choice together.
StringList Rows(const QTreeWidget* list) {
    StringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        rows.push_back((item->checkState(0) == Qt::Checked ? "[x] " : "[ ] ") + item->text(1).toStdString());
    }
    return rows;
}

// Holds a main window connected through the simulated link and drives the report from there.
// FillVehiclePage goes through the first pages, the test clicks BNext on the sections page to
// start the generation, and RunReport lets time pass until the preview has been shown. Anything
// the preview has to do must be registered in dialogs before that click, since it runs inside
// RunReport. Meanwhile the hook set up in the constructor records what the generation window
// displays.
struct ReportOnTheSimulation : AppFixture {
    ReportOnTheSimulation() {
        // Registered before BConnect is clicked, so that the make selection is answered if it
        // comes up while connecting.
        dialogs.onForm["FSelectMake"] = [](QDialog& dialog) { Find<QPushButton>(dialog, "BNext")->click(); };
        Choose(form->CBConnection, static_cast<int>(LinkMode::Simulated));
        Click("BConnect");
        // The link counts as ready only when disconnecting is possible and the progress bar has
        // gone. EXPECT is used because a fatal assertion cannot return from a constructor; the
        // test body still runs after a failure here.
        EXPECT_TRUE(RunUntil([&] { return form->BBDisconnect->isEnabled() && !form->PBarMain->isVisible(); }, 200'000));
        RunTicks(20);
        // Drops what the connection itself reported, so that a later check for no messages
        // concerns the report alone.
        dialogs.messages.clear();
        PREFS_SetCompanyName("Garage Tarnwick");
        // The lines are added one at a time, so the list is emptied first to leave exactly these
        // two.
        PREFS_ClearDetailsLines();
        PREFS_AddDetailsLine("12 Mill Lane");
        PREFS_AddDetailsLine("Tarnwick");
        afterEachTick.push_back([this] {
            // The window is null until a report has first been generated, and hidden once it is
            // over. Nothing is recorded in either case, so a value set after closing does not
            // reach progress.
            if (TFReportGenerate* window = RPT_GenerateForm(); window && window->isVisible()) {
                // Refreshes the display by hand, so that the bar and label read below belong to
                // the current state.
                window->TmrDisplayTimer();
                progress.push_back(window->PBReport->value());
                // Stores a text only when it differs from the last one stored. A text that stays
                // for many ticks gives one entry, but one that comes back later is stored again.
                if (statusLines.empty() || statusLines.back() != window->LReport2->text().toStdString())
                    statusLines.push_back(window->LReport2->text().toStdString());
            }
        });
    }

    // Through the vehicle page; the ECU page when it comes.
    void FillVehiclePage() {
        // Opens the wizard, so the link must be up. The ASSERT below leaves only this helper,
        // which is why the caller checks the next page itself.
        form->BBGenerateReportClick();
        TFReportVehicle* vehicle = RPT_VehiclePage();
        ASSERT_TRUE(vehicle && vehicle->isVisible());
        vehicle->EOwner->setText("Ms Ada Fenwick");
        vehicle->EImmat->setText("TW-482-KX");
        vehicle->EMileage->setText("84210 km");
        vehicle->EBrand->setText("Tarnwick");
        vehicle->EModel->setText("Estate 1.6");
        vehicle->EYear->setText("03/2011");
        vehicle->EMotor->setText("1.6 petrol");
        // EVin is not typed in: the page takes it from the registry, and the PDF is later compared
        // with that.
        vehicle->BNext->click();
        if (TFReportEcus* ecus = RPT_EcusPage(); ecus && ecus->isVisible())
            ecus->BNext->click();
    }

    // Until the preview has been shown and the acquisition is back in its idle state.
    void RunReport() {
        // Both conditions are needed. State 1 alone could already hold before the acquisition has
        // started, and the preview alone is seen while the acquisition may still have to finish.
        ASSERT_TRUE(RunUntil([this] { return !previews().empty() && RPT_AcquisitionState() == 1; }));
    }

    // Filters the names of the forms shown so far; the list is empty until the first preview and
    // has one entry for each one shown.
    StringList previews() const {
        StringList shown;
        for (const std::string& name : dialogs.forms)
            if (name == "FReportPreview")
                shown.push_back(name);
        return shown;
    }

    // One value of the bar for each tick during which the generation window was visible, repeats
    // included.
    std::vector<int> progress;
    // The successive texts of LReport2, without immediate repeats.
    StringList statusLines;
};

TEST_F(ReportOnTheSimulation, TheWizardQuestionsTheEcuAndThePdfHoldsTheWholeReport) {
    FillVehiclePage();
    TFReportFtcs* sections = RPT_FtcsPage();
    ASSERT_TRUE(sections && sections->isVisible());
    // ElementsAre wants exactly these seven rows in this order, all of them checked; an added
    // section fails here too.
    EXPECT_THAT(Rows(sections->LVFcts),
                ElementsAre("[x] General status", "[x] Trouble Code(s)", "[x] Engine state when the fault(s) appeared",
                            "[x] Last Trouble Code(s)", "[x] O2 Sensor", "[x] Image of the 02 probe configuration ",
                            "[x] Monitored system results"));
    const std::string pdf = PathOf("Report.pdf");
    // Queued beforehand, because the export asks for its file name while the preview is open.
    dialogs.filesToChoose.push_back(pdf);
    // The export is triggered from within the preview, the only moment at which its action can be
    // reached.
    dialogs.onForm["FReportPreview"] = [](QDialog& preview) { Find<QAction>(preview, "BExportPdf")->trigger(); };
    sections->BNext->click();
    ASSERT_TRUE(RPT_GenerateForm() && RPT_GenerateForm()->isVisible());
    RunReport();

    EXPECT_FALSE(RPT_GenerateForm()->isVisible());
    EXPECT_TRUE(SCH_IsEnabled());
    EXPECT_THAT(dialogs.messages, IsEmpty());
    // The progress rises and never reaches 100 before the window closes.
    ASSERT_FALSE(progress.empty());
    // front() needs at least one value, hence the fatal check before it.
    EXPECT_LT(progress.front(), 5);
    // Contains asks for exactly 95, so it relies on the bar being sampled on every tick; sparser
    // sampling could step over it.
    EXPECT_THAT(progress, Contains(95)); // the second ECU's last state
    EXPECT_LT(*std::max_element(progress.begin(), progress.end()), 100);
    // Contains compares whole entries: the calculator prefix and the section name must both match.
    // The order of the sections is not checked.
    EXPECT_THAT(statusLines, Contains("Calculator 1: General status"));
    EXPECT_THAT(statusLines, Contains("Calculator 1: O2 Sensor"));
    EXPECT_THAT(statusLines, Contains("Calculator 1: Monitored system results"));

    // The choices are kept.
    const IniFile prefs = RPT_PrefsFile();
    // The fallbacks differ from the expected values, so a key that was never written fails as
    // well.
    EXPECT_EQ(prefs.ReadString("Report", "Owner", ""), "Ms Ada Fenwick");
    EXPECT_EQ(prefs.ReadString("Report", "Immat", ""), "TW-482-KX");
    EXPECT_TRUE(prefs.ReadBool("Report", "IsMode6Scanned", false));

    const std::string text = PdfText(pdf);
    // Each text may stand anywhere in the document, in any order. EXPECT inside the loop reports
    // every missing text in one run instead of stopping at the first.
    for (const char* expected : {"Garage Tarnwick",
                                 "12 Mill Lane",
                                 "Account of the diagnostic",
                                 "Vehicle designation",
                                 "Owner: Ms Ada Fenwick",
                                 "Registration: TW-482-KX",
                                 "Make: Tarnwick",
                                 "Model: Estate 1.6",
                                 "Engine: 1.6 petrol",
                                 "Mileage: 84210 km",
                                 "Date of entry into service: 03/2011",
                                 "Calculator 1:",
                                 "General status",
                                 "MIL Status: On",
                                 "Trouble Code(s)",
                                 "P0100",
                                 "P0110",
                                 "Mass or volume air flow sensor A circuit",
                                 "O-0C-0 Engine RPM 1602 rpm",
                                 "Engine state when the fault(s) appeared",
                                 "Last Trouble Code(s)",
                                 "P0136",
                                 "O2 Sensor",
                                 "1: Bank 1 Sensor 1",
                                 "Minimum sensor voltage for test cycle",
                                 "Calculator 2: Transmission",
                                 "P0801",
                                 "Monitored system results",
                                 "Page",
                                 "Report generated by Quenvar v2.24.0359 software"})
        EXPECT_THAT(text, HasSubstr(expected));
    // A VIN has 17 characters; substr cuts off whatever the registry might hold beyond them.
    EXPECT_THAT(text, HasSubstr("Vehicle Identification Number: " + ECU_GetVin(0).substr(0, 17)));
    EXPECT_THAT(text, HasSubstr("Page 2"));
}

// The wizard's pages and the report's pages as pictures, to look at.
TEST_F(ReportOnTheSimulation, Screenshot) {
    // An unset variable reads as empty, so an ordinary run skips this test and writes no pictures.
    const QString folder = qEnvironmentVariable("QUENVAR_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP();
    form->BBGenerateReportClick();
    TFReportVehicle* vehicle = RPT_VehiclePage();
    vehicle->EOwner->setText("Ms Ada Fenwick");
    // Each picture is taken before BNext, which hides the page.
    vehicle->grab().save(folder + "/report-wizard-vehicle.png");
    vehicle->BNext->click();
    if (TFReportEcus* ecus = RPT_EcusPage(); ecus && ecus->isVisible()) {
        ecus->grab().save(folder + "/report-wizard-ecus.png");
        ecus->BNext->click();
    }
    RPT_FtcsPage()->grab().save(folder + "/report-wizard-sections.png");
    const std::string pdf = PathOf("Report.pdf");
    dialogs.filesToChoose.push_back(pdf);
    // Captures folder by reference, which holds because the handler runs within RunReport, while
    // the test body is still active. The size is set before the picture is taken, and the export
    // comes last.
    dialogs.onForm["FReportPreview"] = [&](QDialog& preview) {
        preview.resize(900, 700);
        preview.grab().save(folder + "/report-preview.png");
        Find<QAction>(preview, "BExportPdf")->trigger();
    };
    RPT_FtcsPage()->BNext->click();
    // Lets the acquisition get well under way, so that the window is pictured in the middle of its
    // work and not at its start.
    ASSERT_TRUE(RunUntil([] { return RPT_AcquisitionState() > 20; }));
    // Brings the bar and label up to the state just reached before the picture is taken.
    RPT_GenerateForm()->TmrDisplayTimer();
    RPT_GenerateForm()->grab().save(folder + "/report-generating.png");
    RunReport();
    // Comes after RunReport, since the PDF is written during the preview. The call waits for
    // pdftoppm, which adds the page number to the given prefix. Its result is not looked at:
    // without the tool the test still passes, and only the page pictures are absent.
    QProcess::execute("pdftoppm", {"-r", "70", "-png", QString::fromStdString(pdf), folder + "/report-page"});
}

} // namespace
