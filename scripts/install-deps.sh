#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need,
# but only those that are missing, so that a ready machine is left alone.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev            # unit tests
  clang libclang-rt-14-dev  # the libFuzzer target
  clang-format git        # the format check
  qt6-base-dev            # the dialog and its tests
  fonts-ipafont-gothic    # Japanese text in the dialog
  time bc                 # the benchmark: peak memory, arithmetic
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
