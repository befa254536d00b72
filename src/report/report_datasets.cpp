/*
 * Presents the bound report to the printing side as named data sets, each with fields, a row count
 * and callbacks that walk rows and fetch values. A list's First callback resets its row cursor and
 * recounts the rows from the bound data, Next and Prior move the cursor, and the value callback
 * reads the row it points at. One cursor per kind of list serves all three ECUs, so two ECUs'
 * lists of the same kind cannot be walked interleaved. The O2 values sets also depend on the
 * cursor of the O2 names sets, which must stand on the wanted sensor before their First runs.
 */
#include "report/report_datasets.h"

#include "core/settings_store.h"
#include "core/translation.h"

namespace {

std::string Bold(const std::string& text) {
    return "<b>" + text + "</b>";
}

// Gives an empty string outside the list. The index is signed because stepping back from row 0
// leaves a cursor at -1, and a details list may be shorter than its list of codes.
std::string Line(const StringList& list, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : "";
}

std::int32_t CountOf(std::size_t count) {
    return static_cast<std::int32_t>(count);
}

// The columns of a test row by field name, and what a name that is none of them gives.
std::string Column(const TReportOBDMID& row, const std::string& field, const char* prefix) {
    // A name shorter than the prefix is taken whole and then fails the comparison. With the prefix
    // "MODE6_", "MODE6_TID" splits into "MODE6_" and the column "TID".
    const std::string name = field.substr(0, std::min(field.size(), std::string(prefix).size()));
    if (name != prefix)
        return "";
    const std::string column = field.substr(name.size());
    // The O2 table calls its first column PID and the test table calls it TID; both are stored in
    // Tid.
    if (column == "TID" || column == "PID")
        return row.Tid;
    if (column == "CID")
        return row.Cid;
    if (column == "DESC")
        return row.Desc;
    if (column == "VALUE")
        return row.Value;
    if (column == "MIN")
        return row.Min;
    if (column == "MAX")
        return row.Max;
    if (column == "UNIT")
        return row.Unit;
    // RESULT also ends here, so the callers read that column themselves before they come to this
    // function.
    return "";
}

} // namespace

// The comparison is with the translated text, so a result turns green only if the row holds
// exactly that string in the language now in use. Anything else, a blank included, turns red.
std::string RPT_ResultMarkup(const std::string& result) {
    return (result == TR_GetText(3) ? "<font color=green>" : "<font color=red>") + result + "</font>";
}

// The callbacks capture this, so the object has to stay at the address where it was built. The
// sets are created first and the First callbacks attached in a last pass, because those need a
// pointer to their own set.
TReportDataSets::TReportDataSets() {
    sets.push_back({"frxDiagDataSet",
                    {"COMPANY_NAME", "COMPANY_DETAILS", "COMPANY_LOGO"},
                    1,
                    {},
                    {},
                    {},
                    [this](const std::string& f, std::string& v) { frxDiagDataSetGetValue(f, v); }});
    sets.push_back({"frxVehicleDataSet",
                    {"VEHICLE_OWNER", "VEHICLE_MAKE", "VEHICLE_MODEL", "VEHICLE_VIN", "VEHICLE_ENGINE", "VEHICLE_IMMAT",
                     "VEHICLE_KM", "VEHICLE_YEAR"},
                    1,
                    {},
                    {},
                    {},
                    [this](const std::string& f, std::string& v) { frxDSVehicleGetValue(f, v); }});
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string ds = "frxDSEcu" + std::to_string(k + 1);
        sets.push_back({ds, {}, 0, {}, {}, {}, {}});
        sets.push_back(
            {ds + "Status",
             {"STATUS_MIL", "STATUS_SINCE_KMS", "STATUS_SINCE_TIME", "STATUS_NB_DTC", "STATUS_NB_PENDING_DTC"},
             0,
             {},
             {},
             {},
             [this, k](const std::string& f, std::string& v) { frxDSEcuxStatusGetValue(k, f, v); }});
    }
    // Each kind's sets come after the status sets, so that a set found once keeps its place.
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string ds = "frxDSEcu" + std::to_string(k + 1);
        // The row count starts at 0 and becomes real only when the First callback has run; the
        // same goes for the other list sets below.
        RptDataSet dtc{ds + "Dtc",
                       {"DTC_IDX", "DTC_PCODE", "DTC_DESC"},
                       0,
                       {},
                       [this] { ++DtcRow; },
                       [this] { --DtcRow; },
                       [this, k](const std::string& f, std::string& v) { frxDSEcuxDtcGetValue(k, f, v); }};
        sets.push_back(std::move(dtc));
        RptDataSet pending{ds + "PendingDtc",
                           {"DTC_IDX", "DTC_PCODE", "DTC_DESC"},
                           0,
                           {},
                           [this] { ++PendingDtcRow; },
                           [this] { --PendingDtcRow; },
                           [this, k](const std::string& f, std::string& v) { frxDSEcuxPendingDtcGetValue(k, f, v); }};
        sets.push_back(std::move(pending));
        RptDataSet mode6{ds + "Mode6",
                         {"MODE6_TID", "MODE6_CID", "MODE6_DESC", "MODE6_VALUE", "MODE6_MIN", "MODE6_MAX", "MODE6_UNIT",
                          "MODE6_RESULT"},
                         0,
                         {},
                         [this] { ++Mode6Row; },
                         [this] { --Mode6Row; },
                         [this, k](const std::string& f, std::string& v) { frxDSEcuxMode6GetValue(k, f, v); }};
        sets.push_back(std::move(mode6));
        RptDataSet names{ds + "O2SName",
                         {"O2S_SENSOR_NAME"},
                         0,
                         {},
                         [this] { ++O2SNameRow; },
                         [this] { --O2SNameRow; },
                         [this, k](const std::string& f, std::string& v) {
                             // The name row read here also selects the sensor whose rows the O2
                             // values set will show.
                             if (const TReportData* d = Data(k); d && f == "O2S_SENSOR_NAME")
                                 v = Line(d->O2SensorNames, O2SNameRow);
                         }};
        sets.push_back(std::move(names));
        RptDataSet values{ds + "O2SValues",
                          {"O2S_PID", "O2S_DESC", "O2S_VALUE", "O2S_MIN", "O2S_MAX", "O2S_UNIT", "O2S_RESULT"},
                          0,
                          {},
                          [this] { ++O2SValueRow; },
                          [this] { --O2SValueRow; },
                          [this, k](const std::string& f, std::string& v) { frxDSEcuxO2SValuesGetValue(k, f, v); }};
        sets.push_back(std::move(values));
    }
    // The First callbacks, which need the sets' own row counts.
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string ds = "frxDSEcu" + std::to_string(k + 1);
        // Find cannot return null here, since the loop above has added every name asked for. The
        // pointer refers to an element of sets and is kept by the callback, so add new sets before
        // this loop, not after it.
        RptDataSet* dtc = Find(ds + "Dtc");
        dtc->first = [this, k, dtc] {
            DtcRow = 0;
            // Counted at each First, not once, so that data bound later is picked up. An ECU
            // without data has no rows.
            dtc->rowCount = Data(k) ? CountOf(Data(k)->Dtcs.size()) : 0;
        };
        RptDataSet* pending = Find(ds + "PendingDtc");
        pending->first = [this, k, pending] {
            PendingDtcRow = 0;
            pending->rowCount = Data(k) ? CountOf(Data(k)->PendingDtcs.size()) : 0;
        };
        RptDataSet* mode6 = Find(ds + "Mode6");
        mode6->first = [this, k, mode6] {
            Mode6Row = 0;
            mode6->rowCount = Data(k) ? static_cast<std::int32_t>(Data(k)->Mode6RowCount) : 0;
        };
        RptDataSet* names = Find(ds + "O2SName");
        names->first = [this, k, names] {
            O2SNameRow = 0;
            names->rowCount = Data(k) ? CountOf(Data(k)->O2SensorNames.size()) : 0;
        };
        RptDataSet* values = Find(ds + "O2SValues");
        // Finds the current sensor's slice of the single O2 table. With rows per sensor of 3 and 4
        // and the name cursor on 1, the slice starts at row 3 and has 4 rows, 3 to 6.
        values->first = [this, k, values] {
            const TReportData* d = Data(k);
            O2SValueRow = 0;
            for (std::int32_t s = 0; d && s < O2SNameRow && s < static_cast<std::int32_t>(d->O2RowsPerSensor.size());
                 ++s)
                O2SValueRow += d->O2RowsPerSensor[static_cast<std::size_t>(s)];
            // Remembered so that the value callback can recognise the slice's heading row once the
            // cursor has moved on.
            O2SValueFirstRow = O2SValueRow;
            // There can be more sensor names than the 8 counters; a name beyond them gets no rows.
            const bool inTable =
                d && O2SNameRow >= 0 && O2SNameRow < static_cast<std::int32_t>(d->O2RowsPerSensor.size());
            values->rowCount = inTable ? d->O2RowsPerSensor[static_cast<std::size_t>(O2SNameRow)] : 0;
            // Never more rows than the table holds.
            if (d && O2SValueRow + values->rowCount > d->O2RowCount)
                values->rowCount = std::max(0, d->O2RowCount - O2SValueRow);
        };
    }
}

// Shares ownership, so the objects outlive a reset of the current report. Cursors and row counts
// keep their old values until the next First callback.
void TReportDataSets::Bind(std::shared_ptr<const TReportConfig> newConfig,
                           std::array<std::shared_ptr<const TReportData>, 3> newData) {
    config = std::move(newConfig);
    data = std::move(newData);
}

// The match is exact and case-sensitive; an unknown name gives null.
RptDataSet* TReportDataSets::Find(const std::string& name) {
    for (RptDataSet& set : sets)
        if (set.name == name)
            return &set;
    return nullptr;
}

// Null both for a position out of range and for an ECU with no data bound, so every caller tests
// it.
const TReportData* TReportDataSets::Data(std::size_t k) const {
    return k < data.size() ? data[k].get() : nullptr;
}

// COMPANY_LOGO and unknown names leave the value as the caller passed it.
void TReportDataSets::frxDiagDataSetGetValue(const std::string& field, std::string& value) const {
    if (field == "COMPANY_NAME") {
        value = PREFS_GetCompanyName();
    } else if (field == "COMPANY_DETAILS") {
        value.clear();
        // Every line gets a line break, the last one too.
        for (std::int32_t i = 0; i < PREFS_GetDetailsLineNb(); ++i)
            value += PREFS_GetDetailsLine(i) + "\r\n";
    }
}

void TReportDataSets::frxDSVehicleGetValue(const std::string& field, std::string& value) const {
    // Stands in when no configuration is bound: the labels still print, followed by empty text.
    static const TReportConfig none;
    const TReportConfig& c = config ? *config : none;
    // Pairs each field with the number of its translated label and its text. The texts are
    // references into the configuration, so nothing is copied until a field matches.
    const struct {
        const char* field;
        std::int32_t label;
        const std::string& text;
    } fields[] = {
        {"VEHICLE_OWNER", 392, c.Owner}, {"VEHICLE_VIN", 236, c.Vin},      {"VEHICLE_MAKE", 385, c.Brand},
        {"VEHICLE_MODEL", 379, c.Model}, {"VEHICLE_ENGINE", 387, c.Motor}, {"VEHICLE_IMMAT", 393, c.Immat},
        {"VEHICLE_YEAR", 394, c.Year},   {"VEHICLE_KM", 1317, c.Mileage},
    };
    for (const auto& entry : fields) {
        if (field == entry.field) {
            value = TR_GetText(entry.label) + ": " + entry.text;
            return;
        }
    }
}

// Without data, or for an unknown field, the value stays untouched; the list getters below do the
// same when the ECU has no data.
void TReportDataSets::frxDSEcuxStatusGetValue(std::size_t k, const std::string& field, std::string& value) const {
    const TReportData* d = Data(k);
    if (!d)
        return;
    if (field == "STATUS_MIL")
        value = d->MilStatus;
    else if (field == "STATUS_SINCE_KMS")
        value = d->SinceKms;
    else if (field == "STATUS_SINCE_TIME")
        value = d->SinceTime;
    else if (field == "STATUS_NB_DTC")
        value = d->NbDtc;
    else if (field == "STATUS_NB_PENDING_DTC")
        value = d->NbPendingDtc;
}

void TReportDataSets::frxDSEcuxDtcGetValue(std::size_t k, const std::string& field, std::string& value) const {
    const TReportData* d = Data(k);
    if (!d)
        return;
    if (field == "DTC_IDX")
        value = d->DtcReadFailed ? "" : std::to_string(DtcRow + 1);
    else if (field == "DTC_PCODE")
        value = Line(d->Dtcs, DtcRow);
    else if (field == "DTC_DESC")
        value = Line(d->DtcDetails, DtcRow);
}

void TReportDataSets::frxDSEcuxPendingDtcGetValue(std::size_t k, const std::string& field, std::string& value) const {
    const TReportData* d = Data(k);
    if (!d)
        return;
    if (field == "DTC_IDX")
        value = d->PendingReadFailed ? "" : std::to_string(PendingDtcRow + 1);
    else if (field == "DTC_PCODE")
        value = Line(d->PendingDtcs, PendingDtcRow);
    else if (field == "DTC_DESC")
        value = Line(d->PendingDtcDescs, PendingDtcRow);
}

void TReportDataSets::frxDSEcuxMode6GetValue(std::size_t k, const std::string& field, std::string& value) const {
    const TReportData* d = Data(k);
    if (!d || Mode6Row < 0 || static_cast<std::uint32_t>(Mode6Row) >= d->Mode6RowCount)
        return;
    // Every slot below Mode6RowCount holds a row, because AddMode6Row fills the slot it counts;
    // the range test above is what makes this dereference valid.
    const TReportOBDMID& row = *d->Mode6Rows[static_cast<std::size_t>(Mode6Row)];
    const std::string text = field == "MODE6_RESULT" ? row.Result : Column(row, field, "MODE6_");
    // Row 0 is the heading, so its RESULT cell is set in bold like the others and not coloured as
    // a verdict.
    if (Mode6Row == 0)
        value = Bold(text);
    else
        value = field == "MODE6_RESULT" ? RPT_ResultMarkup(text) : text;
}

void TReportDataSets::frxDSEcuxO2SValuesGetValue(std::size_t k, const std::string& field, std::string& value) const {
    const TReportData* d = Data(k);
    // The cursor counts rows over the whole table, not within a sensor, so it is tested against
    // the total.
    if (!d || O2SValueRow < 0 || O2SValueRow >= d->O2RowCount)
        return;
    const TReportOBDMID& row = *d->O2Rows[static_cast<std::size_t>(O2SValueRow)];
    const std::string text =
        field == "O2S_RESULT" ? row.Result : (field == "O2S_CID" ? std::string() : Column(row, field, "O2S_"));
    // Each sensor's slice opens with its own heading row, so the test is against the slice's first
    // row and not against 0. For a slice of rows 3 to 6, row 3 is bold and the results of 4 to 6
    // are coloured.
    if (O2SValueRow == O2SValueFirstRow)
        value = Bold(text);
    else
        value = field == "O2S_RESULT" ? RPT_ResultMarkup(text) : text;
}
