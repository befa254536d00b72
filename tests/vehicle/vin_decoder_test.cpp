// The VIN decoder: a table of VINs as makers write them, and the makers' tables read back through the decoders.
#include "vehicle/vin_decoder.h"
#include "vehicle/vin_tables.h"

#include <gmock/gmock.h>

#include <set>

namespace {

// Defaults stand for fields that were not decoded, so a table row names just those its VIN gives
// and the comparison still covers the rest.
struct Decoded {
    const char* maker = "";
    const char* model = "";
    std::uint32_t body = 0;
    const char* engine = "";
    std::uint32_t power = 0;
    std::uint32_t year = 0;
    std::uint32_t fuel = 0;
    char vinCheck = 0; // 0: no check digit decoded
    char computed = 0;
};

// Fills VinInfo by position, so the order here must match its members. Whether a check digit is
// known is derived from vinCheck, which fails for a VIN too short to have one.
VinInfo Expected(const Decoded& d) {
    return {d.maker,    d.model,   d.body, d.engine, d.power, d.year, d.fuel, d.vinCheck != 0 ? 1u : 0u,
            d.vinCheck, d.computed};
}

// The last column is what VIN_CountFields must return. Engine power is not counted: the Megane 2
// row sets maker, model, body, engine, power and fuel and still expects 5. A check digit counts
// once, whether or not it matches the computed one.
TEST(VinDecoder, DecodesVinsOfEveryMakerDecoder) {
    const struct {
        const char* vin;
        Decoded decoded;
        std::uint8_t fields;
    } cases[] = {
        // clang-format off
        {"WAUZZZ8P6AA000001", {.maker = "Audi", .model = "A3"}, 2},
        {"WAUZZZ8Q6AA000001", {.maker = "Audi"}, 1},
        {"2C3H8E5X9BH000001", {.maker = "Chrysler", .model = "300c", .year = 2011, .vinCheck = '9', .computed = '9'}, 4},
        {"UU1BSDAA6H1234567", {.maker = "Dacia", .model = "Sandero", .body = VIN_FiveDoors}, 3},
        {"UU1KSDAA6H1234567", {.maker = "Dacia", .model = "Logan", .body = VIN_Estate}, 3},
        {"1B3HBC8B68D123456", {.maker = "Dodge", .model = "Caliber", .year = 2008, .vinCheck = '6', .computed = '6'}, 4},
        // An unknown model still has its check digit.
        {"1D4ZZZ8B68D123456", {.maker = "Dodge", .year = 2008, .vinCheck = '6', .computed = VIN_CheckDigit("1D4ZZZ8B68D123456")}, 3},
        // Ford's year is character 11, not 10.
        {"WF0UXXGAJU9U99999", {.maker = "Ford", .model = "Fusion", .year = 2009}, 3},
        {"SAJAA01D2YF123456", {.maker = "Jaguar", .year = 2000}, 2},
        {"SAJAA01D4XF123456", {.maker = "Jaguar"}, 1},
        {"1J4G6E4847W123456", {.maker = "Jeep", .model = "Cherokee", .year = 2007, .vinCheck = '4', .computed = '4'}, 4},
        // A wrong check digit: the VIN's own character is kept beside the computed one.
        {"1J4G6E4857W123456", {.maker = "Jeep", .model = "Cherokee", .year = 2007, .vinCheck = '5', .computed = '4'}, 4},
        {"JM1BK32F981234567", {.maker = "Mazda", .model = "Mazda 3", .year = 2008}, 3},
        {"WMWMF31070TZ12345", {.maker = "Mini", .model = "Cooper", .fuel = VIN_Gasoline}, 3},
        {"WMWMG31000TZ12345", {.maker = "Mini", .model = "Cooper", .fuel = VIN_Diesel}, 3},
        {"WMWZZ31000TZ12345", {.maker = "Mini"}, 1},
        {"W0L0AHL4961123456", {.maker = "Opel", .model = "Astra H", .year = 2006}, 3},
        {"WP0ZZZ99ZXS612345", {.maker = "Porsche", .model = "911 Type 996", .year = 1999}, 3},
        {"WP0ZZZ96ZVS812345", {.maker = "Porsche", .model = "968", .year = 1997}, 3},
        {"VF1BM0B05H1234567", {.maker = "Renault", .model = "Megane 2", .body = VIN_FiveDoors, .engine = "1.4 16V", .power = 98, .fuel = VIN_Gasoline}, 5},
        {"VF1JM0B00H1234567", {.maker = "Renault", .model = "Scenic 2", .engine = "1.4 16V", .power = 98, .fuel = VIN_Gasoline}, 4},
        {"VF15R0B03H1234567", {.maker = "Renault", .model = "Clio 4", .body = VIN_FiveDoors}, 3},
        {"VF1KCE880H1234567", {.maker = "Renault", .model = "Kangoo", .body = VIN_Estate, .engine = "1.5 dCi", .fuel = VIN_Diesel}, 5},
        {"VF1BZ1100H1234567", {.maker = "Renault", .model = "Megane 3", .body = VIN_FiveDoors, .fuel = VIN_Gasoline}, 4},
        {"JF1GE700XAG123456", {.maker = "Subaru", .model = "Impreza", .year = 2010}, 3},
        {"WVWZZZ1K00W123456", {.maker = "Volkswagen", .model = "Golf 5"}, 2},
        {"YV1MS6801C2123456", {.maker = "Volvo", .model = "S40", .year = 2012}, 3},
        {"KNAJC521675123456", {.maker = "Kia"}, 1},
        {"ZZZ12345678901234", {}, 0},
        // Comparisons are case-sensitive: a lower-case WMI names no maker.
        {"wf0uxxgaju9u99999", {}, 0},
        // A short text reads only the characters it has.
        {"WF0UX", {.maker = "Ford"}, 1},
        {"WP0ZZZ99ZX", {.maker = "Porsche", .year = 1999}, 2},
        {"1J4G6E4", {.maker = "Jeep", .model = "Cherokee"}, 3},
        {"", {}, 0},
        // clang-format on
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.vin);
        const VinInfo info = VIN_Decode(test.vin);
        VinInfo expected = Expected(test.decoded);
        // With no ninth character vinCheck stays 0, from which Expected concludes that no check
        // digit was decoded. Both fields are therefore corrected by hand, and the expected count
        // of 3 includes the check digit.
        if (std::string_view(test.vin) == "1J4G6E4") {
            // The check digit is decoded, of a VIN without a ninth character.
            expected.checkDigitKnown = 1;
            expected.computedCheck = VIN_CheckDigit(test.vin);
        }
        EXPECT_EQ(info.maker, expected.maker);
        EXPECT_EQ(info.model, expected.model);
        EXPECT_EQ(info.body, expected.body);
        EXPECT_EQ(info.engine, expected.engine);
        EXPECT_EQ(info.power, expected.power);
        EXPECT_EQ(info.modelYear, expected.modelYear);
        EXPECT_EQ(info.fuel, expected.fuel);
        EXPECT_EQ(info.checkDigitKnown, expected.checkDigitKnown);
        EXPECT_EQ(info.vinCheck, expected.vinCheck);
        EXPECT_EQ(info.computedCheck, expected.computedCheck);
        EXPECT_EQ(VIN_CountFields(info), test.fields);
    }
}

// 0 accepts the form, 1 means a length other than 17, and 2 an upper-case I, O or Q. The length is
// tested first, so a VIN with both faults gives 1. The check digit plays no part here.
TEST(VinDecoder, ChecksTheFormOfAVin) {
    const struct {
        const char* vin;
        std::uint8_t check;
    } cases[] = {
        {"WF0UXXGAJU9U99999", 0},
        {"wf0uxxgaju9u99999", 0}, // only upper case is refused
        {"WF0UXXGAJU9o99999", 0},
        {"WF0UXXGAJU9O99999", 2},
        {"1IJ4G6E4847W12345", 2},
        {"1J4G6E4847W12345Q", 2},
        {"WF0UXXGAJU9U9999", 1},
        {"WF0UXXGAJU9U999999", 1},
        {"WF0UXXGAJU9U9999I", 2},
        {"WF0UXXGAJU9U999I", 1},
        {"WF0UXXGAJU9U99999O", 1}, // the length first
        {"", 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.vin);
        EXPECT_EQ(VIN_Check(test.vin), test.check);
    }
}

// The digit is the weighted sum of the character values modulo 11, with 10 written as X. For
// seventeen ones the sum is that of the weights, 89, and 89 modulo 11 is 1. In the lower-case case
// only the digits count: nine times 8 + 20 is 252, which leaves 10.
TEST(VinDecoder, ComputesTheCheckDigit) {
    const struct {
        const char* vin;
        char digit;
    } cases[] = {
        {"1M8GDM9AXKP042788", 'X'}, // the example of the standard
        {"11111111111111111", '1'},
        {"1J4G6E4847W123456", '4'},
        {"1J4G6E4857W123456", '4'}, // the ninth character weighs nothing
        {"2C3H8E5X9BH000001", '9'},
        {"wf0uxxgaju9u99999", 'X'}, // lower-case letters count 0
        {"IOQ-.iio ioq-.ioq", '0'}, // nothing in the table sums to 0
        {"", '0'},
        {"1M8GDM9AXKP0427881111", 'X'}, // over the first 17 characters
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.vin);
        EXPECT_EQ(VIN_CheckDigit(test.vin), test.digit);
    }
    // The two strings run in parallel, one value digit below its letter. I, O and Q are left out
    // because they have no value, so J follows H and starts again at 1.
    const std::string letters = "ABCDEFGHJKLMNPRSTUVWXYZ";
    const std::string values = "12345678123457923456789";
    for (std::size_t i = 0; i < letters.size(); ++i)
        EXPECT_EQ(VIN_CharValue(letters[i]), values[i] - '0') << letters[i];
    for (const char c : std::string("IOQioqa -"))
        EXPECT_EQ(VIN_CharValue(c), 0) << c;
}

// The tables read back

TEST(VinTables, EveryWmiNamesItsOwnMaker) {
    const auto makers = VIN_MakerTable();
    // Row 0 is the entry for no maker, so 62 rows hold 61 makers. The loop starts at 1, and
    // VIN_MakerIndex gives 0 for an unknown VIN.
    ASSERT_EQ(makers.size(), 62u);
    EXPECT_EQ(VIN_MakerName(0), "");
    EXPECT_EQ(VIN_MakerName(1), "Acura");
    EXPECT_EQ(VIN_MakerName(46), "Porsche");
    EXPECT_EQ(VIN_MakerName(61), "Toyota");
    EXPECT_EQ(VIN_MakerName(62), "");
    std::set<std::string> seen;
    for (std::size_t index = 1; index < makers.size(); ++index) {
        std::string_view wmis = makers[index].wmis;
        ASSERT_FALSE(wmis.empty()) << makers[index].name;
        // Entries are three characters and one separator, hence steps of 4. A WMI listed under two
        // makers could be found for just one of them, which the set reports by name.
        for (std::size_t at = 0; at < wmis.size(); at += 4) {
            const std::string wmi(wmis.substr(at, 3));
            EXPECT_TRUE(seen.insert(wmi).second) << wmi << " twice";
            EXPECT_EQ(VIN_MakerIndex(wmi + "ZZZZZZZZZZZZZZ"), index) << wmi;
        }
    }
    // The third character may be a dash, but it has to be there: two characters name no maker.
    EXPECT_EQ(VIN_MakerIndex("KP-ZZZZZZZZZZZZZZ"), 56);
    EXPECT_EQ(VIN_MakerIndex("KP"), 0);
}

// Puts the code at its characters of a VIN of the maker, so that the decoder reads it back.
std::string VinWith(std::string vin, std::size_t first, std::string_view code) {
    // The position counts from 1, as VIN positions do. As many characters are replaced as the code
    // has, so the VIN keeps its 17 characters and the later positions do not shift.
    vin.replace(first - 1, code.size(), code);
    return vin;
}

std::vector<std::string> Codes(std::string_view list) {
    std::vector<std::string> codes;
    std::string code;
    // The added space ends the last code, which would otherwise stay in the buffer. Several
    // separators in a row give no empty code: "8L, 8P" yields 8L and 8P.
    for (const char c : std::string(list) + ' ') {
        if (c == ' ' || c == ',') {
            if (!code.empty())
                codes.push_back(std::exchange(code, {}));
        } else {
            code += c;
        }
    }
    return codes;
}

TEST(VinTables, EveryModelCodeGivesItsModel) {
    const VinModelTables& tables = VIN_ModelTables();
    // Pairs a table with a filler VIN of its maker and the position, counted from 1, at which the
    // maker's model code begins. The Z filler keeps the other positions from mattering.
    const struct {
        std::span<const VinModelRow> rows;
        const char* vin;
        std::size_t first;
    } makers[] = {
        {tables.audi, "WAUZZZZZZZZZZZZZZ", 7},       {tables.chrysler, "2C3ZZZZZZZZZZZZZZ", 4},
        {tables.dacia, "UU1ZZZZZZZZZZZZZZ", 4},      {tables.dodge, "1B3ZZZZZZZZZZZZZZ", 4},
        {tables.ford, "WF0ZZZZZZZZZZZZZZ", 9},       {tables.jeep, "1J4ZZZZZZZZZZZZZZ", 4},
        {tables.mazda, "JM1ZZZZZZZZZZZZZZ", 4},      {tables.mini, "WMWZZZZZZZZZZZZZZ", 4},
        {tables.opel, "W0LZZZZZZZZZZZZZZ", 5},       {tables.subaru, "JF1ZZZZZZZZZZZZZZ", 4},
        {tables.volkswagen, "WVWZZZZZZZZZZZZZZ", 7}, {tables.volvo, "YV1ZZZZZZZZZZZZZZ", 4},
    };
    std::size_t count = 0;
    for (const auto& maker : makers) {
        for (const VinModelRow& row : maker.rows) {
            for (const std::string& code : Codes(row.codes)) {
                const std::string vin = VinWith(maker.vin, maker.first, code);
                EXPECT_EQ(VIN_Decode(vin).model, row.model) << vin;
                ++count;
            }
        }
    }
    // Empty tables or lists would pass the loops without a single check; the total rules that out
    // and has to be changed along with the tables.
    EXPECT_EQ(count, 206u);
    // Porsche's code is spread over characters 7, 8 and 12.
    for (const VinModelRow& row : tables.porsche) {
        // The indices count from 0, so 6, 7 and 11 are characters 7, 8 and 12. In
        // WP0ZZZ99ZXS612345 they hold 9, 9 and 6, the code of the 911 Type 996.
        std::string vin = "WP0ZZZZZZZZZZZZZZ";
        vin[6] = row.codes[0];
        vin[7] = row.codes[1];
        vin[11] = row.codes[2];
        EXPECT_EQ(VIN_Decode(vin).model, row.model) << vin;
    }
    EXPECT_EQ(tables.porsche.size(), 16u);
}

TEST(VinTables, EveryRenaultCodeGivesItsModelBodyAndEngine) {
    std::size_t models = 0;
    std::size_t engines = 0;
    for (const VinRenaultModelRow& row : VIN_RenaultTable()) {
        const std::vector<std::string> entries = Codes(row.codesAndBodies); // code, body, code, body...
        // Codes and body numbers alternate in one list. An odd count would make the loop below
        // read past the end, so the test stops here.
        ASSERT_EQ(entries.size() % 2, 0u) << row.model;
        for (std::size_t i = 0; i < entries.size(); i += 2) {
            const std::string vin = VinWith("VF1ZZZZZZZZZZZZZZ", 4, entries[i]);
            const VinInfo info = VIN_Decode(vin);
            EXPECT_EQ(info.model, row.model) << vin;
            EXPECT_EQ(info.body, static_cast<std::uint32_t>(std::stoi(entries[i + 1]))) << vin;
            EXPECT_EQ(info.engine, "") << vin; // "ZZ" is no engine code
            ++models;
            for (const VinEngineRow& engine : row.engines) {
                for (const std::string& code : Codes(engine.codes)) {
                    // The engine code goes into the VIN that already holds the model code: BM from
                    // character 4 and 0B from character 6 give VF1BM0B. Engine codes are looked up
                    // per model, so they are tried with each of the model's codes.
                    const VinInfo withEngine = VIN_Decode(VinWith(vin, 6, code));
                    EXPECT_EQ(withEngine.engine, engine.engine) << row.model << " " << code;
                    EXPECT_EQ(withEngine.power, engine.power) << row.model << " " << code;
                    EXPECT_EQ(withEngine.fuel, engine.fuel) << row.model << " " << code;
                    ++engines;
                }
            }
        }
    }
    EXPECT_EQ(VIN_RenaultTable().size(), 24u);
    EXPECT_EQ(models, 45u);
    // A lower limit, unlike the exact totals above: it proves that the engine loop ran and lets
    // the engine lists change.
    EXPECT_GT(engines, 200u);
    // A model without an engine table: whatever characters 6-7 hold.
    EXPECT_EQ(VIN_Decode("VF15R0B03H1234567").engine, "");
    // 0B is an engine code for other models, such as the Megane 2, but must not be borrowed from
    // them here.
    EXPECT_EQ(VIN_Decode("VF1FD0B03H1234567").fuel, VIN_NoFuel);
}

// Entries may be separated by a comma and a space or by a space alone. Part of an entry must not
// match, nor text that spans a separator. The empty code matters for short VINs, which have no
// characters at the code's position and must not match the first row.
TEST(VinTables, ListsHoldWholeEntriesOnly) {
    EXPECT_TRUE(VIN_ListHolds("8L, 8P", "8P"));
    EXPECT_TRUE(VIN_ListHolds("2L 3K", "2L"));
    EXPECT_FALSE(VIN_ListHolds("8L, 8P", "8"));
    EXPECT_FALSE(VIN_ListHolds("8L, 8P", "L,"));
    EXPECT_FALSE(VIN_ListHolds("8L, 8P", ""));
    EXPECT_FALSE(VIN_ListHolds("", "8L"));
}

} // namespace
