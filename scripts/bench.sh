#!/usr/bin/env bash
# Builds the benchmarks and runs them as a user runs the program: on the display there is, or else on a virtual one.
# Arguments go to the benchmark: link, live, chart, can, replay or settings for one part, none for all but settings.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${DISPLAY:-}" ]; then scripts/setup.sh; else scripts/setup.sh xvfb xauth; fi
cmake -S . -B build -G Ninja
cmake --build build --target quenvar_bench
[ -z "${DISPLAY:-}" ] || exec build/app/quenvar_bench "$@"
exec xvfb-run -a -s "-screen 0 1280x1024x24" build/app/quenvar_bench "$@"
