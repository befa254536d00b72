#include "livedata/trip_record.h"

#include "core/dialogs.h"
#include "core/settings_store.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/version.h"
#include "livedata/consumption.h"
#include "livedata/trip_stats.h"

#include <initializer_list>
#include <utility>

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

namespace {

CLoggerFile record;
std::string recordPath;
bool failureShown = false;

// Once a trip: the record goes on being tried at each cycle, but the user hears of it only the first time.
void ReportFailure() {
    if (!std::exchange(failureShown, true))
        DLG_ShowWriteError(recordPath);
}

// The first text of a trip replaces the previous trip's file, which stays until then; the others are added to it.
void Append(const std::string& text) {
    if (record.IsOpen()) {
        if (!record.Write(text))
            ReportFailure();
    } else if (!recordPath.empty() && !record.OpenReplacing(recordPath, text)) {
        ReportFailure();
    }
}

} // namespace

void CONS_BeginTripRecord(const std::string& path) {
    record.Close();
    recordPath = path;
    failureShown = false;
}

void CONS_EndTripRecord() {
    record.Close();
    recordPath.clear();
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
    std::string text;
    if (CONS_Trip().TripSampleCount == 1)
        text = fourteenColumns ? CONS_RecordTitle14() : CONS_RecordTitle13();
    text += fourteenColumns ? CONS_RecordLine14(line) : CONS_RecordLine13(line);
    Append(text);
}

// The figures' titles are the current language's, as the file's name is (French: "Nombre de mesure;12").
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

    // "Number of measurements"
    text += Figure(TR_GetText(395), Int(trip.TripSampleCount));
    // "Distance (m)"
    text += Figure(TR_GetText(396), Int(CONS_WholeMetres(trip.TripDistance)));
    // "Total duration (s)"
    text += Figure(TR_GetText(397), F("0", trip.TripDuration));
    // "Average speed (kmh)"
    text += Figure(TR_GetText(398), F("0.0", trip.TripAvgSpeed));
    // "Top speed (kmh)"
    text += Figure(TR_GetText(399), Int(trip.TripMaxSpeed));
    // "Average engine speed (rpm)"
    text += Figure(TR_GetText(400), F("0", trip.TripAvgRpm));
    // "Top engine speed (rpm)"
    text += Figure(TR_GetText(401), Int(trip.TripMaxRpm));
    // "Average load (%)"
    text += Figure(TR_GetText(402), F("0.0", trip.TripAvgLoad));
    // "Top load (%)"
    text += Figure(TR_GetText(403), Int(trip.TripMaxLoad));
    // "Trip cost (€)"
    text += Figure(TR_GetText(404), F("0.00", double{PREFS_GetFuelPrice()} * trip.TripFuel * 0.001));
    // "Lowest acceleration (m/s2)"
    text += Figure(TR_GetText(405), F("0.000", trip.TripMinAccel));
    // "Highest acceleration (m/s2)"
    text += Figure(TR_GetText(406), F("0.000", trip.TripMaxAccel));
    // "Time at steady speed (s)"
    text += Figure(TR_GetText(407), F("0", trip.TripStableTime));
    // "Time accelerating (s)"
    text += Figure(TR_GetText(408), F("0", trip.TripAccelTime));
    // "Time decelerating (s)"
    text += Figure(TR_GetText(409), F("0", trip.TripDecelTime));
    // "Fuel used (mL)"
    text += Figure(TR_GetText(410), F("0", trip.TripFuel));
    // "Average consumption (L/100km)"
    text += Figure(TR_GetText(411), F("0.00", trip.TripAvgConsumption));
    for (std::uint8_t slot = 0; slot < TRIP_GearSlots; ++slot) {
        const std::string number = Int(slot);
        // "Distance (m) in gear"
        text += Figure(TR_GetText(412) + number, Int(CONS_WholeMetres(trip.TripGearDistance[slot])));
        // "Duration (s) in gear"
        text += Figure(TR_GetText(413) + number, F("0", trip.TripGearTime[slot]));
        // "Top speed in gear"
        text += Figure(TR_GetText(414) + number, F("0", trip.TripGearMaxSpeed[slot]));
        // "Average engine speed in gear"
        text += Figure(TR_GetText(415) + number, F("0", trip.TripGearAvgRpm[slot]));
        // "Average speed in gear"
        text += Figure(TR_GetText(416) + number, F("0.0", trip.TripGearAvgSpeed[slot]));
    }
    // "Time at idle (s)"
    text += Figure(TR_GetText(417), F("0", trip.TripIdleTime));
    // "Fuel used at idle (mL)"
    text += Figure(TR_GetText(418), F("0", trip.TripIdleFuel));
    // "Time with the engine off (s)"
    text += Figure(TR_GetText(390), F("0", trip.TripEngineOffTime));
    Append(text);
}
