#!/usr/bin/env bash
# Saves pictures of the QuenorFB windows under a virtual display (Xvfb), each set from its own
# picture program over a private environment:
#   main     login, welcome page, progress window, statistics, all students, one class,
#            the division report (分班评价) with its charts
#   wizard   the new-task wizard: guide, before and after importing the sample, the column
#            kinds over an imported list, reading
#            pop-up, field typing, extra-strong mode warning
#   engine   segment list and segment, exclusion groups, weights, exchange of a student
#   account  rule book manager, rule editor, mark warning, usual readings, about box
# Usage: scripts/screenshot-app.sh [--out FOLDER] [SET...]   (default: every set, into
# build/screenshots)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FB_BUILD_DIR:-$root/build}"
out="$build/screenshots"
sets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    main|wizard|engine|account) sets+=("$1"); shift ;;
    *) echo "unknown picture set: $1 (main, wizard, engine, account)" >&2; exit 2 ;;
  esac
done
[ ${#sets[@]} -gt 0 ] || sets=(main wizard engine account)

program_of() {
  case "$1" in
    main) echo app_screenshot:tests/app/app_screenshot ;;
    wizard) echo app_wizard_screenshot:tests/app/wizard/app_wizard_screenshot ;;
    engine) echo app_engine_screenshot:tests/app/engine/app_engine_screenshot ;;
    account) echo account_screenshot:tests/app/account/account_screenshot ;;
  esac
}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build"
fi
mkdir -p "$out"
for set in "${sets[@]}"; do
  entry="$(program_of "$set")"
  cmake --build "$build" -j2 --target "${entry%%:*}"
  xvfb-run -a -s "-screen 0 1280x800x24" "$build/${entry#*:}" "$out"
done
ls -l "$out"
