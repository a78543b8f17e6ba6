#!/usr/bin/env bash
# The script behind `make run`, with a stand-in for the dialog: it tells
# where the export is when the dialog wrote one, and says nothing of an
# export left from an earlier run when the dialog was closed without one.
#   run_sample_test.sh scripts/run-sample.sh WORK_FOLDER
set -euo pipefail
script=$1
work=$2
rm -rf "$work"
mkdir -p "$work/ui"
gui="$work/ui/velmora-export-gui"

check() {  # name, the stand-in's action, whether the script must name the export
  printf '#!/bin/sh\n%s\n' "$2" >"$gui"
  chmod +x "$gui"
  echo "from an earlier run" >"$work/sample.txt"
  local said
  said=$(DISPLAY=:qa "$script" "$work")
  if grep -q "is in $work/sample.txt" <<<"$said"; then named=yes; else named=no; fi
  if [ "$named" != "$3" ]; then
    echo "run-sample, $1: named the export: $named, expected $3; it said:" >&2
    echo "$said" >&2
    exit 1
  fi
  echo "run-sample, $1: named the export: $named"
}

check "exported" 'echo "From export" >"$2"' yes
check "cancelled" 'exit 0' no

# Without a display the console edition exports; its status 3 (messages
# off the grid left out, as the sample has) is an export all the same.
mkdir -p "$work/cli"
cli="$work/cli/velmora-export"
console() {  # name, the stand-in's action, the script's status expected
  printf '#!/bin/sh\n%s\n' "$2" >"$cli"
  chmod +x "$cli"
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY "$script" "$work" >/dev/null || status=$?
  if [ "$status" != "$3" ]; then
    echo "run-sample, $1: exit status $status, expected $3" >&2
    exit 1
  fi
  echo "run-sample, $1: exit status $status"
}
console "console, all exported" 'echo "From export" >"$2"' 0
console "console, some left out" 'echo "From export" >"$2"; exit 3' 0
console "console, failed" 'exit 1' 1
