#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs them all at once, each from its seed
# corpus for a bounded time. Exits non-zero when one finds a fault; what it found is kept in
# build-fuzz/findings/ and its last lines are printed.
#   fuzz/run.sh [SECONDS] [TARGET...]        default: 45 seconds, every target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-45}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(xml form exchange client_ini site_policies registry string_value_list)
fi

scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DUSERPROP_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz --target userprop_fuzzers

# The file targets save through a flush to disk for every input; in memory that costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings="build-fuzz/findings"
mkdir -p "$findings"
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"

pids=()
for target in "${targets[@]}"; do
  # New inputs go to a scratch folder, never into the tree's seeds.
  mkdir -p "$work/$target"
  seeds=("fuzz/corpus/$target")
  if [ "$target" = form ]; then
    mkdir -p "$work/form-seeds"
    for form in $(find dialog pages tests -name "*.form"); do cp "$form" "$work/form-seeds/$(echo "$form" | tr / _)"; done
    seeds+=("$work/form-seeds")
  fi
  "build-fuzz/bin/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -artifact_prefix="$findings/$target-" "$work/$target" "${seeds[@]}" >"$work/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "fuzz_$target: $(grep -E '^Done [0-9]+ runs' "$work/$target.log" || echo done)"
  else
    status=1
    echo "fuzz_$target FOUND A FAULT (input in $findings/):"
    tail -n 60 "$work/$target.log"
  fi
done
exit $status
