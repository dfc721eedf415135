#!/usr/bin/env bash
# The main job: install what is missing, build, and divide the sample intake headless
# on the embedded SQLite store.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Only the command line and the libraries it links: the windows, tests and benchmarks are
# not needed for this job. A folder of its own, so the full build in build/ keeps its options.
cmake -S . -B build-main -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFB_BUILD_GUI=OFF -DBUILD_TESTING=OFF -DFB_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-main -j"$(nproc)" --target quenorfb
if [ ! -x build-main/src/cli/quenorfb ]; then
  echo "run-main: the command line quenorfb is not built yet; the build itself succeeded." >&2
  exit 1
fi
# The embedded store and the local profile are made on first use; nothing to set up.
exec build-main/src/cli/quenorfb divide data/samples/intake.xlsx --classes 8 --out build-main/intake-divided.xlsx "$@"
