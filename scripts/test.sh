#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs the whole suite.
#   scripts/test.sh [BUILD_DIR] [extra CMake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
shift || true
scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DBUILD_TESTING=ON "$@"
cmake --build "$build_dir"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
