// The settings files at sizes a user's files reach: the program started on a Prefs.ini of 5 and of 50 MB, its real
// main window shown and closed (which writes the file back), and a diagnosis saved into a History.ini of 5,000 and of
// 50,000 records, its list read and its first record deleted (the others renumbered). Each time stands beside the time
// to read the same file's bytes once, the least any reader needs; the times must grow as the files do, no faster.
#include "core/environment.h"
#include "core/text_utils.h"
#include "platform/files.h"
#include "tasks/diag_history.h"
#include "tasks/diag_record.h"
#include "ui/FRM_Main.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace {

double Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Report(const std::string& what, double value, const char* unit, const std::string& target = "") {
    std::printf("%-48s %10.3f %-5s %s\n", what.c_str(), value, unit, target.c_str());
}

double ReadOnce(const std::string& path) {
    return Milliseconds([&] { (void)PLT_ReadFile(path); });
}

// The default settings after a section of many keys that nothing reads (left by an old release or an add-on), so
// that every key the program reads lies behind them.
std::string PrefsOf(std::size_t bytes, const std::string& defaults) {
    std::string text = "[Collected]\r\n";
    text.reserve(bytes + defaults.size() + 64);
    for (std::size_t key = 0; text.size() < bytes; ++key)
        text += "Entry" + std::to_string(key) + "=a value written by someone long ago, kept as it was\r\n";
    return text + defaults;
}

// Records as the history store writes them: a name, a date, codes and two freeze-frame lines.
std::string HistoryOf(std::size_t records) {
    std::string text;
    for (std::size_t index = 0; index < records; ++index) {
        const std::string n = std::to_string(index);
        text += "[R" + n + "]\r\nA=Car " + n +
                "\r\nB=03/05/2024 14:02\r\nC=1\r\nD=2\r\nN=1\r\nE=120 km\r\nF=35 min\r\n"
                "G=Misfire: complete<CR><LF>Fuel system: complete\r\nH=1\r\nI=Catalyst: not complete\r\n"
                "J=P0301|P0420|P0171|\r\nK=2\r\nL0=1\r\nM00=Engine speed;2015 rpm;Vehicle speed;48 km/h;Coolant;"
                "89 C;Load;41 %<CR><LF>Intake air;27 C;Fuel trim;+3.1 %\r\nL1=1\r\nM10=Engine speed;780 rpm;"
                "Vehicle speed;0 km/h;Coolant;92 C;Load;18 %<CR><LF>Intake air;31 C;Fuel trim;-1.6 %\r\n";
    }
    return text;
}

// A later change could share a file's time only within one tick of the file system's clock: a file as the user
// has it was written well before the program starts.
void WrittenEarlier(const std::string& path, const std::string& bytes) {
    if (!PLT_WriteFile(path, bytes))
        std::printf("cannot write %s\n", path.c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

} // namespace

void BENCH_Settings() {
    SYS_InitEnvironment();
    const std::string prefs = UTL_PathJoin(SYS_GetPrefsFolder(), "Prefs.ini");
    const std::string defaults =
        PLT_ReadFile(UTL_PathJoin(QCoreApplication::applicationDirPath().toStdString(), "Tarnwick.ini")).value_or("");

    std::optional<double> startFirst;
    for (const std::size_t megabytes : {5, 50}) {
        const std::string size = std::to_string(megabytes) + " MB";
        WrittenEarlier(prefs, PrefsOf(megabytes * 1'000'000, defaults));
        const double read = ReadOnce(prefs);
        std::optional<TMainForm> form;
        const double start = Milliseconds([&] {
            form.emplace().show();
            QApplication::processEvents();
        });
        const double close = Milliseconds([&] {
            form->close();
            form.reset();
        });
        Report("Prefs.ini of " + size + ": read its bytes once", read, "ms");
        Report("Prefs.ini of " + size + ": start-up, the window shown", start, "ms",
               startFirst ? "(within 10x of 5 MB: " + std::to_string(start / *startFirst).substr(0, 4) + "x)" : "");
        Report("Prefs.ini of " + size + ": close, the settings written", close, "ms");
        if (!startFirst)
            startFirst = start;
    }

    WrittenEarlier(prefs, defaults);
    std::optional<TMainForm> form;
    form.emplace().show();
    QApplication::processEvents();
    std::optional<double> saveFirst;
    for (const std::size_t records : {5'000, 50'000}) {
        const std::string count = std::to_string(records) + " records";
        WrittenEarlier(HIST_FileName(), HistoryOf(records));
        const double read = ReadOnce(HIST_FileName());
        TDRM_DiagRecord record;
        record.name = "Golf IV 1.9 TDI";
        record.date = "30/12/2026 10:00";
        record.codes = "P0301|";
        record.lines = {"Engine speed;2015 rpm", "Vehicle speed;48 km/h"};
        const double first = Milliseconds([&] { (void)HIST_WriteRecord(record, false); });
        const double second = Milliseconds([&] { (void)HIST_WriteRecord(record, false); });
        Report("History.ini of " + count + " (" + std::to_string(PLT_ReadFile(HIST_FileName())->size() / 1'000'000) +
                   " MB): read its bytes once",
               read, "ms");
        Report("History.ini of " + count + ": save a diagnosis", first, "ms",
               saveFirst ? "(" + std::to_string(first / *saveFirst).substr(0, 4) + "x the 5,000)" : "");
        Report("History.ini of " + count + ": save one more", second, "ms");
        const double list = Milliseconds(HIST_LoadList);
        Report("History.ini of " + count + ": read the list", list, "ms");
        Report("History.ini of " + count + ": delete the first, renumbering",
               Milliseconds([] { (void)HIST_DeleteRecord(0, true); }), "ms");
        if (!saveFirst)
            saveFirst = first;
    }
    form->close();
}
