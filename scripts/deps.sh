#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing.
# Usage: scripts/deps.sh [build|test|ci|desktop|bench|docs]
#   desktop: what scripts/desktop-session.sh needs; bench: what -DTARVO_BENCH=ON builds with;
#   docs: the headless browser that draws the commissioning record's screenshot.
set -euo pipefail
what=${1:-build}
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libgl-dev nlohmann-json3-dev libcli11-dev
  help2man libqcustomplot-dev)
case "$what" in
  test) pkgs+=(libgtest-dev libgmock-dev) ;;
  ci) pkgs+=(libgtest-dev libgmock-dev clang libclang-rt-14-dev libbenchmark-dev xvfb xauth
             dpkg-dev file lintian devscripts desktop-file-utils) ;;
  desktop) pkgs+=(xvfb openbox xdotool) ;;
  docs) pkgs+=(chromium) ;;
  # libqcustomplot-dev: the plotting library (its Qt 6 build, libQCustomPlotQt6) of the benchmarks'
  # plots; qt6-charts-dev (and the OpenGL module its CMake files ask for): the other plotting
  # library, measured against it by bench/plot.
  bench) pkgs+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libqcustomplot-dev qt6-charts-dev
                libqt6opengl6-dev) ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
