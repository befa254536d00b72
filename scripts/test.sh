#!/usr/bin/env bash
# Sets the machine up, builds everything and runs every test.
# With --sanitize, in a second build under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
options=()
if [ "${1:-}" = --sanitize ]; then
    build=build-sanitize
    options=(-DQUENVAR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1)
fi
[ -z "${CI:-}" ] || options+=(-DQUENVAR_WERROR=ON)

scripts/setup.sh
cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build"
ctest --test-dir "$build" --parallel "$(nproc)" --output-on-failure --no-tests=error
