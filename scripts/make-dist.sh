#!/usr/bin/env bash
# Makes velmora-export-VERSION-windows-x64.zip from a Windows build: both
# programs, the short README in Japanese and English, and the licence, the
# texts with Windows line ends so that any editor shows them. Prints the
# zip's path.
# usage: scripts/make-dist.sh BUILD_DIR   (the zip is written into BUILD_DIR)
set -euo pipefail
build=$(cd "${1:?BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "make-dist: no project version in $build/CMakeCache.txt" >&2; exit 1; }
name=velmora-export-$version-windows-x64
programs=("$build/cli/velmora-export.exe" "$build/ui/win32/velmora-export-gui.exe")
for program in "${programs[@]}"; do
  [ "$(head -c 2 "$program" 2>/dev/null)" = MZ ] || { echo "make-dist: not a Windows program: $program" >&2; exit 1; }
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
cp "${programs[@]}" "$stage/$name/"
# The README with a byte order mark too: an older Notepad on a Japanese
# system would read it as Shift_JIS otherwise.
{ printf '\357\273\277'; sed 's/$/\r/' "$root/docs/windows-readme.txt"; } >"$stage/$name/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$stage/$name/LICENSE.txt"
# One time for every file, so that the same sources give the same zip.
touch -d "@$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)" "$stage/$name" "$stage/$name"/*
rm -f "$build/$name.zip"
(cd "$stage" && zip -q -X -r "$build/$name.zip" "$name")
echo "$build/$name.zip"
