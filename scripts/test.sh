#!/usr/bin/env bash
# Builds everything and runs every test (front-end tests on Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build -G Ninja -DTARVO_TESTS=ON >/dev/null
cmake --build build
cd build && ctest --output-on-failure -j"$(nproc)"
