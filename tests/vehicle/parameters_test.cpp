/*
 * Checks how parameters are looked up, described, offered and computed. A parameter is a class
 * plus an index: for current data, the low indices are rows of PidTable and those from 0x10000 are
 * values computed from successive samples. What is available depends on the ECU registry, and
 * oxygen sensor names depend on the selected ECU as well. Computed values live in shared state
 * driven by the fixture's clock, so the order of clock steps, stores and reads decides the
 * results.
 */
#include "vehicle/pid_table.h"
#include "vehicle_fixture.h"

namespace {

using enum ParamClass;

class Parameters : public VehicleFixture {
protected:
    // Walks the rows of PidTable, so computed values do not appear in the list and are asked for
    // by index instead.
    static std::vector<std::string> AvailableKeys(std::uint16_t header, ParamClass paramClass = CurrentData) {
        std::vector<std::string> keys;
        for (std::uint32_t row = 0; row < PARAM_PidRowCount; ++row) {
            if (PARAM_IsAvailable(row, header, paramClass))
                keys.push_back(PARAM_Key(paramClass, row));
        }
        return keys;
    }

    // The clock moves before the store, because the sample is timed by the clock at that moment.
    // The empty data passed to PARAM_FormatText is enough, since a computed value comes from the
    // stored state.
    std::string Sample(std::uint32_t index, int afterMs, std::string_view data) {
        clock.AdvanceMs(afterMs);
        PARAM_StoreComputed(CurrentData, index, data);
        return PARAM_FormatText(CurrentData, index, "");
    }
};

TEST_F(Parameters, EveryPidHasItsRowsInOrderAndWithinItsReply) {
    std::uint32_t row = 0;
    for (int pid = 0; pid <= 0xFF; ++pid) {
        const PidRows rows = PARAM_FindByPid(PARAM_StandardTable, CurrentData, pid);
        // Rows must follow the pids without gap or overlap, and a pid with no rows must still give
        // the next row as its first. One shifted row would upset the later pids too, hence the
        // assertion that ends the test.
        ASSERT_EQ(rows.first, row);
        for (; row < rows.first + rows.count; ++row) {
            SCOPED_TRACE(PARAM_Key(CurrentData, row));
            EXPECT_EQ(PARAM_FindByKey(FreezeFrame, PARAM_Key(CurrentData, row)), row);
            EXPECT_THAT(PARAM_RequestPid(CurrentData, row), ElementsAre(pid));
            EXPECT_EQ(PARAM_ValueCount(CurrentData, row), rows.count);
            EXPECT_EQ(PARAM_Kind(CurrentData, row), PARAM_KindByPid(PARAM_StandardTable, CurrentData, pid));
            EXPECT_LE(PidTable[row].dataOffset + PidTable[row].dataLength, PARAM_DataLength(CurrentData, row));
        }
    }
    EXPECT_EQ(row, PARAM_Count(PARAM_StandardTable, CurrentData));
}

TEST_F(Parameters, FindByKey) {
    // The last separator may be a dash or an underscore. An empty optional marks a key that must
    // not be found, such as O-0C-1, since pid 0x0C has a single row.
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"O-0C-0", 13},      {"O-0C_0", 13}, {"O-1C-0", 37}, {"O-65-0", 130}, {"O-9C-7", 365}, {"O-FF-0", 464},
        {"C-0D-1", 0x10002}, {"O-0C-1", {}}, {"C-0E-0", {}}, {"S-0C-0", {}},  {"O-0C", {}},    {"", {}}};
    for (const auto& [key, index] : cases)
        EXPECT_EQ(PARAM_FindByKey(CurrentData, key), index) << key;
    EXPECT_EQ(PARAM_FindByKey(O2TestId, "O-0C-0"), std::nullopt);
}

TEST_F(Parameters, ItemsAreDescribed) {
    const struct {
        ParamClass paramClass;
        std::uint32_t index;
        const char* key;
        int kind, nameText, unitText, dataLength, service;
        std::vector<std::uint8_t> request;
    } cases[] = {
        // clang-format off
        {CurrentData,    13,      "O-0C-0", 1, 897,  701, 2, 1, {0x0C}},
        {FreezeFrame,    13,      "O-0C-0", 1, 897,  701, 2, 0, {0x0C}},
        {CurrentData,    464,     "O-FF-0", 1, 759,  694, 4, 1, {0xFF}},
        {CurrentData,    0x10001, "C-0D-0", 1, 1347, 712, 1, 1, {0x0D}},
        {O2TestId,       0x0C,    "O-0C",   1, 1360, 694, 5, 0, {0x0C}},
        {OnBoardTestId,  0x21,    "S-21",   1, 761,  708, 5, 0, {0x21}},
        {OnBoardTestId,  0x40,    "O-40",   0, 760,  694, 5, 0, {0x40}},
        {MonitorId,      0xE0,    "O-E0",   0, 769,  2,   9, 0, {0xE0}},
        {MonitorId,      0xB3,    "O-B3",   1, 1446, 2,   9, 0, {0xB3}},
        {MonitorId,      0xB4,    "O-B4",   1, 760,  2,   9, 0, {0xB4}},
        {MonitorId,      0xE1,    "S-E1",   1, 761,  2,   9, 0, {0xE1}},
        {UnitAndScaling, 0x07,    "",       2, 2,    701, 0, 0, {0x07}},
        {InfoType,       0x02,    "O-02",   1, 1448, 2,   0, 0, {0x02}},
        {InfoType,       0x12,    "S-12",   1, 760,  2,   0, 0, {0x12}},
        // These name nothing.
        {CurrentData,    465,     "",       2, 2,    2,   0, 0, {}},
        {CurrentData,    0x10003, "",       2, 2,    2,   0, 0, {}},
        {CurrentData,    0x20000, "",       2, 2,    2,   0, 0, {}},
        {FreezeFrame,    0x10000, "",       2, 2,    2,   0, 0, {}},
        {O2TestId,       0x101,   "",       2, 2,    2,   0, 0, {}},
        {ParamClass{7},  1,       "",       2, 2,    2,   0, 0, {}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.paramClass) << ' ' << c.index);
        EXPECT_EQ(PARAM_Key(c.paramClass, c.index), c.key);
        EXPECT_EQ(PARAM_Kind(c.paramClass, c.index), c.kind);
        EXPECT_EQ(PARAM_TextId(c.paramClass, c.index), c.nameText);
        EXPECT_EQ(PARAM_UnitTextId(c.paramClass, c.index), c.unitText);
        EXPECT_EQ(PARAM_DataLength(c.paramClass, c.index), c.dataLength);
        EXPECT_EQ(PARAM_RequestService(c.paramClass, c.index), c.service);
        EXPECT_EQ(PARAM_RequestPid(c.paramClass, c.index), c.request);
        // PARAM_NoText as the unit marks an item without a value: it must format to an empty text
        // and decode to 0, while items with another unit must give some text.
        const bool isValue = c.unitText != PARAM_NoText;
        EXPECT_EQ(PARAM_FormatText(c.paramClass, c.index, "1234").empty(), !isValue);
        EXPECT_TRUE(isValue || PARAM_DecodeValue(c.paramClass, c.index, "1234").value == 0);
    }
}

TEST_F(Parameters, CountsAndKindsByTable) {
    EXPECT_EQ(PARAM_Count(PARAM_StandardTable, O2TestId), 255u);
    // One past the last computed index rather than a number of values: C-0D-1 sits at 0x10002.
    EXPECT_EQ(PARAM_Count(PARAM_ComputedTable, CurrentData), 0x10003u);
    EXPECT_EQ(PARAM_Count(PARAM_ComputedTable, FreezeFrame), 0u);
    EXPECT_EQ(PARAM_KindByPid(PARAM_StandardTable, CurrentData, 0x65), PARAM_KindOptionalValue);
    EXPECT_EQ(PARAM_KindByPid(PARAM_StandardTable, OnBoardTestId, 0x20), PARAM_KindStatus);
    EXPECT_EQ(PARAM_KindByPid(PARAM_StandardTable, InfoType, 0x02), PARAM_KindUnknown);
    EXPECT_EQ(PARAM_KindByPid(PARAM_ComputedTable, CurrentData, 0x0C), PARAM_KindUnknown);
}

TEST_F(Parameters, OxygenSensorsAreNamedAfterTheLayoutOfTheSelectedEcu) {
    ECU_SetSupportBits(0x7E8, 1, 0, 0x00, "00002008"); // both layouts
    ECU_SetSupportBits(0x7E9, 1, 0, 0x00, "00000008"); // four banks only
    // The name depends on the selected ECU, though the call does not mention one. Text ids rise by
    // two per sensor number from 905, so 909 is sensor 3 and 913 is sensor 5 for the same pid.
    EXPECT_EQ(PARAM_TextId(CurrentData, Row("O-16-0")), 909);
    ECU_Select(1);
    EXPECT_EQ(PARAM_TextId(CurrentData, Row("O-16-0")), 913);
    EXPECT_EQ(PARAM_TextId(FreezeFrame, Row("O-3B-1")), 979);
    EXPECT_EQ(PARAM_TextId(CurrentData, Row("O-14-0")), 905);
}

TEST_F(Parameters, AvailabilityFollowsTheBitmapOfTheService) {
    // 0x20080000 sets the 3rd and 13th bit from the left, pids 0x03 and 0x0D. In the next mask the
    // 5th bit after base 0x60 is pid 0x65, which must show up for freeze frames alone.
    ECU_SetSupportBits(0x7E8, 1, 0, 0x00, "20080000");
    ECU_SetSupportBits(0x7E8, 1, 1, 0x60, "08000000");
    EXPECT_THAT(AvailableKeys(0x7E8), ElementsAre("O-03-0", "O-03-1", "O-0D-0"));
    EXPECT_THAT(AvailableKeys(0x7E8, FreezeFrame), ElementsAre("O-65-0", "O-65-1", "O-65-2", "O-65-3"));
    EXPECT_TRUE(PARAM_IsAvailable(PARAM_DistanceIndex, 0x7E8, CurrentData));
    EXPECT_FALSE(PARAM_IsAvailable(PARAM_AverageEngineSpeedIndex, 0x7E8, CurrentData));
}

TEST_F(Parameters, OptionalValuesFollowTheSupportByte) {
    // The first data byte says which values are present, but a bit is not always one row: 0x01
    // brings two rows for pid 0x89, while 0x80 brings just row 7 for pid 0x9C. No support bitmap
    // is set here, so the stored byte alone makes rows available.
    const struct {
        std::uint8_t pid;
        const char* data;
        std::vector<std::string> keys;
    } cases[] = {
        {0x66, "0200000000", {"O-66-1"}},
        {0x89, "01", {"O-89-0", "O-89-1"}},
        {0x8F, "06", {"O-8F-2", "O-8F-3", "O-8F-4"}},
        {0x94, "21", {"O-94-0", "O-94-1", "O-94-2", "O-94-3", "O-94-8"}},
        {0x9C, "80", {"O-9C-7"}},
        {0x88, "FF", {}},
    };
    ECU_AddService(0x7E8, 1, 0);
    ECU_AddService(0x7E9, 1, 0);
    for (const auto& c : cases) {
        PARAM_StoreByPid(0x7E8, c.pid, c.data);
        // 0x7EA is not registered, and storing data must not add it; the final count of 2 depends
        // on that.
        PARAM_StoreByPid(0x7EA, c.pid, c.data);
        EXPECT_EQ(AvailableKeys(0x7E8), c.keys);
        EXPECT_THAT(AvailableKeys(0x7E9), IsEmpty());
        // Clears the support byte, or these rows would turn up in the next case.
        PARAM_StoreByPid(0x7E8, c.pid, "00");
    }
    EXPECT_EQ(ECU_Count(), 2);
}

TEST_F(Parameters, AverageEngineSpeedIsWeightedByTime) {
    const std::uint32_t index = PARAM_AverageEngineSpeedIndex;
    EXPECT_EQ(Sample(index, 0, "0FA0"), "1000.00");
    EXPECT_EQ(Sample(index, 0, "FFFF"), "1000.00"); // no time has passed
    EXPECT_EQ(Sample(index, 1000, "1F40"), "2000.00");
    EXPECT_EQ(Sample(index, 1000, "FF"), "2000.00"); // cut short
    // The short reply did not move the time of the last sample, so this one covers 3000 ms: (2000
    // x 1 + 4000 x 3) / 4 = 3500.
    EXPECT_EQ(Sample(index, 2000, "3E80"), "3500.00");
    PARAM_ResetComputed();
    EXPECT_EQ(Sample(index, 1000, "0C80"), "800.00");
}

TEST_F(Parameters, DistanceAddsUpInBothUnitSystems) {
    EXPECT_EQ(Sample(PARAM_DistanceIndex, 0, "24"), "0.000");
    EXPECT_EQ(Sample(PARAM_DistanceIndex, 1000, "24"), "0.010");
    // A stretch uses the mean of its two end speeds: 10 and 20 m/s give 15 m/s, over 66 s 990 m,
    // plus the earlier 10 m.
    EXPECT_EQ(Sample(PARAM_DistanceIndex, 66'000, "48"), "1.000");
    UseImperial(true);
    EXPECT_EQ(PARAM_FormatText(CurrentData, PARAM_DistanceIndex, ""), "0.622");
    const ParamValue miles = PARAM_DecodeValue(CurrentData, PARAM_DistanceIndex, "");
    EXPECT_FLOAT_EQ(miles.value, 0.6215f);
    EXPECT_EQ(miles.decimals, 3);
}

TEST_F(Parameters, AccelerationKeepsItsPrecisionAfterWeeks) {
    // 30 days are 2,592,000,000 ms, too many for a 32-bit int, hence the 64-bit factor. As float
    // seconds that time has steps of 0.25 s, which would swallow the 100 ms interval below.
    clock.AdvanceMs(std::int64_t{30} * 24 * 3600 * 1000);
    EXPECT_EQ(Sample(PARAM_AccelerationIndex, 0, "24"), "0.00");
    EXPECT_EQ(Sample(PARAM_AccelerationIndex, 100, "25"), "2.78");
    EXPECT_EQ(Sample(PARAM_AccelerationIndex, 0, "30"), "2.78");
    // The sample taken without any time passing is not the base: from 0x25 to 0x1C is -9 km/h, or
    // -2.5 m/s in 0.5 s.
    EXPECT_EQ(Sample(PARAM_AccelerationIndex, 500, "1C"), "-5.00");
    EXPECT_EQ(Sample(PARAM_AccelerationIndex, -200, "00"), "-5.00");
}

} // namespace
