// The report's data sets and its pages: the values row by row with their markup, and where the bands land.
#include "core/environment.h"
#include "core/scheduler.h"
#include "core/settings_store.h"
#include "core/translation.h"
#include "lang/language_table.h"
#include "pdf_text.h"
#include "report/FRM_ReportGenerate.h"
#include "report/report_data.h"
#include "report/report_datasets.h"
#include "report/report_layout.h"
#include "support/app_fixture.h"
#include "vehicle/parameters.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QResource>
#include <QTextDocument>

#include <set>
#include <sstream>

namespace {

std::string PlainText(const std::string& html) {
    QTextDocument document;
    document.setHtml(QString::fromStdString(html));
    return document.toPlainText().toStdString();
}

StringList Words(const std::string& text) {
    StringList words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::shared_ptr<TReportData> EcuData(const std::string& title, int codes, int sensors, int mode6Rows) {
    auto data = std::make_shared<TReportData>();
    data->EcuTitle = title;
    data->MilStatus = "MIL Status: On";
    data->NbDtc = std::to_string(codes) + " Trouble Code(s)";
    for (int i = 0; i < codes; ++i) {
        data->Dtcs.push_back("P01" + std::to_string(10 + i));
        data->DtcDetails.push_back("<b>Description " + std::to_string(i) + "</b>\r<u>Status of this DTC :\r</u>" +
                                   "Test failed\rConfirmed\rWarning indicator requested\r");
    }
    data->PendingDtcs = {"P0136"};
    data->PendingDtcDescs = {"O2 sensor circuit (bank 1, sensor 2)"};
    for (int s = 1; s <= sensors; ++s) {
        data->O2SensorNames.push_back(std::to_string(s) + ": Bank 1 Sensor " + std::to_string(s));
        for (int r = 0; r < 4; ++r) {
            TReportOBDMID* row = data->AddO2Row(static_cast<std::uint8_t>(s));
            row->Tid = r == 0 ? "PID" : "O-0" + std::to_string(r);
            row->Result = r == 0 ? "Result" : r % 2 ? "Yes" : "No";
        }
    }
    for (int r = 0; r < mode6Rows; ++r) {
        TReportOBDMID* row = data->AddMode6Row();
        row->Tid = r == 0 ? "OBDMID" : "M-" + std::to_string(r);
        row->Desc = "A long description of the monitored system number " + std::to_string(r);
        row->Result = r == 0 ? "Result" : "No";
    }
    data->O2Config = 2;
    return data;
}

TReportConfig Config(std::uint8_t ecus) {
    TReportConfig config;
    config.Owner = "Ms Ada Fenwick";
    config.EcuCount = ecus;
    config.IsStatutScanned = config.IsDtcScanned = config.IsFreezeScanned = config.IsPendingDtcScanned = 1;
    config.IsMode5Scanned = config.IsMode5Picture = config.IsMode6Scanned = 1;
    return config;
}

struct ReportPages : AppFixture {
    // Builds the report from these objects as the acquisition's end would, and gives its pages.
    const RptDocument& Build(const TReportConfig& config, std::vector<std::shared_ptr<TReportData>> data) {
        RPT_SetConfig(std::make_shared<TReportConfig>(config));
        RPT_NewData();
        // RPT_NewData made three; put ours in their place through the same pointers.
        for (std::size_t k = 0; k < data.size(); ++k)
            *RPT_Data(k) = std::move(*data[k]);
        RPT_BuildReport();
        return RPT_GenerateForm()->Prepared;
    }

    static std::string PageText(const RptDocument& document, std::size_t page) {
        std::string text;
        for (const std::string& line : document.PageText(page))
            text += line + "\n";
        return text;
    }

    // What a reader sees wrong on a page: a box outside the printable area, a text taller than its box (the top of a
    // cut line shows as stray marks), two texts over each other.
    static void ExpectTidy(const RptDocument& document) {
        for (std::size_t page = 0; page < document.pages.size(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            const auto& items = document.pages[page];
            for (const RptItem& item : items) {
                SCOPED_TRACE(item.band + " " + item.html);
                EXPECT_GE(item.rect.left(), RPT_Margin - 1e-9);
                EXPECT_LE(item.rect.right(), RPT_PageWidth - RPT_Margin + 1e-9);
                EXPECT_GE(item.rect.top(), RPT_Margin - 1e-9);
                EXPECT_LE(item.rect.bottom(), RPT_PageHeight - RPT_Margin + 1e-9);
                // One line a little taller than its box is drawn whole; a second line would be cut.
                if (item.kind == RptItem::Kind::Text) {
                    EXPECT_LE(item.textHeight, item.rect.height() + 0.5);
                }
            }
            for (std::size_t i = 0; i < items.size(); ++i)
                for (std::size_t j = i + 1; j < items.size(); ++j) {
                    if (items[i].kind != RptItem::Kind::Text || items[j].kind != RptItem::Kind::Text)
                        continue;
                    const QRectF both = items[i].rect.intersected(items[j].rect);
                    EXPECT_FALSE(both.width() > 0.01 && both.height() > 0.01)
                        << items[i].band << " " << items[i].html << " / " << items[j].band << " " << items[j].html;
                }
        }
    }

    std::vector<std::string> ExportedPages(const RptDocument& document) {
        const std::string pdf = PathOf("layout.pdf");
        EXPECT_TRUE(RPT_ExportPdf(document, pdf, "Report"));
        return PdfPages(pdf);
    }

    // Two ECUs whose test tables hold the captions of the current language, and rows of every unit given; the texts
    // that must stand whole are added to `expected`.
    static std::vector<std::shared_ptr<TReportData>> TablesInTheCurrentLanguage(const std::set<std::int32_t>& unitIds,
                                                                                StringList& expected) {
        const auto heading = [](TReportOBDMID* row, std::int32_t tid, std::int32_t cid) {
            row->Tid = TR_GetText(tid);
            row->Cid = cid ? TR_GetText(cid) : " ";
            row->Desc = TR_GetText(114);
            row->Value = TR_GetText(115);
            row->Min = TR_GetText(41);
            row->Max = TR_GetText(42);
            row->Unit = TR_GetText(116);
            row->Result = TR_GetText(120);
        };
        expected = {TR_GetText(113), TR_GetText(114), TR_GetText(115), TR_GetText(41),  TR_GetText(42), TR_GetText(116),
                    TR_GetText(120), TR_GetText(119), TR_GetText(117), TR_GetText(118), TR_GetText(3),  TR_GetText(4)};
        auto can = EcuData("Calculator 1: Engine", 1, 0, 0);
        can->O2SensorNames = {TR_GetTextArg(208, "1", "1", "1")};
        heading(can->AddO2Row(1), 113, 0);
        for (const std::int32_t id : {708, 718, 719}) {
            TReportOBDMID* row = can->AddO2Row(1);
            row->Tid = "$01";
            row->Desc = TR_GetText(1580) + ", " + TR_GetText(150);
            row->Value = "0.450";
            row->Unit = TR_GetText(id);
            row->Result = TR_GetText(3);
        }
        heading(can->AddMode6Row(), 119, 117);
        for (const std::int32_t id : unitIds) {
            TReportOBDMID* row = can->AddMode6Row();
            if (!row)
                break;
            row->Cid = "1";
            row->Desc = "    " + TR_GetText(1580);
            row->Value = row->Min = row->Max = "65535.000";
            row->Unit = TR_GetText(id);
            row->Result = TR_GetText(4);
            expected.push_back(row->Unit);
        }
        auto other = EcuData("Calculator 2: Gearbox", 1, 0, 0);
        heading(other->AddMode6Row(), 117, 118);
        TReportOBDMID* row = other->AddMode6Row();
        row->Tid = "$21";
        row->Desc = TR_GetText(150);
        row->Unit = TR_GetText(708);
        row->Result = TR_GetText(3);
        return {can, other};
    }

    // An owner's name and an engine text too long for their boxes, and a registration beside the owner.
    static void WithLongVehicleFields(TReportConfig& config) {
        config.Owner = "Établissements Fenwick-Tarnwick et Compagnie, Société Anonyme à Capital Variable";
        config.Immat = "TW-482-KX";
        config.Motor = "1.6 litre four-cylinder sixteen-valve petrol engine with variable valve timing (120 Hp)";
    }

    static std::vector<const RptItem*> ItemsOf(const RptDocument& document, const std::string& band) {
        std::vector<const RptItem*> items;
        for (const auto& page : document.pages)
            for (const RptItem& item : page)
                if (item.band == band)
                    items.push_back(&item);
        return items;
    }
};

TEST_F(ReportPages, ALongReportKeepsEveryBandInsideTheMarginsAndNumbersItsPages) {
    const RptDocument& document =
        Build(Config(3), {EcuData("Calculator 1: Engine", 12, 3, 40), EcuData("Calculator 2: Gearbox", 5, 2, 10),
                          EcuData("Calculator 3: Brakes", 3, 0, 0)});
    ASSERT_GE(document.pages.size(), 4u);
    for (std::size_t page = 0; page < document.pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        for (const RptItem& item : document.pages[page]) {
            SCOPED_TRACE(item.band + " " + item.html);
            EXPECT_GE(item.rect.left(), RPT_Margin - 1e-9);
            EXPECT_LE(item.rect.right(), RPT_PageWidth - RPT_Margin + 1e-9);
            EXPECT_GE(item.rect.top(), RPT_Margin - 1e-9);
            EXPECT_LE(item.rect.bottom(), RPT_PageHeight - RPT_Margin + 1e-9);
        }
        const std::string text = PageText(document, page);
        EXPECT_THAT(text, HasSubstr("Account of the diagnostic"));
        EXPECT_THAT(text, HasSubstr("Page\n" + std::to_string(page + 1) + "\n"));
        if (page > 0) {
            EXPECT_THAT(text, Not(HasSubstr("Vehicle designation")));
        }
    }
    // The widest columns of the sub-reports end at the printable width, not in the margin.
    for (const char* band : {"DetailData1", "MasterEcu1Mode6"}) {
        const auto items = ItemsOf(document, band);
        ASSERT_FALSE(items.empty()) << band;
        double right = 0;
        for (const RptItem* item : items)
            right = std::max(right, item->rect.right());
        EXPECT_DOUBLE_EQ(right, RPT_PageWidth - RPT_Margin) << band;
    }
    // Bands follow each other without overlapping on a page.
    for (const auto& page : document.pages) {
        for (std::size_t i = 1; i < page.size(); ++i)
            if (page[i].band != page[i - 1].band && page[i].band.rfind("Page", 0) != 0 &&
                page[i - 1].band.rfind("Page", 0) != 0) {
                EXPECT_GE(page[i].rect.top() + 1e-6, page[i - 1].rect.top()) << page[i].band;
            }
    }
    // A heading prints once, above its first row.
    EXPECT_EQ(ItemsOf(document, "HeaderDtc").size(), 1u);
    EXPECT_EQ(ItemsOf(document, "HeaderMode6Ecu1").size(), 1u);
    // The company block on page 1 only: its name and details, no logo configured.
    EXPECT_EQ(ItemsOf(document, "ReportTitle1").size(), 2u);
    for (const RptItem& item : document.pages[0]) {
        if (item.band == "ReportTitle1") {
            EXPECT_LT(item.rect.top(), 50.0);
        }
    }
    EXPECT_TRUE(SCH_IsEnabled());
}

TEST_F(ReportPages, SectionsWithoutRowsLeaveNoHeadingAndOnlyTheFirstEcuShowsTheSensorLayout) {
    TReportConfig config = Config(2);
    config.IsStatutScanned = 0;
    auto first = EcuData("Calculator 1: Engine", 1, 1, 0);
    first->PendingDtcs.clear();
    first->PendingDtcDescs.clear();
    const RptDocument& document = Build(config, {first, EcuData("Calculator 2: Gearbox", 1, 1, 0)});
    std::string all;
    for (std::size_t page = 0; page < document.pages.size(); ++page)
        all += PageText(document, page);
    EXPECT_THAT(all, Not(HasSubstr("General status")));
    EXPECT_THAT(all, Not(HasSubstr("MIL Status")));
    EXPECT_TRUE(ItemsOf(document, "HeaderPendingDtc1").empty());
    EXPECT_EQ(ItemsOf(document, "HeaderPendingDtc2").size(), 1u);
    EXPECT_TRUE(ItemsOf(document, "HeaderMode6Ecu1").empty());
    EXPECT_TRUE(ItemsOf(document, "MasterDataDiagEcu3").empty());
    const auto pictures = [&](const std::string& band) {
        const auto items = ItemsOf(document, band);
        return std::count_if(items.begin(), items.end(),
                             [](const RptItem* item) { return item->kind == RptItem::Kind::Picture; });
    };
    EXPECT_EQ(pictures("HeaderO2S1"), 1);
    EXPECT_EQ(pictures("HeaderO2S2"), 0);
}

// A code whose details run over more than a page goes on over the next pages, each part beside its code again;
// no line is lost, none printed twice, and the section after it follows on.
TEST_F(ReportPages, ACodeTallerThanAPageGoesOnOverTheNextPages) {
    auto data = EcuData("Calculator 1: Engine", 2, 0, 0);
    std::string details =
        "<b>Mass or volume air flow sensor A circuit</b>\r<u>Engine state when the fault(s) appeared\r</u>";
    StringList lines;
    for (int i = 1; i <= 90; ++i) {
        lines.push_back("O-" + std::to_string(100 + i) + "-0  Freeze frame value " + std::to_string(i) + "     " +
                        std::to_string(850 + i) + " rpm");
        details += lines.back() + "\r\n";
    }
    data->DtcDetails[0] = details;
    const RptDocument& document = Build(Config(1), {data});
    ExpectTidy(document);

    const std::vector<std::string> pages = ExportedPages(document);
    ASSERT_EQ(pages.size(), document.pages.size());
    ASSERT_GE(pages.size(), 3u);
    // Every word the PDF holds lies inside the margins.
    const std::vector<PdfWord> words = PdfWords(PathOf("layout.pdf"));
    ASSERT_GT(words.size(), 90u * 4);
    for (const PdfWord& word : words) {
        EXPECT_GE(word.left, RPT_Margin - 0.1) << word.text << " on page " << word.page + 1;
        EXPECT_LE(word.right, RPT_PageWidth - RPT_Margin + 0.1) << word.text << " on page " << word.page + 1;
        EXPECT_GE(word.top, RPT_Margin - 0.1) << word.text << " on page " << word.page + 1;
        EXPECT_LE(word.bottom, RPT_PageHeight - RPT_Margin + 0.1) << word.text << " on page " << word.page + 1;
    }
    std::size_t lastPage = 0;
    std::set<std::size_t> pagesUsed;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // "value 7 " stands in no other line; pdftotext keeps the words apart by one blank at least.
        const std::string words =
            line.substr(line.find("Freeze"), line.find(' ', line.find("value ") + 6) - line.find("Freeze") + 1);
        std::size_t found = 0, page = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            for (std::size_t at = pages[p].find(words); at != std::string::npos; at = pages[p].find(words, at + 1)) {
                ++found;
                page = p;
            }
        }
        EXPECT_EQ(found, 1u);
        EXPECT_GE(page, lastPage); // in their order
        lastPage = page;
        pagesUsed.insert(page);
    }
    // Consecutive pages, each part beside the code's number and code.
    ASSERT_GE(pagesUsed.size(), 2u);
    EXPECT_EQ(*pagesUsed.rbegin() - *pagesUsed.begin() + 1, pagesUsed.size());
    for (const std::size_t page : pagesUsed)
        EXPECT_THAT(pages[page], HasSubstr("P0110")) << "page " << page + 1;
    // The second code and the pending codes come after the last line.
    std::string all;
    for (const std::string& page : pages)
        all += page;
    EXPECT_LT(all.find("value 90 "), all.find("P0111"));
    EXPECT_LT(all.find("P0111"), all.find("P0136"));
}

// A user's description of one line longer than a page breaks between its words, and every word is printed once.
TEST_F(ReportPages, ALineLongerThanAPageBreaksBetweenItsWords) {
    auto data = EcuData("Calculator 1: Engine", 1, 0, 0);
    std::string line;
    for (int i = 0; i < 600; ++i)
        line += "word" + std::to_string(1000 + i) + " ";
    data->DtcDetails[0] = "<u>User defined description:</u>" + line + "\r<u>Software description:</u><b>end</b>";
    const RptDocument& document = Build(Config(1), {data});
    ExpectTidy(document);
    ASSERT_GE(document.pages.size(), 2u);
    std::string all;
    for (std::size_t page = 0; page < document.pages.size(); ++page)
        all += PageText(document, page);
    for (int i = 0; i < 600; ++i) {
        const std::string word = "word" + std::to_string(1000 + i);
        EXPECT_NE(all.find(word), std::string::npos) << word;
        EXPECT_EQ(all.find(word), all.rfind(word)) << word;
    }
    EXPECT_LT(all.find("word1599"), all.find("Software description:"));
}

// The test tables' captions and units, in each of the thirteen tables, stand whole in their columns, which end
// at the printable width; the description gives them the room and its rows grow with its lines.
TEST_F(ReportPages, TheTablesHoldTheirCaptionsAndUnitsInEveryLanguage) {
    std::set<std::int32_t> unitIds;
    for (const ParamClass kind : {ParamClass::O2TestId, ParamClass::OnBoardTestId, ParamClass::UnitAndScaling})
        for (std::uint32_t index = 0; index < PARAM_Count(PARAM_StandardTable, kind); ++index)
            if (const std::int32_t unit = PARAM_UnitTextId(kind, index); unit > 0 && unit != 694)
                unitIds.insert(unit);
    ASSERT_GT(unitIds.size(), 10u);
    for (const char* code : {"en", "fr", "sv", "da", "nl", "no", "de", "es", "it", "fi", "pt", "pl", "ru"}) {
        SCOPED_TRACE(code);
        TR_ForceLanguageTable(code);
        ASSERT_EQ(TR_GetText(0), code);
        StringList expected;
        const RptDocument& document = Build(Config(2), TablesInTheCurrentLanguage(unitIds, expected));
        ExpectTidy(document);

        // In the layout: each caption and unit on one line of its column.
        const std::set<std::string> tables{"DetailData1", "MasterEcu1Mode6", "MasterData5"};
        const std::set<std::string> whole(expected.begin(), expected.end());
        std::size_t cells = 0;
        for (const auto& page : document.pages)
            for (const RptItem& item : page) {
                if (tables.contains(item.band) && whole.contains(UTL_Trim(PlainText(item.html)))) {
                    ++cells;
                    EXPECT_LT(item.textHeight, 5.0) << PlainText(item.html) << " is cut or wrapped";
                }
            }
        EXPECT_GE(cells, expected.size());
        // In the PDF: every word of every caption and unit among the words pdftotext reads.
        std::set<std::string> words;
        for (const std::string& page : ExportedPages(document))
            for (const std::string& word : Words(page))
                words.insert(word);
        for (const std::string& text : expected)
            for (const std::string& word : Words(text))
                EXPECT_TRUE(words.contains(word)) << "\"" << word << "\" of \"" << text << "\"";
    }
    TR_SetLanguage("en");
}

// A heading never ends a page: it goes over with its first rows, a test table's with its captions and first
// result, a sensor's title with its first test rows, an ECU's title with its first section, wherever the sections
// before it happen to end.
TEST_F(ReportPages, AHeadingGoesToTheNextPageWithItsFirstRows) {
    // A heading, and the rows of the bands that must follow it on its page.
    const std::map<std::string, std::map<std::string, std::size_t>> keeps{
        {"HeaderDtc", {{"MasterDataDtc", 1}}},
        {"HeaderPendingDtc1", {{"MasterDataPendingDtc", 1}}},
        {"HeaderO2S1", {{"MasterDataO2SName1", 1}, {"DetailData1", 2}}},
        {"MasterDataO2SName1", {{"DetailData1", 2}}},
        {"HeaderMode6Ecu1", {{"MasterEcu1Mode6", 2}}},
        {"MasterDataDiagEcu2", {{"HeaderStatus2", 1}, {"MasterDataStatus2", 1}}},
    };
    std::size_t opened = 0;
    // Codes move what follows by about 25 mm each, service-06 rows by 7 mm.
    for (int run = 0; run < 40; ++run) {
        const int codes = 1 + run / 4, results = 3 + run % 4;
        SCOPED_TRACE(std::to_string(codes) + " codes, " + std::to_string(results) + " results");
        const RptDocument& document = Build(
            Config(2), {EcuData("Calculator 1: Engine", codes, 2, results), EcuData("Calculator 2: Gearbox", 1, 0, 0)});
        ExpectTidy(document);
        for (std::size_t p = 0; p < document.pages.size(); ++p) {
            const auto& page = document.pages[p];
            for (std::size_t i = 0; i < page.size(); ++i) {
                const auto keep = keeps.find(page[i].band);
                if (keep == keeps.end() || (i > 0 && page[i - 1].band == page[i].band))
                    continue;
                // The rows (distinct tops) of each band after it on its page, up to its next appearance.
                std::map<std::string, std::set<double>> rows;
                std::size_t j = i + 1;
                while (j < page.size() && page[j].band == page[i].band)
                    ++j;
                for (; j < page.size() && page[j].band != page[i].band; ++j)
                    rows[page[j].band].insert(page[j].rect.top());
                for (const auto& [band, count] : keep->second)
                    EXPECT_GE(rows[band].size(), count) << page[i].band << " on page " << p + 1 << ", " << band;
                opened += p > 0 && page[i].rect.top() < 30;
            }
        }
    }
    EXPECT_GT(opened, 0u); // some heading did open a page
}

// An owner's name and an engine text too long for their boxes are shortened there, on one line.
TEST_F(ReportPages, LongVehicleFieldsStayInTheirBoxes) {
    TReportConfig config = Config(1);
    WithLongVehicleFields(config);
    const RptDocument& document = Build(config, {EcuData("Calculator 1: Engine", 1, 0, 0)});
    ExpectTidy(document);
    const auto vehicle = ItemsOf(document, "MasterVehicleInfo");
    const auto field = [&](const std::string& start) -> const RptItem* {
        for (const RptItem* item : vehicle)
            if (PlainText(item->html).starts_with(start))
                return item;
        return nullptr;
    };
    for (const char* label : {"Owner: ", "Engine: "}) {
        SCOPED_TRACE(label);
        const RptItem* item = field(label);
        ASSERT_NE(item, nullptr);
        EXPECT_THAT(PlainText(item->html), testing::EndsWith("…"));
        EXPECT_LT(item->textHeight, 5.0); // one line
    }
    EXPECT_THAT(PlainText(field("Owner: ")->html), StartsWith("Owner: Établissements Fenwick-Tarnwick"));
    EXPECT_LE(field("Owner: ")->rect.right(), field("Registration: ")->rect.left());
    EXPECT_EQ(PlainText(field("Registration: ")->html), "Registration: TW-482-KX");
    const std::string page = ExportedPages(document).front();
    EXPECT_THAT(page, HasSubstr("Registration: TW-482-KX"));
    EXPECT_THAT(page, HasSubstr("Owner: Établissements Fenwick-Tarnwick"));
}

// The pages of a long report in English, German, Spanish and Russian as pictures, to look at.
TEST_F(ReportPages, Screenshot) {
    const QString folder = qEnvironmentVariable("QUENVAR_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP();
    std::set<std::int32_t> unitIds;
    for (std::uint32_t index = 0; index < PARAM_Count(PARAM_StandardTable, ParamClass::UnitAndScaling); ++index)
        unitIds.insert(PARAM_UnitTextId(ParamClass::UnitAndScaling, index));
    for (const char* code : {"en", "de", "es", "ru"}) {
        TR_ForceLanguageTable(code);
        StringList expected;
        auto ecus = TablesInTheCurrentLanguage(unitIds, expected);
        std::string details = "<b>" + TR_GetText(150) + "</b>\r<u>" + TR_GetText(151) + "\r</u>";
        for (int i = 1; i <= 90; ++i)
            details += "O-" + std::to_string(100 + i) + "-0  Value " + std::to_string(i) + "     " +
                       std::to_string(850 + i) + " rpm\r\n";
        ecus[0]->DtcDetails[0] = details;
        TReportConfig config = Config(2);
        WithLongVehicleFields(config);
        const std::string pdf = (folder + "/report-" + code + ".pdf").toStdString();
        ASSERT_TRUE(RPT_ExportPdf(Build(config, ecus), pdf, "Report"));
        QProcess::execute("pdftoppm", {"-r", "80", "-png", QString::fromStdString(pdf), folder + "/report-" + code});
    }
    TR_SetLanguage("en");
}

// The logo is drawn when it can be read; a file that is no picture leaves its place empty.
TEST_F(ReportPages, TheLogoIsLeftOutWhenItCannotBeRead) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(QString::fromStdString(PathOf("logo.png"))));
    WriteFile(PathOf("broken.png"), "not a picture");
    const struct {
        std::string path;
        bool drawn;
    } cases[] = {
        {PathOf("logo.png"), true}, {PathOf("broken.png"), false}, {PathOf("missing.png"), false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PREFS_SetLogoPath(c.path);
        const RptDocument& document = Build(Config(1), {EcuData("Calculator 1: Engine", 1, 0, 0)});
        const auto items = ItemsOf(document, "ReportTitle1");
        const bool drawn = std::any_of(items.begin(), items.end(),
                                       [](const RptItem* item) { return item->kind == RptItem::Kind::Picture; });
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_THAT(PageText(document, 0), HasSubstr("Ms Ada Fenwick"));
    }
}

// A template of our own: data bands of one row, one after the other, each holding the memos given.
struct OwnBands : CoreFixture {
    static RptObject Memo(const std::string& text, double top, double height, bool grows) {
        RptObject memo;
        memo.text = text;
        memo.left = 5;
        memo.top = top;
        memo.width = 60;
        memo.height = height;
        memo.grows = grows;
        return memo;
    }

    RptDocument Lay(const std::vector<std::pair<double, std::vector<RptObject>>>& bands) {
        RptTemplate report;
        report.pages.emplace_back();
        for (std::size_t b = 0; b < bands.size(); ++b) {
            RptBand band;
            band.name = "Band" + std::to_string(b + 1);
            band.dataSet = "frxDiagDataSet"; // one row
            band.height = bands[b].first;
            band.objects = bands[b].second;
            report.pages.front().bands.push_back(std::move(band));
        }
        return RPT_Layout(report, sets);
    }

    static const RptItem& ItemOf(const RptDocument& document, const std::string& band) {
        for (const RptItem& item : document.pages.at(0))
            if (item.band == band)
                return item;
        throw std::runtime_error("no item in " + band);
    }

    TReportDataSets sets;
};

// A band whose memo grows grows with it, and keeps below the grown memo the space designed below the memo: the
// next band starts that far under the memo's last line, whether it holds one line or several.
TEST_F(OwnBands, ABandGrowsWithItsMemoAndKeepsTheSpaceDesignedBelowIt) {
    // The memo at 2 mm, 2 mm high (less than a line), in a band of 12 mm: 8 mm designed below it.
    const double top = 2, height = 2, band = 12, below = band - top - height;
    for (const char* text : {"One line", "First line\rSecond line\rThird line\rFourth line\rFifth line"}) {
        SCOPED_TRACE(text);
        const RptDocument document = Lay({{band, {Memo(text, top, height, true)}}, {5, {Memo("Next", 0, 5, false)}}});
        ASSERT_EQ(document.pages.size(), 1u);
        const RptItem& memo = ItemOf(document, "Band1");
        const RptItem& next = ItemOf(document, "Band2");
        EXPECT_GT(memo.rect.height(), height); // it did grow
        EXPECT_DOUBLE_EQ(memo.rect.height(), memo.textHeight);
        EXPECT_DOUBLE_EQ(memo.rect.top(), RPT_Margin + top);
        EXPECT_NEAR(next.rect.top() - memo.rect.bottom(), below, 1e-9);
    }
}

// A text up to 1 mm taller than its box is drawn whole, its descenders below the box's bottom; one taller than
// that (a text cut to a page) is drawn only inside its box.
TEST_F(OwnBands, ALineALittleTallerThanItsBoxIsDrawnWhole) {
    const std::string text = "gjpqy gjpqy";
    const double line = ItemOf(Lay({{20, {Memo(text, 0, 0, true)}}}), "Band1").textHeight;
    ASSERT_GT(line, 3.0);
    const double dotsPerMm = 10;
    const struct {
        double shortBy; // mm the box is shorter than the line
        bool inkBelow;
    } cases[] = {{0.9, true}, {1.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortBy);
        const RptDocument document = Lay({{20, {Memo(text, 0, line - c.shortBy, false)}}});
        const RptItem& item = ItemOf(document, "Band1");
        ASSERT_EQ(PlainText(item.html), text); // not shortened
        QImage image(static_cast<int>(80 * dotsPerMm), static_cast<int>(40 * dotsPerMm), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            RPT_DrawPage(document.pages[0], painter, dotsPerMm);
        }
        // Dark pixels in the rows below the box, a pixel clear of its edge, down to the line's bottom.
        int ink = 0;
        for (int y = static_cast<int>(std::ceil(item.rect.bottom() * dotsPerMm)) + 1;
             y < static_cast<int>((item.rect.top() + line) * dotsPerMm); ++y)
            for (int x = static_cast<int>(item.rect.left() * dotsPerMm); x < item.rect.right() * dotsPerMm; ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        EXPECT_EQ(ink > 0, c.inkBelow) << ink << " dark pixels below the box";
    }
}

// The sensor captions of the layout pictures, as the resource library holds them: German writes its nouns with a
// capital, the other languages go on in lower case after the comma.
using O2LayoutPictures = CoreFixture;

TEST_F(O2LayoutPictures, SensorCaptionsAreWrittenAsEachLanguageWritesThem) {
    const QString library = QString::fromStdString(UTL_PathJoin(SYS_GetAppFolder(), "Quenvar.rcc"));
    ASSERT_TRUE(QResource::registerResource(library));
    const struct {
        const char* picture;
        const char* caption;
    } cases[] = {{"RC_02S_01_DE", ">Bank 1, Sonde 1<"},  {"RC_02S_03_DE", ">Bank 1, Sonde 2<"},
                 {"RC_02S_33_DE", ">Bank 2, Sonde 2<"},  {"RC_02S_01_FR", ">Banc 1, sonde 1<"},
                 {"RC_02S_33_EN", ">Bank 2, sensor 2<"}, {"RC_02S_03_FI", ">Lohko 1, anturi 2<"}};
    for (const auto& [picture, caption] : cases) {
        QFile file(QString(":/library/") + picture);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << picture;
        const std::string svg = file.readAll().toStdString();
        EXPECT_THAT(svg, HasSubstr(caption)) << picture;
        if (std::string(picture).ends_with("_DE")) {
            EXPECT_THAT(svg, Not(HasSubstr(", sonde"))) << picture;
        }
    }
    QResource::unregisterResource(library);
}

struct DataSets : CoreFixture {
    DataSets() {
        config->Model = "";
        config->Vin = "WF0UXXGAJU9U99999";
        data[0] = EcuData("Calculator 1: Engine", 3, 2, 3);
        data[0]->O2RowsPerSensor = {3, 4};
        data[0]->O2RowCount = 7;
        for (std::size_t r = 0; r < 7; ++r)
            if (!data[0]->O2Rows[r])
                data[0]->O2Rows[r] = std::make_unique<TReportOBDMID>();
        sets.Bind(config, {data[0], nullptr, nullptr});
    }

    // Every row of a data set, each as the values of the fields asked.
    StringList Walk(const std::string& name, const StringList& fields) {
        RptDataSet& set = *sets.Find(name);
        StringList rows;
        if (set.first)
            set.first();
        for (std::int32_t row = 0; row < set.rowCount; ++row) {
            std::string line;
            for (const std::string& field : fields) {
                std::string value = "?";
                set.getValue(field, value);
                line += (line.empty() ? "" : "|") + value;
            }
            rows.push_back(line);
            if (set.next)
                set.next();
        }
        return rows;
    }

    std::shared_ptr<TReportConfig> config = std::make_shared<TReportConfig>();
    std::array<std::shared_ptr<TReportData>, 3> data;
    TReportDataSets sets;
};

TEST_F(DataSets, TheTwentyThreeSetsUnderTheirTemplateNames) {
    StringList names;
    for (const RptDataSet& set : sets.Sets())
        names.push_back(set.name);
    EXPECT_EQ(names.size(), 23u);
    for (const char* name : {"frxDiagDataSet", "frxVehicleDataSet", "frxDSEcu1", "frxDSEcu3Status", "frxDSEcu2Dtc",
                             "frxDSEcu3PendingDtc", "frxDSEcu1Mode6", "frxDSEcu2O2SName", "frxDSEcu3O2SValues"})
        EXPECT_THAT(names, Contains(name));
}

TEST_F(DataSets, CompanyAndVehicleValues) {
    EXPECT_THAT(Walk("frxDiagDataSet", {"COMPANY_DETAILS"}), ElementsAre(""));
    PREFS_AddDetailsLine("12 Mill Lane");
    PREFS_AddDetailsLine("Tarnwick");
    PREFS_SetCompanyName("Garage Tarnwick");
    EXPECT_THAT(Walk("frxDiagDataSet", {"COMPANY_NAME", "COMPANY_DETAILS", "COMPANY_LOGO"}),
                ElementsAre("Garage Tarnwick|12 Mill Lane\r\nTarnwick\r\n|?"));
    EXPECT_THAT(Walk("frxVehicleDataSet", {"VEHICLE_MODEL", "VEHICLE_VIN", "VEHICLE_KM", "VEHICLE_UNKNOWN"}),
                ElementsAre("Model: |Vehicle Identification Number: WF0UXXGAJU9U99999|Mileage: |?"));
}

TEST_F(DataSets, CodesAreNumberedFromOneInEachList) {
    EXPECT_THAT(Walk("frxDSEcu1Dtc", {"DTC_IDX", "DTC_PCODE"}), ElementsAre("1|P0110", "2|P0111", "3|P0112"));
    EXPECT_THAT(Walk("frxDSEcu1PendingDtc", {"DTC_IDX", "DTC_PCODE", "DTC_DESC"}),
                ElementsAre("1|P0136|O2 sensor circuit (bank 1, sensor 2)"));
    EXPECT_THAT(Walk("frxDSEcu2Dtc", {"DTC_IDX"}), IsEmpty());
}

TEST_F(DataSets, TestResultsAreColouredAndHeadingRowsBold) {
    data[0]->Mode6Rows[1]->Result = "Yes";
    data[0]->Mode6Rows[2]->Result = "Yes ";
    EXPECT_THAT(Walk("frxDSEcu1Mode6", {"MODE6_TID", "MODE6_RESULT", "MODE6_NONE"}),
                ElementsAre("<b>OBDMID</b>|<b>Result</b>|<b></b>", "M-1|<font color=green>Yes</font>|",
                            "M-2|<font color=red>Yes </font>|"));
    // Two sensors of 3 and 4 rows: each starts with its own bold heading row.
    RptDataSet& names = *sets.Find("frxDSEcu1O2SName");
    RptDataSet& values = *sets.Find("frxDSEcu1O2SValues");
    names.first();
    StringList pids;
    for (std::int32_t sensor = 0; sensor < names.rowCount; ++sensor) {
        values.first();
        for (std::int32_t row = 0; row < values.rowCount; ++row) {
            std::string pid;
            values.getValue("O2S_PID", pid);
            pids.push_back(pid);
            values.next();
        }
        names.next();
    }
    EXPECT_THAT(pids, ElementsAre("<b>PID</b>", "O-01", "O-02", "<b>O-03</b>", "PID", "O-01", "O-02"));
}

TEST(ReportMarkup, OnlyTheReportsOwnTagsReachTheRenderer) {
    EXPECT_EQ(RPT_RichText("<b>P0100</b>\r<u>Status :\r\n</u>a < b & c", true),
              "<b>P0100</b><br><u>Status :<br></u>a &lt; b &amp; c");
    EXPECT_EQ(RPT_RichText("<font color=green>Yes</font>", true), "<font color=\"green\">Yes</font>");
    EXPECT_EQ(RPT_RichText("<font color=\"x\" onload=y>", true), "&lt;font color=\"x\" onload=y&gt;");
    EXPECT_EQ(RPT_RichText("<b>kept as typed</b>", false), "&lt;b&gt;kept as typed&lt;/b&gt;");
}

TEST(ReportData, TablesHoldTwentyAndFiftyRows) {
    TReportData data;
    for (int i = 0; i < 21; ++i)
        data.AddO2Row(1);
    EXPECT_EQ(data.O2RowCount, 20);
    EXPECT_EQ(data.O2RowsPerSensor[0], 20);
    EXPECT_EQ(data.AddO2Row(2), nullptr);
    EXPECT_EQ(data.O2RowsPerSensor[1], 0);
    for (int i = 0; i < 51; ++i)
        data.AddMode6Row();
    EXPECT_EQ(data.Mode6RowCount, 50u);
    EXPECT_EQ(data.AddMode6Row(), nullptr);
}

} // namespace
