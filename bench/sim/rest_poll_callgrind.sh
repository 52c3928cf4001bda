#!/bin/sh
# The cost of one rest poll (GET_DI_ALL and GET_ERROR_CODE of one axis standing still) inside the
# simulator (SimulatedModules::handle and all it calls): instructions, the D1, I1 and LL misses,
# warm (poll after poll) and with the data flushed between polls, and the code lines one poll runs.
# The flush walks data only, so the first-level instruction cache stays warm; in the last-level
# cache, which holds both, its misses count the code lines (LLi) and the data lines (LLd) a poll
# has to fetch. The caches are given (32 KiB I1, 48 KiB D1, 32 MiB LL): what the host reports may
# not fit the simulator. Each figure is the difference of a run of 2N polls and one of N, over N:
# the card's setup and the first poll drop out.
# Usage: bench/sim/rest_poll_callgrind.sh <build dir> [N]
set -eu
build=${1:?usage: rest_poll_callgrind.sh <build dir> [N]}
polls=${2:-200}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
collect="--toggle-collect=tarvo::motion::sim::SimulatedModules::handle(*"
caches="--I1=32768,8,64 --D1=49152,12,64 --LL=33554432,16,64"
summary() {  # the summary line's events by name: Ir I1mr ILmr Dr D1mr DLmr Dw D1mw DLmw
    awk '/^events:/ { for (i = 2; i <= NF; ++i) name[i - 1] = $i }
         /^summary:/ { for (i = 2; i <= NF; ++i) printf "%s=%s ", name[i - 1], $i }' "$1"
}
for mode in warm evict; do
    flag=""
    [ "$mode" = evict ] && flag=--evict
    for n in "$polls" $((2 * polls)); do
        valgrind --tool=callgrind --cache-sim=yes $caches "$collect" --callgrind-out-file="$out/$mode.$n" \
            "$build/bench/sim_rest_poll" --polls "$n" $flag >/dev/null 2>&1
    done
    echo "$(summary "$out/$mode.$polls")" "$(summary "$out/$mode.$((2 * polls))")" | awk -v n="$polls" -v mode="$mode" '{
        for (i = 1; i <= NF; ++i) { split($i, kv, "="); if (i <= NF / 2) a[kv[1]] = kv[2]; else b[kv[1]] = kv[2] }
        d = function_unused
        printf "%s: per poll (two reads) %.0f instructions, I1 misses %.1f, D1 misses %.1f, LLi misses %.1f, LLd misses %.1f\n",
            mode, (b["Ir"] - a["Ir"]) / n, (b["I1mr"] - a["I1mr"]) / n, (b["D1mr"] + b["D1mw"] - a["D1mr"] - a["D1mw"]) / n,
            (b["ILmr"] - a["ILmr"]) / n, (b["DLmr"] + b["DLmw"] - a["DLmr"] - a["DLmw"]) / n }'
done
# The code lines a poll runs: the 64-byte lines holding instructions that run more often in the
# run of 2N polls than in that of N.
for n in "$polls" $((2 * polls)); do
    valgrind --tool=callgrind --dump-instr=yes --compress-pos=no "$collect" --callgrind-out-file="$out/lines.$n" \
        "$build/bench/sim_rest_poll" --polls "$n" >/dev/null 2>&1
done
python3 - "$out/lines.$polls" "$out/lines.$((2 * polls))" <<'PY'
import collections, re, sys
def costs(path):
    ir, after_call = collections.Counter(), False
    for line in open(path):
        m = re.match(r"0x([0-9a-f]+) \S+ (\d+)", line)
        if m and not after_call:  # a call's line carries the callee's cost: not this address's
            ir[int(m.group(1), 16)] += int(m.group(2))
        after_call = line.startswith("calls=")
    return ir
a, b = costs(sys.argv[1]), costs(sys.argv[2])
print("code lines run per poll:", len({x // 64 for x in b if b[x] > a[x]}))
PY
