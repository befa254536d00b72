// The codes that travel through the event queue and the state machines. Session logs hold them as numbers, so a code
// never changes its value.
#pragma once

#include <cstdint>

using EventCode = std::uint16_t;

enum : EventCode {
    // The engine's own codes; never posted.
    SM_Any = 1, // matches everything but the state entry
    EV_None = 2,
    SM_Stay = 3,
    SM_Done = 4,
    SM_Entry = 5,
    SM_EndOfRows = 7,

    // The link.
    EV_Reply = 8,
    EV_Failure = 9, // time-out, or a task that gives up
    EV_RawDone = 10,
    EV_RawFailed = 11,

    // Windows and tasks.
    EV_Connect = 40,
    EV_Reset = 41,
    EV_Disconnect = 42,
    EV_ReadDtc = 43,
    EV_ClearDtc = 44,
    EV_DescribeStoredCode = 45,
    EV_ReadPendingCodes = 46,
    EV_DescribePendingCode = 47,
    EV_ReadFreezeFrame = 48,
    EV_StartLiveData = 49,
    EV_StopLiveData = 50,
    EV_StartReport = 51, // the report window is shown: the acquisition begins
    EV_ReadO2Tests = 52,
    EV_ReadOnBoardTests = 53,
    EV_ReadVehicleInfo = 55,
    EV_ShowInfoDetails = 56,
    EV_FirstTab = 57, // + the index of the tab chosen
    EV_LastTab = 64,
    EV_OpenChart = 65,
    EV_ChartStart = 66, // start, pause or resume
    EV_ChartStop = 67,
    EV_DashShown = 68,
    EV_DashStart = 69,
    EV_DashStop = 70, // also posted by the consumption task's own stop
    EV_FirstO2Sensor = 71, // + the index of the sensor chosen
    EV_LastO2Sensor = 78,
    EV_ChartResultClosed = 79,
    EV_ReadPermanentCodes = 80,
    EV_DescribePermanentCode = 81,
    EV_CanStart = 82, // start, pause or resume the CAN monitoring
    EV_CanStop = 83,
    EV_CanSetHwFilter = 84,
    EV_CanResetHwFilter = 85,
    EV_ChartSignalMode = 86,
    EV_ScriptStarted = 87,
    EV_Confirmed = 88,
    EV_Cancelled = 89,
    EV_CancelReport = 90,
    EV_CheckRanges = 92,
    EV_StartSelfTest = 93,
    EV_StartIdScan = 94,
    EV_ReloadDiagnosis = 95,
    EV_SaveDiagnosis = 96,
    EV_DiagnosisSaved = 97, // also after a cancel
    EV_DtcReadEnded = 98,
    EV_DtcReadRefused = 99, // no link
    EV_EcuChosen = 100,
    EV_RawRequest = 101,
    EV_SetHeader = 102,
    EV_RecordHasCodes = 103, // the diagnosis record's own: the tab holds codes, go on to the save
    EV_LinkEnded = 104,      // under the tasks: the adapter lost (its port hung up or failed), or a Disconnect

    // 129 to 150 are results by which an action chooses among its state's rows; each machine names its own.
};
