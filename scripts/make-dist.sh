#!/usr/bin/env bash
# Makes velmora-export-VERSION-windows-x64.zip from a Windows build: both
# programs, stripped, the short README in Japanese and English (naming the
# version) and the licence, the texts with Windows line ends so that any
# editor shows them. Beside the zip, in BUILD_DIR: its SHA-256
# (NAME.zip.sha256, as sha256sum writes it) and the programs' symbols
# (NAME-symbols/PROGRAM.debug), which each stripped program names in its
# debug link, for reading a crash report. Prints the zip's path.
#
# The same sources give the same zip, byte for byte, wherever and whenever
# they are built: every time is the last commit's (or SOURCE_DATE_EPOCH),
# in UTC, the entries are sorted, their modes fixed, and nothing else of
# the file system is stored.
# usage: scripts/make-dist.sh BUILD_DIR   (the zip is written into BUILD_DIR)
set -euo pipefail
build=$(cd "${1:?BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "make-dist: no project version in $build/CMakeCache.txt" >&2; exit 1; }
objcopy=$(sed -n 's/^CMAKE_OBJCOPY:FILEPATH=//p' "$build/CMakeCache.txt")
[ -x "$objcopy" ] || objcopy=$(command -v x86_64-w64-mingw32-objcopy) ||
  { echo "make-dist: no objcopy for Windows programs" >&2; exit 1; }
name=velmora-export-$version-windows-x64
programs=("$build/cli/velmora-export.exe" "$build/ui/win32/velmora-export-gui.exe")
for program in "${programs[@]}"; do
  [ "$(head -c 2 "$program" 2>/dev/null)" = MZ ] || { echo "make-dist: not a Windows program: $program" >&2; exit 1; }
done
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}
# objcopy writes this time, not its own, into the programs it rewrites.
export SOURCE_DATE_EPOCH=$epoch

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
symbols=$build/$name-symbols
rm -rf "$symbols"
mkdir "$symbols"
for program in "${programs[@]}"; do
  base=$(basename "$program")
  "$objcopy" --only-keep-debug "$program" "$symbols/$base.debug"
  "$objcopy" --strip-all --add-gnu-debuglink="$symbols/$base.debug" "$program" "$stage/$name/$base"
done
# The README with a byte order mark too: an older Notepad on a Japanese
# system would read it as Shift_JIS otherwise.
{ printf '\357\273\277'; sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$root/docs/windows-readme.txt"; } \
  >"$stage/$name/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$stage/$name/LICENSE.txt"
chmod 0755 "$stage/$name" "$stage/$name"/*.exe
chmod 0644 "$stage/$name"/*.txt
touch -d "@$epoch" "$stage/$name" "$stage/$name"/*
rm -f "$build/$name.zip" "$build/$name.zip.sha256"
# -X: no owner or extra times; zip writes local time, so UTC for all.
(cd "$stage" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -@ "$build/$name.zip")
(cd "$build" && sha256sum "$name.zip" >"$name.zip.sha256")
echo "$build/$name.zip"
