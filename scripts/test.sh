#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the full build (GUI included) and all its tests, storage tests also against a
#      throwaway PostgreSQL server;
#   2. the Debian package: built from that build, checked by lintian, unpacked into a scratch
#      root and its programs run there (scripts/package-test.sh);
#   3. the core tests again, built with AddressSanitizer + UndefinedBehaviorSanitizer;
#   4. a short run of every fuzz target.
# Exits non-zero when any build or test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

bash scripts/setup.sh

cmake_args=(${FB_CMAKE_ARGS:-})

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}" >/dev/null
cmake --build build -j"$jobs"

pg_dir=""
cleanup() { if [ -n "$pg_dir" ]; then bash "$root/scripts/pg-test-server.sh" stop "$pg_dir"; fi; }
trap cleanup EXIT
# The storage tests run against PostgreSQL too; without the server the run fails here.
pg_env=$(bash scripts/pg-test-server.sh start)
eval "$pg_env"
pg_dir=$FB_TEST_PG_DIR
echo "== PostgreSQL test server on $FB_TEST_PG_HOST:$FB_TEST_PG_PORT"

echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 900

bash scripts/package-test.sh build

echo "== core tests with sanitizers"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DFB_SANITIZERS=ON -DFB_BUILD_GUI=OFF \
  -DFB_BUILD_BENCHMARKS=OFF "${cmake_args[@]}" >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -L core --timeout 900

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing (short run)"
  bash scripts/fuzz.sh 20
fi
echo "== all tests passed"
