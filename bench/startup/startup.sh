#!/usr/bin/env bash
# Start-up of the settings dialog against the same dialog built from plain Qt widgets, whole process,
# both on the offscreen platform writing a PNG of the window; runs alternate so that both see the
# same machine. Prints the medians, their ratio and the difference in peak memory.
#   bench/startup/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
runs="${2:-10}"
cmake --build "$build" --target userprop-host userprop bench_describe_dialog bench_bare_dialog >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" USERPROP_REGISTRY="$work/registry.reg"
mkdir -m 0700 "$work/run"
"$build/bin/bench_describe_dialog" >"$work/description.txt" 2>/dev/null
widgets=$(awk -F'\t' '$1 == "widgets" { print $2 }' "$work/description.txt")

real=("$build/bin/userprop-host" --data-dir "$work/data" --screenshot "$work/real.png")
bare=("$build/bin/bench_bare_dialog" "$work/description.txt" "$work/bare.png")
# The first start registers the module and creates the data folder; that is not what is measured.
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
  printf "userprop-host --screenshot  %.3f s  %6.1f MiB peak\n", r, rk / 1024
  printf "bare Qt dialog              %.3f s  %6.1f MiB peak\n", b, bk / 1024
  printf "ratio %.2fx, %+.1f MiB peak memory\n", r / b, (rk - bk) / 1024 }'
