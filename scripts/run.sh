#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it (arguments go to the program).
# The build runs as many compile jobs at once as the machine has processors (nproc);
# MOVARA_JOBS=N runs N instead. The program needs a display: without one (no DISPLAY or
# WAYLAND_DISPLAY) it stops at start with "could not connect to display" and exit status 134;
# run it under a virtual one instead: xvfb-run -a bash scripts/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=${MOVARA_JOBS:-$(nproc)}
case $jobs in '' | *[!0-9]* | 0) echo "MOVARA_JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2 ;; esac
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOVARA_BUILD_TESTS=OFF
cmake --build "$root/build" -j "$jobs" --target movara
exec "$root/build/app/movara" "$@"
