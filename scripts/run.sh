#!/usr/bin/env bash
# Sets the machine up, builds Quenvar and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build --target quenvar
exec build/app/quenvar "$@"
