#!/usr/bin/env bash
# Starts the QuenorFB windows under a virtual display (Xvfb) with a divided sample task and
# saves pictures of them: login, welcome page, progress window, statistics, all students,
# one class. Usage: scripts/screenshot-app.sh [OUTPUT_FOLDER] (default build/screenshots).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FB_BUILD_DIR:-$root/build}"
out="${1:-$build/screenshots}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build"
fi
cmake --build "$build" -j2 --target app_screenshot
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x800x24" "$build/tests/app/app_screenshot" "$out"
ls -l "$out"
