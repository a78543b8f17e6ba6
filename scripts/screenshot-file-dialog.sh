#!/usr/bin/env bash
# Takes docs/file-dialog.png: the dialog under a Japanese locale with its
# file dialog open (参照(B)), a real window on a display of its own, framed
# by Openbox when it is installed. Needs Xvfb, xdotool and ImageMagick.
#   scripts/screenshot-file-dialog.sh [BUILD_DIR]
set -euo pipefail
if [ -z "${VELMORA_ON_XVFB:-}" ]; then
  VELMORA_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
build=$(realpath "${1:-build/dev}")
out=$(realpath docs)/file-dialog.png
work=$(mktemp -d /tmp/velmora-screenshot.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Polls (up to 10 s) until the command succeeds; prints what it printed.
poll() {
  for _ in $(seq 100); do
    if result=$("$@" 2>/dev/null) && [ -n "$result" ]; then
      echo "$result"
      return 0
    fi
    sleep 0.1
  done
  echo "gave up waiting for: $*" >&2
  return 1
}

if command -v openbox >/dev/null; then
  XDG_CONFIG_HOME="$work/config" openbox >/dev/null 2>&1 &
  pids+=($!)
  poll xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null
fi

# The file dialog opens on the working folder, where the sample lies; a
# settings folder of its own, so nothing the account's dialogs remember shows.
mkdir "$work/Velmora"
cp examples/sample.mbx "$work/Velmora/"
(cd "$work/Velmora" && LC_ALL=ja_JP.UTF-8 XDG_CONFIG_HOME="$work/config" "$build/ui/velmora-export-gui" sample.mbx) &
pids+=($!)
form=$(poll xdotool search --onlyvisible --name '^Export from Velmora$' | head -n 1)
xdotool windowactivate --sync "$form" 2>/dev/null || xdotool windowfocus --sync "$form"
xdotool key --window "$form" alt+b
open=$(poll xdotool search --onlyvisible --name '^エクスポートするメールボックス$' | head -n 1)
# Side by side, so that both show.
xdotool windowmove --sync "$form" 24 24
xdotool windowmove --sync "$open" 360 300

# Taken once two shots in a row agree: the folder listing has been drawn.
import -window root "$work/a.png"
for _ in $(seq 50); do
  sleep 0.2
  import -window root "$work/b.png"
  [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)" = "0" ] && break
  mv "$work/b.png" "$work/a.png"
done
# The bare black screen around the windows painted as a desktop.
convert "$work/a.png" -fill '#3a6e8f' -draw 'color 0,0 floodfill' "$out"
echo "wrote $out"
