#include "tasks/oem/oem.h"

#include "link/obd_link.h"
#include "tasks/oem/bmw.h"
#include "tasks/oem/fiat_kline.h"
#include "tasks/oem/ford.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/opel.h"
#include "tasks/oem/params.h"
#include "tasks/oem/steps.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"

#include <algorithm>
#include <map>

namespace {

using enum OemPurpose;

// A task steps its procedure on every tick. One that has let the waiting tasks ask this often has left its state
// without an exit step, and must not hold them up for ever. Counted rather than timed: dialogs pause the scheduler.
constexpr int MaxUnattendedSteps = 50;

constexpr OemPurpose DiscoveryOrder[] = {OpenEcu, ReadDtc, ParamScan, Ident};

// What belongs to the one task whose procedure is running.
struct Turn {
    std::optional<OemCaller> owner;
    SM_Context OemProcCtx;
    SM_Context OemDiscoveryCtx; // runs the procedures of a second or third unit on OemProcCtx
    std::uint32_t discoveredKind = 0;
    bool discoveryFlag = false;
    int unattendedSteps = 0;
} turn;

std::map<OemCaller, SM_Action> waiting; // with what each will begin

// Running a procedure

const SM_Table* Chosen(OemPurpose purpose, std::uint32_t kind) {
    const auto procedure = OEM_ChooseProcedure(purpose, kind, OEM_Make(), OBD_Protocol());
    return procedure ? OEM_ProcedureTable(*procedure) : nullptr;
}

SM_Result Run(const SM_Table* procedure) {
    return procedure ? SM_Start(turn.OemProcCtx, *procedure) : SM_Result{SM_Done};
}

SM_Result RunForSelectedEcu(OemPurpose purpose) {
    return Run(Chosen(purpose, ECU_CurrentKind()));
}

// Stepping an idle machine would start it again.
SM_Result StepProcedure() {
    return SM_GetState(turn.OemProcCtx) != 0 ? SM_Step(turn.OemProcCtx) : SM_Result{SM_Done};
}

// The discovery of a second or third unit

SM_Result OEM_DiscoveryFlagOn() {
    turn.discoveryFlag = true;
    return SM_Done;
}

SM_Result OEM_DiscoveryFlagOff() {
    turn.discoveryFlag = false;
    return SM_Done;
}

SM_Table BuildUnitDiscovery() {
    std::vector steps{OEM_Do(OEM_DiscoveryFlagOn)};
    for (const OemPurpose purpose : DiscoveryOrder) {
        const auto start = [purpose] { return Run(Chosen(purpose, turn.discoveredKind)); };
        steps.push_back({{{SM_Entry, start}, {SM_Any, StepProcedure, OEM_Next}}});
    }
    steps.push_back(OEM_Do(OEM_DiscoveryFlagOff));
    return OEM_Steps(steps);
}

SM_Result RunDiscovery(std::uint32_t kind) {
    static const SM_Table unitDiscovery = BuildUnitDiscovery();
    if (kind < 2)
        return Run(Chosen(Discovery, kind));
    if (std::ranges::none_of(DiscoveryOrder, [kind](OemPurpose purpose) { return Chosen(purpose, kind); }))
        return SM_Done;
    turn.discoveredKind = kind;
    return SM_Start(turn.OemDiscoveryCtx, unitDiscovery);
}

// Taking turns

void EndTurn() {
    turn = {};
    OEM_ResetSteps();
}

SM_Result EndTurnUnlessRunning(SM_Result result) {
    if (result == SM_Stay)
        return SM_Stay;
    EndTurn();
    return SM_Done;
}

// All that a start does, the resetting of results too, is in `begin`: it must wait with the rest.
SM_Result Start(OemCaller caller, SM_Action begin) {
    if (turn.owner && turn.owner != caller && ++turn.unattendedSteps <= MaxUnattendedSteps) {
        waiting[caller] = std::move(begin);
        return SM_Stay;
    }
    waiting.erase(caller);
    EndTurn();
    turn.owner = caller;
    return EndTurnUnlessRunning(begin());
}

// A procedure that has begun runs to its end, whatever make or ECU is selected meanwhile: its last steps put the
// adapter back in order.
SM_Result Step(OemCaller caller) {
    if (turn.owner == caller) {
        turn.unattendedSteps = 0;
        const bool discovering = SM_GetState(turn.OemDiscoveryCtx) != 0;
        return EndTurnUnlessRunning(discovering ? SM_Step(turn.OemDiscoveryCtx) : StepProcedure());
    }
    auto request = waiting.extract(caller);
    return request && !SM_InExitStep() ? Start(caller, std::move(request.mapped())) : SM_Result{SM_Done};
}

} // namespace

void OEM_Init() {
    OEM_ResetSession();
    OEM_UnplugAll();
    OEM_PlugGenericProcedures();
    OEM_PlugPeugeotGroup();
    OEM_PlugKwpUdsCodes();
    OEM_PlugChryslerGroup();
    OEM_PlugToyotaGroup();
    OEM_PlugBmwGroup();
    OEM_PlugFiatKline();
    OEM_PlugOpelGroup();
    OEM_PlugFord();
    OEM_PlugRenaultEngineUnits();
    OEM_PlugFiatCan();
    OEM_PlugFiatEcu2();
    OEM_PlugVolkswagenGroup();
    OEM_PlugRenaultCanUnits();
    // The vehicle data asks the procedures which make table and which unit names apply.
    PARAM_PlugMakeTableChoice(OEM_ChooseParamTable);
    ECU_PlugMakeNames(OEM_EcuName);
}

void OEM_ResetSession() {
    EndTurn();
    waiting.clear();
    OEM_ResetMake();
    OEM_SetDtcReadResult(false);
    OEM_ResetClearResult();
    OEM_ResetEcuInfo();
}

SM_Result OEM_ProtocolSearchStart() {
    return Start(OemCaller::Connection, [] { return RunForSelectedEcu(ProtocolSearch); });
}

SM_Result OEM_ProtocolSearch2Start() {
    return Start(OemCaller::Connection, [] { return RunForSelectedEcu(ProtocolSearch2); });
}

SM_Result OEM_ParamScanStart(std::uint32_t kind) {
    return Start(OemCaller::Connection, [kind] { return Run(Chosen(ParamScan, kind)); });
}

SM_Result OEM_DiscoveryStart(std::uint32_t kind) {
    return Start(OemCaller::Connection, [kind] { return RunDiscovery(kind); });
}

SM_Result OEM_RenaultKwpEngineStart() {
    return Start(OemCaller::Connection, [] { return Run(OEM_ProcedureTable(OemProcedure::RenaultKwpEngineSequence)); });
}

SM_Result OEM_OpenEcuStart(OemCaller caller) {
    return Start(caller, [] { return RunForSelectedEcu(OpenEcu); });
}

SM_Result OEM_ReadDtcStart(OemCaller caller) {
    return Start(caller, [] {
        OEM_SetDtcReadResult(false);
        return RunForSelectedEcu(ReadDtc);
    });
}

SM_Result OEM_ClearDtcStart(OemCaller caller) {
    return Start(caller, [] {
        OEM_ResetClearResult();
        return OEM_DtcReadResult() ? RunForSelectedEcu(ClearDtc) : SM_Result{SM_Done};
    });
}

SM_Result OEM_ReadIdentStart(OemCaller caller) {
    return Start(caller, [] {
        OEM_ResetEcuInfo();
        return RunForSelectedEcu(Ident);
    });
}

// clang-format off
SM_Result OEM_ProtocolSearchStep() { return Step(OemCaller::Connection); }
SM_Result OEM_ProtocolSearch2Step() { return Step(OemCaller::Connection); }
SM_Result OEM_ParamScanStep() { return Step(OemCaller::Connection); }
SM_Result OEM_DiscoveryStep() { return Step(OemCaller::Connection); }
SM_Result OEM_RenaultKwpEngineStep() { return Step(OemCaller::Connection); }
SM_Result OEM_OpenEcuStep(OemCaller caller) { return Step(caller); }
SM_Result OEM_ReadDtcStep(OemCaller caller) { return Step(caller); }
SM_Result OEM_ClearDtcStep(OemCaller caller) { return Step(caller); }
SM_Result OEM_ReadIdentStep(OemCaller caller) { return Step(caller); }
// clang-format on

SM_State OEM_NestedState(std::uint8_t number, OemCaller caller, OEM_Entry start, OEM_Entry step, std::uint8_t next) {
    return SM_NestedState(number, std::bind_front(start, caller), std::bind_front(step, caller), next);
}

std::uint32_t OEM_ParamKind() {
    return turn.discoveryFlag ? turn.discoveredKind : ECU_CurrentKind();
}
