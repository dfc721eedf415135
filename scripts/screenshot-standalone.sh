#!/usr/bin/env bash
# Screenshots of 分班巧手 drawn offscreen: the main window at rest and a division with its
# statistics, each at the designed size and grown (-large). The committed ones are
# docs/screenshots/fbqs-*.png.
# Usage: scripts/screenshot-standalone.sh [OUTPUT_DIR]  (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
mkdir -p "$out"
cmake -S . -B build >/dev/null
cmake --build build -j2 --target test_standalone_gui
QT_QPA_PLATFORM=offscreen FBQS_SCREENSHOT_DIR="$(cd "$out" && pwd)" \
  build/tests/standalone/gui/test_standalone_gui screenshot
ls -l "$out"/fbqs-*.png
