/*
 * Holds the constant tables behind the decoder and the matcher that reads their code lists. A row
 * names one or more codes in a single string, split by blanks or commas, and VIN_ListHolds tests a
 * code from the VIN against them. The Renault model rows differ: their strings pair a code with a
 * body number, which the decoder parses itself, and each points to an engine table or to an empty
 * span. The accessors at the end hand out views of these arrays, which live as long as the
 * program, so nothing is copied. Rows of the maker table are addressed by position, so their order
 * matters.
 */
#include "vehicle/vin_tables.h"
#include "vehicle/vin_decoder.h"

namespace {

// clang-format off
constexpr VinMakerRow MakerTable[] = {
    {"", ""},
    {"Acura", "19U"},
    {"Alfa Romeo", "ZAR"},
    {"Audi", "TRU WA1 WAU WUA"},
    {"BMW", "WBA WBS WBX"},
    {"Buick", "1G4 5GA"},
    {"Chevrolet", "1G1 1GA 1GB 1GC 1GN 2G1 9BG KL1"},
    {"Chrysler", "1A4 1A8 1C3 1C4 1C8 2A3 2A4 2A8 2C3 2C8 ZC2"},
    {"Dacia", "UU1"},
    {"Daewoo", "KLA"},
    {"Dodge", "1B3 1B4 1B6 1B7 1C6 1D3 1D4 1D5 1D7 1D8 2B3 2B4 2B5 2B6 2B7 2B8 2D8 3D4 3D7 ML3 WD0 WD1 WD2 WD5 WD8"},
    {"Cadillac", "1G6 3GY YSC"},
    {"Citroen", "VF7"},
    {"Ferrari", "ZFF"},
    {"Fiat", "ZFA"},
    {"Ford", "1F1 1F6 1F7 1FA 1FB 1FC 1FD 1FE 1FM 1FT 1ZV 2FA 2FD 2FM 2FT 3FA 3FD 3FN 3FR 3FT 6FP AFA VS6 WF0 WF1 XT8 ZVH"},
    {"General Motors", "4GD"},
    {"GMC", "1GK 1GT 2CT"},
    {"Honda", "1HG 2HG JHM SHH SHS"},
    {"Holden", "6G1"},
    {"Hummer", "5GR 5GT"},
    {"Hyundai", "5XY KM8 KMH MAL MNC NLH"},
    {"Isuzu", "4S1 4S2 ADM JAC MP1 MPA"},
    {"Iveco", "ZCF"},
    {"Irmscher", "WJR"},
    {"Jaguar", "SAJ"},
    {"Jeep", "1J4 1J7 1J8"},
    {"Kia", "KNA KNB KNC KND U5Y"},
    {"Lada", "XTA"},
    {"Lamborghini", "ZA9"},
    {"Land Rover", "LLN SAL"},
    {"Lexus", "JT6 JT8 JTH JTJ"},
    {"Lincoln", "1L1 1LJ 1LN 5L1 5LM 5LT"},
    {"Lotus", "SCC"},
    {"Matra", "VF8"},
    {"Mazda", "1YV 4F2 4F4 JM1 JM6 JMZ"},
    {"Maserati", "ZAM"},
    {"Mercedes", "4JG WDB WDC WDD WDF"},
    {"Mercury", "1ME 1MH 2ME 2MH 2MR 4M2"},
    {"MG", "RRD"},
    {"Mini", "TK9 WMW"},
    {"Mitsubishi", "1Z3 1Z5 1Z7 JA3 JA4 JMB JMY JW6 JW7 MMB MMC TYB XMC"},
    {"Nissan", "1N4 1N6 JN1 MDH SJN VSK"},
    {"Opel", "1G0 VN1 VSX W0L"},
    {"Peugeot", "SDB VF3"},
    {"Pontiac", "1G2 3G2 KL2"},
    {"Porsche", "WP0 WP1"},
    {"Renault", "VF0 VF1 VF6"},
    {"Renault/Nissan", "VNV"},
    {"Renault/Samsung", "KNM"},
    {"Rover", "SAR"},
    {"Saab", "YS3"},
    {"Saturn", "1G8"},
    {"Seat", "VSG VSS"},
    {"Skoda", "TMB"},
    {"Smart", "WME"},
    {"Ssangyong", "KP- KPA KPT"},
    {"Subaru", "4S3 4S4 JF1"},
    {"Suzuki", "JS3 KL5 TSM"},
    {"Volkswagen", "1V1 1VW 3VW 9BW VWV WV1 WV2 WVG WVW"},
    {"Volvo", "YB3 YV1 YV2 YV3 YV4 YV5"},
    {"Toyota", "2T1 2T3 4T1 5TD AHT JT2 JT3 JT4 JT5 JTD JTE JTM JTN NMT SB1 VNK"},
};

// Characters 7-8.
constexpr VinModelRow AudiModels[] = {
    {"8X", "A1"},
    {"8Z", "A2"},
    {"8L, 8P", "A3"},
    {"8E, 8H, 8K", "A4"},
    {"8T", "A5"},
    {"4B", "A6"},
    {"4F", "A7"},
    {"8R", "Q5"},
    {"4L", "Q7"},
};

// Characters 4-6.
constexpr VinModelRow ChryslerModels[] = {
    {"G6E, H8E", "300c"},
    {"ANC, ANE", "Crossfire"},
    {"FEN, FYN", "PT Cruiser"},
};

// Characters 4-5.
constexpr VinModelRow DaciaModels[] = {
    {"0S", "Dokker"},
    {"8S", "Dokker Van"},
    {"HS", "Duster"},
    {"JS", "Lodgy"},
    {"KS, LS", "Logan"},
    {"4S", "Nouvelle Logan"},
    {"5S", "Nouvelle Sandero"},
    {"BS", "Sandero"},
};

// A separate table because one model can have several bodies: "LS" and "KS" are both Logan, but
// the first has four doors and the second is an estate. Codes missing here, such as "HS" for
// Duster, end up as VIN_NoBody.
constexpr VinNumberRow DaciaBodies[] = {
    {"BS", VIN_FiveDoors},
    {"LS", VIN_FourDoors},
    {"KS", VIN_Estate},
};

// Characters 4-6.
constexpr VinModelRow DodgeModels[] = {
    {"ACC", "Avenger"},
    {"HB7, HBC, HBG, HBN", "Caliber"},
    {"GP2", "Caravan"},
    {"LA4, LA7", "Charger"},
    {"HB5", "Durango"},
    {"GGC, GGH", "Journey"},
    {"GUE", "Nitro"},
    {"HA1, HU1", "RAM 1500"},
    {"KS2", "RAM 2500"},
};

// Characters 9-10.
constexpr VinModelRow FordModels[] = {
    {"JC, JD, JG, JH, JJ", "Fiesta"},
    {"BJ, BK, D3, D4, D5, DA, DB, DF, DG, DH, DP, DW", "Focus"},
    {"DE, DM", "Focus C-Max"},
    {"JU", "Fusion"},
    {"SG, WM", "Galaxy"},
    {"RB", "Ka"},
    {"DR, RU", "Kuga"},
    {"B4, B5, BD, BE, BG, BW", "Mondeo"},
    {"EC", "Puma"},
    {"F7, FF, FS, FX, FY, PU", "Transit"},
};

// Characters 4-6.
constexpr VinModelRow JeepModels[] = {
    {"G6C, G6E", "Cherokee"},
    {"H3E", "Commander"},
    {"FFC", "Compass"},
    {"HCE", "Grand Cherokee"},
    {"GN2", "Liberty"},
    {"FF4", "Patriot"},
    {"FAC", "Wrangler"},
};

// Characters 4-5.
constexpr VinModelRow MazdaModels[] = {
    {"UN", "BT50"},
    {"NC", "MX-5"},
    {"DE", "Mazda 2"},
    {"BK, BL", "Mazda 3"},
    {"CR, CW", "Mazda 5"},
    {"GG, GH, GY", "Mazda 6"},
    {"SE", "RX-8"},
};

// Characters 4-7.
constexpr VinModelRow MiniModels[] = {
    {"ME31, ME32, RA31, RA32, RB11, RB12, RD31, RD32", "One"},
    {"MH31, MH32", "One Clubman"},
    {"MF31, MF32, MF33, MG31, MG32, MR31, MR32, MR33, RC31, RC32, RC33, RF31, RF32, RF33, ZR31, ZR32", "Cooper"},
    {"ML31, ML32, ML33, MN51, MN52", "Cooper Clubman"},
    {"MF71, MF72, MF73, MS31, MS32, MS33, RE31, RE32, RE33, RH31, RH32, RH33", "Cooper S"},
    {"MM31, MM32, MM33", "Cooper S Clubman"},
    {"RE91, RE92, RE93", "Cooper S John Cooper Works"},
    {"MF91, MF92, MF93, MS91, MS92, MS93", "John Cooper Works"},
    {"MM91, MM92, MM93", "John Cooper Works Clubman"},
};

// Every code of the model table that is not a diesel is a gasoline.
constexpr VinNumberRow MiniFuels[] = {
    {"MG31, MG32, MN51, MN52, RB11, RB12, ZR31, ZR32", VIN_Diesel},
};

// Characters 5-7.
constexpr VinModelRow OpelModels[] = {
    {"HAF", "Agila"},
    {"A63", "Antara"},
    {"TGF", "Astra G ou Zafira A"},
    {"AHL", "Astra H"},
    {"E6E, F6E", "Astra J"},
    {"XCF", "Corsa C"},
    {"SDL", "Corsa D"},
    {"XCE", "Meriva"},
    {"D9E, H9E", "Meriva B"},
    {"EAR", "Speedster"},
    {"XCR", "Tigra"},
    {"ZCF", "Vectra"},
    {"JBF", "Vectra B"},
    {"AHM", "Zafira B"},
};

// Characters 7, 8 and 12.
constexpr VinModelRow PorscheModels[] = {
    {"924", "924"},
    {"928", "928"},
    {"931", "931"},
    {"944", "944"},
    {"951", "944 Turbo"},
    {"964", "911 Type 964"},
    {"968", "968"},
    {"970", "Panamera"},
    {"980", "Carrera GT"},
    {"986", "Boxster"},
    {"987", "Boxster or Cayman"},
    {"993", "911 Type 993"},
    {"996", "911 Type 996"},
    {"997", "911 Type 997"},
    {"9PA", "Cayenne"},
    {"A87", "Cayman"},
};

// Character 4.
constexpr VinModelRow SubaruModels[] = {
    {"B", "Legacy"},
    {"G", "Impreza"},
    {"S", "Forester"},
    {"W", "Tribeca"},
};

// Characters 7-8.
constexpr VinModelRow VolkswagenModels[] = {
    {"2H", "Amarok"},
    {"2K", "Caddy"},
    {"2E", "Crafter"},
    {"1F", "Eos"},
    {"1J", "Golf 4"},
    {"1K", "Golf 5"},
    {"3B, 3C", "Passat"},
    {"3D", "Phaeton"},
    {"6N, 6R, 9N", "Polo"},
    {"13", "Scirocco"},
    {"7M", "Sharan"},
    {"5N", "Tiguan"},
    {"7L", "Touareg"},
    {"1T", "Touran"},
    {"7H", "Transporter"},
    {"AA", "Up"},
};

// Characters 4-5.
constexpr VinModelRow VolvoModels[] = {
    {"MK", "C30"},
    {"MC", "C70"},
    {"MS", "S40"},
    {"RS", "S60"},
    {"MW", "V50"},
    {"SW", "V70"},
    {"DZ", "XC60"},
    {"BZ", "XC70"},
    {"CM, CZ", "XC90"},
};

// Renault engines by characters 6-7: engine, power in hp, fuel.
constexpr VinEngineRow ClioTwoEngines[] = {
    {"2L 3K", "1.2", 60, VIN_Gasoline},
    {"2U", "1.2", 75, VIN_Gasoline},
    {"2T", "1.2 16V", 75, VIN_Gasoline},
    {"07 8M R7 TJ", "1.5 dCi", 65, VIN_Diesel},
    {"08 R8", "1.5 dCi", 80, VIN_Diesel},
    {"2G", "1.5 dCi", 100, VIN_Diesel},
};

// Engine codes have meaning only within one model, which is why each table stands alone. "1A" is a
// 98 hp gasoline here, but a 65 hp diesel in KangooTwoEngines and a 110 hp diesel in
// LagunaThreeEngines.
constexpr VinEngineRow ClioThreeEngines[] = {
    {"1S", "1.2 16V", 75, VIN_Gasoline},
    {"14 1P CP", "1.2 TCE", 100, VIN_Gasoline},
    {"1A", "1.4 16V", 98, VIN_Gasoline},
    {"1G 27", "1.5 dCi", 70, VIN_Diesel},
    {"2V", "1.5 dCi", 75, VIN_Diesel},
    {"1F CF", "1.5 dCi", 85, VIN_Diesel},
    {"2H AH", "1.5 dCi", 90, VIN_Diesel},
    {"1H CH", "1.5 dCi", 105, VIN_Diesel},
    {"1B", "1.6 16V", 110, VIN_Gasoline},
    {"1N", "2.0 16V", 197, VIN_Gasoline},
};

// The engine name does not identify a row: "2.0 dCi" appears with 130, 150 and 175 hp. Name, power
// and fuel are therefore copied together from the row that matched.
constexpr VinEngineRow EspaceFourEngines[] = {
    {"0U", "1.9 dCi", 120, VIN_Diesel},
    {"0A", "2.0 Turbo", 175, VIN_Gasoline},
    {"02", "2.0 dCi", 130, VIN_Diesel},
    {"01 04", "2.0 dCi", 150, VIN_Diesel},
    {"03", "2.0 dCi", 175, VIN_Diesel},
    {"0H", "2.2 dCi", 150, VIN_Diesel},
    {"0J", "3.0 dCi", 180, VIN_Diesel},
    {"0F", "3.5 V6", 245, VIN_Gasoline},
};

// Power 0 in the "E8" and "AV" rows means no figure is given. Engine and fuel are still reported,
// and VIN_CountFields does not look at the power, so its count is unaffected.
constexpr VinEngineRow KangooEngines[] = {
    {"ED", "1.2 16V", 75, VIN_Gasoline},
    {"E8", "1.5 dCi", 0, VIN_Diesel},
    {"09 TE", "1.5 dCi", 65, VIN_Diesel},
    {"07 1E 1F", "1.5 dCi", 70, VIN_Diesel},
    {"08", "1.5 dCi", 80, VIN_Diesel},
    {"1G TG", "1.5 dCi", 85, VIN_Diesel},
    {"AV", "1.9 dCi", 0, VIN_Diesel},
};

// Shares codes with ClioThreeEngines but not their meaning: "14" is a 75 hp diesel here and a 100
// hp gasoline there, so the two tables cannot be merged.
constexpr VinEngineRow KangooTwoEngines[] = {
    {"1A", "1.5 dCi", 65, VIN_Diesel},
    {"14", "1.5 dCi", 75, VIN_Diesel},
    {"1B", "1.5 dCi", 85, VIN_Diesel},
    {"0B", "1.5 dCi", 90, VIN_Diesel},
    {"0C", "1.5 dCi", 105, VIN_Diesel},
};

// "0K" is a diesel here and a gasoline in ModusEngines; the model code in characters 4-5 decides
// which table is searched.
constexpr VinEngineRow KoleosEngines[] = {
    {"0K 5K", "2.0 dCi", 150, VIN_Diesel},
};

// Characters 4-7 "KGET" select Laguna 2 with body 5 through "KG", then "ET" picks the 2.0 dCi with
// 150 hp here.
constexpr VinEngineRow LagunaTwoEngines[] = {
    {"4H", "1.6 16V", 115, VIN_Gasoline},
    {"4A 4W RR", "1.9 dCi", 110, VIN_Diesel},
    {"1G CG RG", "1.9 dCi", 120, VIN_Diesel},
    {"E3", "1.9 dCi", 125, VIN_Diesel},
    {"4V", "1.9 dCi", 130, VIN_Diesel},
    {"1P", "2.0 16V", 135, VIN_Gasoline},
    {"CW", "2.0 16V Turbo", 163, VIN_Gasoline},
    {"CT", "2.0 Turbo", 205, VIN_Gasoline},
    {"EV", "2.0 dCi", 130, VIN_Diesel},
    {"ET", "2.0 dCi", 150, VIN_Diesel},
    {"ES", "2.0 dCi", 175, VIN_Diesel},
    {"4N", "2.2 dCi", 140, VIN_Diesel},
    {"0F 19 1F RF", "2.2 dCi", 150, VIN_Diesel},
};

// "1F" is a 140 hp gasoline here but a 150 hp diesel in LagunaTwoEngines. "BG" is an engine code
// in this table and a Laguna 2 model code in RenaultModels; they do not clash, because one is read
// from characters 6-7 and the other from 4-5.
constexpr VinEngineRow LagunaThreeEngines[] = {
    {"0A 1A 1R", "1.5 dCi", 110, VIN_Diesel},
    {"1F", "2.0 16V", 140, VIN_Gasoline},
    {"BG", "2.0 Turbo", 205, VIN_Gasoline},
    {"1J 3S", "2.0 dCi", 130, VIN_Diesel},
    {"1K 3D B1 D2", "2.0 dCi", 150, VIN_Diesel},
    {"DE DN", "2.0 dCi", 180, VIN_Diesel},
};

// Shared by Megane 2 and Scenic 2, so a change here affects both. "BMGK" and "JMGK" in characters
// 4-7 find the same 150 hp diesel row, but the first gives body 1 and the second body 0.
constexpr VinEngineRow MeganeTwoEngines[] = {
    {"0B", "1.4 16V", 98, VIN_Gasoline},
    {"0F", "1.5 dCi", 80, VIN_Diesel},
    {"RF SF", "1.5 dCi", 85, VIN_Diesel},
    {"02 G6 GE R2 SE", "1.5 dCi", 105, VIN_Diesel},
    {"3Y JR", "1.6 16V", 110, VIN_Gasoline},
    {"0C 0J 1R 4Y", "1.6 16V", 115, VIN_Gasoline},
    {"GD", "1.9 dCi", 115, VIN_Diesel},
    {"0G 1G RG SG", "1.9 dCi", 120, VIN_Diesel},
    {"G4 G5 J4 K4 S4", "1.9 dCi", 130, VIN_Diesel},
    {"0U 1N", "2.0 16V", 135, VIN_Gasoline},
    {"0W", "2.0 16V Turbo", 165, VIN_Gasoline},
    {"0M", "2.0 16V Turbo", 225, VIN_Gasoline},
    {"2H", "2.0 16V Turbo", 230, VIN_Gasoline},
    {"CK", "2.0 dCi", 120, VIN_Diesel},
    {"GK JK SK", "2.0 dCi", 150, VIN_Diesel},
    {"SW", "2.0 dCi", 175, VIN_Diesel},
};

// Shared by Megane 3 and Scenic 3. Codes are compared as text, so the zeros in "00" and "09"
// count: "9" would not match "09".
constexpr VinEngineRow MeganeThreeEngines[] = {
    {"11", "", 0, VIN_Gasoline},
    {"42", "", 0, VIN_Diesel},
    {"0A 0B", "1.5 dCi", 105, VIN_Diesel},
    {"09 1G", "1.5 dCi", 110, VIN_Diesel},
    {"00", "1.6 dCi", 130, VIN_Diesel},
    {"0N 1S", "1.9 dCi", 130, VIN_Diesel},
    {"1N", "2.0 Turbo", 250, VIN_Gasoline},
    {"18", "2.0 Turbo", 265, VIN_Gasoline},
    {"0Y", "2.0 dCi", 150, VIN_Diesel},
};

// Modus has the single model code "JP" with body 0, so a match here gives an engine while the body
// stays unknown.
constexpr VinEngineRow ModusEngines[] = {
    {"0K", "", 0, VIN_Gasoline},
    {"0C", "1.2 16V", 75, VIN_Gasoline},
    {"0J", "1.4 16V", 90, VIN_Gasoline},
    {"0E 0G 3B", "1.5 dCi", 65, VIN_Diesel},
    {"0D", "1.5 dCi", 80, VIN_Diesel},
    {"0F", "1.5 dCi", 85, VIN_Diesel},
    {"0H", "1.5 dCi", 105, VIN_Diesel},
    {"0B", "1.6 16V", 110, VIN_Gasoline},
};

// Serves both Trafic 2 codes, "FL" and "JL", which differ in body, not in engines. "AH" is a 115
// hp 2.0 dCi here and a 90 hp 1.5 dCi in ClioThreeEngines.
constexpr VinEngineRow TraficTwoEngines[] = {
    {"AM", "1.9 dCi", 90, VIN_Diesel},
    {"0A", "2.0 dCi", 90, VIN_Diesel},
    {"AH B7 BH", "2.0 dCi", 115, VIN_Diesel},
    {"AJ BJ BV CJ", "2.5 dCi", 150, VIN_Diesel},
};

// "E3" shows how far a code can shift between models: 75 hp here, 125 hp in LagunaTwoEngines and
// 150 hp in VelSatisEngines, each time a diesel of another size.
constexpr VinEngineRow TwingoTwoEngines[] = {
    {"0A AA BA CA D1 J1", "1.2 16V", 75, VIN_Gasoline},
    {"0F", "1.2 TCE", 100, VIN_Gasoline},
    {"0E", "1.5 dCi", 65, VIN_Diesel},
    {"E3", "1.5 dCi", 75, VIN_Diesel},
    {"0N 0R", "1.6 16V", 133, VIN_Gasoline},
};

// The 2.2 dCi is split over three rows by power: 115, 140 and 150 hp. A new code belongs in the
// row with its power, not just in one with the same engine name.
constexpr VinEngineRow VelSatisEngines[] = {
    {"E3", "2.0 dCi", 150, VIN_Diesel},
    {"0M", "2.2 dCi", 115, VIN_Diesel},
    {"RE", "2.2 dCi", 140, VIN_Diesel},
    {"0E 0F", "2.2 dCi", 150, VIN_Diesel},
    {"0J RJ", "3.0 dCi", 180, VIN_Diesel},
    {"0V", "3.5 V6", 245, VIN_Gasoline},
};

// Both codes give the same values as in TwingoTwoEngines, but the tables are independent, so a
// correction to one does not reach the other.
constexpr VinEngineRow WindEngines[] = {
    {"0F", "1.2 TCE", 100, VIN_Gasoline},
    {"0R", "1.6 16V", 133, VIN_Gasoline},
};

// Characters 4-5 and the body code each gives; then the engine table of the model, if it has one.
constexpr VinRenaultModelRow RenaultModels[] = {
    {"Captur", "2R 1", {}},
    {"Clio 2", "BB 1, CB 3, LB 2, SB 11", ClioTwoEngines},
    {"Clio 3", "BR 1, CR 3, KR 5", ClioThreeEngines},
    {"Clio 4", "5R 1, 7R 5", {}},
    {"Espace 4", "JK 8", EspaceFourEngines},
    {"Fluence", "LZ 2", {}},
    {"Kangoo", "FC 0, KC 5", KangooEngines},
    {"Kangoo 2", "FW 0, KW 5", KangooTwoEngines},
    {"Koleos", "VY 0", KoleosEngines},
    {"Laguna 2", "BG 1, KG 5", LagunaTwoEngines},
    {"Laguna 3", "BT 1, DT 6, KT 5", LagunaThreeEngines},
    {"Latitude", "LT 2", {}},
    {"Master 2", "FD 0", {}},
    {"Master 3", "MA 0", {}},
    {"Megane 2", "BM 1, CM 3, EM 7, GM 9, KM 5, LM 2, SM 11", MeganeTwoEngines},
    {"Megane 3", "BZ 1, DZ 6, EZ 7, KZ 5", MeganeThreeEngines},
    {"Modus", "JP 0", ModusEngines},
    {"Scenic 2", "JM 0", MeganeTwoEngines},
    {"Scenic 3", "JZ 0", MeganeThreeEngines},
    {"Trafic 2", "FL 0, JL 8", TraficTwoEngines},
    {"Twingo 2", "CN 3", TwingoTwoEngines},
    {"Twizy", "AC 4", {}},
    {"Vel Satis", "BJ 1", VelSatisEngines},
    {"Wind", "EN 4", WindEngines},
};
// clang-format on

const VinModelTables ModelTables{
    .audi = AudiModels,
    .chrysler = ChryslerModels,
    .dacia = DaciaModels,
    .dodge = DodgeModels,
    .ford = FordModels,
    .jeep = JeepModels,
    .mazda = MazdaModels,
    .mini = MiniModels,
    .opel = OpelModels,
    .porsche = PorscheModels,
    .subaru = SubaruModels,
    .volkswagen = VolkswagenModels,
    .volvo = VolvoModels,
    .daciaBodies = DaciaBodies,
    .miniFuels = MiniFuels,
};

// Accepting both characters lets "TRU WA1" and "8L, 8P" go through the same matcher. A hyphen is
// part of a code, as in Ssangyong's "KP-".
bool IsSeparator(char c) {
    return c == ' ' || c == ',';
}

} // namespace

// Includes the placeholder row 0, so the span has one row more than there are makers, and an index
// from VIN_MakerIndex can be used on it directly.
std::span<const VinMakerRow> VIN_MakerTable() {
    // Stops the build when a row is added or removed without changing VIN_MakerCount. It does not
    // notice a changed order: with Dodge (10) and Cadillac (11) swapped, Cadillac VINs would run
    // VIN_DecodeDodge. Appending a maker after Toyota leaves the existing numbers intact.
    static_assert(std::size(MakerTable) == VIN_MakerCount + 1);
    return MakerTable;
}

const VinModelTables& VIN_ModelTables() {
    return ModelTables;
}

// The decoder takes the first row that lists the model code, so a code should stand in one row
// only, as it does now.
std::span<const VinRenaultModelRow> VIN_RenaultTable() {
    return RenaultModels;
}

// Compares whole codes, with case: in "8L, 8P" the first pass takes "8L" from 0 to 2, the next
// skips the comma and blank to 4 and matches "8P". A plain substring search would also accept "8"
// or "L".
bool VIN_ListHolds(std::string_view list, std::string_view code) {
    // The decoder passes an empty code when the VIN is too short for the positions asked for; that
    // must match no row.
    if (code.empty())
        return false;
    std::size_t at = 0;
    while (at < list.size()) {
        // Skips a whole run of separators, so ", " between codes counts as one break.
        while (at < list.size() && IsSeparator(list[at]))
            ++at;
        std::size_t end = at;
        // Stops at the end of the list as well, so the last code needs no separator after it.
        while (end < list.size() && !IsSeparator(list[end]))
            ++end;
        // `end` equals `at` only when trailing separators used up the list; there is then no code
        // left to compare.
        if (end > at && list.substr(at, end - at) == code)
            return true;
        // Resumes at the separator after the code just read, or at the end of the list, so the
        // outer loop moves forward on every pass.
        at = end;
    }
    return false;
}
