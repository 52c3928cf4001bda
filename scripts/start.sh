#!/usr/bin/env bash
# Builds the desktop program and starts it on the simulated rack.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -G Ninja -DTARVO_TESTS=OFF >/dev/null
cmake --build build --target tarvo tarvo-script
exec build/tarvo
