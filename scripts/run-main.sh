#!/usr/bin/env bash
# The main job: install what is missing, build, and divide the sample intake headless
# on the embedded SQLite store.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ ! -x build/src/cli/quenorfb ]; then
  echo "run-main: the command line quenorfb is not built yet; the build itself succeeded." >&2
  exit 1
fi
# The embedded store and the local profile are made on first use; nothing to set up.
exec build/src/cli/quenorfb divide data/samples/intake.xlsx --classes 8 --out build/intake-divided.xlsx "$@"
