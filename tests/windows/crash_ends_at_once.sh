#!/bin/sh
# A Windows program that crashes under the tests' Wine prefix ends at once,
# with no debugger started for it: winedbg --auto would write its register
# dump and backtrace, and hold the test's pipes until the test's time limit.
# usage: crash_ends_at_once.sh WINE_RUN CRASH_EXE
set -u
run=$1
crash=$2
out=$(timeout 60 "$run" "$crash" 2>&1 | cat)
status=$?
if [ "$status" -eq 124 ]; then
  echo "the crash did not end within 60 s" >&2
  exit 1
fi
case "$out" in
  *"Register dump"* | *"Backtrace"* | *"winedbg"*)
    echo "a debugger started for the crash:" >&2
    echo "$out" >&2
    exit 1
    ;;
esac
case "$out" in
  *"Unhandled"*) exit 0 ;;
esac
echo "the program did not crash as it should:" >&2
echo "$out" >&2
exit 1
