/*
 * Builds the fixed diagnosis report as plain data: pages of bands and bands of objects, with
 * positions in millimetres and font sizes in pixels. Small helpers make an object by value,
 * wrappers such as Grows or Centred return a changed copy, and Band collects them. The main page
 * prints the ECU pages through sub-reports that name them by index, so the page order in
 * RPT_DiagnosisTemplate and the indexes in MainPage must agree. FindObject and FindBand then reach
 * into a finished template by name.
 */
#include "report/report_template.h"

#include <array>

namespace {

using Kind = RptBand::Kind;

RptFont Px(int pixels, bool bold = false, bool italic = false, bool underline = false) {
    return {pixels, bold, italic, underline};
}

const RptFont Default{};
const RptFont Heading = Px(13, true, false, true);

// Sets name, place and font but no text. The other object makers build on it, so a picture, line
// or sub-report starts as a memo and then changes its kind.
RptObject Memo(std::string name, double left, double top, double width, double height, RptFont font = Default) {
    RptObject memo;
    memo.name = std::move(name);
    memo.left = left;
    memo.top = top;
    memo.width = width;
    memo.height = height;
    memo.font = font;
    return memo;
}

// The name is the data set and the field joined, as in frxDSEcu1DtcDTC_IDX. A field used twice in
// the template needs another name on one of the two, or FindObject would only ever give the first.
RptObject Field(const std::string& dataSet, const std::string& field, double left, double top, double width,
                double height, RptFont font = Default) {
    RptObject memo = Memo(dataSet + field, left, top, width, height, font);
    memo.dataSet = dataSet;
    memo.field = field;
    return memo;
}

RptObject Centred(RptObject memo) {
    memo.align = RptAlign::Centre;
    return memo;
}

RptObject Html(RptObject memo) {
    memo.html = true;
    return memo;
}

RptObject Grows(RptObject memo) {
    memo.grows = true;
    return memo;
}

RptObject Picture(std::string name, double left, double top, double width, double height) {
    RptObject picture = Memo(std::move(name), left, top, width, height);
    picture.kind = RptObject::Kind::Picture;
    return picture;
}

RptBand Band(Kind kind, std::string name, std::string dataSet, double height, std::vector<RptObject> objects) {
    return {kind, std::move(name), std::move(dataSet), height, std::move(objects)};
}

// A test table's row: every cell grows with a text that wraps, so the row is as tall as its longest text, and the
// heading is kept with the captions and the first result.
RptBand TableBand(Kind kind, std::string name, std::string dataSet, double height, std::vector<RptObject> cells) {
    for (RptObject& cell : cells)
        cell.grows = true;
    RptBand band = Band(kind, std::move(name), std::move(dataSet), height, std::move(cells));
    band.keepRows = 2;
    return band;
}

// Filled by position below, so a new name must go to the same place in the struct and in all three
// rows.
struct EcuNames {
    const char* statusHeader;
    const char* status;
    const char* dtcHeader;
    const char* dtc;
    const char* pendingHeader;
    const char* pending;
    const char* o2Header;
    const char* o2Name;
    const char* o2Values;
    const char* mode6Header;
    const char* mode6;
};

// The names follow no common rule: the O2 value bands are DetailData1, DetailData3 and
// DetailsDataO2SValue3, so one built from a stem and the ECU number would not be found by
// FindBand.
constexpr std::array<EcuNames, 3> Names{{
    {"HeaderStatus1", "MasterDataStatus", "HeaderDtc", "MasterDataDtc", "HeaderPendingDtc1", "MasterDataPendingDtc",
     "HeaderO2S1", "MasterDataO2SName1", "DetailData1", "HeaderMode6Ecu1", "MasterEcu1Mode6"},
    {"HeaderStatus2", "MasterDataStatus2", "HeaderDtc2", "MasterDataDtc2", "HeaderPendingDtc2", "MasterDataPendingDtc2",
     "HeaderO2S2", "MasterDataO2SName2", "DetailData3", "HeaderMode6Ecu2", "MasterData5"},
    {"HeaderStatus3", "MasterDataStatus3", "HeaderDtc3", "MasterDataDtc3", "HeaderPendingDtc3", "MasterDataPendingDtc3",
     "HeaderO2S3", "MasterDataO2SName3", "DetailsDataO2SValue3", "HeaderMode6Ecu3", "MasterEcu3Mode6"},
}};

// Here n runs from 1 to 3, since n - 1 is the index into Names; any other value would read outside
// the table.
RptPage EcuPage(int n) {
    const EcuNames& names = Names[n - 1];
    const std::string e = std::to_string(n);
    const std::string ds = "frxDSEcu" + e;
    const std::string status = ds + "Status", dtc = ds + "Dtc", pending = ds + "PendingDtc", o2Name = ds + "O2SName",
                      o2Values = ds + "O2SValues", mode6 = ds + "Mode6";
    const RptFont small = Px(13);

    RptObject mil = Picture("MilEcu" + e + "Picture", 8.4, 0.3, 15.0, 15.0);
    // The O2 picture fills the rest of its header band: it starts at 5 mm, below the heading, and
    // its 65 mm make up the band's 70 mm, so the two heights change together.
    RptObject o2Picture = Picture("O2SEcu" + e + "Picture", 12.0, 5.0, 123.0, 65.0);
    RptObject dtcDesc = Html(Grows(Field(dtc, "DTC_DESC", 40.0, 1.0, 131.0, 5.0)));
    // The box ends at 187 mm for ECUs 1 and 3 but at 171 mm for ECU 2, where long texts wrap
    // sooner. Unlike the DTC description above, it is not marked as html.
    RptObject pendingDesc = Grows(Field(pending, "DTC_DESC", 40.0, 1.0, n == 2 ? 131.0 : 147.0, 5.0));

    RptPage page{"ECU" + e, {}};
    // The order matters: each header band stands directly before the data band it heads, and the
    // O2 values follow the sensor name band as its detail, printed below each of its rows. Moving
    // a band alone would part it from its partner.
    page.bands = {
        Band(Kind::Header, names.statusHeader, "", 6.0,
             {Memo("MEcu" + e + "HeaderStatus", 2.0, 0.0, 186.0, 5.0, Heading)}),
        Band(Kind::MasterData, names.status, status, 17.0,
             {mil, Field(status, "STATUS_MIL", 28.0, 0.0, 82.0, 5.0),
              Field(status, "STATUS_SINCE_TIME", 112.0, 0.0, 72.0, 5.0),
              Field(status, "STATUS_NB_DTC", 28.0, 5.0, 82.0, 5.0),
              Field(status, "STATUS_SINCE_KMS", 112.3, 5.7, 71.0, 5.0),
              Field(status, "STATUS_NB_PENDING_DTC", 28.0, 11.0, 82.0, 5.0)}),
        Band(Kind::Header, names.dtcHeader, "", 6.0, {Memo("MEcu" + e + "HeaderDtc", 1.0, 0.0, 186.0, 5.0, Heading)}),
        Band(Kind::MasterData, names.dtc, dtc, 10.0,
             {Field(dtc, "DTC_IDX", 2.0, 1.0, 8.0, 5.0), Field(dtc, "DTC_PCODE", 12.0, 1.0, 24.0, 5.0), dtcDesc}),
        Band(Kind::Header, names.pendingHeader, "", 6.0,
             {Memo("MEcu" + e + "HeaderPendDtc", 2.0, 0.0, 185.0, 5.0, Heading)}),
        Band(Kind::MasterData, names.pending, pending, 10.0,
             {Field(pending, "DTC_IDX", 2.0, 1.0, 8.0, 5.0), Field(pending, "DTC_PCODE", 12.0, 1.0, 24.0, 5.0),
              pendingDesc}),
        Band(Kind::Header, names.o2Header, "", 70.0,
             {Memo("MEcu" + e + "HeaderMode5", 2.0, 0.0, 185.0, 5.0, Heading), o2Picture}),
        Band(Kind::MasterData, names.o2Name, o2Name, 7.0,
             {Field(o2Name, "O2S_SENSOR_NAME", 11.0, 1.0, 124.0, 5.0, Heading)}),
        TableBand(Kind::DetailData, names.o2Values, o2Values, 6.0,
                  {Html(Centred(Field(o2Values, "O2S_PID", 11.0, 0.0, 15.0, 5.0, small))),
                   Html(Field(o2Values, "O2S_DESC", 27.0, 0.0, 80.0, 5.0, small)),
                   Html(Centred(Field(o2Values, "O2S_VALUE", 108.0, 0.0, 15.0, 5.0, small))),
                   Html(Centred(Field(o2Values, "O2S_MIN", 124.0, 0.0, 15.0, 5.0, small))),
                   Html(Centred(Field(o2Values, "O2S_MAX", 140.0, 0.0, 15.0, 5.0, small))),
                   Html(Centred(Field(o2Values, "O2S_UNIT", 156.0, 0.0, 14.0, 5.0, small))),
                   Html(Centred(Field(o2Values, "O2S_RESULT", 171.0, 0.0, 19.0, 5.0, small)))}),
        Band(Kind::Header, names.mode6Header, "", 6.0,
             {Memo("MEcu" + e + "HeaderMode6", 2.0, 0.0, 185.0, 5.0, Heading)}),
        TableBand(Kind::MasterData, names.mode6, mode6, 7.0,
                  {Html(Centred(Field(mode6, "MODE6_TID", 0.0, 1.0, 20.0, 5.0, small))),
                   Html(Centred(Field(mode6, "MODE6_CID", 20.0, 1.0, 12.0, 5.0, small))),
                   Html(Field(mode6, "MODE6_DESC", 33.0, 1.0, 78.0, 5.0)),
                   Html(Centred(Field(mode6, "MODE6_VALUE", 111.0, 1.0, 15.0, 5.0, small))),
                   Html(Centred(Field(mode6, "MODE6_MIN", 126.0, 1.0, 15.0, 5.0, small))),
                   Html(Centred(Field(mode6, "MODE6_MAX", 141.0, 1.0, 15.0, 5.0, small))),
                   Html(Centred(Field(mode6, "MODE6_UNIT", 156.0, 1.0, 14.0, 5.0, small))),
                   Html(Centred(Field(mode6, "MODE6_RESULT", 170.0, 1.0, 20.0, 5.0, small)))}),
    };
    return page;
}

RptObject TitleBar(std::string name) {
    RptObject bar = Memo(std::move(name), 0.0, 0.0, 190.0, 6.0, Px(15, true));
    bar.valign = RptVAlign::Centre;
    bar.fill = 0x808080;
    return bar;
}

RptPage MainPage() {
    const std::string vehicle = "frxVehicleDataSet", diag = "frxDiagDataSet";

    RptObject details = Grows(Field(diag, "COMPANY_DETAILS", 9.0, 9.0, 96.0, 24.0, Px(13, false, true)));
    details.name = "Memo5";
    // COMPANY_NAME is used again in the footer, which keeps the joined name, so this one is
    // renamed and each can be found by itself.
    RptObject name = Field(diag, "COMPANY_NAME", 9.0, 0.7, 96.0, 7.0, Px(19));
    name.name = "Memo3";
    RptObject title = Centred(Memo("MReportTitle", 0.0, 0.0, 190.0, 8.0, Px(21, true)));
    title.framed = true;
    RptObject rule = Memo("Line1", 0.0, 0.0, 190.0, 0.0);
    rule.kind = RptObject::Kind::Line;
    rule.lineWidth = 2 / RPT_UnitsPerMm;
    // The word's box ends at 137 + 45 = 182 mm, where the number's box begins, so the number
    // follows the word. Number and date both end at 187 mm and are right-aligned, which keeps
    // their edges in line.
    RptObject page = Memo("Page", 182.0, 1.0, 5.0, 5.0, Px(13));
    page.special = RptObject::Special::PageNumber;
    page.align = RptAlign::Right;
    RptObject date = Memo("Date", 137.0, 6.0, 50.0, 5.0, Px(13));
    date.special = RptObject::Special::Date;
    date.align = RptAlign::Right;
    RptObject pageWord = Memo("MPage", 137.0, 1.0, 45.0, 5.0, Px(13));
    pageWord.align = RptAlign::Right;
    RptObject version = Memo("MReportSwVersion", 5.0, 6.0, 122.0, 5.0, Px(8, false, true));
    version.valign = RptVAlign::Bottom;
    // The VIN stands in the lowest line of fields, so when it grows there is no field below it to
    // run into. The 34.2 mm band leaves 4.2 mm under its box.
    RptObject vin = Grows(Field(vehicle, "VEHICLE_VIN", 3.0, 25.0, 101.0, 5.0));
    RptObject mileage = Field(vehicle, "VEHICLE_KM", 105.0, 25.0, 81.0, 5.0);
    mileage.name = "Memo6";

    RptPage main{"Page1", {}};
    main.bands.push_back(
        Band(Kind::ReportTitle, "ReportTitle1", "", 35.0, {name, details, Picture("PLogo", 124.0, 0.7, 64.4, 32.2)}));
    main.bands.push_back(Band(Kind::PageHeader, "PageHeader1", "", 13.0, {title}));
    main.bands.push_back(Band(Kind::MasterData, "MasterVehicleInfo", vehicle, 34.2,
                              // The owner's box ends where the registration's begins, on the same line.
                              {TitleBar("MVehicleInfoTitle"), Field(vehicle, "VEHICLE_OWNER", 3.0, 7.0, 101.0, 5.0),
                               Field(vehicle, "VEHICLE_IMMAT", 105.0, 7.0, 81.0, 5.0),
                               Field(vehicle, "VEHICLE_MAKE", 3.0, 13.0, 101.0, 5.0),
                               Field(vehicle, "VEHICLE_MODEL", 105.0, 13.0, 81.0, 5.0),
                               Field(vehicle, "VEHICLE_ENGINE", 3.0, 19.0, 101.0, 5.0),
                               Field(vehicle, "VEHICLE_YEAR", 105.0, 19.0, 81.0, 5.0), vin, mileage}));
    // Each of these bands prints once per row of its ECU's data set, so an ECU without a row shows
    // neither title bar nor sub-report.
    for (int n = 1; n <= 3; ++n) {
        const std::string e = std::to_string(n);
        // The position shifts the whole ECU page: 3 mm to the right and 7 or 8 mm down, clear of
        // the 6 mm title bar.
        RptObject sub = Memo("Subreport" + e, 3.0, n == 1 ? 7.0 : 8.0, 25.0, 5.0);
        sub.kind = RptObject::Kind::Subreport;
        sub.subreportPage = static_cast<std::size_t>(n);
        main.bands.push_back(Band(Kind::MasterData, "MasterDataDiagEcu" + e, "frxDSEcu" + e, 16.0,
                                  {TitleBar("MEcu" + e + "Title"), sub}));
    }
    main.bands.push_back(
        Band(Kind::PageFooter, "PageFooter1", "", 12.0,
             {rule, Field(diag, "COMPANY_NAME", 5.0, 1.0, 122.0, 5.0, Px(15)), pageWord, page, version, date}));
    return main;
}

} // namespace

// Searches page by page and returns the first match, so names need to be unique; an unknown name
// gives nullptr. The pointer goes into this template: writing through it changes what is laid out,
// and it is lost when the template goes or its vectors are resized.
RptObject* RptTemplate::FindObject(const std::string& name) {
    for (RptPage& page : pages)
        for (RptBand& band : page.bands)
            for (RptObject& object : band.objects)
                if (object.name == name)
                    return &object;
    return nullptr;
}

RptBand* RptTemplate::FindBand(const std::string& name) {
    for (RptPage& page : pages)
        for (RptBand& band : page.bands)
            if (band.name == name)
                return &band;
    return nullptr;
}

// Each call builds a new template, so changes made in one through FindObject do not reach the
// next.
RptTemplate RPT_DiagnosisTemplate() {
    RptTemplate report;
    report.pages = {MainPage(), EcuPage(1), EcuPage(2), EcuPage(3)};
    return report;
}
