// The checks through which a second or third unit first enters the ECU registry, during the connection's discovery:
// the kind the unit is given decides which procedures serve it from then on, the function bit that it reads codes.
// Each unit answers its code read alone, so no later registration can set the kind again.
#include "oem_transcript.h"

namespace {

struct UnitCase {
    const char* unit;
    const char* make;
    ObdProtocol protocol;
    std::uint16_t engine;
    std::uint32_t kind; // of the discovery, and of the unit
    const char* request;
    const char* reply;
    std::uint16_t registered;
};

// clang-format off
const UnitCase Units[] = {
    {"Renault airbag", "Renault", 6, 0x7E8, 3, "19023B", "772 07 59 02 3B 90 01 00 08", 0x772},
    {"Renault ABS", "Dacia", 6, 0x7E8, 2, "17FF00", "760 04 57 50 12 E0", 0x760},
    {"Ford ABS", "Ford", 6, 0x7E8, 2, "1800FF00", "768 05 58 01 41 23 E0", 0x768},
    {"Ford ABS at 250 kbaud", "Ford", 8, 0x7E8, 2, "1800FF00", "768 05 58 01 41 23 E0", 0x768},
    {"Fiat second unit", "Fiat", 7, 0x10, 2, "190208", "18DAF128 07 59 02 08 90 01 00 08", 0x28},
};
// clang-format on

constexpr std::uint8_t TroubleCodeFunction = 2;

using OemRegistration = OemTranscript;

TEST_F(OemRegistration, ACodeReadRegistersTheUnitWithItsKindAndTheTroubleCodeFunction) {
    const auto usual = adapter.replies;
    for (const UnitCase& c : Units) {
        SCOPED_TRACE(c.unit);
        Car(c.make, c.protocol, c.engine);
        ASSERT_FALSE(ECU_IsRegistered(c.registered));
        adapter.replies = usual;
        adapter.replies[c.request] = c.reply;
        const std::uint32_t kind = c.kind;
        Run({"discovery", [kind] { return OEM_DiscoveryStart(kind); }, OEM_DiscoveryStep});
        ASSERT_TRUE(ECU_IsRegistered(c.registered));
        EXPECT_EQ(ECU_Count(), 2);
        EXPECT_EQ(ECU_Kind(ECU_Find(c.registered)), c.kind);
        EXPECT_TRUE(ECU_HasFunction(c.registered, TroubleCodeFunction));
        EXPECT_EQ(ECU_Kind(ECU_Find(c.engine)), 1u) << "the engine stays a unit of the generic scan";
        EXPECT_EQ(ECU_CurrentHeader(), c.engine);
        EXPECT_TRUE(OEM_DtcReadResult());
    }
}

} // namespace
