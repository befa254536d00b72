// What a diagnosis report carries from the wizard to the printed page: the user's choices, what each questioned ECU
// answered, and the rows of its result tables. Plain data; the wizard, the acquisition and the report window fill and
// read it.
#pragma once

#include "core/text_utils.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// What the wizard's pages gathered.
struct TReportConfig {
    std::string Owner;
    std::string Vin;
    std::string Mileage;
    std::string Brand;
    std::string Model;
    std::string Immat;
    std::string Year;
    std::string Motor;
    std::uint8_t EcuCount = 0;
    std::array<std::uint16_t, 3> EcuHeader{};
    // A section is read only when its flag is exactly 1.
    std::uint8_t IsStatutScanned = 0;
    std::uint8_t IsDtcScanned = 0;
    std::uint8_t IsFreezeScanned = 0;
    std::uint8_t IsPendingDtcScanned = 0;
    std::uint8_t IsMode5Scanned = 0;
    std::uint8_t IsMode5Picture = 0;
    std::uint8_t IsMode6Scanned = 0;
};

// One row of an O2-sensor or on-board test table. A blank stands for a column never written.
struct TReportOBDMID {
    std::string Tid = " ";
    std::string Cid = " ";
    std::string Desc = " ";
    std::string Value = " ";
    std::string Min = " ";
    std::string Max = " ";
    std::string Unit = " ";
    std::string Result = " ";
};

// What one ECU answered. A value never read prints as a blank, not as nothing.
struct TReportData {
    static constexpr std::size_t MaxO2Rows = 20;
    static constexpr std::size_t MaxMode6Rows = 50;
    static constexpr std::size_t MaxSensors = 8;

    std::string EcuTitle;
    std::int32_t DtcCount = -1; // -1: not read
    std::string MilStatus = " ";
    std::uint8_t MilImage = 2;
    std::string SinceKms = " ";
    std::string SinceTime = " ";
    std::string NbDtc = " ";
    std::string NbPendingDtc = " ";
    StringList Dtcs;
    StringList DtcDetails; // line i belongs to code i, with <b> and <u> markup and CR line breaks
    StringList PendingDtcs;
    StringList PendingDtcDescs;
    // A code list whose read failed holds one line that says so, in place of codes; it is numbered with nothing.
    bool DtcReadFailed = false;
    bool PendingReadFailed = false;
    StringList O2SensorNames;
    std::uint8_t O2Config = 255;
    std::array<std::uint8_t, MaxSensors> O2RowsPerSensor{}; // heading rows included
    std::uint8_t O2RowCount = 0;
    std::array<std::unique_ptr<TReportOBDMID>, MaxO2Rows> O2Rows;
    std::uint32_t Mode6RowCount = 0;
    std::array<std::unique_ptr<TReportOBDMID>, MaxMode6Rows> Mode6Rows;

    // A new blank row at the end of the table, counted for the sensor (from 1); null when the table is full, and then
    // nothing is counted.
    TReportOBDMID* AddO2Row(std::uint8_t sensor);
    TReportOBDMID* AddMode6Row();
};

// The current report. The window that prints it holds its own references, so a new report never pulls the objects
// from under a preview that is still open.
std::shared_ptr<TReportConfig> RPT_Config();
void RPT_SetConfig(std::shared_ptr<TReportConfig> config);
// Positions 0 to 2; null before the first report.
std::shared_ptr<TReportData> RPT_Data(std::size_t index);
// Three new objects, whatever the number of ECUs.
void RPT_NewData();
// Forgets the report: no configuration, no data.
void RPT_ResetReport();
