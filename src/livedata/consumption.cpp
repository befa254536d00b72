/*
 * Runs the trip measurement as a five-state machine over one static task record, and turns the
 * decoded samples into fuel, gear and trip figures for the dashboard, the statistics and the
 * record file. EV_DashStart makes CONS_Start copy a row of the method table into the task; Request
 * and NextPid then alternate, with the copy's cursor naming the slot in work. CONS_OnReply stores
 * a sample under its slot and calls the row's compute function, which does the cycle's work on the
 * last slot. CONS_EndTrip closes what CONS_Start opened, reached through the Stopping state or
 * directly through CONS_Stop.
 */
#include "livedata/consumption.h"

#include "core/dialogs.h"
#include "core/environment.h"
#include "core/event_queue.h"
#include "core/session_log.h"
#include "core/settings_store.h"
#include "core/system_utils.h"
#include "core/text_utils.h"
#include "core/timers.h"
#include "core/translation.h"
#include "link/obd_link.h"
#include "livedata/FRM_StatsConsumption.h"
#include "livedata/dashboard.h"
#include "livedata/trip_record.h"
#include "livedata/trip_stats.h"
#include "ui/FRM_Developer.h"
#include "vehicle/ecu_registry.h"
#include "vehicle/parameters.h"

#include <cmath>
#include <cstdio>

namespace {

using enum ParamClass;

enum : std::uint8_t { Initial, Idle, Request, NextPid, Stopping };

// Size of the sample arrays. It must not fall below CONS_MaxPids, because the method's cursor
// indexes them unchecked.
constexpr std::uint8_t SlotCount = 10;

// Page, line and shown flag of the twelve quantities: speed, rpm, coolant, intake air, air flow, L/100 km, L/h, gear,
// distance, load, top speed, top rpm.
constexpr ConsGauge Hidden{0, 0, 0};
constexpr ConsGauge At(std::uint8_t page, std::uint8_t line) {
    return {page, line, 1};
}
// The entries stand in the order of ConsQuantity, so a new quantity needs its place in all three
// matrices. Here the gear, the eighth entry, is on the third line of the second page.
constexpr ConsDisplayMatrix MatrixA{
    2,
    {At(0, 0), At(0, 1), At(0, 2), At(0, 3), Hidden, Hidden, Hidden, At(1, 2), At(1, 3), Hidden, At(1, 0), At(1, 1)}};
constexpr ConsDisplayMatrix MatrixB{
    2,
    {At(0, 0), At(0, 1), Hidden, Hidden, At(1, 0), At(1, 1), At(1, 2), At(0, 2), At(0, 3), At(1, 3), Hidden, Hidden}};
constexpr ConsDisplayMatrix MatrixC{
    3,
    {At(0, 0), At(0, 1), Hidden, At(1, 3), At(1, 0), At(1, 1), At(1, 2), At(0, 2), At(0, 3), At(2, 0), Hidden, Hidden}};

// The compute functions address the samples by slot number, so the order of the PIDs in a row is
// fixed by its function: moving 0x04 in row 1, for example, would feed another value to MafCycle
// as the load. The last PID of a row must be the slot on which its function closes the cycle.
const ConsMethodDef MethodTable[CONS_MethodCount] = {
    {4, 0, 1, {0x0D, 0x0C, 0x05, 0x0F}, &MatrixA, CONS_ComputeClassic},
    {4, 0, 2, {0x0D, 0x0C, 0x10, 0x04}, &MatrixB, CONS_ComputeMafGasoline},
    {5, 0, 2, {0x0D, 0x0C, 0x0B, 0x0F, 0x04}, &MatrixC, CONS_ComputeMapGasoline},
    {4, 0, 2, {0x0D, 0x0C, 0x10, 0x04}, &MatrixB, CONS_ComputeMafDiesel},
    {5, 0, 2, {0x0D, 0x0C, 0x0B, 0x0F, 0x04}, &MatrixC, CONS_ComputeMapDiesel},
};

struct FuelConstants {
    float airFuelRatio;
    std::uint32_t density; // g/L
};
constexpr FuelConstants Fuels[] = {{30.0F, 850}, {14.7F, 750}, {14.7F, 540}};

// The settings' fuel type is the index into the table. A type of 3 or more falls back to entry 1,
// so the formulas do not read past the end.
const FuelConstants& Fuel() {
    const std::uint8_t type = PREFS_GetFuelType();
    return type < std::size(Fuels) ? Fuels[type] : Fuels[1];
}

// The method is a working copy, because its cursor moves with each request while the table stays
// constant. The samples outlive a cycle: a slot whose request fails keeps its previous value.
struct Task {
    SM_Context context;
    std::uint16_t dashType = 0;
    std::uint16_t methodIndex = 0;
    ConsMethodDef method{};
    bool running = false;
    float startTime = 0;
    float lastReplyTime = 0;
    float sampleTime[SlotCount]{};
    float sampleValue[SlotCount]{};
} task;

// The PID's row of the parameter database.
std::uint32_t ItemOf(std::uint8_t pid) {
    // PID 0x0D gives the key "O-0D-0", six characters and the terminator, which fits the eight
    // bytes.
    char key[8];
    std::snprintf(key, sizeof key, "O-%02X-0", pid);
    // A key that is not found yields the table's count in place of a row number.
    return PARAM_FindByKey(CurrentData, key).value_or(PARAM_Count(PARAM_StandardTable, CurrentData));
}

bool IsAvailable(std::uint8_t pid) {
    return PARAM_IsAvailable(ItemOf(pid), ECU_CurrentHeader(), CurrentData);
}

// The formulas and the statistics are metric; the user's unit choice is for the display.
float DecodeMetric(std::uint8_t pid, std::string_view data) {
    // The decoder follows the global unit setting, so this is switched to 0 for the one call and
    // put back afterwards. Without the second call the user's choice would be lost at the first
    // reply.
    const std::uint8_t unit = PREFS_GetUnit();
    PREFS_SetUnit(0);
    const float value = PARAM_DecodeValue(CurrentData, ItemOf(pid), data).value;
    PREFS_SetUnit(unit);
    return value;
}

void Warn(std::int32_t text) {
    DLG_DisplayMsg(TR_GetText(177), TR_GetText(text), DlgStyle::Warning, DlgParent::Dashboard);
}

// Measured air flow (0x10) is preferred to manifold pressure (0x0B). With neither of them a
// gasoline or diesel dashboard has no method, and the start is refused.
std::optional<std::uint16_t> MethodForType(std::uint16_t type) {
    switch (type) {
    case CONS_DashClassic:
        return 0;
    case CONS_DashGasoline:
        return IsAvailable(0x10)   ? std::optional<std::uint16_t>(1)
               : IsAvailable(0x0B) ? std::optional<std::uint16_t>(2)
                                   : std::nullopt;
    case CONS_DashDiesel: {
        const auto row = IsAvailable(0x10)   ? std::optional<std::uint16_t>(3)
                         : IsAvailable(0x0B) ? std::optional<std::uint16_t>(4)
                                             : std::nullopt;
        if (row) // "Consumption calculation is not available for diesel car."
            DLG_DisplayMsg(TR_GetText(176), TR_GetText(432), DlgStyle::Information, DlgParent::Dashboard);
        return row;
    }
    default:
        return std::nullopt;
    }
}

// Copying the row also sets the cursor back to 0, so a new run begins with the first PID. The
// classic row is taken without asking for its PIDs; in the other rows one missing PID is enough to
// refuse, as when a gasoline car offers 0x10 but not 0x04.
bool CONS_SelectMethod() {
    const auto row = MethodForType(task.dashType);
    if (!row)
        return false;
    if (task.dashType == CONS_DashClassic) {
        task.methodIndex = 0;
        task.method = MethodTable[0];
        return true;
    }
    task.methodIndex = *row;
    task.method = MethodTable[*row];
    for (std::uint8_t slot = 0; slot < task.method.pidCount; ++slot)
        if (!IsAvailable(task.method.pids[slot]))
            return false;
    return true;
}

// These are warnings only and the measurement starts all the same. Fuel type 0 is the diesel entry
// of the fuel table, so it should go with the diesel dashboard and with no gasoline one.
void CONS_CheckSettings() {
    if (UTL_RoundToInt(PREFS_GetGearSpeed(1)) == 0)
        Warn(429);
    if (task.dashType == CONS_DashGasoline && PREFS_GetFuelType() == 0)
        Warn(431);
    if (task.dashType == CONS_DashDiesel && PREFS_GetFuelType() != 0)
        Warn(430);
}

// Both refusals come before anything is changed, so they leave the task in Idle with logging,
// dashboard type and trip record as they were.
SM_Result CONS_Start() {
    if (!OBD_IsConnected()) {
        Warn(165); // "Interface not connected"
        return SM_Stay;
    }
    if (!CONS_SelectMethod()) {
        Warn(427); // "This vehicle does not support this function"
        return SM_Stay;
    }
    CONS_CheckSettings();
    // Logging of these three categories rests during the run; CONS_EndTrip switches the same three
    // on again, so the two lists must match.
    for (const LogCategory category : {LogCategory::Received, LogCategory::Sent, LogCategory::Events})
        LOG_DisableCategory(category);
    DASH_EnableDashType(false);
    CONS_BeginTripRecord(CONS_TripRecordPath());
    task.startTime = static_cast<float>(TMR_NowSeconds());
    task.lastReplyTime = 0;
    // The first cycle of a new run would otherwise compute with the last run's value wherever a
    // request fails.
    for (std::uint8_t slot = 0; slot < SlotCount; ++slot)
        task.sampleTime[slot] = task.sampleValue[slot] = 0;
    CONS_ResetTrip();
    task.running = true;
    return SM_Done;
}

// Staying in Request leaves the task waiting for EV_Reply, EV_Failure or EV_DashStop, so no second
// request goes out meanwhile.
SM_Result CONS_RequestPid() {
    OBD_Request(0x01, task.method.pids[task.method.cursor], OBD_None);
    return SM_Stay;
}

// Done leads to NextPid, so the failed PID is not repeated until its next turn. If it was the
// row's last one, that round has no trip update and no record line.
SM_Result CONS_ReplyFailed() {
    SYS_PlayBeep(false);
    return SM_Done;
}

SM_Result CONS_OnReply() {
    EcuResponse response;
    // A reply that holds nothing from the selected ECU is turned into a failure event, which the
    // Request state then answers with CONS_ReplyFailed.
    if (!OBD_GetResponseFrom(ECU_CurrentHeader(), response)) {
        OBD_PostLinkEvent(EV_Failure);
        return SM_Stay;
    }
    // A positive reply carries the service number plus 0x40, so service 0x01 is answered by 0x41.
    if (response.service != 0x41)
        return EV_Failure;
    const std::uint8_t slot = task.method.cursor;
    const float now = static_cast<float>(TMR_NowSeconds() - task.startTime);
    DEVF_SetDashTime(now);
    // The refresh figure is the gap between two good replies, whichever PIDs they belong to. For
    // the first reply it is the time since the start, lastReplyTime being 0.
    DEVF_SetDashRefresh(now - task.lastReplyTime);
    task.lastReplyTime = now;
    task.sampleTime[slot] = now;
    task.sampleValue[slot] = DecodeMetric(task.method.pids[slot], response.data);
    if (task.method.compute)
        task.method.compute(slot, task.sampleTime, task.sampleValue);
    return SM_Done;
}

// With four PIDs the cursor runs 0, 1, 2, 3 and back to 0.
SM_Result CONS_NextPid() {
    if (++task.method.cursor >= task.method.pidCount)
        task.method.cursor = 0;
    return SM_Done;
}

// The running flag lets the closing work happen once per run, whichever way the stop came; a
// second call merely returns Done.
SM_Result CONS_EndTrip() {
    if (task.running) {
        for (const LogCategory category : {LogCategory::Received, LogCategory::Sent, LogCategory::Events})
            LOG_EnableCategory(category);
        // The summary belongs to the record, so it is written before the record is ended.
        CONS_WriteSummary();
        CONS_EndTripRecord();
        // Cleared first, so that a stop reached from inside the statistics window cannot run this twice.
        task.running = false;
        CSTAT_Close();
        DASH_EnableDashType(true);
        // After a direct CONS_Stop the state machine still stands in Request or NextPid; this
        // event takes it through Stopping to Idle, where CONS_EndTrip finds nothing left to do.
        EVQ_Post(EV_DashStop);
    }
    task.running = false;
    return SM_Done;
}

// clang-format off
const SM_Table Table{
    {Initial, {{SM_Any, SM_ActionDone, Idle}}},
    {Idle, {{EV_DashStart, CONS_Start, Request},
            {EV_DashShown, SM_ActionStay, Idle},
            {SM_Any, SM_ActionStay, Idle}}},
    {Request, {{SM_Entry, CONS_RequestPid},
               {EV_DashStop, SM_ActionDone, Stopping},
               {EV_Failure, CONS_ReplyFailed, NextPid},
               {EV_Reply, CONS_OnReply, NextPid}}},
    {NextPid, {{EV_DashStop, SM_ActionDone, Stopping},
               {SM_Any, CONS_NextPid, Request}}},
    {Stopping, {{SM_Entry, CONS_EndTrip},
                {SM_Any, SM_ActionDone, Idle}}},
};
// clang-format on

// Per-reply display and the cycle's common end.

std::uint8_t Rounded8(float value) {
    // The value is bounded before it is rounded, so the conversion to an integer cannot overflow.
    // 300 gives 255, -5 gives 0, and NaN or infinity gives 0.
    const std::int32_t rounded = UTL_RoundToInt(std::isfinite(value) ? std::clamp(value, -1.0F, 255.0F) : 0.0F);
    return static_cast<std::uint8_t>(std::clamp(rounded, 0, 255));
}

std::uint32_t RoundedRpm(float value) {
    return static_cast<std::uint32_t>(
        std::max(0, UTL_RoundToInt(std::isfinite(value) ? std::clamp(value, -1.0F, 1e6F) : 0.0F)));
}

// The fraction is cut off, not rounded: 0.9 km/h becomes 0, which CONS_L100FromMaf treats as
// standstill.
std::uint16_t TruncatedSpeed(float value) {
    return std::isfinite(value) && value > 0 ? static_cast<std::uint16_t>(std::min(value, 65535.0F)) : 0;
}

void ShowSpeedAndRpm(std::uint8_t slot, const float* values) {
    if (slot == 0)
        DASH_ShowSpeed(values[0]);
    else if (slot == 1)
        DASH_ShowRpm(values[1]);
}

} // namespace

const ConsMethodDef& CONS_MethodRow(std::uint16_t row) {
    return MethodTable[row < CONS_MethodCount ? row : 0];
}

// The record is replaced before SM_Start, since the machine's context lives in it. The method
// index returns to 0 and the working copy is empty until the next start.
void CONS_Init() {
    const std::uint16_t type = task.dashType; // a setting, kept over a restart of the tasks
    task = {};
    task.dashType = type;
    CONS_EndTripRecord(); // a trip cut short by a restart of the program's tasks
    CONS_ResetTrip();
    SM_Start(task.context, Table);
}

SM_Result CONS_Step() {
    return SM_Step(task.context);
}

// A change takes effect at the next start, when the method is chosen.
void CONS_SetDashType(std::uint16_t type) {
    task.dashType = type;
}

std::uint16_t CONS_GetDashType() {
    return task.dashType;
}

std::uint16_t CONS_MethodIndex() {
    return task.methodIndex;
}

bool CONS_IsRunning() {
    return task.running;
}

// This goes through the table and not the working copy, so it has an answer before the first
// start: row 0, with 2 pages.
std::uint8_t CONS_PageCount() {
    return CONS_MethodRow(task.methodIndex).matrix->pageCount;
}

// Before the first start the working copy has no matrix, and every quantity counts as hidden.
ConsGauge CONS_GaugeLayout(std::uint32_t quantity) {
    if (!task.method.matrix || quantity >= CONS_QuantityCount)
        return Hidden;
    return task.method.matrix->gauges[quantity];
}

// The closing work is done within this call, without waiting for the task's next step.
void CONS_Stop() {
    CONS_EndTrip();
}

std::string CONS_TripRecordPath() {
    return UTL_PathJoin(SYS_GetDataFolder(), TR_GetText(428));
}

// Air mass over the air-fuel ratio gives the fuel mass, the density turns it into litres, and 3600
// turns seconds into hours. For gasoline with lambda 1, 10 g/s gives 36000 / (14.7 * 750), about
// 3.27 L/h. A lambda of 0 gives 0 instead of a division by zero.
float CONS_FuelRateFromMaf(float airFlow, float lambda) {
    const FuelConstants& fuel = Fuel();
    const float divisor = fuel.airFuelRatio * lambda * static_cast<float>(fuel.density);
    return divisor == 0 ? 0.0F : static_cast<float>(double{3600.0F} * airFlow / divisor);
}

// This is the hourly rate divided by the speed and multiplied by 100: 10 g/s of air at 50 km/h
// with gasoline gives 360000 / 11025 * 10 / 50, about 6.53 L/100 km.
float CONS_L100FromMaf(std::uint16_t speed, float airFlow, float lambda) {
    if (speed == 0)
        return 0;
    const FuelConstants& fuel = Fuel();
    const double divisor = double{fuel.airFuelRatio} * lambda * fuel.density;
    if (divisor == 0)
        return 0;
    const double k = double{360000.0F} / divisor;
    return static_cast<float>(k * airFlow / speed);
}

// The flow grows in proportion to pressure, engine size, efficiency and rpm, and falls with
// absolute temperature. With 0.5 bar, 20 °C, 3000 rpm, an engine size of 1600 and an efficiency of
// 80, x is about 1854 and y about 292480, which gives some 19 g/s.
float CONS_MafFromMap(float rpm, float pressureBar, float airTemperature) {
    const double x = double{pressureBar} * double{28.97F} *
                     (static_cast<double>(PREFS_GetEngineSize()) * PREFS_GetEfficiency() * 0.01) * 0.1;
    const double y = (double{airTemperature} + double{273.16F}) * double{997.68F};
    return y == 0 ? 0.0F : static_cast<float>(x / y * rpm);
}

void CONS_ComputeClassic(std::uint8_t slot, const float* t, const float* v) {
    ShowSpeedAndRpm(slot, v);
    if (slot == 2)
        DASH_ShowCoolantTemp(v[2]);
    if (slot != 3)
        return;
    DASH_ShowAirTemp(v[3]);
    const std::uint8_t gear = CONS_GearFromRatio(v[0], v[1]);
    DASH_ShowGear(gear);
    // The row asks for neither load nor air flow, so the trip gets 0 for the load and the fuel
    // rate. The trip must be updated before its distance and maxima are shown.
    CONS_UpdateTrip(t[0], Rounded8(v[0]), RoundedRpm(v[1]), 0, gear, 0);
    const TripStats& trip = CONS_Trip();
    DASH_ShowDistance(trip.TripDistance);
    DASH_ShowTopSpeed(trip.TripMaxSpeed);
    DASH_ShowRpmMax(static_cast<float>(trip.TripMaxRpm));
}

namespace {

// For diesel the fuel figures are 0 in the display, the trip and the record, while gear and
// distance are worked out as for gasoline. The cycle is stamped with the time of the speed sample,
// the first of the round.
void MafCycle(const float* t, const float* v, bool gasoline) {
    const float l100 = gasoline ? CONS_L100FromMaf(TruncatedSpeed(v[0]), v[2], 1.0F) : 0.0F;
    const float rate = gasoline ? CONS_FuelRateFromMaf(v[2], 1.0F) : 0.0F;
    DASH_ShowConsumption(l100);
    DASH_ShowFuelRate(rate);
    const std::uint8_t gear = CONS_GearFromRatio(v[0], v[1]);
    DASH_ShowGear(gear);
    CONS_UpdateTrip(t[0], Rounded8(v[0]), RoundedRpm(v[1]), Rounded8(v[3]), gear, rate);
    DASH_ShowDistance(CONS_Trip().TripDistance);
    CONS_WriteCycle(false, {.time = t[0],
                            .speed = v[0],
                            .rpm = v[1],
                            .gear = gear,
                            .airFlow = v[2],
                            .load = v[3],
                            .rate = rate,
                            .l100 = l100});
}

// The same steps as MafCycle, with the air flow estimated from rpm, pressure and air temperature,
// and with the load one slot later. The record line also carries the air temperature.
void MapCycle(const float* t, const float* v, bool gasoline) {
    const float air = CONS_MafFromMap(v[1], v[2], v[3]);
    DASH_ShowAirFlow(air);
    const float l100 = gasoline ? CONS_L100FromMaf(TruncatedSpeed(v[0]), air, 1.0F) : 0.0F;
    const float rate = gasoline ? CONS_FuelRateFromMaf(air, 1.0F) : 0.0F;
    DASH_ShowConsumption(l100);
    DASH_ShowFuelRate(rate);
    const std::uint8_t gear = CONS_GearFromRatio(v[0], v[1]);
    DASH_ShowGear(gear);
    CONS_UpdateTrip(t[0], Rounded8(v[0]), RoundedRpm(v[1]), Rounded8(v[4]), gear, rate);
    DASH_ShowDistance(CONS_Trip().TripDistance);
    CONS_WriteCycle(true, {.time = t[0],
                           .speed = v[0],
                           .rpm = v[1],
                           .gear = gear,
                           .airFlow = air,
                           .airTemperature = v[3],
                           .load = v[4],
                           .rate = rate,
                           .l100 = l100});
}

void MafReply(std::uint8_t slot, const float* t, const float* v, bool gasoline) {
    ShowSpeedAndRpm(slot, v);
    if (slot == 2)
        DASH_ShowAirFlow(v[2]);
    if (slot == 3) {
        DASH_ShowLoad(v[3]);
        MafCycle(t, v, gasoline);
    }
}

// The pressure in slot 2 has no display of its own; it waits in the samples until the load arrives
// in slot 4 and the cycle uses it.
void MapReply(std::uint8_t slot, const float* t, const float* v, bool gasoline) {
    ShowSpeedAndRpm(slot, v);
    if (slot == 3)
        DASH_ShowAirTemp(v[3]);
    if (slot == 4) {
        DASH_ShowLoad(v[4]);
        MapCycle(t, v, gasoline);
    }
}

} // namespace

void CONS_ComputeMafGasoline(std::uint8_t slot, const float* t, const float* v) {
    MafReply(slot, t, v, true);
}

void CONS_ComputeMapGasoline(std::uint8_t slot, const float* t, const float* v) {
    MapReply(slot, t, v, true);
}

// Diesel shares the reply handling with gasoline; the flag alone keeps its fuel figures at 0.
void CONS_ComputeMafDiesel(std::uint8_t slot, const float* t, const float* v) {
    MafReply(slot, t, v, false);
}

void CONS_ComputeMapDiesel(std::uint8_t slot, const float* t, const float* v) {
    MapReply(slot, t, v, false);
}
