#!/usr/bin/env bash
# The Win32 dialog as a user meets it: the real program under Wine on a
# display of its own (Xvfb). It finds the window by its caption, checks its
# client size, then: Enter with a missing mailbox shows エラー and the window
# stays; Esc ends the program with exit code 0; Enter with a real mailbox
# exports it, shows 情報, and the program ends with exit code 0; with
# --held, the program whose export is held half-way shows that the window
# answers during an export (tests/ui/window_during_export_test.py), and
# that an export the end of the session stops ends in order; without
# the form's face the window is wider than designed; at 144 pixels per inch
# it is one and a half times as large.
#
# usage: real_window_test.sh GUI_EXE WINE WINESERVER WORK_DIR [--held HELD_GUI_EXE | SCREENSHOT.png]
# With SCREENSHOT, Wine draws the window frame itself (as it does when there
# is no window manager to draw it) and a picture of the window is kept.
set -euo pipefail

if [ "${1:-}" != --on-display ]; then
  # Wine would start a Linux program too and report success: refuse one.
  if [ "$(head -c 2 "${1:?GUI_EXE}" 2>/dev/null)" != MZ ]; then
    echo "real_window_test: not a Windows program: $1" >&2
    exit 1
  fi
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" --on-display "$@"
fi
shift
exe=$1 wine=$2 wineserver=$3 work=$4 screenshot="" held=""
if [ "${5:-}" = --held ]; then held=${6:?HELD_GUI_EXE}; else screenshot=${5:-}; fi

# Wine's prefix and a home of its own inside the work folder: Wine puts menu
# entries and file types into the home's XDG folders, which belong to the
# account, not to a test.
mkdir -p "$work/prefix" "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
server_started=""
gui_pid=""
cleanup() {
  [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null || true
  [ -n "$server_started" ] && "$wineserver" -k 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "real_window_test: $*" >&2
  exit 1
}

# Polls until the command succeeds or the deadline (seconds) passes.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

window_named() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
has_no_window() { [ -z "$(window_named "$1")" ]; }
gui_ended() { ! kill -0 "$gui_pid" 2>/dev/null; }

# The prefix, made once; the form's fonts mapped to an installed Japanese
# one at every run (a run that failed without them may have left them out).
"$wineserver" -p 2>/dev/null </dev/null >/dev/null
server_started=yes
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; fail "wineboot failed"; }
fi
iconv -f UTF-8 -t UTF-16 "$(dirname "$0")/../../windows/japanese_fonts.reg" >"$work/fonts.reg"
"$wine" regedit "$work/fonts.reg" </dev/null >/dev/null 2>&1 || fail "regedit failed"
# The screen's resolution: 96 pixels per inch (another part below sets 144).
set_dpi() {
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f </dev/null >/dev/null 2>&1
  # Read when the desktop starts: a fresh server starts a fresh one.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  "$wineserver" -p 2>/dev/null </dev/null >/dev/null
}
set_dpi 96
# Without a window manager the frame is there only when Wine draws it. Its
# caption buttons are letters of the Marlett symbol font (fonts-wine), which
# this Wine reads from the prefix's font folder only: without it the close
# box shows an "r".
if [ -n "$screenshot" ]; then
  marlett=/usr/share/wine/fonts/marlett.ttf
  [ -f "$marlett" ] || fail "no $marlett (install fonts-wine): the close box would show an r"
  cp "$marlett" "$WINEPREFIX/drive_c/windows/Fonts/"
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
else
  "$wine" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f </dev/null >/dev/null 2>&1 || true
fi

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
caption='Export from Velmora'

# Starts the program on one argument (a Windows path) and waits for its window.
start_gui() {
  "$wine" "$exe" "$1" </dev/null >"$work/gui.log" 2>&1 &
  gui_pid=$!
  wait_until 60 has_window "$caption" || fail "no window captioned '$caption'"
  main=$(window_named "$caption")
}
press() { xdotool key --window "$1" "$2"; }
ended_with_zero() {
  wait_until 30 gui_ended || fail "the program did not end ($1)"
  local status=0
  wait "$gui_pid" || status=$?
  gui_pid=""
  [ "$status" -eq 0 ] || fail "exit code $status, expected 0"
}

# The picture: taken once the window has been drawn, that is when two
# pictures in a row are the same and show more than a blank area.
same_picture_twice() {
  eval "$(xdotool getwindowgeometry --shell "$main")"
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$work/now.png"
  if [ -f "$work/before.png" ] && cmp -s "$work/now.png" "$work/before.png" &&
    [ "$(identify -format %k "$work/now.png")" -gt 16 ]; then return 0; fi
  mv "$work/now.png" "$work/before.png"
  return 1
}
if [ -n "$screenshot" ]; then
  start_gui 'C:\メール\受信箱.mbx'
  rm -f "$work/before.png"
  wait_until 30 same_picture_twice || fail "the window was never drawn"
  mv "$work/now.png" "$screenshot"
  press "$main" Escape
  ended_with_zero "after Esc"
  exit 0
fi

rm -f "$work/box.mbx" "$work/box.txt"
printf 'Date: 1\r\n..x\r\n.\r\n' >"$work/box.mbx"

# A missing mailbox: refused, and the window stays.
start_gui "$(windows_path "$work/missing.mbx")"
# The window is mapped small and then given its size: wait for the final one.
client_size() { xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: //p'; }
has_size() { [ "$(client_size)" = "$1" ]; }
wait_until 30 has_size 351x232 || fail "client area $(client_size), expected 351x232"
press "$main" Return
wait_until 30 has_window 'エラー' || fail "no エラー box for a missing mailbox"
has_window "$caption" || fail "the window closed after a refusal"
press "$(window_named 'エラー')" Return
wait_until 30 has_no_window 'エラー' || fail "the エラー box did not close"
gui_ended && fail "the program ended after a refusal"
press "$main" Escape
ended_with_zero "after Esc"

# A real mailbox: exported, 情報, and the end.
start_gui "$(windows_path "$work/box.mbx")"
press "$main" Return
wait_until 60 has_window '情報' || fail "no 情報 box after the export"
press "$(window_named '情報')" Return
ended_with_zero "after the export"
[ "$(cat "$work/box.txt")" = "$(printf 'From export\r\nDate: 1\r\n.x\r')" ] || fail "unexpected output: $(od -c "$work/box.txt" | head)"
# During an export held half-way: the window answers, shows the percentage
# and ignores the close box and Alt+F4.
if [ -n "$held" ]; then
  "$(dirname "$0")/../window_during_export_test.py" --windows-paths --alt-f4 "$work/during_export" "$wine" "$held" ||
    fail "the window during the export"
  # The session ended during the export: stopped in order, then the end.
  "$(dirname "$0")/../window_during_export_test.py" --windows-paths --end-session "$work/end_session" "$wine" "$held" ||
    fail "the end of the session during the export"
fi
# Without the form's face (a Windows without the Japanese supplemental
# fonts, a fresh Wine prefix) the system's UI font stands in: the texts come
# out wider, and the window grows to show them whole.
substitutes='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
for face in 'ＭＳ Ｐゴシック' 'MS PGothic'; do
  "$wine" reg delete "$substitutes" /v "$face" /f </dev/null >/dev/null 2>&1 || fail "the substitute for $face stayed"
done
start_gui "$(windows_path "$work/box.mbx")"
wider() { local size; size=$(client_size); [ "${size%x*}" -gt 351 ] && [ "${size#*x}" -eq 232 ]; }
wait_until 30 wider || fail "client area without the form's face $(client_size), expected wider than 351x232"
press "$main" Escape
ended_with_zero "after Esc without the form's face"
"$wine" regedit "$work/fonts.reg" </dev/null >/dev/null 2>&1 || fail "regedit failed"
# At 144 pixels per inch the window is scaled as a whole.
set_dpi 144
start_gui "$(windows_path "$work/box.mbx")"
wait_until 30 has_size 527x348 || fail "client area at 144 dpi $(client_size), expected 527x348"
press "$main" Escape
ended_with_zero "after Esc at 144 dpi"
echo "real_window_test: passed"
