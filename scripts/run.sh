#!/usr/bin/env bash
# Installs what is missing, builds, and opens the settings dialog with userprop-host on the default
# data folder. Without a display it renders the dialog to a picture instead and says where.
#   scripts/run.sh [userprop-host arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --run
# A first configuration builds only the program, which needs none of the tests' packages; a build
# folder that scripts/test.sh configured keeps its tests.
testing=()
[ -f build/CMakeCache.txt ] || testing=(-DBUILD_TESTING=OFF)
cmake -S . -B build -G Ninja "${testing[@]}" >/dev/null
cmake --build build --target userprop-host
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/userprop-host "$@"
fi
picture="$PWD/build/userprop-dialog.png"
build/bin/userprop-host "$@" --screenshot "$picture" >/dev/null
echo "No display: the dialog was rendered to $picture"
