#!/usr/bin/env bash
# Exports the sample mailbox: in the dialog when there is a display, else
# with the console edition.
set -euo pipefail
build=${1:-build/release}
out="$build/sample.txt"
gui="$build/ui/velmora-export-gui"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$gui" ]; then
  echo "Opening the dialog with examples/sample.mbx; press 実行 to write $out"
  "$gui" examples/sample.mbx "$out"
else
  echo "No display: exporting with the console edition instead of the dialog."
  "$build/cli/velmora-export" examples/sample.mbx "$out"
fi
[ -f "$out" ] && echo "The export of examples/sample.mbx is in $out"
exit 0
