// Alfa Romeo, Fiat and Lancia on the K-line: KWP2000 requests on the header the connection left, answered by the
// selected ECU.
#include "tasks/oem/fiat_kline.h"

#include "tasks/oem/oem.h"
#include "tasks/oem/replies.h"
#include "tasks/oem/steps.h"

namespace {

constexpr std::uint8_t CodesByStatus = 0x58;

SM_Result ReadCodes() {
    const auto reply = OEM_SelectedReply();
    if (OEM_IsCodeReply(reply, CodesByStatus)) {
        OEM_AppendCountedCodes(*reply, reply->data.size());
        OEM_LogDtcRecord(reply->header, reply->data);
    }
    return SM_Done;
}

SM_Result CheckClear() {
    if (const auto reply = OEM_SelectedReply())
        OEM_StoreClearAnswer(*reply);
    return SM_Done;
}

// clang-format off
SM_Table OEM_FiatKwpReadDtc() {
    return OEM_Steps({
        OEM_Raw("1800FF00", ReadCodes),   // 1  by status 00, groups FF00
    });
}

SM_Table OEM_FiatKwpClearDtc() {
    return OEM_Steps({
        OEM_Raw("14FF00", CheckClear),    // 1
    });
}

// During the connection. The identification answers are wanted in the session log only, which has every line.
SM_Table OEM_FiatKwpDiscovery() {
    return OEM_Steps({
        OEM_Raw("1003"),                  // 1  diagnostic session 03
        OEM_Raw("1800FF00", ReadCodes),   // 2
        OEM_Raw("1A91"),                  // 3
        OEM_Raw("1A92"),                  // 4
        OEM_Raw("1A93"),                  // 5
        OEM_Raw("1A94"),                  // 6
        OEM_Raw("1A95"),                  // 7
        OEM_Raw("1A96"),                  // 8
        OEM_Raw("1A97"),                  // 9
        OEM_Raw("1A98"),                  // 10
    });
}
// clang-format on

} // namespace

void OEM_PlugFiatKline() {
    using enum OemProcedure;
    OEM_Plug(FiatKwpReadDtc, OEM_FiatKwpReadDtc());
    OEM_Plug(FiatKwpClearDtc, OEM_FiatKwpClearDtc());
    OEM_Plug(FiatKwpDiscovery, OEM_FiatKwpDiscovery());
}
