#!/usr/bin/env bash
# Saves pictures of the engine settings dialogs and the exchange dialog, on the divided sample
# intake, under a virtual display (Xvfb). Usage: scripts/screenshot-engine.sh [OUTPUT_FOLDER]
# (default build/screenshots).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FB_BUILD_DIR:-$root/build}"
out="${1:-$build/screenshots}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build"
fi
cmake --build "$build" -j2 --target app_engine_screenshot
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x800x24" "$build/tests/app/engine/app_engine_screenshot" "$out"
ls -l "$out"/engine-*.png
