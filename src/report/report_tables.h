// The test-result sections of the report acquisition: the O2-sensor tests (service 05 per sensor, and on CAN the
// service-06 monitor of each sensor) and the on-board monitoring results (service 06), stored as table rows.
//
//     service 06 on CAN, after the echoed monitor id, 9 bytes a record:   TID UAS VVVV MIN. MAX. [next MID]
//     "0B 24 0010 0000 0020 01 ..."
//     service 06 on the other protocols, after the echoed test id:        CID VVVV LIMT
//     "81 0010 0020": bit 7 of the component id says the limit is a minimum
//     service 05, after the echoed TID and sensor byte:                   VV [MIN MAX]
#pragma once

#include "core/state_machine.h"
#include "report/report_data.h"

#include <cstdint>
#include <string>

// The acquisition's own variables.
struct RPT_Machine {
    std::uint8_t ecuNumber = 0; // ECUs taken so far; while one is read, its position from 1
    std::uint8_t ecuIndex = 0;
    std::uint16_t ecuHeader = 0;
    std::uint16_t savedHeader = 0;
    std::uint8_t cursor = 0; // PID, TID or id being read
    std::uint8_t frameIndex = 0;
    std::string frameText;
    StringList frameLines;
    std::uint8_t sensorCount = 0; // while a sensor is read, its rank from 1
    std::uint8_t sensorMask = 0;
    std::uint8_t sensorNumber = 255;
    bool firstO2Row = false; // the sensor's heading row is still to come
    std::uint8_t rowIndex = 0;
};

enum : SM_Result { RPT_NoSensorLeft = 134, RPT_NoTidLeft = 135, RPT_AskMonitor = 136, RPT_NoIdLeft = 137 };

SM_Result RPT_O2Begin(RPT_Machine& machine);
SM_Result RPT_O2NextSensor(RPT_Machine& machine, TReportData& data);
SM_Result RPT_O2NextTid(RPT_Machine& machine);
SM_Result RPT_O2Request(const RPT_Machine& machine);
SM_Result RPT_O2Reply(RPT_Machine& machine, TReportData& data);
SM_Result RPT_O2MidCheck(const RPT_Machine& machine);
SM_Result RPT_O2MidRequest(const RPT_Machine& machine);
SM_Result RPT_O2MidReply(RPT_Machine& machine, TReportData& data);
SM_Result RPT_Mode6Begin(RPT_Machine& machine, TReportData& data);
SM_Result RPT_Mode6NextId(RPT_Machine& machine);
SM_Result RPT_Mode6Request(const RPT_Machine& machine);
SM_Result RPT_Mode6Reply(RPT_Machine& machine, TReportData& data);
