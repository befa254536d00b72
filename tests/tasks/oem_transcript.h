// Runs one manufacturer procedure through its entry pair against the scripted adapter, as a parent task would, and
// gives what went out and what was left behind: the lines sent in order, the codes, the results and the session log's
// "YC" and "JF" records. OemTranscript runs a pair as a nested state of its own table; OemPairRun through a caller
// task that the ticks step.
#pragma once

#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/timers.h"
#include "link/obd_link.h"
#include "support/app_fixture.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/oem.h"
#include "vehicle/dtc_list.h"
#include "vehicle/ecu_registry.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

// A start and a step action of the framework.
struct OemPair {
    const char* name;
    SM_Action start;
    SM_Action step;
};

inline OemPair TaskPair(const char* name, OEM_Entry start, OEM_Entry step) {
    return {name, std::bind_front(start, OemCaller::TroubleCodes), std::bind_front(step, OemCaller::TroubleCodes)};
}

inline const OemPair ReadPair = TaskPair("read", OEM_ReadDtcStart, OEM_ReadDtcStep);
inline const OemPair ClearPair = TaskPair("clear", OEM_ClearDtcStart, OEM_ClearDtcStep);
inline const OemPair OpenPair = TaskPair("open", OEM_OpenEcuStart, OEM_OpenEcuStep);
inline const OemPair IdentPair = TaskPair("ident", OEM_ReadIdentStart, OEM_ReadIdentStep);
inline const OemPair SearchPair{"search", OEM_ProtocolSearchStart, OEM_ProtocolSearchStep};
inline const OemPair DiscoveryPair{"discovery", [] { return OEM_DiscoveryStart(1); }, OEM_DiscoveryStep};

inline std::string Joined(const StringList& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : " ") + line;
    return text;
}

inline std::string CodeList(const DtcList& list) {
    std::string text;
    for (const DtcEntry& entry : list.Codes())
        text += (text.empty() ? "" : " ") + HEX_FromU32(entry.code, 4) + '/' + HEX_FromU32(entry.status, 2) +
                (entry.failureType ? '-' + HEX_FromU32(entry.failureType, 2) : "");
    return text;
}

// The identification items, as "key=value".
inline StringList Items() {
    StringList items;
    for (std::uint8_t i = 0; i < OEM_EcuInfoCount(); ++i)
        items.push_back(OEM_GetEcuInfo(i)->key + '=' + OEM_GetEcuInfo(i)->value);
    return items;
}

// The trouble-code list as "P0133"...
inline StringList ReadCodes() {
    StringList codes;
    for (const DtcEntry& entry : DTCT_Codes().Codes())
        codes.push_back("PCBU"[entry.code >> 14] + HEX_FromU32(entry.code & 0x3FFF, 4));
    return codes;
}

// A task that runs one pair in state 1 and then rests in state 2.
class Caller {
public:
    void Run(SM_State pair) {
        table = {{0, {{SM_Any, SM_ActionDone, 1}}}, std::move(pair)};
        SM_Start(context, table);
    }
    void Step() { SM_Step(context); }
    bool Busy() const { return context.state == 1; }

private:
    SM_Table table;
    SM_Context context;
};

class OemPairRun : public AppFixture {
protected:
    void SetUp() override {
        OEM_Init();
        OpenLink(adapter);
        ASSERT_TRUE(LOG_Open(false));
        afterEachTick.push_back([this] { caller.Step(); });
    }
    void TearDown() override { OEM_Init(); }

    static SM_State ReadPair() {
        return OEM_NestedState(1, OemCaller::TroubleCodes, OEM_ReadDtcStart, OEM_ReadDtcStep, 2);
    }
    static SM_State ClearPair() {
        return OEM_NestedState(1, OemCaller::TroubleCodes, OEM_ClearDtcStart, OEM_ClearDtcStep, 2);
    }
    static SM_State OpenPair() {
        return OEM_NestedState(1, OemCaller::TroubleCodes, OEM_OpenEcuStart, OEM_OpenEcuStep, 2);
    }
    static SM_State IdentPair() {
        return OEM_NestedState(1, OemCaller::VehicleInfo, OEM_ReadIdentStart, OEM_ReadIdentStep, 2);
    }
    static SM_State SearchPair() { return SM_NestedState(1, OEM_ProtocolSearchStart, OEM_ProtocolSearchStep, 2); }
    static SM_State ScanPair() { return ScanPair(1); }
    static SM_State ScanPair(std::uint32_t kind) {
        return SM_NestedState(1, std::bind_front(OEM_ParamScanStart, kind), OEM_ParamScanStep, 2);
    }
    static SM_State DiscoveryPair() { return DiscoveryPair(1); }
    static SM_State DiscoveryPair(std::uint32_t kind) {
        return SM_NestedState(1, std::bind_front(OEM_DiscoveryStart, kind), OEM_DiscoveryStep, 2);
    }

    // Runs the pair to its end and gives the lines it sent.
    std::string Perform(SM_State pair, int limitMs = 60'000) {
        adapter.commands.clear();
        caller.Run(std::move(pair));
        EXPECT_TRUE(RunUntil([this] { return !caller.Busy(); }, limitMs));
        RunTicks(20);
        return Sent();
    }
    std::string Sent() { return Joined(std::exchange(adapter.commands, {})); }

    // The pair against an adapter that answers nothing: the lines it sends, and no code, result or item stored.
    // `clear`: the pair is a clear, which runs only after an answered read.
    void ExpectSilentPerform(SM_State pair, bool clear, const std::string& lines) {
        adapter.silent = true;
        OEM_SetDtcReadResult(clear);
        EXPECT_EQ(Perform(pair), lines);
        EXPECT_EQ(OEM_DtcReadResult(), clear);
        EXPECT_EQ(OEM_GetClearResult(), std::nullopt);
        EXPECT_THAT(ReadCodes(), IsEmpty());
        EXPECT_EQ(OEM_EcuInfoCount(), 0);
    }

    // The session log's records of that tag.
    static StringList Records(const std::string& tag) {
        StringList records;
        for (const std::string& record : SessionRecords()) {
            if (record.starts_with("<" + tag + ","))
                records.push_back(record);
        }
        return records;
    }

    SerialAdapter adapter;
    Caller caller;
};

class OemTranscript : public AppFixture {
protected:
    void SetUp() override {
        OEM_Init();
        OpenLink(adapter);
        ASSERT_TRUE(LOG_Open(false));
        // Notes when each line arrives, and answers as the replies say.
        adapter.script = [this](const std::string& line) -> std::optional<std::string> {
            arrivals.emplace_back(line, TMR_NowMs());
            auto& next = answersInTurn[line];
            if (next.empty())
                return std::nullopt;
            const std::string reply = next.front() + "\r\r>";
            next.erase(next.begin());
            return reply;
        };
        afterEachTick.push_back([this] {
            if (context.state != 0)
                SM_Step(context);
        });
    }
    void TearDown() override { OEM_Init(); }

    // The car as the connection left it: the make chosen, the protocol found, the unit selected.
    void Car(const char* make, ObdProtocol protocol, std::uint16_t header, std::uint32_t kind = 1) {
        UseProtocol(adapter, protocol);
        ECU_ResetAll();
        ECU_SetSupportBits(header, kind, ECU_CurrentDataClass, 0x00, "80000000");
        ECU_SelectByHeader(header);
        OEM_ResetSession();
        OEM_SelectMake(make);
        DTC_ClearList(DTCT_Codes());
    }

    // Runs the pair to its end; the lines sent meanwhile.
    std::string Run(const OemPair& pair) {
        adapter.commands.clear();
        const auto start = [this, &pair] { return firstResult = pair.start(); };
        table = {{0, {{SM_Any, SM_ActionDone, 1}}}, SM_NestedState(1, start, pair.step, 2), {2, {}}};
        context = {};
        SM_Start(context, table);
        EXPECT_TRUE(RunUntil([this] { return context.state == 2; }, 200'000)) << pair.name;
        context = {};
        RunTicks(5);
        return Joined(adapter.commands);
    }

    // A read that got a positive reply, so that a clear may run.
    void AfterAnsweredRead() { OEM_SetDtcReadResult(true); }

    std::string Codes() const { return CodeList(DTCT_Codes()); }

    // Milliseconds between the last arrival of one line and the next arrival of another.
    std::uint32_t MsBetween(const std::string& first, const std::string& then) const {
        const auto last = std::ranges::find(arrivals.rbegin(), arrivals.rend(), first, &Arrival::first);
        if (last == arrivals.rend())
            return 0;
        const auto from = std::prev(last.base());
        const auto to = std::find_if(from, arrivals.end(), [&](const Arrival& a) { return a.first == then; });
        return to == arrivals.end() ? 0 : to->second - from->second;
    }

    static StringList Records(const std::string& tags = "YC JF") {
        StringList found;
        for (const std::string& record : SessionRecords()) {
            if (record.size() > 3 && UTL_Contains(tags, record.substr(1, 2)))
                found.push_back(record);
        }
        return found;
    }

    // The pair against an adapter that answers nothing: the lines it sends, and nothing stored.
    void ExpectSilentRun(const OemPair& pair, const std::string& lines, bool afterRead, const std::string& what) {
        if (afterRead)
            AfterAnsweredRead();
        adapter.silent = true;
        EXPECT_EQ(Run(pair), lines) << what;
        ExpectNothingStored(what);
        adapter.silent = false;
    }

    // Nothing a procedure stores: no code, no result, no item, no record.
    void ExpectNothingStored(const std::string& what) {
        EXPECT_EQ(Codes(), "") << what;
        EXPECT_FALSE(OEM_DtcReadResult() && what.find("clear") == std::string::npos) << what;
        EXPECT_EQ(OEM_GetClearResult(), std::nullopt) << what;
        EXPECT_EQ(OEM_EcuInfoCount(), 0) << what;
        EXPECT_THAT(Records(), IsEmpty()) << what;
    }

    SerialAdapter adapter;
    using Arrival = std::pair<std::string, std::uint32_t>;
    std::vector<Arrival> arrivals;
    // For a line sent more than once: its replies in turn, before those of `adapter.replies`.
    std::map<std::string, StringList> answersInTurn;
    SM_Result firstResult = SM_Done; // of the start: SM_Done when no procedure applies

private:
    SM_Table table;
    SM_Context context;
};
