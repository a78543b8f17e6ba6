#!/usr/bin/env bash
# Times the console edition against the floor of plain copying, page cache
# warm, runs of each group alternating, and prints one table: every row
# with its goal. A ratio is the median time of the export over the median
# time of `dd bs=1M` copying the same mailbox (of `cp -r` copying the same
# mailboxes, for the batch) in the same runs. Peak memory is the maximum
# resident size of the export, classic and mboxrd, at three mailbox sizes.
# One file per message is timed on a RAM disk (BENCH_TMPFS, /dev/shm) against
# the tools a user would otherwise pick (`git mailsplit`, mblaze's
# `mdeliver -M`, both reading the export's own mboxrd output of the same
# mailbox) and against the floor of creating the same files
# (bench/file_floor), on one thread and on as many as the export makes them
# on; those rows are ratios of the other way round where the
# goal says "at least". `--list` is timed against reading the file, and on
# realistic mail against bench/scan_floor, which reads it 64 KiB at a time
# and finds every dot at a line start.
# With a second build (an older commit's), its console edition is timed in
# the same runs and shown in a column of its own, for before and after.
#
#   bench/run-bench.sh BUILD_DIR [RUNS [BASELINE_BUILD_DIR]]
set -euo pipefail
build=${1:-build/release}
runs=${2:-5}
base=${3:-}
data=bench/data
mkdir -p "$data"
cli="$build/cli/velmora-export"
on_path="$build/bench/export_on_path"
# Outputs go beside the mailboxes, or into BENCH_OUTPUT (a RAM disk keeps
# the disk's write-back of other work out of the figures).
out="${BENCH_OUTPUT:-$data}/out"

make_box() {  # name, MiB, seed, shape
  local box="$data/$1.mbx"
  [ -f "$box" ] || "$build/bench/make_mailbox" "$box" "$2" "$3" "$4" >/dev/null
  cat "$box" >/dev/null  # warm the page cache
  echo "$box"
}

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# time_run KEY COMMAND...: runs the command once after clearing the output,
# adds its time to the runs of KEY.
times="$data/times"
: >"$times"
time_run() {
  local key=$1 t0 t1
  shift
  rm -rf "$out" "$out.d"
  t0=$(now)
  "$@" >/dev/null
  t1=$(now)
  echo "$key $(echo "$t1 - $t0" | bc -l)" >>"$times"
}
median_of() { awk -v k="$1" '$1 == k {print $2}' "$times" | median; }

best_path=portable
if grep -qw avx512bw /proc/cpuinfo; then best_path=avx512; elif grep -qw avx2 /proc/cpuinfo; then best_path=avx2; fi

mixed=$(make_box mixed-512 512 1 mixed)
dotted=$(make_box dotted-512 512 1 dotted)
one_line=$(make_box one-line-512 512 1 one-line)
long_lines=$(make_box long-lines-256 256 1 long-lines)
# The mixed mailbox shifted off the block grid by 100 bytes put in front:
# every message is found off the grid (--deep).
shifted="$data/shifted-512.mbx"
[ -f "$shifted" ] || { head -c 100 /dev/zero; cat "$mixed"; } >"$shifted"
cat "$shifted" >/dev/null
# Off-grid storm: 5.4 million messages of about 200 bytes stored back to
# back, all but the first off the block grid. Realistic mail: English and
# Japanese, replies, dot-leading lines, attachments now and then.
storm=$(make_box storm-1024 1024 1 storm)
realistic=$(make_box realistic-256 256 1 realistic)
batch="$data/batch"
if [ ! -d "$batch" ]; then
  mkdir -p "$batch.tmp"
  for i in $(seq 1 64); do "$build/bench/make_mailbox" "$batch.tmp/box$i.mbx" 8 "$i" mixed >/dev/null; done
  mv "$batch.tmp" "$batch"
fi
cat "$batch"/*.mbx >/dev/null

# Tiny messages, one file each, on a RAM disk: the peers read the same
# messages as mbox, the floor writes files of the same sizes.
tiny=$(make_box one-line-64 64 1 one-line)
ram="${BENCH_TMPFS:-/dev/shm}/velmora-bench.$$"
mkdir -p "$ram"
trap 'rm -rf "$ram"' EXIT
tiny_mbox="$ram/tiny.mbox"
"$cli" -q --format mboxrd "$tiny" "$tiny_mbox"
"$cli" -q --format eml "$tiny" "$ram/sizes.d"
find "$ram/sizes.d" -type f -printf '%f %s\n' | sort | awk '{print $2}' >"$ram/sizes"
rm -rf "$ram/sizes.d"
# Realistic mail, one file each: the floor writes files of the sizes of its
# eml output.
"$cli" -q --format eml "$realistic" "$ram/realistic-sizes.d"
find "$ram/realistic-sizes.d" -type f -printf '%f %s\n' | sort | awk '{print $2}' >"$ram/realistic-sizes"
rm -rf "$ram/realistic-sizes.d"
# The export makes small messages' files on as many threads as this (the
# finishing stage's own choice: the cores beside the scan's and the
# writer's, at most four), and the floor then does the same.
cores=$(nproc)
file_threads=$((cores > 2 ? cores - 2 : 1))
((file_threads <= 4)) || file_threads=4
rout="$ram/out"
# ram_run KEY COMMAND...: time_run with the output on the RAM disk.
ram_run() {
  local key=$1
  shift
  rm -rf "$rout"
  time_run "$key" "$@"
}

# The baseline's runs, when there is one, in the same rounds.
time_base() {
  [ -n "$base" ] || return 0
  local key=$1
  shift
  time_run "base-$key" "$@"
}
base_cli="$base/cli/velmora-export"

for ((i = 0; i < runs; i++)); do
  time_base classic.mixed "$base_cli" -q "$mixed" "$out"
  time_base classic-told.mixed sh -c 'exec "$0" "$1" "$2" 2>/dev/null' "$base_cli" "$mixed" "$out"
  time_base mboxrd.mixed "$base_cli" -q --format mboxrd "$mixed" "$out"
  time_base mboxrd-portable.mixed "$base/bench/export_on_path" portable mboxrd "$mixed" "$out"
  time_base classic.dotted "$base_cli" -q "$dotted" "$out"
  time_base mboxrd.dotted "$base_cli" -q --format mboxrd "$dotted" "$out"
  time_base mboxrd.one-line "$base_cli" -q --format mboxrd "$one_line" "$out"
  time_base list.one-line "$base_cli" --list "$one_line"
  time_base classic.long-lines "$base_cli" -q "$long_lines" "$out"
  time_base batch.batch "$base_cli" --batch -q -o "$out.d" "$batch"
  time_base maildir.mixed "$base_cli" -q --format maildir "$mixed" "$out"
  # An older build has no --deep: it exports nothing of the shifted mailbox.
  if "$base_cli" --help | grep -q -- --deep; then
    time_base deep.shifted "$base_cli" -q --deep "$shifted" "$out"
    time_base deep.storm "$base_cli" -q --deep "$storm" "$out"
    time_base deep-mboxrd.storm "$base_cli" -q --deep --format mboxrd "$storm" "$out"
  fi
  time_base list.storm "$base_cli" --list "$storm"
  time_base list.realistic "$base_cli" --list "$realistic"
  time_run dd.mixed dd if="$mixed" of="$out" bs=1M status=none
  time_run classic.mixed "$cli" -q "$mixed" "$out"
  # Without -q the export counts what mail readers would misread, for the
  # line after the summary.
  time_run classic-told.mixed sh -c 'exec "$0" "$1" "$2" 2>/dev/null' "$cli" "$mixed" "$out"
  time_run mboxrd.mixed "$cli" -q --format mboxrd "$mixed" "$out"
  time_run mboxrd-portable.mixed "$on_path" portable mboxrd "$mixed" "$out"
  time_run dd.dotted dd if="$dotted" of="$out" bs=1M status=none
  time_run classic.dotted "$cli" -q "$dotted" "$out"
  time_run mboxrd.dotted "$cli" -q --format mboxrd "$dotted" "$out"
  time_run dd.one-line dd if="$one_line" of="$out" bs=1M status=none
  time_run mboxrd.one-line "$cli" -q --format mboxrd "$one_line" "$out"
  time_run list.one-line "$cli" --list "$one_line"
  time_run dd.long-lines dd if="$long_lines" of="$out" bs=1M status=none
  time_run classic.long-lines "$cli" -q "$long_lines" "$out"
  time_run dd.shifted dd if="$shifted" of="$out" bs=1M status=none
  time_run deep.shifted "$cli" -q --deep "$shifted" "$out"
  time_run cp.batch cp -r "$batch" "$out.d"
  time_run batch.batch "$cli" --batch -q -o "$out.d" "$batch"
  time_run dd.maildir-mixed dd if="$mixed" of="$out" bs=1M status=none
  time_run maildir.mixed "$cli" -q --format maildir "$mixed" "$out"
  time_run read.one-line dd if="$one_line" of=/dev/null bs=1M status=none
  time_run list-read.one-line "$cli" --list "$one_line"
  time_run dd.storm dd if="$storm" of="$out" bs=1M status=none
  time_run deep.storm "$cli" -q --deep "$storm" "$out"
  time_run deep-mboxrd.storm "$cli" -q --deep --format mboxrd "$storm" "$out"
  time_run read.storm dd if="$storm" of=/dev/null bs=1M status=none
  time_run list.storm "$cli" --list "$storm"
  time_run floor.realistic "$build/bench/scan_floor" "$realistic"
  time_run list.realistic "$cli" --list "$realistic"
done
rm -rf "$out" "$out.d"

for ((i = 0; i < runs; i++)); do
  [ -z "$base" ] || ram_run base-eml.tiny "$base_cli" -q --format eml "$tiny" "$rout"
  [ -z "$base" ] || ram_run base-maildir.tiny "$base_cli" -q --format maildir "$tiny" "$rout"
  ram_run floor.eml "$build/bench/file_floor" "$ram/sizes" "$rout"
  ram_run eml.tiny "$cli" -q --format eml "$tiny" "$rout"
  ram_run mailsplit.tiny sh -c 'mkdir "$1" && git mailsplit -o"$1" "$2"' sh "$rout" "$tiny_mbox"
  ram_run floor.maildir "$build/bench/file_floor" "$ram/sizes" "$rout" maildir
  ram_run maildir.tiny "$cli" -q --format maildir "$tiny" "$rout"
  ram_run mdeliver.tiny sh -c 'mkdir -p "$1/cur" "$1/new" "$1/tmp" && mdeliver -M "$1" <"$2"' sh "$rout" "$tiny_mbox"
  ram_run floor-threads.eml "$build/bench/file_floor" "$ram/sizes" "$rout" "$file_threads"
  ram_run floor-threads.maildir "$build/bench/file_floor" "$ram/sizes" "$rout" maildir "$file_threads"
  [ -z "$base" ] || ram_run base-eml.realistic "$base_cli" -q --format eml "$realistic" "$rout"
  [ -z "$base" ] || ram_run base-maildir.realistic "$base_cli" -q --format maildir "$realistic" "$rout"
  ram_run floor-threads.realistic "$build/bench/file_floor" "$ram/realistic-sizes" "$rout" "$file_threads"
  ram_run eml.realistic "$cli" -q --format eml "$realistic" "$rout"
  ram_run floor-threads.realistic-maildir "$build/bench/file_floor" "$ram/realistic-sizes" "$rout" maildir \
    "$file_threads"
  ram_run maildir.realistic "$cli" -q --format maildir "$realistic" "$rout"
done
rm -rf "$rout"

# row WHAT GOAL KEY FLOOR [BASE_KEY]: the ratio of KEY's median to FLOOR's,
# beside the goal (and the baseline's ratio).
row() {
  local ratio verdict before=""
  ratio=$(echo "$(median_of "$3") / $(median_of "$4")" | bc -l)
  verdict=$(echo "$ratio <= $2" | bc -l)
  if [ -n "$base" ]; then
    if grep -q "^base-${5:-$3} " "$times"; then
      before=$(printf '%.2f | ' "$(echo "$(median_of "base-${5:-$3}") / $(median_of "$4")" | bc -l)")
    else
      before='- | '
    fi
  fi
  printf '| %s | at most %s | %s%.2f | %s |\n' "$1" "$2" "$before" "$ratio" \
    "$([ "$verdict" = 1 ] && echo met || echo missed)"
}

# row_at_least WHAT GOAL PEER OURS: a peer's median over ours, which the goal
# wants at least so large (the baseline's ours beside it).
row_at_least() {
  local ratio verdict before=""
  ratio=$(echo "$(median_of "$3") / $(median_of "$4")" | bc -l)
  verdict=$(echo "$ratio >= $2" | bc -l)
  if [ -n "$base" ]; then
    before=$(printf '%.2f | ' "$(echo "$(median_of "$3") / $(median_of "base-$4")" | bc -l)")
  fi
  printf '| %s | at least %s | %s%.2f | %s |\n' "$1" "$2" "$before" "$ratio" \
    "$([ "$verdict" = 1 ] && echo met || echo missed)"
}

echo "velmora-export $("$cli" --version | awk '{print $2}'), $runs runs each, best vector path: $best_path"
echo
if [ -n "$base" ]; then
  echo '| what | goal | before | measured | |'
  echo '|---|---|---|---|---|'
else
  echo '| what | goal | measured | |'
  echo '|---|---|---|---|'
fi
row 'classic, 512 MiB mixed mailbox (× dd)' 1.10 classic.mixed dd.mixed
row 'classic without `-q`, the misread messages counted (× classic `-q`)' 1.08 classic-told.mixed classic.mixed
row "mboxrd, $best_path path (× dd)" 1.35 mboxrd.mixed dd.mixed
row 'mboxrd, portable path (× dd)' 1.6 mboxrd-portable.mixed dd.mixed
row '`--batch`, 64 mailboxes of 8 MiB (× `cp -r`)' 1.1 batch.batch cp.batch
row 'every line dotted, classic (× dd)' 1.8 classic.dotted dd.dotted
row 'every line dotted, mboxrd (× dd)' 2.2 mboxrd.dotted dd.dotted
row 'a million one-line messages, mboxrd (× dd)' 1.6 mboxrd.one-line dd.one-line
row 'a million one-line messages, `--list` (× dd)' 1.0 list.one-line dd.one-line
row 'one 256 MiB message of 4 MiB lines, classic (× dd)' 1.2 classic.long-lines dd.long-lines
row 'maildir, 512 MiB mixed mailbox (× dd)' 1.35 maildir.mixed dd.maildir-mixed
row 'a million one-line messages, `--list` (× reading the file)' 3 list-read.one-line read.one-line list.one-line
row_at_least 'eml, 131,072 tiny messages, RAM disk (`git mailsplit` ÷ ours)' 1.2 mailsplit.tiny eml.tiny
row_at_least 'maildir, the same (`mdeliver -M` ÷ ours)' 1.2 mdeliver.tiny maildir.tiny
row 'eml, the same (× creating the files)' 1.2 eml.tiny floor.eml
row 'maildir, the same (× creating the files and renaming them)' 1.2 maildir.tiny floor.maildir
row "eml, the same (× creating the files on $file_threads threads)" 1.25 eml.tiny floor-threads.eml
row "maildir, the same (× creating and renaming them on $file_threads threads)" 1.25 maildir.tiny floor-threads.maildir
row "eml, 256 MiB of realistic mail, RAM disk (× creating the files on $file_threads threads)" 1.25 eml.realistic \
  floor-threads.realistic
row "maildir, the same (× creating and renaming them on $file_threads threads)" 1.25 maildir.realistic \
  floor-threads.realistic-maildir
row 'the mixed mailbox shifted off the grid, `--deep`, classic (× dd)' 1.5 deep.shifted dd.shifted
row 'off-grid storm, 5.4 million messages of 200 bytes, `--deep`, classic (× dd)' 2.0 deep.storm dd.storm
row 'off-grid storm, `--deep`, mboxrd (× dd)' 2.0 deep-mboxrd.storm dd.storm
row 'off-grid storm, `--list` (× reading the file)' 4 list.storm read.storm
row '`--list` of realistic mail, 256 MiB (× reading it and finding every dot at a line start)' 1.4 list.realistic floor.realistic

# Peak memory: the 16 MiB mailbox, the 512 MiB one, and a sparse 2 GiB file
# that holds the 16 MiB mailbox at its start and at its end.
small=$(make_box mixed-16 16 1 mixed)
big="$data/sparse-2048.mbx"
if [ ! -f "$big" ]; then
  truncate -s 2G "$big"
  dd if="$small" of="$big" conv=notrunc status=none
  dd if="$small" of="$big" bs=1M seek=2032 conv=notrunc status=none
fi
# peaks CLI: the three peaks in MiB, the largest of classic and mboxrd each.
peaks() {
  local box format kib peak
  for box in "$small" "$mixed" "$big"; do
    peak=0
    for format in classic mboxrd; do
      kib=$(/usr/bin/time -f %M "$1" -q --format "$format" "$box" "$out" 2>&1 >/dev/null | tail -1)
      [ "$kib" -gt "$peak" ] && peak=$kib
      rm -f "$out"
    done
    printf '%.1f\n' "$(echo "$peak / 1024" | bc -l)"
  done
}
mapfile -t after < <(peaks "$cli")
before=""
if [ -n "$base" ]; then
  mapfile -t old < <(peaks "$base_cli")
  before="${old[0]}, ${old[1]}, ${old[2]} MiB | "
fi
worst=$(printf '%s\n' "${after[@]}" | sort -g | tail -1)
printf '| peak memory at 16 MiB, 512 MiB, 2 GiB | flat, under 16 MiB | %s%s, %s, %s MiB | %s |\n' "$before" \
  "${after[0]}" "${after[1]}" "${after[2]}" "$([ "$(echo "$worst < 16" | bc -l)" = 1 ] && echo met || echo missed)"
echo
printf 'dd medians: mixed %.3f s, dotted %.3f s, one-line %.3f s, long lines %.3f s, shifted %.3f s, storm %.3f s; cp -r of the batch %.3f s\n' \
  "$(median_of dd.mixed)" "$(median_of dd.dotted)" "$(median_of dd.one-line)" "$(median_of dd.long-lines)" \
  "$(median_of dd.shifted)" "$(median_of dd.storm)" "$(median_of cp.batch)"
printf 'reading the storm %.3f s; reading realistic mail and finding its dots %.3f s\n' \
  "$(median_of read.storm)" "$(median_of floor.realistic)"
