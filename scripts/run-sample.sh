#!/usr/bin/env bash
# Exports the sample mailbox with the console edition and says where it went.
set -euo pipefail
build=${1:-build/release}
out="$build/sample.txt"
"$build/cli/velmora-export" examples/sample.mbx "$out"
echo "The export of examples/sample.mbx is in $out"
