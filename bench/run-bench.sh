#!/usr/bin/env bash
# Times the console edition against dd copying the same mailbox, page cache
# warm, alternating runs, and prints the medians, the ratios and the peak
# memory of the export at two mailbox sizes. The export is timed plain,
# with progress reports on (--progress: the engine reports every few MiB
# and the line is drawn, here into /dev/null), and in the mboxrd format.
#
#   bench/run-bench.sh BUILD_DIR [MIB] [RUNS]
set -euo pipefail
build=${1:-build/release}
mib=${2:-512}
runs=${3:-7}
data=bench/data
mkdir -p "$data"
export_bin="$build/cli/velmora-export"

make_box() {  # size in MiB
  local box="$data/mailbox-$1.mbx"
  [ -f "$box" ] || "$build/bench/make_mailbox" "$box" "$1" 1 >&2
  echo "$box"
}

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

box=$(make_box "$mib")
out="$data/out.txt"
cat "$box" >/dev/null  # warm the page cache
dd_times=() export_times=() progress_times=() mboxrd_times=()
for ((i = 0; i < runs; i++)); do
  rm -f "$out"; t0=$(now); dd if="$box" of="$out" bs=1M status=none; t1=$(now)
  dd_times+=("$(echo "$t1 - $t0" | bc -l)")
  rm -f "$out"; t0=$(now); "$export_bin" -q "$box" "$out"; t1=$(now)
  export_times+=("$(echo "$t1 - $t0" | bc -l)")
  rm -f "$out"; t0=$(now); "$export_bin" --progress "$box" "$out" 2>/dev/null; t1=$(now)
  progress_times+=("$(echo "$t1 - $t0" | bc -l)")
  rm -f "$out"; t0=$(now); "$export_bin" -q --format mboxrd "$box" "$out"; t1=$(now)
  mboxrd_times+=("$(echo "$t1 - $t0" | bc -l)")
done
rm -f "$out"
dd_median=$(printf '%s\n' "${dd_times[@]}" | median)
export_median=$(printf '%s\n' "${export_times[@]}" | median)
progress_median=$(printf '%s\n' "${progress_times[@]}" | median)
mboxrd_median=$(printf '%s\n' "${mboxrd_times[@]}" | median)
bytes=$(stat -c %s "$box")
printf 'mailbox: %s (%d bytes), %d runs each\n' "$box" "$bytes" "$runs"
printf 'dd bs=1M:         median %.3f s  (%.0f MiB/s)\n' "$dd_median" "$(echo "$bytes / 1048576 / $dd_median" | bc -l)"
printf 'velmora-export:   median %.3f s  (%.0f MiB/s)\n' "$export_median" "$(echo "$bytes / 1048576 / $export_median" | bc -l)"
printf 'with --progress:  median %.3f s  (%.0f MiB/s)\n' "$progress_median" "$(echo "$bytes / 1048576 / $progress_median" | bc -l)"
printf 'mboxrd format:    median %.3f s  (%.0f MiB/s)\n' "$mboxrd_median" "$(echo "$bytes / 1048576 / $mboxrd_median" | bc -l)"
printf 'ratio export/dd: %.2f\n' "$(echo "$export_median / $dd_median" | bc -l)"
printf 'ratio export with progress/dd: %.2f\n' "$(echo "$progress_median / $dd_median" | bc -l)"
printf 'ratio mboxrd/dd: %.2f\n' "$(echo "$mboxrd_median / $dd_median" | bc -l)"

for size in 16 "$mib"; do
  small=$(make_box "$size")
  peak=$(/usr/bin/time -f %M "$export_bin" -q "$small" "$out" 2>&1 >/dev/null | tail -1)
  printf 'peak memory, %4d MiB mailbox: %d KiB\n' "$size" "$peak"
  rm -f "$out"
done
