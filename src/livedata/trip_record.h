// The trip record file: one line per measurement cycle (a title line first), then the summary block at the stop.
// Fields are separated by ";", numbers use the locale's decimal separator, and every line ends with CR LF. The text
// is UTF-8, as every file the program writes: the summary's titles in Russian or Polish have no Windows-1252 form.
//
//     Temps (s);Vitesse (kmh);Distance (km);Accélération (m/s2);Régime (tr/mn);Rapport de boîte;...
//     12.345;50;0.007;1.11;2000;3;10.00;25;3.27;6.53;0.00;50.4;0.00
//     <START_STATS_SUMMARY>;2.24;1;1;1600;85;8;14;0;0;0;0;0;0;
//     Nombre de mesure;2
//     ...
//
// The summary's titles are those of the current language ("Number of measurements;2" in English); the cycle lines'
// titles are the same in every language.
#pragma once

#include "core/logger_file.h"

#include <string>

// A trip's record replaces the previous trip's only once it has something to hold: its first cycle line (with the
// title line) goes to a file written aside and put in place, and the lines that follow are added to it, each whole
// and on the disk at once; a trip without cycle lines puts its summary in place the same way at its stop. A crash
// therefore leaves the previous trip whole, or the new one's lines up to the last.
void CONS_BeginTripRecord(const std::string& path);
void CONS_EndTripRecord();

// The two layouts of the cycle lines: 13 columns for the methods that read the air mass flow, 14 for those that
// estimate it from the manifold pressure (with the intake air temperature).
std::string CONS_RecordTitle13();
std::string CONS_RecordTitle14();

struct TripCycleLine {
    float time = 0;
    float speed = 0;
    float rpm = 0;
    std::uint8_t gear = 0;
    float airFlow = 0;
    float airTemperature = 0; // 14 columns only
    float load = 0;
    float rate = 0;
    float l100 = 0;
};
std::string CONS_RecordLine13(const TripCycleLine& line);
std::string CONS_RecordLine14(const TripCycleLine& line);

// Writes the title line first when the cycle is the trip's first.
void CONS_WriteCycle(bool fourteenColumns, const TripCycleLine& line);
void CONS_WriteSummary();
