#!/usr/bin/env bash
# Builds every fuzz target (a CMake target whose name ends in _fuzz, built with -DMOVARA_FUZZ=ON) with
# clang and runs each for a short smoke time, several at once. A target's seed inputs are the folder
# corpus/<target> next to its CMakeLists.txt, or corpus/ there when it has no such subfolder; its
# dictionary is <target>.dict there, or the folder's one .dict file. New inputs and any crash go to
# the build folder, never into the sources. Fails when a target finds a
# crash, a leak or undefined behaviour, or when no target is found. It builds and runs as many at once
# as the machine has processors (nproc); MOVARA_JOBS=N runs N instead.
#
#   scripts/fuzz-smoke.sh [build folder (default build-fuzz)] [seconds per target (default 30)]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-fuzz}
seconds=${2:-30}
jobs=${MOVARA_JOBS:-$(nproc)}
case $jobs in '' | *[!0-9]* | 0) echo "MOVARA_JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2 ;; esac

mkdir -p "$dir"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOVARA_WERROR=ON -DMOVARA_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }

# Each executable target appears in Ninja's list as "<binary folder>/<name>: CXX_EXECUTABLE_LINKER__<name>...".
mapfile -t binaries < <(ninja -C "$dir" -t targets all |
  sed -n 's/^\([^: ]*_fuzz\): CXX_EXECUTABLE_LINKER__.*/\1/p' | sort -u)
if [ ${#binaries[@]} -eq 0 ]; then
  echo "fuzz: no target ending in _fuzz was found"
  exit 1
fi
names=()
for b in "${binaries[@]}"; do names+=("$(basename "$b")"); done
echo "fuzz: building ${names[*]}"
cmake --build "$dir" -j "$jobs" --target "${names[@]}"

declare -A running=()
failed=()
report() {  # name status
  local log=$dir/smoke/$1/log runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$2" -eq 0 ]; then
    echo "fuzz: $1 ok, ${runs:-?} runs in $seconds s"
  else
    echo "fuzz: $1 FAILED (status $2, ${runs:-?} runs); its log ($log) ends:"
    tail -n 60 "$log"
    failed+=("$1")
  fi
}
reap() {  # waits for one run to end
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  report "${running[$pid]}" "$status"
  unset "running[$pid]"
}
for b in "${binaries[@]}"; do
  name=$(basename "$b")
  rel=$(dirname "$b")
  seeds=()
  if [ -d "$root/$rel/corpus/$name" ]; then
    seeds=("$root/$rel/corpus/$name")
  elif [ -d "$root/$rel/corpus" ]; then
    seeds=("$root/$rel/corpus")
  fi
  options=()
  dicts=("$root/$rel"/*.dict)
  if [ -f "$root/$rel/$name.dict" ]; then
    options=(-dict="$root/$rel/$name.dict")
  elif [ ${#dicts[@]} -eq 1 ] && [ -f "${dicts[0]}" ]; then
    options=(-dict="${dicts[0]}")
  fi
  work=$dir/smoke/$name
  rm -rf "$work"
  mkdir -p "$work/corpus"
  while [ ${#running[@]} -ge "$jobs" ]; do reap; done
  "$dir/$b" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
    "${options[@]}" -artifact_prefix="$work/" "$work/corpus" "${seeds[@]}" >"$work/log" 2>&1 &
  running[$!]=$name
done
while [ ${#running[@]} -gt 0 ]; do reap; done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
