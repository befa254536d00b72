// The 23 data sets through which the report reads its values, row by row, from the settings, the configuration and
// the three ECUs' data. Each has a row count, and First, Next and GetValue as a band walks it:
//
//     frxDSEcu1Dtc: First -> 3 rows; GetValue("DTC_IDX") "1", Next, "2", Next, "3"
//     frxDSEcu1Mode6: row 0 is the heading, every value "<b>...</b>"; a result after it is
//                     "<font color=green>Yes</font>" or "<font color=red>No</font>"
#pragma once

#include "core/text_utils.h"
#include "report/report_data.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct RptDataSet {
    std::string name; // as the template names it
    StringList fields;
    std::int32_t rowCount = 0;
    std::function<void()> first; // may set the row count
    std::function<void()> next;
    std::function<void()> prior;
    // Leaves the value alone for a field it does not know, unless it says otherwise.
    std::function<void(const std::string& field, std::string& value)> getValue;
};

class TReportDataSets {
public:
    TReportDataSets();
    TReportDataSets(const TReportDataSets&) = delete;
    TReportDataSets& operator=(const TReportDataSets&) = delete;

    // The report whose values the sets yield from now on.
    void Bind(std::shared_ptr<const TReportConfig> config, std::array<std::shared_ptr<const TReportData>, 3> data);
    RptDataSet* Find(const std::string& name);
    const std::vector<RptDataSet>& Sets() const { return sets; }

    // The row cursors, one per kind of list, shared by the three ECUs.
    std::int32_t DtcRow = 0, PendingDtcRow = 0, O2SNameRow = 0, O2SValueFirstRow = 0, O2SValueRow = 0, Mode6Row = 0;

private:
    void frxDiagDataSetGetValue(const std::string& field, std::string& value) const;
    void frxDSVehicleGetValue(const std::string& field, std::string& value) const;
    void frxDSEcuxStatusGetValue(std::size_t k, const std::string& field, std::string& value) const;
    void frxDSEcuxDtcGetValue(std::size_t k, const std::string& field, std::string& value) const;
    void frxDSEcuxPendingDtcGetValue(std::size_t k, const std::string& field, std::string& value) const;
    void frxDSEcuxMode6GetValue(std::size_t k, const std::string& field, std::string& value) const;
    void frxDSEcuxO2SValuesGetValue(std::size_t k, const std::string& field, std::string& value) const;
    const TReportData* Data(std::size_t k) const;

    std::shared_ptr<const TReportConfig> config;
    std::array<std::shared_ptr<const TReportData>, 3> data;
    std::vector<RptDataSet> sets;
};

// "<font color=green>" or "<font color=red>" around a result: green only for exactly the text of "Yes".
std::string RPT_ResultMarkup(const std::string& result);
