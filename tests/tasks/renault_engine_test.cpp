// The Renault group's engine procedures on CAN and on the K-line, and its discovery sequences, each through its entry
// pair against a scripted adapter: the lines that go out, in order, and what each leaves behind.
#include "core/hex_utils.h"
#include "core/session_log.h"
#include "core/text_utils.h"
#include "link/obd_link.h"
#include "oem_transcript.h"
#include "support/app_fixture.h"
#include "tasks/dtc_task.h"
#include "tasks/oem/groups.h"
#include "tasks/oem/oem.h"
#include "tasks/oem/params.h"
#include "vehicle/ecu_names.h"
#include "vehicle/ecu_registry.h"

namespace {

using enum OemProcedure;
using enum OemPurpose;

// Runs the group's procedures against an adapter with scripted replies and compares the whole
// sequence of lines sent, then what is left in the registry, the code list, the identification
// items and the session log. Use prepares link, registry, make and empty results; a test adds
// replies and calls Perform, which returns the sent lines joined by blanks. State carries over
// between runs: a clear sends nothing until the read result is set, so tests read codes first or
// set that result by hand. Whether unit 0x7A has standard PIDs decides which K-line procedure
// runs.
constexpr OemCaller Codes = OemCaller::TroubleCodes;

// The engine sequence is entered by its own start and step functions, since no purpose in the
// table of choices below leads to it.
SM_State EnginePair() {
    return SM_NestedState(1, OEM_RenaultKwpEngineStart, OEM_RenaultKwpEngineStep, 2);
}

// "ABC" as "41 42 43".
std::string Bytes(std::string_view text) {
    std::string digits;
    for (const char c : text)
        digits += (digits.empty() ? "" : " ") + HEX_ByteToChars(static_cast<std::uint8_t>(c));
    return digits;
}

// A K-line line with headers: format byte with the length, tester, sender, the message and a check byte. A long
// message has its length in a byte of its own.
std::string KLine(std::uint16_t unit, const std::string& message) {
    // The length counts the message bytes without header and check byte, and the format byte has
    // six bits for it. Eight bytes for unit 0x11 give "88 F1 11 ... CC"; the 72 bytes of the full
    // 1A80 answer no longer fit and give "80 F1 11 48 ... CC". Both choices below must use the
    // same limit, or the length would be lost or stand there twice.
    const auto length = static_cast<std::uint8_t>(UTL_ReplaceAllAnsi(message, " ", "").size() / 2);
    const std::string format = length < 0x40 ? HEX_ByteToChars(0x80 | length) : "80";
    const std::string unitAndLength = HEX_FromU32(unit, 2) + (length < 0x40 ? "" : ' ' + HEX_ByteToChars(length));
    return format + " F1 " + unitAndLength + ' ' + message + " CC";
}

// A reply to 21 80: MPR reference, VDIAG, supplier, hardware version, program number, software version, calibration.
const std::string LocalId80 = "80 77 01 23 45 67 44 " + Bytes("SAG") + " 10 20 30 40 50 AB CD 12 34 56 78";

// The low bits of the format byte in ATSH hold the length of the request that follows: 81 for the
// single byte 81, 82 for 10C0, and later 83 for 17FF00. That is why the procedures change the
// header whenever the request length changes.
const std::string Kwp5Open = "ATPC ATAL ATSP5 ATWM8111F13E ATSH8111F1 81 81 ATSH8211F1 10C0";
// ATWS restarts the adapter with its default settings, so echo, line feeds, spaces, protocol and
// headers have to be set again after it and not before. The two 0100 then bring the standard
// connection back.
const std::string Kwp5Close = "ATPC ATWS ATE0 ATL0 ATS0 ATSP5 ATH1 0100 0100";
// ATIIA7A names the address for the 5-baud initialisation and ATKW0 turns the key word check off;
// both must be in force before ATSI starts the initialisation. 10C0 is the first request to the
// woken unit.
const std::string Search7A = "ATPC ATSP4 ATIIA7A ATWM817AF13E ATSH827AF1 ATKW0 ATSI 10C0";
// The list overlaps with KwpScan in 21A2 and 21AD. The engine sequence runs both lists, so these
// two requests go out twice there, and merging the lists would break its expected lines.
const std::string KwpReads = "21A0 21AF 21A1 21A2 21AE 21AD";
const std::string KwpScan = "21A2 21A3 21A6 21A7 21A9 21AA 21AD";
// The closing ATSH7DF is left out here, because with a second registered unit three more requests
// come before it. The string holds four 19023B, which is where the four log records expected
// further down come from.
const std::string CanDiscovery = "ATSH7E0 10C0 10C0 2180 3E01 2181 82 3E01 21D1 2182 17FF00 19023B ATSH743 10C0 2180 "
                                 "3E01 82 ATSH74D 10C0 19023B 17FF00 ATSH751 10C0 19023B ATSH745 10C0 19023B";

// clang-format off
const std::string CanScan =
    "22240D 222009 222001 222005 2224E2 22FD07 22FD08 22FD09 22FD0A 22200B 22200C 22202E 222039 22207A 22207B "
    "22207C 22207D 222002 222003 222801 222401 22F40B 2224F2 222806 222021 222022 222802 22FD8A 2203F5 222403 "
    "22FD82 22205F 222417 222429 222006 222424 222439 222404 22242A 2224CF 222425 222427 222407 222428 222426 "
    "222012 22222A 222014 222477 222478 222479 22201A 222047 222026 222059 22206D 222025 222092 222249 22224A "
    "22224B 22224C";
// clang-format on

class RenaultEngine : public OemPairRun {
protected:
    // A make, a protocol and one selected unit of the generic scan, with standard PIDs or, `silent`, with none.
    void Use(const char* make, ObdProtocol protocol, std::uint16_t header, bool silent = false) {
        // The order matters: the registry is emptied before the unit is entered, so that exactly
        // one unit is known, and the unit exists before it is selected. Codes and identification
        // items of an earlier run go last, so a test may call Use several times.
        UseProtocol(adapter, protocol);
        ECU_ResetAll();
        // The first bit of the support bits stands for PID 01, so "80000000" makes a unit with one
        // standard PID. All zeros still register the unit, but with no PID, which is the state the
        // procedures for a silent 0x7A ask for.
        ECU_SetSupportBits(header, 1, ECU_CurrentDataClass, 0x00, silent ? "00000000" : "80000000");
        ECU_SelectByHeader(header);
        OEM_SelectMake(make);
        DTC_ClearList(DTCT_Codes());
        OEM_ResetEcuInfo();
    }
};

// On the K-line with fast initialisation, towards unit 0x11

TEST_F(RenaultEngine, TheFastInitReadOpensTheUnitReadsItsCodesAndSetsTheAdapterUpAgain) {
    Use("Renault", 5, 0x10);
    adapter.replies["17FF00"] = KLine(0x11, "57 02 01 33 E0 04 20 60");
    adapter.replies["21A0"] = KLine(0x11, "61 A0 01 02");
    caller.Run(ReadPair());
    ASSERT_TRUE(RunUntil([this] { return adapter.commands.size() == 2; }));
    // A tick is 10 ms, so 398 ticks end just short of the four seconds. The run is then given up
    // half way, and the Perform below starts the procedure again from its first line.
    RunTicks(398);
    EXPECT_EQ(adapter.commands.size(), 2u) << "four seconds before the adapter is touched again";
    adapter.commands.clear();
    const std::string lines = Perform(ReadPair());
    EXPECT_EQ(lines, Kwp5Open + " ATSH8311F1 17FF00 ATSH8211F1 " + KwpReads + ' ' + Kwp5Close);
    // After 57 comes the number of codes, then three bytes for each: 01 33 E0 gives P0133 and 04
    // 20 60 gives P0420, the third byte being the status. The answer to 21A0 adds no code.
    EXPECT_EQ(ReadCodes(), (StringList{"P0133", "P0420"}));
    EXPECT_TRUE(OEM_DtcReadResult());
    EXPECT_EQ(ECU_Count(), 1) << "nothing registered";

    // The read above has set the read result, without which no clear would be sent. Both requests
    // go out in either case: 54 to the first gives {true, 0}, while two refusals, 22 and then 31,
    // leave the code of the later one, {false, 0x31}.
    for (const auto& [reply, accepted] : std::vector<std::pair<std::string, bool>>{{"54", true}, {"7F 14 22", false}}) {
        adapter.replies["14FF00"] = KLine(0x11, reply);
        adapter.replies["140000"] = KLine(0x11, "7F 14 31");
        EXPECT_EQ(Perform(ClearPair()), Kwp5Open + " ATSH8311F1 14FF00 140000 " + Kwp5Close);
        // A positive answer to the first clear stays whatever the second gets.
        EXPECT_EQ(OEM_GetClearResult(), (OEM_ClearResult{accepted, std::uint8_t(accepted ? 0 : 0x31)}));
    }
}

TEST_F(RenaultEngine, TheFastInitDiscoveryIdentifiesRegistersAndReadsUnit11) {
    Use("Renault", 5, 0x10);
    const std::string vin = "VF1BB0A0H12345678", hardware = "8200123456 RENAULT", engine = "K9K72";
    // The fields are found by their position, so the fillers must keep their lengths: option byte
    // 0, the VIN in 1 to 17, blanks in 18 to 28, hardware in 29 to 47, zeros in 48 to 65, and the
    // engine type from 66 on.
    std::string ident = "80 " + Bytes(vin); // option byte and bytes 1 to 17
    for (int byte = 18; byte < 29; ++byte)
        ident += " 20";
    ident += ' ' + Bytes(hardware + "X"); // bytes 29 to 47
    for (int byte = 48; byte < 66; ++byte)
        ident += " 00";
    ident += ' ' + Bytes(engine);
    adapter.replies["1A80"] = KLine(0x11, "5A " + ident);
    adapter.replies["1A81"] = KLine(0x11, "5A 81 01 02");
    adapter.replies["2180"] = KLine(0x11, "61 " + LocalId80);
    adapter.replies["17FF00"] = KLine(0x11, "57 01 01 33 E0");

    // A read before leaves its last local identifier behind; the discovery's triple must not take it.
    Perform(ReadPair());
    // The discovery reads codes itself with 17FF00, so the list is emptied to show that the P0133
    // found at the end is its own.
    DTC_ClearList(DTCT_Codes());
    OEM_ResetEcuInfo();
    EXPECT_EQ(Perform(DiscoveryPair()), Kwp5Open + " 1A80 1A81 2180 21A0 21A1 ATSH8311F1 17FF00 " + Kwp5Close);
    EXPECT_EQ(Items(), (StringList{"M-01=" + vin, "M-02=" + engine, "M-03=" + hardware + "X", "M-0B=7701234567",
                                   "M-0D=44", "M-0C=SAG", "M-0E=1020304050", "M-0F=ABCD", "M-10=1234", "M-1A=5678"}));
    // The log writes the unit in decimal, 17 for 0x11, and the VIN as hex digits without blanks.
    EXPECT_EQ(Records("YC"), StringList{"<YC,30,17," + UTL_ReplaceAllAnsi(Bytes(vin), " ", "") + ">"});
    EXPECT_TRUE(ECU_IsRegistered(0x11));
    EXPECT_EQ(ECU_Kind(ECU_Find(0x11)), 1u);
    EXPECT_TRUE(ECU_HasTriple(0x11, 0x1A, 0x00, ECU_NoByte)) << "no service-21 request of its own before 1A 81";
    // 0xAD is the identifier of 21AD, the last request of the read performed above; a triple with
    // it would mean that the value had been carried over.
    EXPECT_FALSE(ECU_HasTriple(0x11, 0x1A, 0xAD, ECU_NoByte));
    EXPECT_TRUE(ECU_HasFunction(0x11, 8));
    EXPECT_EQ(ReadCodes(), StringList{"P0133"});
}

TEST_F(RenaultEngine, TheIdentificationOf1A80TakesEveryRecordAndOnlyWhatItHolds) {
    Use("Dacia", 5, 0x10);
    adapter.script = [](const std::string& line) -> std::optional<std::string> {
        if (line != "1A80")
            return std::nullopt;
        // Two units; the second's adapter left the service byte in the data; a third refuses; a fourth is cut short.
        return KLine(0x11, "5A 80 " + Bytes("VF1AAAAAAAAAAAAAA")) + '\r' +
               KLine(0x12, "5A 5A 80 " + Bytes("VF1BBBBBBBBBBBBBB")) + '\r' + KLine(0x13, "7F 1A 12") + '\r' +
               KLine(0x14, "5A 80 56 46") + "\r\r>";
    };
    Perform(DiscoveryPair());
    // Units 0x11, 0x12 and 0x14 appear as 17, 18 and 20. The refusal of 0x13 leaves no record, the
    // doubled 5A is skipped before the VIN is taken, and the short answer is logged with the two
    // bytes it has.
    EXPECT_EQ(Records("YC"), (StringList{"<YC,30,17," + UTL_ReplaceAllAnsi(Bytes("VF1AAAAAAAAAAAAAA"), " ", "") + ">",
                                         "<YC,30,18," + UTL_ReplaceAllAnsi(Bytes("VF1BBBBBBBBBBBBBB"), " ", "") + ">",
                                         "<YC,30,20,5646>"}));
    // Each positive answer yields three items, with an empty text for a field that lies beyond its
    // end. The refusing unit yields none, not even empty ones.
    EXPECT_EQ(Items(), (StringList{"M-01=VF1AAAAAAAAAAAAAA", "M-02=", "M-03=", "M-01=VF1BBBBBBBBBBBBBB",
                                   "M-02=", "M-03=", "M-01=VF", "M-02=", "M-03="}));
    // Answering 1A80 is enough for a log record and for items, but it does not enter this unit in
    // the registry.
    EXPECT_FALSE(ECU_IsRegistered(0x12));
}

TEST_F(RenaultEngine, WithAnAnsweringUnit7ATheSelectedUnitIsReadAsItIs) {
    Use("Renault", 5, 0x7A);
    adapter.replies["17FF00"] = KLine(0x7A, "57 01 01 33 E0");
    EXPECT_EQ(Perform(ReadPair()), "ATH1 10C0 17FF00 ATH0") << "no fast initialisation of its own";
    EXPECT_EQ(ReadCodes(), StringList{"P0133"});
    UseProtocol(adapter, 5); // this adapter shows the headers all the same
    adapter.replies["14FF00"] = KLine(0x7A, "54");
    // The clear for a unit with standard PIDs sends a single clear request and leaves the headers
    // alone, unlike the read before it and unlike the fast-init clear with its second 140000.
    EXPECT_EQ(Perform(ClearPair()), "10C0 14FF00");
    EXPECT_EQ(OEM_GetClearResult(), (OEM_ClearResult{true, 0}));

    // With a second unit the headers stay on.
    ECU_SetSupportBits(0x10, 1, ECU_CurrentDataClass, 0x00, "80000000");
    // Two registered units can both answer, and without headers their replies could not be told
    // apart; so the closing ATH0 is dropped.
    EXPECT_EQ(Perform(ReadPair()), "ATH1 10C0 17FF00");
}

// On the K-line with the 5-baud initialisation of unit 0x7A

TEST_F(RenaultEngine, TheProtocolSearchWaitsSixSecondsAndWakesUnit7A) {
    Use("Nissan", 0, 0x10);
    ECU_ResetAll();
    caller.Run(SearchPair());
    // At 10 ms a tick this stops two ticks before the six seconds are over, with nothing but ATPC
    // sent. The search is then started afresh, which is why ATPC is expected once more at the head
    // of Search7A.
    RunTicks(598);
    EXPECT_THAT(adapter.commands, ElementsAre("ATPC")) << "six seconds before the 5-baud initialisation";
    adapter.commands.clear();
    EXPECT_EQ(Perform(SearchPair()), Search7A);
}

TEST_F(RenaultEngine, TheSilentUnit7AIsReadClearedAndIdentifiedWithKwpServices) {
    Use("Renault", 4, 0x7A, true);
    adapter.replies["21A0"] = KLine(0x7A, "61 A0 01 02 03");
    EXPECT_EQ(Perform(ReadPair()), KwpReads);
    EXPECT_FALSE(OEM_DtcReadResult()) << "its replies are not read";
    EXPECT_EQ(Perform(ClearPair()), "") << "so no clear follows";

    // Setting the result by hand opens the way for the clear. Here the first request is refused
    // and the second accepted, the reverse of the fast-init case, and the outcome is still {true,
    // 0}: one positive answer of the two is enough.
    OEM_SetDtcReadResult(true);
    adapter.replies["14FF00"] = KLine(0x7A, "7F 14 22");
    adapter.replies["140000"] = KLine(0x7A, "54");
    EXPECT_EQ(Perform(ClearPair()), "14FF00 140000");
    EXPECT_EQ(OEM_GetClearResult(), (OEM_ClearResult{true, 0}));

    adapter.replies["2180"] = KLine(0x7A, "61 " + LocalId80);
    EXPECT_EQ(Perform(IdentPair()), "2180");
    EXPECT_EQ(Items(), (StringList{"M-0B=7701234567", "M-0D=44", "M-0C=SAG", "M-0E=1020304050", "M-0F=ABCD",
                                   "M-10=1234", "M-1A=5678"}));
    EXPECT_TRUE(ECU_HasFunction(0x7A, 8));

    // A reply cut short gives what stands there.
    adapter.replies["2180"] = KLine(0x7A, "61 80 77 01 23 45 67 44 53 41");
    Perform(IdentPair());
    // After the five reference bytes and 44, two of the three supplier bytes remain, hence "SA".
    // The later fields still get their items, with empty texts, so the number of items stays at
    // seven.
    EXPECT_EQ(Items(), (StringList{"M-0B=7701234567", "M-0D=44", "M-0C=SA", "M-0E=", "M-0F=", "M-10=", "M-1A="}));
}

TEST_F(RenaultEngine, TheEngineSequenceRunsForAUnit7AWithoutPidsOnProtocol4Only) {
    Use("Other / Generic", 4, 0x7A, true); // any make
    adapter.replies["21A2"] = KLine(0x7A, "61 A2 00 00 00 00 00 00 0C 80 00 00 00 00 00 00 00 00 00 00");
    adapter.replies["21A3"] = KLine(0x7A, "7F 21 12");
    adapter.replies["21A6"] = KLine(0x7A, "61 A6 00");
    adapter.replies["2180"] = KLine(0x7A, "61 " + LocalId80);
    EXPECT_EQ(Perform(EnginePair()), Search7A + ' ' + KwpReads + ' ' + KwpScan + " 2180");
    EXPECT_TRUE(ECU_HasTriple(0x7A, 0x21, 0xA2, ECU_NoByte));
    // A refusal, 7F 21 12, registers nothing, while the one data byte of 21A6 is enough for a
    // triple. The triples decide later which rows are available.
    EXPECT_FALSE(ECU_HasTriple(0x7A, 0x21, 0xA3, ECU_NoByte));
    EXPECT_TRUE(ECU_HasTriple(0x7A, 0x21, 0xA6, ECU_NoByte)) << "though no row uses it";
    EXPECT_FALSE(ECU_HasTriple(0x7A, 0x21, 0xA0, ECU_NoByte)) << "the code reads register nothing";
    EXPECT_EQ(OEM_EcuInfoCount(), 7);

    // Each case breaks one condition of the sequence and keeps the others. The first registers a
    // unit without PIDs, as the sequence wants it, but on protocol 3; the last has the right
    // protocol and a single PID too many. Every one must end without sending a line.
    const struct {
        const char* name;
        ObdProtocol protocol;
        std::function<void()> registry;
    } ends[] = {
        {"protocol 3", 3, [] { ECU_AddService(0x7A, 1, ECU_CurrentDataClass); }},
        {"unit 0x7A not registered", 4, [] {}},
        {"unit 0x7A with PIDs", 4, [] { ECU_SetSupportBits(0x7A, 1, ECU_CurrentDataClass, 0, "80000000"); }},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        UseProtocol(adapter, end.protocol);
        ECU_ResetAll();
        end.registry();
        EXPECT_EQ(Perform(EnginePair()), "");
    }
}

// The engine unit on CAN

TEST_F(RenaultEngine, TheCanReadAsksByStatusThenByMaskOnTheUnitsOwnHeader) {
    Use("Renault", 6, 0x7E8);
    adapter.replies["17FF00"] = "7E8 05 57 01 01 33 E0";
    adapter.replies["1902AC"] = "7E8 07 59 02 FF 04 20 00 08";
    EXPECT_EQ(Perform(ReadPair()), "ATSH7E0 10C0 17FF00 1902AC ATSH7DF");
    // 17FF00 answers with a count and two code bytes plus status, 1902AC with a mask and three
    // code bytes plus status. So 01 33 E0 becomes P0133 and 04 20 00 08 becomes P0420, both in one
    // list.
    EXPECT_EQ(ReadCodes(), (StringList{"P0133", "P0420"}));
    EXPECT_TRUE(OEM_DtcReadResult());
    EXPECT_EQ(ECU_Count(), 1);

    // The request header is not found by one fixed offset: 0x7E9 is asked on 0x7E1, eight below,
    // but 0x7A8 on 0x788, 0x20 below.
    for (const auto& [unit, header] : {std::pair{0x7E9, "ATSH7E1"}, std::pair{0x7A8, "ATSH788"}}) {
        Use("Suzuki", 6, static_cast<std::uint16_t>(unit));
        EXPECT_THAT(Perform(ReadPair()), StartsWith(std::string(header) + " 10C0")) << unit;
        EXPECT_FALSE(OEM_DtcReadResult());
    }

    Use("Dacia", 6, 0x7E8);
    OEM_SetDtcReadResult(true);
    adapter.replies["14FF00"] = "7E8 01 54";
    adapter.replies["14FFFFFF"] = "7E8 03 7F 14 22";
    EXPECT_EQ(Perform(ClearPair()), "ATSH7E0 10C0 14FF00 14FFFFFF ATSH7DF");
    EXPECT_EQ(OEM_GetClearResult(), (OEM_ClearResult{true, 0}));
    adapter.replies.erase("14FF00");
    // With the first request unanswered, the refusal of the second decides and its code 22 is
    // kept. In the run before, the same refusal did not undo the positive answer to 14FF00.
    EXPECT_EQ(Perform(ClearPair()), "ATSH7E0 10C0 14FF00 14FFFFFF ATSH7DF");
    EXPECT_EQ(OEM_GetClearResult(), (OEM_ClearResult{false, 0x22}));
}

TEST_F(RenaultEngine, TheCanParameterScanAsksEveryRowOnceAndRegistersTheAnswers) {
    Use("Renault", 6, 0x7E8);
    adapter.replies["22240D"] = "7E8 05 62 24 0D 0B 72";
    adapter.replies["222009"] = "7E8 03 7F 22 31";
    adapter.replies["22224C"] = "7E8 04 62 22 4C 01";
    adapter.replies["2220A0"] = "7E8 04 62 20 A0 01"; // asked by no row
    // Service 22 and each row's identifier, in row order.
    EXPECT_EQ(Perform(ScanPair()), CanScan);
    EXPECT_TRUE(ECU_HasTriple(0x7E8, 0x22, 0x24, 0x0D));
    EXPECT_FALSE(ECU_HasTriple(0x7E8, 0x22, 0x20, 0x09));
    // This is the last row of the scan, so its triple shows that the final answer is registered
    // too before the procedure ends.
    EXPECT_TRUE(ECU_HasTriple(0x7E8, 0x22, 0x22, 0x4C));
    // Nissan has no table and no scan; nor a second unit.
    Use("Nissan", 6, 0x7E8);
    EXPECT_EQ(Perform(ScanPair()), "");
}

TEST_F(RenaultEngine, TheCanIdentificationReadsTheUnitItsVinAndFourInjectorCodes) {
    Use("Renault", 6, 0x7E8);
    // The length in the first frame, 0x16, counts 22 bytes, so the zeros filling up the last frame
    // are cut off. Unlike on the K-line, M-10 takes three bytes here, 12 34 56, and there is no
    // M-1A.
    adapter.replies["2180"] = "7E8 10 16 61 80 77 01 23 45\r7E8 21 67 44 53 41 47 10 20\r7E8 22 30 40 50 AB CD 12 34\r"
                              "7E8 23 56 00 00 00 00 00 00";
    adapter.replies["2181"] = "7E8 10 13 61 81 56 46 31 42\r7E8 21 42 30 41 30 48 31 32\r7E8 22 33 34 35 36 37 38 00";
    EXPECT_EQ(Perform(IdentPair()), "2180 2181 22FD25 22FD26 22FD27 22FD28");
    EXPECT_EQ(Items(), (StringList{"M-0B=7701234567", "M-0D=44", "M-0C=SAG", "M-0E=1020304050", "M-0F=ABCD",
                                   "M-10=123456", "M-01=VF1BB0A0H12345678"}));
    EXPECT_TRUE(ECU_HasFunction(0x7E8, 8));

    adapter.replies.erase("2180");
    adapter.replies.erase("2181");
    std::string codes;
    for (const char c : std::string("ABCDEFGHIJKLMNOPQRST"))
        codes += HEX_ByteToChars(static_cast<std::uint8_t>(c));
    // 0x17 is 23 bytes: 62 FD, the identifier and 20 characters. They are spread over the frames
    // as 3, 7, 7 and 3 bytes, which are the 6, 14, 14 and 6 digits cut out below.
    const auto injector = [&](const char* id) {
        return "7E8 10 17 62 FD " + std::string(id) + " " + codes.substr(0, 6) + "\r7E8 21 " + codes.substr(6, 14) +
               "\r7E8 22 " + codes.substr(20, 14) + "\r7E8 23 " + codes.substr(34, 6);
    };
    adapter.replies["22FD25"] = injector("25");
    adapter.replies["22FD26"] = "7E8 03 7F 22 31";
    adapter.replies["22FD27"] = injector("27");
    adapter.replies["22FD28"] = injector("28");
    Perform(IdentPair());
    // The item number follows the identifier and not the order of the answers: with 22FD26
    // refused, M-12 is left out and 27 and 28 keep M-13 and M-14.
    EXPECT_EQ(Items(),
              (StringList{"M-11=ABCDEFGHIJKLMNOPQRST", "M-13=ABCDEFGHIJKLMNOPQRST", "M-14=ABCDEFGHIJKLMNOPQRST"}));
}

// The discovery sequences

TEST_F(RenaultEngine, TheCanDiscoveryAsksTheGroupsUnitsAndLogsTheirPositiveCodeAnswers) {
    Use("Renault", 6, 0x7E8);
    adapter.script = [](const std::string& line) -> std::optional<std::string> {
        if (line == "19023B")
            return "7E8 07 59 02 FF 01 33 00 08\r760 03 7F 19 11\r\r>";
        return std::nullopt;
    };
    EXPECT_EQ(Perform(DiscoveryPair()), CanDiscovery + " ATSH7DF");
    // 2024 is 0x7E8 and 89 is the service byte 0x59, in decimal; the rest of the message follows
    // as digits. The codes go to the log alone: the code list is checked to be empty below.
    EXPECT_EQ(Records("JF,2024"), StringList(4, "<JF,2024,89,02FF01330008>")) << "one for each 19023B";
    EXPECT_THAT(Records("JF,1888"), IsEmpty()) << "nor for the refusals";
    EXPECT_EQ(ECU_Count(), 1);
    EXPECT_THAT(ReadCodes(), IsEmpty());
    EXPECT_EQ(OEM_EcuInfoCount(), 0);

    ECU_AddService(0x7E9, 1, ECU_CurrentDataClass);
    // A second registered unit adds 3E01, 2180 and 82 after the fixed part and before the header
    // goes back to 7DF.
    EXPECT_EQ(Perform(DiscoveryPair()), CanDiscovery + " 3E01 2180 82 ATSH7DF");
    for (const ObdProtocol protocol : {3, 4}) {
        Use("Nissan", protocol, 0x7A);
        EXPECT_EQ(Perform(DiscoveryPair()), "10C0 2180 2181 17FF00") << protocol;
    }
    EXPECT_EQ(ECU_Count(), 1);
}

// Every procedure against a silent adapter: the same lines, an end, nothing stored.

TEST_F(RenaultEngine, EveryProcedureEndsTheSameWayWhenNothingAnswers) {
    const struct {
        const char* make;
        ObdProtocol protocol;
        std::uint16_t header;
        bool silent7A;
        SM_State (*pair)();
        std::string lines;
    } cases[] = {
        {"Renault", 0, 0x10, false, SearchPair, Search7A},
        {"Renault", 4, 0x7A, true, ReadPair, KwpReads},
        {"Renault", 3, 0x7A, true, ClearPair, "14FF00 140000"},
        {"Renault", 4, 0x7A, true, IdentPair, "2180"},
        {"Renault", 4, 0x7A, true, EnginePair, Search7A + ' ' + KwpReads + ' ' + KwpScan + " 2180"},
        {"Dacia", 5, 0x10, false, ReadPair, Kwp5Open + " ATSH8311F1 17FF00 ATSH8211F1 " + KwpReads + ' ' + Kwp5Close},
        {"Dacia", 5, 0x10, false, ClearPair, Kwp5Open + " ATSH8311F1 14FF00 140000 " + Kwp5Close},
        {"Dacia", 5, 0x10, false, DiscoveryPair, Kwp5Open + " 1A80 1A81 2180 21A0 21A1 ATSH8311F1 17FF00 " + Kwp5Close},
        {"Suzuki", 3, 0x7A, false, ReadPair, "ATH1 10C0 17FF00 ATH0"},
        {"Suzuki", 4, 0x7A, false, ClearPair, "10C0 14FF00"},
        {"Renault", 6, 0x7E8, false, ReadPair, "ATSH7E0 10C0 17FF00 1902AC ATSH7DF"},
        {"Renault", 6, 0x7E8, false, ClearPair, "ATSH7E0 10C0 14FF00 14FFFFFF ATSH7DF"},
        {"Renault", 6, 0x7E8, false, IdentPair, "2180 2181 22FD25 22FD26 22FD27 22FD28"},
        {"Renault", 6, 0x7E8, false, DiscoveryPair, CanDiscovery + " ATSH7DF"},
        {"Nissan", 4, 0x10, false, DiscoveryPair, "10C0 2180 2181 17FF00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // The adapter has to answer again while Use sets up the link for the next case; the
        // silence is meant for the procedure alone.
        adapter.silent = false;
        Use(c.make, c.protocol, c.header, c.silent7A);
        // The search is run as it would be before any unit is known, so the unit entered by Use is
        // taken out again. This is the case in which the count below is 0 and not 1.
        if (c.pair == SearchPair)
            ECU_ResetAll();
        ExpectSilentPerform(c.pair(), c.pair == ClearPair, c.lines);
        EXPECT_LE(ECU_Count(), 1);
    }
    adapter.silent = false;
    Use("Renault", 6, 0x7E8);
    adapter.silent = true;
    // All 62 requests have to run out one after another, so the run gets a large limit of its own.
    EXPECT_EQ(Perform(ScanPair(), 200'000), CanScan);
    EXPECT_FALSE(ECU_HasTriple(0x7E8, 0x22, 0x24, 0x0D));
    EXPECT_THAT(Records("YC"), IsEmpty());
    EXPECT_THAT(Records("JF"), IsEmpty());
}

// The choice of the group's procedures, and that each one chosen exists.

TEST_F(RenaultEngine, TheGroupChoosesItsProceduresByProtocolAndUnit7A) {
    // An empty procedure means that nothing is to be run for that purpose. The flag gives unit
    // 0x7A a standard PID: on protocol 3 it turns the read from RenaultKwpReadDtc to
    // RenaultObdKwpReadDtc, and on protocol 4 it takes the identification away.
    const struct {
        OemPurpose purpose;
        const char* make;
        ObdProtocol protocol;
        bool unit7AAnswers;
        std::optional<OemProcedure> procedure;
    } cases[] = {
        {ProtocolSearch, "Renault", 6, true, RenaultProtocolSearch},
        {ProtocolSearch, "Nissan", 0, false, RenaultProtocolSearch},
        {ProtocolSearch, "Suzuki", 0, false, GenericProtocolSearch},
        {ReadDtc, "Renault", 3, false, RenaultKwpReadDtc},
        {ReadDtc, "Suzuki", 4, false, RenaultKwpReadDtc},
        {ReadDtc, "Dacia", 5, false, RenaultKwp5ReadDtc},
        {ReadDtc, "Nissan", 5, true, RenaultObdKwpReadDtc},
        {ReadDtc, "Renault", 3, true, RenaultObdKwpReadDtc},
        {ReadDtc, "Renault", 6, false, RenaultCanReadDtc},
        {ReadDtc, "Renault", 7, false, std::nullopt},
        {ClearDtc, "Renault", 4, false, RenaultKwpClearDtc},
        {ClearDtc, "Renault", 5, false, RenaultKwp5ClearDtc},
        {ClearDtc, "Suzuki", 4, true, RenaultObdKwpClearDtc},
        {ClearDtc, "Nissan", 6, false, RenaultCanClearDtc},
        {Ident, "Renault", 4, false, RenaultKwpIdent},
        {Ident, "Renault", 4, true, std::nullopt},
        {Ident, "Renault", 5, false, std::nullopt},
        {Ident, "Suzuki", 6, false, RenaultCanIdent},
        {ParamScan, "Dacia", 6, false, RenaultCanParamScan},
        {ParamScan, "Nissan", 6, false, std::nullopt},
        {ParamScan, "Renault", 4, false, std::nullopt},
        {Discovery, "Renault", 3, false, RenaultKwpDiscovery},
        {Discovery, "Nissan", 4, true, RenaultKwpDiscovery},
        {Discovery, "Dacia", 5, false, RenaultKwp5Discovery},
        {Discovery, "Renault", 6, false, RenaultCanDiscovery},
        {Discovery, "Suzuki", 6, false, std::nullopt},
        {Discovery, "Renault", 8, false, std::nullopt},
    };
    for (const auto& c : cases) {
        ECU_ResetAll();
        if (c.unit7AAnswers)
            ECU_SetSupportBits(0x7A, 1, ECU_CurrentDataClass, 0, "80000000");
        OEM_SelectMake(c.make);
        const auto chosen = OEM_ChooseProcedure(c.purpose, 1, OEM_Make(), c.protocol);
        EXPECT_EQ(chosen, c.procedure) << c.make << ' ' << int(c.purpose) << ' ' << c.protocol << ' '
                                       << c.unit7AAnswers;
        // An empty choice must not be dereferenced, so the table is looked up for real procedures
        // alone.
        if (chosen) {
            EXPECT_NE(OEM_ProcedureTable(*chosen), nullptr) << c.make;
        }
    }
    EXPECT_NE(OEM_ProcedureTable(RenaultKwpEngineSequence), nullptr);
}

// ECU 0x7A silent: the engine's K-line table and procedures hold only while unit 0x7A has no standard PID.
TEST_F(RenaultEngine, AnAnswerOfUnit7ATurnsTheKwpProceduresToTheObdOnes) {
    Use("Renault", 4, 0x7A, true);
    EXPECT_EQ(OEM_ChooseProcedure(ReadDtc, 1, OEM_Make(), 4), RenaultKwpReadDtc);
    EXPECT_EQ(PARAM_Count(PARAM_MakeTable, ParamClass::CurrentData), OEM_FirstParamIndex + 27);
    // One bit is enough, even the last one, which stands for PID 0x20. The change takes effect at
    // once, without choosing the make again: the rows vanish and the identification has no
    // procedure left.
    ECU_SetSupportBits(0x7A, 1, ECU_CurrentDataClass, 0, "00000001");
    EXPECT_EQ(OEM_ChooseProcedure(ReadDtc, 1, OEM_Make(), 4), RenaultObdKwpReadDtc);
    EXPECT_EQ(PARAM_Count(PARAM_MakeTable, ParamClass::CurrentData), 0u);
    EXPECT_EQ(Perform(IdentPair()), "");
}

TEST_F(RenaultEngine, TheGroupNamesItsUnits) {
    // A name depends on header and protocol together. The K-line addresses are named on protocols
    // 3 to 5 and not on 1 or 6; the CAN headers have names on 6 and 8, which use 11-bit
    // identifiers, and none on 7 and 9 with their 29 bits.
    const struct {
        const char* make;
        std::uint16_t header;
        ObdProtocol protocol;
        std::string name;
    } cases[] = {
        {"Renault", 0x7A, 5, "Engine"},
        {"Dacia", 0x6E, 3, "Transmission"},
        {"Nissan", 0x79, 4, "LPG"},
        {"Suzuki", 0x7A, 6, ""},
        {"Renault", 0x760, 8, "ABS"},
        {"Renault", 0x763, 6, "Instrument panel"},
        {"Renault", 0x764, 6, "Air conditioning"},
        {"Renault", 0x765, 6, "UCH (passenger compartment unit)"},
        {"Renault", 0x772, 6, "Airbag"},
        {"Renault", 0x772, 7, ""},
        {"Renault", 0x760, 9, ""},
        {"Renault", 0x760, 4, ""},
        {"Renault", 0x7A, 1, ""},
        {"Renault", 0x7B, 4, ""},
    };
    for (const auto& c : cases) {
        OEM_SelectMake(c.make);
        EXPECT_EQ(OEM_EcuName(c.header, c.protocol), c.name) << c.make << ' ' << c.header << ' ' << c.protocol;
    }
    OEM_SelectMake("Renault");
    EXPECT_EQ(ECU_Name(0x7A, 4), "Engine");
    OEM_SelectMake("Peugeot");
    EXPECT_NE(ECU_Name(0x760, 6), "ABS");
    // The make is still the foreign one here: this function looks at header and protocol alone,
    // and the check of the make lies with its callers.
    EXPECT_EQ(OEM_RenaultEcuName(0x760, 8), "ABS");
}

} // namespace
