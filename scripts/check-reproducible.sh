#!/usr/bin/env bash
# Checks that the Windows zip and the Debian package come out the same,
# byte for byte, when the same sources are built again in another clone, at
# another path and another time: builds just the two programs for each in a
# clone under a temporary folder and compares its zip and package with
# those that make dist and make package left in build/windows and
# build/release. Changes not yet committed are built too (tracked files).
# usage: scripts/check-reproducible.sh   (make check-reproducible)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/windows/CMakeCache.txt" 2>/dev/null || true)
zip=$root/build/windows/velmora-export-$version-windows-x64.zip
debs=("$root"/build/release/velmora-export_*.deb)
[ -n "$version" ] && [ -f "$zip" ] && [ -f "${debs[0]}" ] ||
  { echo "check-reproducible: run make dist and make package first" >&2; exit 1; }

# The tracked files as they are now, as a commit of their own; its time is
# not the sources' time, which stays the last commit's.
sources=$(git -C "$root" stash create)
sources=${sources:-$(git -C "$root" rev-parse HEAD)}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
elsewhere=$(mktemp -d "${TMPDIR:-/tmp}/velmora-reproducible.XXXXXX")
trap 'rm -rf "$elsewhere"' EXIT
clone=$elsewhere/another/clone
git clone -q --no-checkout "$root" "$clone"
git -C "$clone" -c advice.detachedHead=false checkout -q "$sources"

log=$elsewhere/build.log
built() { "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "check-reproducible: failed: $*" >&2; exit 1; }; }
# Built in another time zone too: nothing may depend on it.
(
  cd "$clone"
  export TZ=Asia/Tokyo
  built cmake --preset windows
  built cmake --build --preset windows -j "$jobs" --target velmora-export velmora-export-gui
  built scripts/make-dist.sh build/windows
  built cmake --preset release
  built cmake --build --preset release -j "$jobs"
  cd build/release && built cpack -G DEB
)

status=0
other_zip=$clone/build/windows/$(basename "$zip")
other_deb=$clone/build/release/$(basename "${debs[0]}")
if ! cmp -s "$zip" "$other_zip"; then
  echo "check-reproducible: $(basename "$zip") differs when built again:" >&2
  diff <(zipinfo -v "$zip" | tail -n +3) <(zipinfo -v "$other_zip" | tail -n +3) | head -n 20 >&2 || true
  status=1
fi
if ! cmp -s "${debs[0]}" "$other_deb"; then
  echo "check-reproducible: $(basename "$other_deb") differs when built again:" >&2
  diff <(dpkg-deb --contents "${debs[0]}") <(dpkg-deb --contents "$other_deb") | head -n 20 >&2 || true
  for part in ctrl-tarfile fsys-tarfile; do
    cmp -s <(dpkg-deb --$part "${debs[0]}") <(dpkg-deb --$part "$other_deb") || echo "  (its --$part differs)" >&2
  done
  status=1
fi
[ "$status" -eq 0 ] && echo "check-reproducible: the zip ($(cut -d' ' -f1 "$zip.sha256")) and the package are the same when built again"
exit "$status"
