#!/usr/bin/env bash
# Builds the workbook fuzz targets with clang (ASan + UBSan + libFuzzer) in build-fuzz and runs
# each for the given number of seconds (default 20) on a copy of its seed corpus.
# Exits non-zero when a target crashes, leaks, hits undefined behaviour or times out; the
# input that did it is left in build-fuzz/artifacts/.
#   bash scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=build-fuzz
targets=(fuzz_xlsx_reader fuzz_xlsx_parts fuzz_csv_reader)
cmake_args=(${FB_CMAKE_ARGS:-})

cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFB_FUZZ=ON -DFB_SANITIZERS=ON -DFB_BUILD_GUI=OFF \
  -DFB_BUILD_BENCHMARKS=OFF -DBUILD_TESTING=ON "${cmake_args[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

seeds_for() {
  case "$1" in
    fuzz_xlsx_reader) echo tests/data/workbook/*.xlsx ;;
    fuzz_xlsx_parts) echo tests/fuzz/corpus/xlsx_parts/* ;;
    fuzz_csv_reader) echo tests/fuzz/corpus/csv/* tests/data/workbook/*.csv ;;
  esac
}

mkdir -p "$build/artifacts"
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  # shellcheck disable=SC2046
  cp $(seeds_for "$target") "$corpus/"
  echo "== $target: ${seconds}s"
  if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$corpus" >"$build/$target.log" 2>&1; then
    tail -n 40 "$build/$target.log" >&2
    echo "== $target FAILED (log: $build/$target.log)" >&2
    status=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$build/$target.log" | tail -n 2
  fi
done
exit $status
