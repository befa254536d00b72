#include "livedata/trip_record.h"

#include "core/settings_store.h"
#include "core/text_utils.h"
#include "core/version.h"
#include "livedata/consumption.h"
#include "livedata/trip_stats.h"

#include <initializer_list>

namespace {

constexpr const char* LineEnd = "\r\n";

std::string Joined(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& field : fields) {
        if (!line.empty())
            line += ';';
        line += field;
    }
    return line + LineEnd;
}

std::string F(const char* pattern, double value) {
    return UTL_FormatFloat(pattern, value);
}

std::string Int(std::uint64_t value) {
    return std::to_string(value);
}

std::string Figure(const std::string& title, const std::string& value) {
    return title + ';' + value + LineEnd;
}

} // namespace

CLoggerFile& CONS_TripRecordFile() {
    static CLoggerFile file;
    return file;
}

std::string CONS_RecordTitle13() {
    return Joined({"Temps (s)", "Vitesse (kmh)", "Distance (km)", "Accélération (m/s2)", "Régime (tr/mn)",
                   "Rapport de boîte", "Débit d'air admis (g/s)", "Charge moteur (%)", "Conso. instantané (L/h)",
                   "Conso. instantané (L/100)", "Consommation (L)", "Vitesse moyenne (kmh)",
                   "Conso. moyenne (L/100km)"});
}

std::string CONS_RecordTitle14() {
    return Joined({"Temps (s)", "Vitesse (kmh)", "Distance (km)", "Accélération (m/s2)", "Régime (tr/mn)",
                   "Rapport de boîte", "Débit d'air admis (g/s)", "Temp. air d'admission (°C)", "Charge moteur (%)",
                   "Conso. instantané (L/h)", "Conso. instantané (L/100)", "Conso. cumulé (L)", "Vitesse moyenne (kmh)",
                   "Conso. moyenne (L/100km)"});
}

std::string CONS_RecordLine13(const TripCycleLine& line) {
    const TripStats& trip = CONS_Trip();
    return Joined({F("0.000", line.time), F("0", line.speed), F("0.000", trip.TripDistance * 0.001),
                   F("0.00", trip.TripAccel), F("0", line.rpm), Int(line.gear), F("0.00", line.airFlow),
                   F("0", line.load), F("0.00", line.rate), F("0.00", line.l100), F("0.00", trip.TripFuel * 0.001),
                   F("0.0", trip.TripAvgSpeed), F("0.00", trip.TripAvgConsumption)});
}

std::string CONS_RecordLine14(const TripCycleLine& line) {
    const TripStats& trip = CONS_Trip();
    return Joined({F("0.000", line.time), F("0", line.speed), F("0.000", trip.TripDistance * 0.001),
                   F("0.00", trip.TripAccel), F("0", line.rpm), Int(line.gear), F("0.00", line.airFlow),
                   F("0", line.airTemperature), F("0", line.load), F("0.00", line.rate), F("0.00", line.l100),
                   F("0.00", trip.TripFuel * 0.001), F("0.0", trip.TripAvgSpeed), F("0.00", trip.TripAvgConsumption)});
}

void CONS_WriteCycle(bool fourteenColumns, const TripCycleLine& line) {
    CLoggerFile& file = CONS_TripRecordFile();
    if (CONS_Trip().TripSampleCount == 1)
        file.Write(fourteenColumns ? CONS_RecordTitle14() : CONS_RecordTitle13());
    file.Write(fourteenColumns ? CONS_RecordLine14(line) : CONS_RecordLine13(line));
}

void CONS_WriteSummary() {
    const TripStats& trip = CONS_Trip();
    std::string text = "<START_STATS_SUMMARY>;" + APP_Version + ';';
    for (const std::int64_t value : {std::int64_t{CONS_MethodIndex()}, std::int64_t{PREFS_GetFuelType()},
                                     std::int64_t{PREFS_GetEngineSize()}, std::int64_t{PREFS_GetEfficiency()}})
        text += UTL_IntToStr(value) + ';';
    for (std::uint8_t gear = 1; gear <= PREFS_GearCount; ++gear) {
        const float speed = PREFS_GetGearSpeed(gear);
        // Truncated; a setting beyond any integer (an edited file) is written as 0 rather than overflow.
        text += UTL_IntToStr(speed > -1e9F && speed < 1e9F ? static_cast<std::int64_t>(speed) : 0) + ';';
    }
    text += LineEnd;

    text += Figure("Nombre de mesure", Int(trip.TripSampleCount));
    text += Figure("Distance (m)", Int(CONS_WholeMetres(trip.TripDistance)));
    text += Figure("Durée totale (s)", F("0", trip.TripDuration));
    text += Figure("Vitesse moy (kmh)", F("0.0", trip.TripAvgSpeed));
    text += Figure("Vitesse max (kmh)", Int(trip.TripMaxSpeed));
    text += Figure("Régime moteur moy (tr/min)", F("0", trip.TripAvgRpm));
    text += Figure("Régime moteur max (tr/min)", Int(trip.TripMaxRpm));
    text += Figure("Charge moy (%)", F("0.0", trip.TripAvgLoad));
    text += Figure("Charge max (%)", Int(trip.TripMaxLoad));
    text += Figure("Cout du trajet (€)", F("0.00", double{PREFS_GetFuelPrice()} * trip.TripFuel * 0.001));
    text += Figure("Accélération min (m/s2)", F("0.000", trip.TripMinAccel));
    text += Figure("Accélération max (m/s2)", F("0.000", trip.TripMaxAccel));
    text += Figure("Duree en régime stable (s)", F("0", trip.TripStableTime));
    text += Figure("Duree en régime d'accélération (s)", F("0", trip.TripAccelTime));
    text += Figure("Duree en régime de décélération (s)", F("0", trip.TripDecelTime));
    text += Figure("Quantité de carburant consommé (mL)", F("0", trip.TripFuel));
    text += Figure("Conso. cumulé moy. (L/100km)", F("0.00", trip.TripAvgConsumption));
    for (std::uint8_t slot = 0; slot < TRIP_GearSlots; ++slot) {
        const std::string number = Int(slot);
        text += Figure("Distance (m) sur le rapport " + number, Int(CONS_WholeMetres(trip.TripGearDistance[slot])));
        text += Figure("Durée (s) sur le rapport " + number, F("0", trip.TripGearTime[slot]));
        text += Figure("Vmax sur le rapport " + number, F("0", trip.TripGearMaxSpeed[slot]));
        text += Figure("Régime moy. sur le rapport " + number, F("0", trip.TripGearAvgRpm[slot]));
        text += Figure("Vitesse moy. sur le rapport " + number, F("0.0", trip.TripGearAvgSpeed[slot]));
    }
    text += Figure("Dureé au ralenti (s)", F("0", trip.TripIdleTime));
    text += Figure("Quantité de carburant consommé au ralenti (mL)", F("0", trip.TripIdleFuel));
    text += Figure("Durée moteur arrêté (s)", F("0", trip.TripEngineOffTime));
    CONS_TripRecordFile().Write(text);
}
