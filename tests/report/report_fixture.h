// The diagnosis report of one ECU unless told otherwise, all its codes sections chosen, acquired as the wizard starts
// it against a scripted adapter on COM 1; what its data sets hand to the page, and the words of its printed PDF.
#pragma once

#include "core/event_queue.h"
#include "pdf_text.h"
#include "report/report_acquisition.h"
#include "report/report_data.h"
#include "report/report_datasets.h"
#include "support/app_fixture.h"

#include <QAction>

#include <sstream>

struct ReportFixture : AppFixture {
    ReportFixture() {
        OpenLink(adapter);
        config.EcuCount = 1;
        config.IsStatutScanned = config.IsDtcScanned = config.IsFreezeScanned = config.IsPendingDtcScanned = 1;
    }
    ~ReportFixture() override { RPT_SetBuilder(nullptr); }

    // The acquisition, without the preview, or on to the PDF that the preview exports.
    void Acquire(const std::string& pdf = "") {
        RPT_SetBuilder(pdf.empty() ? [] {} : RPT_Builder(nullptr));
        if (!pdf.empty()) {
            dialogs.filesToChoose.push_back(pdf);
            dialogs.onForm["FReportPreview"] = [](QDialog& preview) {
                Find<QAction>(preview, "BExportPdf")->trigger();
            };
        }
        RPT_SetConfig(std::make_shared<TReportConfig>(config));
        EVQ_Post(EV_StartReport);
        ASSERT_TRUE(RunUntil([] { return RPT_AcquisitionState() != 1; }));
        ASSERT_TRUE(RunUntil([] { return RPT_AcquisitionState() == 1; }, 200'000));
    }

    // The counts, then what the report holds of the ECU's codes and pending codes, line by line, as its data sets
    // hand them to the page.
    static StringList Sections(std::size_t ecu = 0) {
        const TReportData& data = *RPT_Data(ecu);
        StringList shown{data.NbDtc, data.NbPendingDtc};
        TReportDataSets sets;
        sets.Bind(RPT_Config(), {RPT_Data(0), RPT_Data(1), RPT_Data(2)});
        for (const auto& [name, kind] : {std::pair{"Dtc", "code"}, std::pair{"PendingDtc", "pending"}}) {
            RptDataSet* set = sets.Find("frxDSEcu" + std::to_string(ecu + 1) + name);
            set->first();
            for (std::int32_t row = 0; row < set->rowCount; ++row, set->next()) {
                std::string index, code, description;
                set->getValue("DTC_IDX", index);
                set->getValue("DTC_PCODE", code);
                set->getValue("DTC_DESC", description);
                shown.push_back(std::string(kind) + " [" + index + "] " + code + ": " + description);
            }
        }
        return shown;
    }

    SerialAdapter adapter;
    TReportConfig config;
};

// The words of a PDF's text, one blank between them, as a reader of the page takes them in.
inline std::string PrintedWords(const std::string& pdf) {
    std::istringstream in(PdfText(pdf));
    std::string words;
    for (std::string word; in >> word;)
        words += (words.empty() ? "" : " ") + word;
    return words;
}
