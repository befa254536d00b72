// Opening and stepping a large chart record file: an hour of six curves at ten samples a second, with a mark every
// minute, as the replay view reads and shows it. Run by hand: build/app/quenvar_bench replay
#include "core/environment.h"
#include "core/text_utils.h"
#include "livedata/FRM_Chart.h"
#include "livedata/chart_plot.h"
#include "livedata/chart_replay.h"
#include "ui/FRM_Main.h"

#include <QCoreApplication>
#include <QSlider>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace {

using Steady = std::chrono::steady_clock;

double MillisecondsOf(const std::function<void()>& work) {
    const auto start = Steady::now();
    work();
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

std::string WriteHourOfSixCurves() {
    const std::string path = UTL_PathJoin(SYS_GetDataFolder(), "hour.txt");
    std::ofstream file(path, std::ios::binary);
    file << "Time;Régime;Vitesse;Température;Charge;Air;Papillon\r"
            "Time;O-0C-0;O-0D-0;O-05-0;O-04-0;O-0F-0;O-11-0\r"
            "sec;tr/min;km/h;°C;%;°C;%\r";
    for (int sample = 0; sample < 36'000; ++sample) {
        const double t = sample * 0.1;
        file << UTL_FormatFloat("0.000", t) << ';' << UTL_FloatToStr(800 + (sample * 37) % 4000, 2) << ';'
             << (sample / 10) % 130 << ';' << 80 + sample % 15 << ';' << UTL_FloatToStr((sample % 1000) / 10.0, 1)
             << ';' << 20 + sample % 7 << ';' << UTL_FloatToStr((sample % 900) / 9.0, 1) << '\r';
        if (sample % 600 == 599)
            file << "<m> Mark" << sample / 600 + 1 << '\r';
    }
    return path;
}

} // namespace

void BENCH_Replay(TMainForm&) {
    const std::string path = WriteHourOfSixCurves();
    FChart->show();
    const double open = MillisecondsOf([&] { CHT_OpenRecordFile(path); });
    std::printf("%-48s %10.3f %-5s %s\n", "replay: open an hour of six curves", open, "ms", "(well under 1000)");
    std::printf("%-48s %10u %-5s\n", "replay: samples read", CHT_ReplaySampleCount(), "");
    // Each step as the held button makes it, with the redraw it causes.
    constexpr int Steps = 200;
    FChart->SBReplayStartClick();
    const double step = MillisecondsOf([&] {
        for (int n = 0; n < Steps; ++n) {
            FChart->SBReplayNextClick();
            FChart->Chart->Replot();
        }
    });
    std::printf("%-48s %10.3f %-5s %s\n", "replay: one step and its redraw", step / Steps, "ms", "(well under 60)");
    FChart->SBCloseClick();
    FChart->hide();
    QCoreApplication::processEvents();
}
