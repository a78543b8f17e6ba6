#!/usr/bin/env bash
# The short fuzz run of `make test`: the engine against the reference model.
# On a failure it prints the report from its first line (the sanitizer's
# error and stack, or the model's complaint) and the input that caused it,
# in base64, since a CI machine's files are gone once it has run.
#   scripts/run-fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
work="$build/fuzz-run"
rm -rf "$work"
mkdir -p "$work" "$build/corpus"
echo "fuzzing the engine against the reference model for $seconds s"
if "$build/fuzz/export_fuzzer" -max_total_time="$seconds" -max_len=8192 -artifact_prefix="$work/" \
  "$build/corpus" fuzz/corpus >"$work/fuzz.log" 2>&1; then
  tail -n 1 "$work/fuzz.log"
  exit 0
fi
first=$(grep -n -m 1 -E 'ERROR: |deadly signal|\(window [0-9]+\)$' "$work/fuzz.log" | cut -d: -f1 || true)
sed -n "${first:-1},+80p" "$work/fuzz.log" | grep -v -E '^  [A-Z][A-Za-z ]+: +[0-9a-f]{2}' || true
for input in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
  [[ -e $input ]] || continue
  echo "the input ($input, $(stat -c %s "$input") bytes), as base64:"
  base64 -w 76 "$input"
done
exit 1
