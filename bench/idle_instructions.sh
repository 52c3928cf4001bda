#!/bin/sh
# Instructions that tarvo and bare_qt run per second while idle, counted by callgrind: steadier
# than CPU time on a shared machine (see README.md).
#   bench/idle_instructions.sh BUILD_DIR [SECONDS=10]
# Each program starts under callgrind; one second after its window has painted the counts are
# zeroed, SECONDS later dumped, and the program is ended. Without a display it runs offscreen.
set -eu
build=${1:?usage: idle_instructions.sh BUILD_DIR [SECONDS]}
seconds=${2:-10}
export build
command -v valgrind >/dev/null 2>&1 || { echo "valgrind is missing" >&2; exit 2; }
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  QT_QPA_PLATFORM=offscreen
  export QT_QPA_PLATFORM
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
# The desktop program keeps its window places here, not in the user's own settings.
XDG_CONFIG_HOME="$work/config"
export XDG_CONFIG_HOME

# count NAME EXE: prints the instructions per second of EXE's idle run.
count() {
  out="$work/$1.out"
  : >"$out"
  TARVO_BENCH_MARK=1 valgrind --tool=callgrind --callgrind-out-file="$work/$1.cg" \
    "$2" >"$out" 2>"$work/$1.err" &
  pid=$!
  waited=0
  until grep -q '^idle ' "$out"; do
    sleep 0.2
    waited=$((waited + 1))
    if [ "$waited" -gt 600 ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "$1: no idle mark" >&2
      kill "$pid" 2>/dev/null || true
      return 1
    fi
  done
  callgrind_control -z "$pid" >/dev/null 2>&1
  sleep "$seconds"
  callgrind_control -d "$pid" >/dev/null 2>&1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  dump=$(ls "$work/$1.cg".* 2>/dev/null | head -n 1)
  [ -n "$dump" ] || { echo "$1: no dump" >&2; return 1; }
  total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$dump")
  [ -n "$total" ] || total=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$dump")
  cp "$dump" "$build/$1.idle.callgrind"
  echo $((total / seconds))
}

t=$(count tarvo "$build/tarvo") || exit 2
b=$(count bare_qt "$build/bench/bare_qt") || exit 2
printf '%-10s %16s\n' "" "instructions/s"
printf '%-10s %16s\n' tarvo "$t" bare_qt "$b"
awk -v t="$t" -v b="$b" -v s="$seconds" 'BEGIN {
  printf "%-10s %16.2f   (%s s idle; the dumps: %s/{tarvo,bare_qt}.idle.callgrind)\n", "ratio", t / b, s, ENVIRON["build"] }' 
