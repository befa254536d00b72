// The diagnosis report's layout as data: pages, bands and the memos and pictures on them, with places and sizes in
// millimetres from the top-left corner of their band. The report window fills its named objects before each report;
// report_layout.h lays it out into pages.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr double RPT_PageWidth = 210.0, RPT_PageHeight = 297.0, RPT_Margin = 10.0;
inline constexpr double RPT_PrintableWidth = RPT_PageWidth - 2 * RPT_Margin;
// The report units of stored sizes: pixels at 96 per inch.
inline constexpr double RPT_UnitsPerMm = 96.0 / 25.4;

struct RptFont {
    int pixels = 13; // Arial 10 pt
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class RptAlign : std::uint8_t { Left, Centre, Right };
enum class RptVAlign : std::uint8_t { Top, Centre, Bottom };

struct RptObject {
    enum class Kind : std::uint8_t { Memo, Picture, Line, Subreport };
    enum class Special : std::uint8_t { None, PageNumber, Date };

    Kind kind = Kind::Memo;
    std::string name;
    double left = 0, top = 0, width = 0, height = 0;
    // A memo shows a data set's field, a special value, or its own text.
    std::string dataSet;
    std::string field;
    Special special = Special::None;
    std::string text;
    RptFont font;
    RptAlign align = RptAlign::Left;
    RptVAlign valign = RptVAlign::Top;
    bool framed = false;
    std::optional<std::uint32_t> fill; // 0x00BBGGRR
    bool grows = false;
    bool html = false; // renders <b>, <u> and <font color=...>
    bool visible = true;
    QImage picture;
    double lineWidth = 0; // mm
    std::size_t subreportPage = 0;
};

struct RptBand {
    enum class Kind : std::uint8_t { ReportTitle, PageHeader, PageFooter, MasterData, Header, DetailData };

    Kind kind = Kind::MasterData;
    std::string name;
    std::string dataSet; // data bands only
    double height = 0;
    std::vector<RptObject> objects;
    // How many of a data band's first rows its header band keeps with it on a page: a test table's column captions
    // are its first row, so its header goes with two.
    int keepRows = 1;
};

struct RptPage {
    std::string name;
    std::vector<RptBand> bands; // in layout order: a header before its data band, a detail band after its master
};

struct RptTemplate {
    std::vector<RptPage> pages; // the main page first, then the sub-report pages

    RptObject* FindObject(const std::string& name);
    RptBand* FindBand(const std::string& name);
};

// The diagnosis report: page "Page1" and the ECU pages "ECU1" to "ECU3".
RptTemplate RPT_DiagnosisTemplate();
