#!/usr/bin/env bash
# Start-up of the settings dialog against the same dialog built from plain Qt widgets, whole process,
# both on the offscreen platform: from the start to the first frame of the dialog painted, which is
# what a user waits for (USERPROP_EXIT_AFTER_FIRST_PAINT ends each program right after it, so no
# picture is encoded). The host runs as a user starts it, the dialog shown modal. Runs alternate so
# that both see the same machine. Prints the medians, their ratio and the difference in peak memory;
# with CALLGRIND=1 also the instructions of one run of each (valgrind's callgrind).
#   bench/startup/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
runs="${2:-10}"
cmake --build "$build" --target userprop-host userprop bench_describe_dialog bench_bare_dialog >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" USERPROP_REGISTRY="$work/registry.reg"
export XDG_CONFIG_HOME="$work/config"
mkdir -m 0700 "$work/run"
"$build/bin/bench_describe_dialog" >"$work/description.txt" 2>/dev/null
widgets=$(awk -F'\t' '$1 == "widgets" { print $2 }' "$work/description.txt")

real=("$build/bin/userprop-host" --data-dir "$work/data")
bare=("$build/bin/bench_bare_dialog" "$work/description.txt" "$work/bare.png")
# The first start registers the module and creates the data folder; that is not what is measured.
"${real[@]}" --screenshot "$work/real.png" >/dev/null 2>&1
export USERPROP_EXIT_AFTER_FIRST_PAINT=1
"${real[@]}" >/dev/null 2>&1
"${bare[@]}" >/dev/null 2>&1

: >"$work/real.txt"
: >"$work/bare.txt"
# Wall time from the shell's microsecond clock (time's own %e has only hundredths), peak memory
# (maximum resident set) from time's %M.
measure() {
  local out="$1"; shift
  local start=$EPOCHREALTIME
  /usr/bin/time -o "$work/rss" -f "%M" "$@" >/dev/null 2>&1
  local end=$EPOCHREALTIME
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }') $(cat "$work/rss")" >>"$out"
}
for ((i = 0; i < runs; i++)); do
  measure "$work/real.txt" "${real[@]}"
  measure "$work/bare.txt" "${bare[@]}"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
real_s=$(cut -d' ' -f1 "$work/real.txt" | median)
bare_s=$(cut -d' ' -f1 "$work/bare.txt" | median)
real_kb=$(cut -d' ' -f2 "$work/real.txt" | median)
bare_kb=$(cut -d' ' -f2 "$work/bare.txt" | median)
echo "widgets in the settings dialog: $widgets; runs: $runs each, alternating"
awk -v r="$real_s" -v b="$bare_s" -v rk="$real_kb" -v bk="$bare_kb" 'BEGIN {
  printf "userprop-host, first frame  %.4f s  %6.1f MiB peak\n", r, rk / 1024
  printf "bare Qt dialog, first frame %.4f s  %6.1f MiB peak\n", b, bk / 1024
  printf "ratio %.2fx, %+.1f MiB peak memory\n", r / b, (rk - bk) / 1024 }'
if [ "${CALLGRIND:-0}" = 1 ]; then
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" 2>&1 >/dev/null |
      awk '/Collected :/ { print $NF }'
  }
  real_ir=$(instructions "${real[@]}")
  bare_ir=$(instructions "${bare[@]}")
  awk -v r="$real_ir" -v b="$bare_ir" 'BEGIN {
    printf "instructions (callgrind): %.1f million against %.1f million, %.3fx\n", r / 1e6, b / 1e6, r / b }'
fi
