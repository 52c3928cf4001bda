#!/bin/sh
# Start-up and idle benchmark of tarvo against a bare Qt program (see README.md).
#   bench/startup_idle.sh BUILD_DIR [ROUNDS] [QUIT_MS]
# Without a display it runs under a virtual X server (xvfb-run), or offscreen as a fallback.
set -eu
build=${1:?usage: startup_idle.sh BUILD_DIR [ROUNDS] [QUIT_MS]}
shift
driver="$build/bench/startup_idle"
set -- "$driver" "$build/tarvo" "$build/bench/bare_qt" "$@"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  exec "$@"
elif command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
else
  QT_QPA_PLATFORM=offscreen exec "$@"
fi
