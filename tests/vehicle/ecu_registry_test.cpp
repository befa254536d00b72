/*
 * Drives the ECU registry through its free functions and reads the result back through its
 * queries. The registry is one shared state addressed in two ways: support bits, services and
 * triples name a header, which takes the next slot if it is new, while selection, kind and VIN
 * queries use the slot's index. Expected indices therefore depend on the order in which a test
 * first names its headers. The fixture's constructor empties the registry before each test body.
 */
#include "vehicle/ecu_names.h"
#include "vehicle_fixture.h"

namespace {

class Ecus : public VehicleFixture {
protected:
    // Asks about each pid from 0 up to and including ECU_MaxPid(), so a stray bit shows up as an
    // extra element.
    static std::vector<int> SupportedPids(std::uint16_t header, std::uint8_t supportClass) {
        std::vector<int> pids;
        for (int pid = 0; pid <= ECU_MaxPid(); ++pid) {
            if (ECU_IsPidSupported(header, supportClass, pid))
                pids.push_back(pid);
        }
        return pids;
    }
};

constexpr std::string_view VinDigits = "3147314A43353434345237323532333637";

TEST_F(Ecus, SupportBitsAreKeptPerEcuAndClass) {
    // The leftmost bit is the pid after the base: BE is 1011 1110, hence pids 1 and 3 to 7. With
    // 3E, B8 and 13 that makes 6 + 5 + 4 + 3 = 18 pids.
    ECU_SetSupportBits(0x7E8, 1, 0, 0x00, "BE3EB813");
    ECU_SetSupportBits(0x7E9, 1, 18, 0xE0, "80000002");
    EXPECT_THAT(SupportedPids(0x7E8, 0), ElementsAre(0x01, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
                                                     0x11, 0x13, 0x14, 0x15, 0x1C, 0x1F, 0x20));
    EXPECT_EQ(ECU_SupportedCount(0x7E8, 0), 18);
    EXPECT_THAT(SupportedPids(0x7E9, 18), ElementsAre(0xE1, 0xFF));
    EXPECT_THAT(SupportedPids(0x7E9, 0), IsEmpty());
    EXPECT_THAT(SupportedPids(0x7EA, 0), IsEmpty());
    EXPECT_TRUE(ECU_AnySupports(18, 0xFF));
    EXPECT_FALSE(ECU_AnySupports(1, 0x01));
    EXPECT_TRUE(ECU_HasFunction(0x7E8, 0));
    EXPECT_FALSE(ECU_HasFunction(0x7E8, 1));
    EXPECT_FALSE(ECU_HasFunction(0x7E9, 18));
}

TEST_F(Ecus, SupportBitsStayWithinTheBitmaps) {
    // From 0xE8 the 32 bits would reach pid 0x108. Nothing of the mask is kept, not even the 23
    // bits for 0xE9 to 0xFF.
    ECU_SetSupportBits(0x7E8, 1, 0, 0xE8, "FFFFFFFF");
    ECU_SetSupportBits(0x7E8, 1, 18, 0xFF, "FFFFFFFF");
    ECU_SetSupportBits(0x7E8, 1, 19, 0x00, "FFFFFFFF");
    ECU_SetSupportBits(0x7E8, 1, 255, 0x00, "FFFFFFFF");
    ECU_SetSupportBits(0x7E8, 1, 0, 0x00, "");
    for (int supportClass = 0; supportClass <= 255; ++supportClass) {
        EXPECT_EQ(ECU_SupportedCount(0x7E8, supportClass), 0);
        EXPECT_FALSE(ECU_AnySupports(supportClass, 1));
    }
    // An unreadable digit counts as 0 but keeps its four places: 8 sets 0x21, the next digit
    // covers 0x25 to 0x28, and 1 sets 0x2C.
    ECU_SetSupportBits(0x7E8, 1, 0, 0x20, "8?1");
    EXPECT_THAT(SupportedPids(0x7E8, 0), ElementsAre(0x21, 0x2C));
}

TEST_F(Ecus, ANinthIsNotRegistered) {
    for (std::uint16_t header = 0x7E8; header <= 0x7EF; ++header)
        ECU_AddService(header, 1, 0);
    ECU_AddService(0x760, 2, 2);
    ECU_SetSupportBits(0x760, 2, 0, 0, "FFFFFFFF");
    ECU_SetO2Layout(0x760, 0x13, 0xFF);
    ECU_AddTriple(0x760, 2, 0x22, 1, 2);
    EXPECT_EQ(ECU_Count(), 8);
    EXPECT_EQ(ECU_FindOrAdd(0x760), ECU_None);
    EXPECT_FALSE(ECU_AnySupports(0, 1));
    EXPECT_FALSE(ECU_AnyO2Sensor(0));
    EXPECT_EQ(ECU_Header(8), 0);

    // A full registry still takes services for a known header: the kind changes from 1 to 3, while
    // class 2 joins class 0.
    ECU_AddService(0x7EF, 3, 2);
    EXPECT_EQ(ECU_Kind(7), 3u);
    EXPECT_TRUE(ECU_HasFunction(0x7EF, 0) && ECU_HasFunction(0x7EF, 2));
}

TEST_F(Ecus, SelectionAndReset) {
    ECU_SetSupportBits(0x7E8, 1, 0, 0, "FFFFFFFF");
    ECU_AddService(0x760, 2, 2);
    EXPECT_EQ(ECU_CurrentHeader(), 0x7E8);
    EXPECT_EQ(ECU_SelectByHeader(0x760), 1);
    EXPECT_EQ(ECU_SelectByHeader(0x761), ECU_None);
    ECU_Select(8);
    ECU_SetChosenIndex(1);
    ECU_SetChosenIndex(8);
    EXPECT_EQ(ECU_CurrentHeader(), 0x760);
    EXPECT_EQ(ECU_CurrentKind(), 2u);
    EXPECT_EQ(ECU_ChosenIndex(), 1);

    ECU_ResetAll();
    EXPECT_EQ(ECU_Count() + ECU_SelectedIndex() + ECU_ChosenIndex() + ECU_CurrentHeader() + ECU_CurrentKind(), 0u);
    ECU_FindOrAdd(0x7E8);
    EXPECT_THAT(SupportedPids(0x7E8, 0), IsEmpty());
}

TEST_F(Ecus, SeventyFiveTriplesAreKept) {
    // Ids 1 to 75 fill slots 0 to 74 and the 76th is dropped. ECU_NoByte differs from byte 0.
    for (std::uint16_t id = 1; id <= 76; ++id)
        ECU_AddTriple(0x7A, 1, 0x21, id, ECU_NoByte);
    EXPECT_TRUE(ECU_HasTriple(0x7A, 0x21, 75, ECU_NoByte));
    EXPECT_FALSE(ECU_HasTriple(0x7A, 0x21, 76, ECU_NoByte));
    EXPECT_FALSE(ECU_HasTriple(0x7A, 0x21, 75, 0));
    EXPECT_FALSE(ECU_TripleIsFree(0, 74));
    EXPECT_TRUE(ECU_TripleIsFree(1, 0));
    EXPECT_TRUE(ECU_HasFunction(0x7A, 0));
}

TEST_F(Ecus, OxygenSensorConfigurationOfTwoEcus) {
    const struct {
        std::uint8_t firstPid, firstSensors, secondPid, secondSensors, config;
    } cases[] = {{0x13, 0x03, 0x13, 0x30, 3}, {0x13, 0x01, 0x13, 0x01, 1}, {0x13, 0x03, 0x1D, 0x30, 2},
                 {0x13, 0x07, 0x1D, 0x01, 0}, {0x13, 0x00, 0x1D, 0x01, 1}, {0x1D, 0x01, 0x1D, 0x02, 0}};
    for (const auto& c : cases) {
        // No reset between cases, so a layout must replace the former one: 0x07 left over from the
        // fourth case would spoil the fifth.
        ECU_SetO2Layout(0x7E8, c.firstPid, c.firstSensors);
        ECU_SetO2Layout(0x7E9, c.secondPid, c.secondSensors);
        EXPECT_EQ(ECU_O2SensorConfig(), c.config) << &c - cases;
    }
}

TEST_F(Ecus, OxygenSensorsAreCountedAndNumbered) {
    // 0x92 has bits 1, 4 and 7 set. ECU_O2SensorBit takes a running number from 1, ECU_AnyO2Sensor
    // the bit position.
    ECU_SetO2Layout(0x7E8, 0x1D, 0x92);
    const auto each = [](auto function) {
        std::vector<int> results;
        for (std::uint8_t n = 0; n <= 8; ++n)
            results.push_back(function(n));
        return results;
    };
    EXPECT_THAT(each([](auto n) { return ECU_O2SensorBit(0x7E8, n); }),
                ElementsAre(0, 0x02, 0x10, 0x80, 0, 0, 0, 0, 0));
    EXPECT_THAT(each(ECU_AnyO2Sensor), ElementsAre(0, 1, 0, 0, 1, 0, 0, 1, 0));
    EXPECT_THAT(each(ECU_FirstBitIndex), ElementsAre(0, 0, 1, 0, 2, 0, 1, 0, 3));
    EXPECT_EQ(ECU_O2SensorNumber(0), ECU_None);
    // The 8 is pid 0x1D; the 2 in the later mask is pid 0x13, whose consecutive numbering wins
    // when both are supported.
    ECU_SetSupportBits(0x7E8, 1, 0, 0, "00000008");
    EXPECT_THAT(each(ECU_O2SensorNumber), ElementsAre(1, 2, 5, 6, 9, 10, 13, 14, 255));
    ECU_SetSupportBits(0x7E8, 1, 0, 0, "00002008");
    EXPECT_THAT(each(ECU_O2SensorNumber), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 255));
}

TEST_F(Ecus, AVinOfSeventeenBytesIsKeptForARegisteredEcu) {
    ECU_SetVin(0x7E8, VinDigits);
    EXPECT_EQ(ECU_Count(), 0);
    ECU_AddService(0x7E8, 1, 8);
    // 18 bytes, then an odd 33 digits: neither is stored, not even in part.
    ECU_SetVin(0x7E8, std::string(VinDigits) + "30");
    ECU_SetVin(0x7E8, VinDigits.substr(1));
    EXPECT_EQ(ECU_GetVin(0), "");
    ECU_SetVin(0x7E8, VinDigits);
    EXPECT_EQ(ECU_GetVin(0), "1G1JC5444R7252367");
    EXPECT_EQ(ECU_GetVin(8), "");
    // Byte FF reads back as U+00FF, and the zero bytes after it add nothing.
    ECU_SetVin(0x7E8, "FF" + std::string(32, '0'));
    EXPECT_EQ(ECU_GetVin(0), "ÿ");
}

TEST_F(Ecus, NamesAndAddresses) {
    EXPECT_EQ(ECU_HeaderText(0x7E8), "0x7E8");
    EXPECT_EQ(ECU_HeaderText(0x10), "0x010");
    EXPECT_EQ(ECU_HeaderText(0x18DA), "0x18D");

    const struct {
        std::uint32_t protocol, functionalAddress;
        std::uint16_t header;
        const char* name;
    } cases[] = {{1, 0x33, 0x17, "Engine"},
                 {3, 0x33, 0x7E8, ""},
                 {5, 0x33, 0x28, "ABS"},
                 {6, 0x7DF, 0x7E8, "Engine"},
                 {6, 0x7DF, 0x10, ""},
                 {7, 0x18DB33F1, 0x18, "Transmission"},
                 {8, 0x7DF, 0x7E9, "Transmission"},
                 {9, 0x18DB33F1, 0x20, ""},
                 {0, 0, 0x10, ""},
                 {10, 0, 0x7E8, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(ECU_FunctionalAddress(c.protocol), c.functionalAddress) << c.protocol;
        EXPECT_EQ(ECU_Name(c.header, c.protocol), c.name) << c.protocol;
    }
}

} // namespace
