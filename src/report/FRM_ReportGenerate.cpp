/*
 * Displays the progress of an acquisition and then turns its data into a previewed document.
 * Showing the dialog posts the start event; the acquisition answers through the RPT_Form
 * functions, which store progress and text for a timer to copy to the widgets. RPT_BuildReport
 * fills the template, sets the row counts of the data sets, binds them to the data, lays out the
 * pages and runs the preview. The dialog, its template and its data sets are reused by later
 * reports, so a value set for one report stays until the next one overwrites it.
 */
#include "report/FRM_ReportGenerate.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/resource_images.h"
#include "core/settings_store.h"
#include "core/translation.h"
#include "core/version.h"
#include "report/report_data.h"
#include "report/report_wizard.h"
#include "ui/FRM_Main.h"

#include <QAction>
#include <QCloseEvent>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <memory>

namespace {

QPointer<TFReportGenerate> form;

QString Text(std::int32_t id) {
    return QString::fromStdString(TR_GetText(id));
}

// A name that the template does not contain is passed over, so a template may leave objects out.
void SetMemo(RptTemplate& report, const std::string& name, const std::string& text) {
    if (RptObject* memo = report.FindObject(name))
        memo->text = text;
}

void SetFill(RptTemplate& report, const std::string& name, std::uint32_t colour) {
    if (RptObject* memo = report.FindObject(name))
        memo->fill = colour;
}

// A logo that cannot be read leaves its place empty; the report is built all the same.
QImage LoadLogo(const std::string& path) {
    if (path.empty())
        return {};
    QImageReader reader(QString::fromStdString(path));
    // Applies the orientation stored in the image file, so that a picture saved sideways is drawn
    // upright.
    reader.setAutoTransform(true);
    return reader.read();
}

// A picture shown with a height in report units, hidden with another.
void SetPicture(RptTemplate& report, const std::string& name, const QImage& image, bool visible, double heightUnits) {
    if (RptObject* picture = report.FindObject(name)) {
        picture->visible = visible;
        // The caller's report units become millimetres here: 200 units are stored as 200 /
        // RPT_UnitsPerMm.
        picture->height = heightUnits / RPT_UnitsPerMm;
        // A hidden object keeps its former image, which does not matter as long as visible is
        // false.
        if (visible)
            picture->picture = image;
    }
}

} // namespace

TFReportGenerate::TFReportGenerate(QWidget* owner) : QDialog(owner) {
    setObjectName("FReportGenerate");
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(450, 148);
    LReport1 = new QLabel("-", this);
    LReport1->setObjectName("LReport1");
    LReport1->move(24, 25);
    LReport2 = new QLabel("-", this);
    LReport2->setObjectName("LReport2");
    LReport2->move(24, 44);
    for (QLabel* label : {LReport1, LReport2})
        label->setAlignment(Qt::AlignCenter);
    PBReport = new QProgressBar(this);
    PBReport->setObjectName("PBReport");
    PBReport->setRange(0, 100);
    PBReport->setGeometry(24, 73, 393, 17);
    PBReport->setTextVisible(false);
    BCancel = new QPushButton(this);
    BCancel->setObjectName("BCancel");
    BCancel->setGeometry(159, 103, 145, 25);
    MDebug = new QPlainTextEdit(this);
    MDebug->setObjectName("MDebug");
    MDebug->hide();
    TmrDisplay = new QTimer(this);
    TmrDisplay->setObjectName("TmrDisplay");
    // Only configured here, at 25 refreshes a second; RPT_FormStart starts the timer and FormClose
    // stops it.
    TmrDisplay->setInterval(40);
    frxDiagReport = RPT_DiagnosisTemplate();
    connect(TmrDisplay, &QTimer::timeout, this, &TFReportGenerate::TmrDisplayTimer);
    connect(BCancel, &QPushButton::clicked, this, &TFReportGenerate::BCancelClick);
    FormCreate();
}

void TFReportGenerate::FormCreate() {
    setWindowTitle(QString::fromStdString(TR_WindowTitle(TR_GetText(234)))); // "Generating the report"
    BCancel->setText(Text(34));                                              // "Cancel"
    LReport1->setText(Text(235));                                            // "Generation in progress, please wait "
    CentreLabel(LReport1);
}

// Moves the label sideways only and keeps its y. The size must be adjusted first, as the new width
// enters the sum: in the 450 pixel dialog a label 150 wide goes to x = 150.
void TFReportGenerate::CentreLabel(QLabel* label) {
    label->adjustSize();
    label->move((width() - label->width()) / 2, label->y());
}

void TFReportGenerate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFReportGenerate::FormShow() {
    // Only posts the event; the acquisition waits for it in its state 1 and then runs
    // RPT_BeginReport.
    EVQ_Post(EV_StartReport);
}

void TFReportGenerate::TmrDisplayTimer() {
    PBReport->setValue(Progress);
    LReport2->setText(QString::fromStdString(StatusText));
    CentreLabel(LReport2);
}

void TFReportGenerate::BCancelClick() {
    // The dialog stays open for now. The state machine takes the event, goes to its state 30 and
    // closes the form from there through RPT_FormCloseCancel.
    EVQ_Post(EV_CancelReport);
}

void TFReportGenerate::FormClose() {
    TmrDisplay->stop();
}

void TFReportGenerate::closeEvent(QCloseEvent* event) {
    // Runs for a close by the user as well as for one by the state machine, so the display timer
    // stops in both cases.
    FormClose();
    QDialog::closeEvent(event);
}

void TFReportGenerate::ExportPdf() {
    std::string fileName = "Report.pdf";
    if (!DLG_SaveFile(SYS_GetDataFolder(), fileName, "PDF|*.pdf"))
        return;
    // The comparison ignores case, so "A.PDF" stays as it is while "A" becomes "A.pdf".
    if (!QString::fromStdString(fileName).endsWith(".pdf", Qt::CaseInsensitive))
        fileName += ".pdf";
    // Writes the pages already laid out for the preview, so the file shows the same content as the
    // screen.
    if (!RPT_ExportPdf(Prepared, fileName, TR_GetText(232)))
        DLG_ShowWriteError(fileName);
}

TFReportGenerate* RPT_GenerateForm() {
    return form;
}

void RPT_ShowGenerateForm() {
    if (!form)
        form = new TFReportGenerate(MainForm);
    RPT_ShowPage(*form);
}

// Called at the start of an acquisition to wipe what the previous report left on the reused
// dialog. Both the stored values and the widgets are reset, so that old text does not show until
// the first timer tick.
void RPT_FormStart() {
    if (!form)
        return;
    form->Progress = 0;
    form->PBReport->setValue(0);
    form->StatusText.clear();
    form->LReport2->setText("");
    form->TmrDisplay->start();
}

// Only stores the value, which TmrDisplayTimer shows at its next tick. Without a form this and the
// other RPT_Form functions do nothing, so an acquisition can run with no dialog.
void RPT_FormSetProgress(std::uint8_t percentage) {
    if (form)
        form->Progress = percentage;
}

void RPT_FormSetText(const std::string& text) {
    if (form)
        form->StatusText = text;
}

void RPT_FormCloseDone() {
    if (form)
        form->close();
}

void RPT_FormCloseCancel() {
    if (form)
        form->close();
}

void RPT_BuildReport() {
    // The form is needed even if it was never shown, since it owns the template, the data sets and
    // the prepared pages.
    if (!form)
        form = new TFReportGenerate(MainForm);
    // The objects of this report stay alive until its preview is closed, whatever the wizard does meanwhile.
    const std::shared_ptr<const TReportConfig> config = RPT_Config();
    const std::array<std::shared_ptr<const TReportData>, 3> data{RPT_Data(0), RPT_Data(1), RPT_Data(2)};
    RptTemplate& report = form->frxDiagReport;

    const QImage logo = LoadLogo(PREFS_GetLogoPath());
    if (RptObject* picture = report.FindObject("PLogo")) {
        picture->visible = !logo.isNull();
        picture->picture = logo;
    }
    SetMemo(report, "MReportTitle", TR_GetText(232)); // "Account of the diagnostic"
    SetMemo(report, "MReportSwVersion", TR_GetTextArg(469, APP_Title, APP_FullVersion));
    SetMemo(report, "MPage", TR_GetText(59)); // "Page"
    SetMemo(report, "MVehicleInfoTitle", TR_GetText(233));
    SetFill(report, "MVehicleInfoTitle", PREFS_GetTitleColor());

    // Only one O2 sensor layout is drawn in a report, for the first ECU that has one.
    bool o2PicturePlaced = false;
    // Without a configuration the count is 0 and the loop leaves each ECU at its first test, so
    // config is not dereferenced further down.
    const std::uint8_t ecuCount = config ? config->EcuCount : 0;
    for (std::size_t n = 1; n <= 3; ++n) {
        const std::string e = std::to_string(n);
        RptDataSet* ecu = form->DataSets.Find("frxDSEcu" + e);
        const TReportData* d = data[n - 1].get();
        // With two ECUs, n = 3 ends here with no rows. The count must be written even so, because
        // the data set may still hold the 1 of an earlier report.
        if (ecuCount < n || !d) {
            ecu->rowCount = 0;
            continue;
        }
        ecu->rowCount = 1;
        SetMemo(report, "MEcu" + e + "Title", d->EcuTitle);
        SetFill(report, "MEcu" + e + "Title", PREFS_GetTitleColor());
        SetMemo(report, "MEcu" + e + "HeaderStatus", TR_GetText(126));
        RptDataSet* status = form->DataSets.Find("frxDSEcu" + e + "Status");
        if (config->IsStatutScanned == 1) {
            status->rowCount = 1;
            if (RptObject* mil = report.FindObject("MilEcu" + e + "Picture"))
                mil->picture = RES_LoadMilImage(d->MilImage).toImage();
        } else {
            status->rowCount = 0;
        }
        SetMemo(report, "MEcu" + e + "HeaderDtc", TR_GetText(161));
        SetMemo(report, "MEcu" + e + "HeaderPendDtc", TR_GetText(162));
        SetMemo(report, "MEcu" + e + "HeaderMode5", TR_GetText(200));
        RptBand* o2Band = report.FindBand("HeaderO2S" + e);
        if (config->IsMode5Picture == 1 && d->O2Config != 0 && !o2PicturePlaced) {
            o2PicturePlaced = true;
            const QImage layout = RES_LoadO2SensorPicture(d->O2Config).toImage();
            SetPicture(report, "O2SEcu" + e + "Picture", layout, true, 200);
            if (o2Band)
                o2Band->height = 220 / RPT_UnitsPerMm;
        } else {
            // Undoes what an earlier report may have set on the reused template; otherwise its
            // picture and tall band would remain.
            SetPicture(report, "O2SEcu" + e + "Picture", {}, false, 20);
            if (o2Band)
                o2Band->height = 25 / RPT_UnitsPerMm;
        }
        SetMemo(report, "MEcu" + e + "HeaderMode6", TR_GetText(209));
    }
    form->MDebug->hide();

    // Layout reads the data sets, so the row counts and this binding must be complete before
    // RPT_Layout runs.
    form->DataSets.Bind(config, data);
    form->Prepared = RPT_Layout(report, form->DataSets);

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Puts the painter's origin at the corner of the sheet rather than of the printable area.
    printer.setFullPage(true);
    QPrintPreviewDialog preview(&printer);
    preview.setObjectName("FReportPreview");
    preview.setWindowTitle(QString::fromStdString(TR_WindowTitle(TR_GetText(232))));
    // Qt calls this whenever the preview needs its pages and again for printing. It draws from
    // Prepared, so nothing is laid out twice.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [](QPrinter* target) {
        QPainter painter(target);
        RPT_DrawDocument(form->Prepared, *target, painter);
    });
    // The toolbar is looked up among the dialog's children; if none is found, the preview opens
    // without the PDF button.
    if (auto* toolbar = preview.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* pdf = toolbar->addAction("PDF");
        pdf->setObjectName("BExportPdf");
        QObject::connect(pdf, &QAction::triggered, form, &TFReportGenerate::ExportPdf);
    }
    if (auto* pages = preview.findChild<QPrintPreviewWidget*>()) {
        // Opens the pages at full size instead of fitted to the window.
        pages->setZoomMode(QPrintPreviewWidget::CustomZoom);
        pages->setZoomFactor(1.0);
    }
    // Blocks until the preview is closed, which keeps the local printer, dialog and shared data
    // alive while pages are drawn.
    PLT_Presenter().ShowModal(preview);
}
