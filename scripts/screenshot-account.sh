#!/usr/bin/env bash
# Saves pictures of the account's settings dialogs (rule book manager, rule editor, mark
# warning, usual readings, about box) under a virtual display (Xvfb).
# Usage: scripts/screenshot-account.sh [OUTPUT_FOLDER] (default build/screenshots).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FB_BUILD_DIR:-$root/build}"
out="${1:-$build/screenshots}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DFB_BUILD_GUI=ON
fi
cmake --build "$build" -j2 --target account_screenshot
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x800x24" "$build/tests/app/account/account_screenshot" "$out"
ls -l "$out"/account-*.png
