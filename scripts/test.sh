#!/usr/bin/env bash
# The test command. Installs what is needed (scripts/setup.sh), then:
#   1. builds optimised, as the program is built, and runs every test;
#   2. builds again with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test again,
#      the window tests included;
#   3. builds the fuzz targets with clang and libFuzzer (every target whose name ends in _fuzz) and
#      runs each for a short smoke time, from its corpus folder when it has one.
# Window tests run on Qt's offscreen platform. MOVARA_FUZZ_SECONDS sets the smoke time (default 30);
# MOVARA_BUILD_ROOT puts the three build folders somewhere other than the project's root.
# Builds, test runs and fuzz targets run as many jobs at once as the machine has processors
# (nproc); MOVARA_JOBS=N runs N instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${MOVARA_BUILD_ROOT:-$root}
started=$SECONDS
stage() { echo "== $1 ($((SECONDS - started)) s since start)"; }
"$root/scripts/setup.sh"
export MOVARA_JOBS=${MOVARA_JOBS:-$(nproc)}
jobs=$MOVARA_JOBS
case $jobs in '' | *[!0-9]* | 0) echo "MOVARA_JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2 ;; esac
export QT_QPA_PLATFORM=offscreen

stage "optimised build and tests"
cmake -S "$root" -B "$out/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOVARA_WERROR=ON
cmake --build "$out/build-test" -j "$jobs"
ctest --test-dir "$out/build-test" --output-on-failure -j "$jobs" --timeout 300

stage "sanitizer build and tests"
cmake -S "$root" -B "$out/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMOVARA_WERROR=ON -DMOVARA_SANITIZE=ON
cmake --build "$out/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$out/build-asan" --output-on-failure -j "$jobs" --timeout 300

stage "fuzz targets"
"$root/scripts/fuzz-smoke.sh" "$out/build-fuzz" "${MOVARA_FUZZ_SECONDS:-30}"

stage "all passed"
