#!/usr/bin/env bash
# Exports the sample mailbox: in the dialog when there is a display, else
# with the console edition.
set -euo pipefail
build=${1:-build/release}
out="$build/sample.txt"
gui="$build/ui/velmora-export-gui"
# An export left from an earlier run must not pass for this one's.
rm -f "$out"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$gui" ]; then
  echo "Opening the dialog with examples/sample.mbx; press 実行 to write $out"
  "$gui" examples/sample.mbx "$out"
else
  echo "No display: exporting with the console edition instead of the dialog."
  status=0
  "$build/cli/velmora-export" examples/sample.mbx "$out" || status=$?
  # 3: exported, with messages found off the block grid left out (the
  # sample holds one, to show it).
  if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
    echo "The export of examples/sample.mbx failed (exit status $status)."
    exit "$status"
  fi
fi
if [ -f "$out" ]; then
  echo "The export of examples/sample.mbx is in $out"
else
  echo "Nothing was exported."
fi
exit 0
