#!/usr/bin/env bash
# The built program answers --version and --help and refuses an unknown option with no display
# at all: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, so a window or a connection to a
# display would make it fail.
#   command_line_test.sh <program> <version>
set -u
program=$1 version=$2
failed=0
fail() { echo "FAILED: $*"; failed=1; }
run() {  # expected-status args...; sets out, err
  local expected=$1
  shift
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" 2>"$errfile")
  status=$?
  err=$(cat "$errfile")
  [ "$status" -eq "$expected" ] || fail "movara $*: exit status $status, not $expected (stderr: $err)"
}
errfile=$(mktemp)
trap 'rm -f "$errfile"' EXIT

for v in --version -v; do
  run 0 "$v"
  [ "$out" = "movara $version" ] || fail "movara $v printed '$out', not 'movara $version'"
  [ -z "$err" ] || fail "movara $v wrote to stderr: $err"
done
for h in --help -h; do
  run 0 "$h"
  for part in 'Uso: movara [opzioni]' '--version' 'MOVARA_HOME' 'display grafico' 'xvfb-run -a movara'; do
    case $out in *"$part"*) ;; *) fail "movara $h: the help lacks '$part'" ;; esac
  done
  [ -z "$err" ] || fail "movara $h wrote to stderr: $err"
done
run 2 --no-such-option
[ -z "$out" ] || fail "movara --no-such-option wrote to stdout: $out"
case $err in "movara: opzione sconosciuta: --no-such-option"*) ;; *) fail "movara --no-such-option: stderr '$err'" ;; esac
run 2 stray-argument
case $err in "movara: argomento non previsto: stray-argument"*) ;; *) fail "movara stray-argument: stderr '$err'" ;; esac

[ $failed -eq 0 ] && echo "command line: --version, --help and the refusals answer without a display"
exit $failed
