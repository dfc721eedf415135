#!/usr/bin/env bash
# Saves pictures of the new-task wizard under a virtual display (Xvfb): the guide, the window
# before and after importing the sample intake, the reading pop-up, the field-typing dialog
# and the extra-strong mode warning.
# Usage: scripts/screenshot-wizard.sh [OUTPUT_FOLDER] (default build/screenshots).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FB_BUILD_DIR:-$root/build}"
out="${1:-$build/screenshots}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build"
fi
cmake --build "$build" -j2 --target app_wizard_screenshot
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x800x24" "$build/tests/app/wizard/app_wizard_screenshot" "$out"
ls -l "$out"/wizard-*.png
