/*
 * Holds the current report's configuration and its three ECU data slots as shared pointers, and
 * appends rows to the result tables. Replacing or resetting a slot drops only this reference, so
 * an object lives on while someone else holds it.
 */
#include "report/report_data.h"

namespace {

std::shared_ptr<TReportConfig> config;
std::array<std::shared_ptr<TReportData>, 3> data;

} // namespace

// Add rows sensor by sensor in ascending order: a sensor's rows are later located by summing the
// counts of the sensors before it.
TReportOBDMID* TReportData::AddO2Row(std::uint8_t sensor) {
    if (O2RowCount >= MaxO2Rows || sensor == 0 || sensor > MaxSensors)
        return nullptr;
    auto& row = O2Rows[O2RowCount++];
    row = std::make_unique<TReportOBDMID>();
    ++O2RowsPerSensor[sensor - 1];
    return row.get();
}

TReportOBDMID* TReportData::AddMode6Row() {
    if (Mode6RowCount >= MaxMode6Rows)
        return nullptr;
    auto& row = Mode6Rows[Mode6RowCount++];
    row = std::make_unique<TReportOBDMID>();
    return row.get();
}

std::shared_ptr<TReportConfig> RPT_Config() {
    return config;
}

void RPT_SetConfig(std::shared_ptr<TReportConfig> newConfig) {
    config = std::move(newConfig);
}

std::shared_ptr<TReportData> RPT_Data(std::size_t index) {
    return index < data.size() ? data[index] : nullptr;
}

void RPT_NewData() {
    for (auto& object : data)
        object = std::make_shared<TReportData>();
}

void RPT_ResetReport() {
    config.reset();
    for (auto& object : data)
        object.reset();
}
