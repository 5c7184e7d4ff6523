#!/bin/sh
# Open-ended fuzzing: searches for new findings for a while, with a new libFuzzer seed each time
# and the full set of mutations. Not part of the test gate (fuzz/run.sh is), since what it finds
# depends on luck and on how fast the machine is.
#
# Usage: fuzz/explore.sh BUILD_DIR SECONDS [TARGET...]
#   BUILD_DIR  a fuzz build (configured with -DKRELTO_FUZZ=ON, see README)
#   SECONDS    how long each target searches; the targets search side by side
#   TARGET     fuzz_chunk and/or fuzz_preset_file (default: both)
# KRELTO_FUZZ_SEED=N repeats the libFuzzer seed of an earlier exploration.
#
# Each target's corpus grows in BUILD_DIR/fuzz-explore/<target>/corpus and is kept from one
# exploration to the next; it starts from the committed corpus, the past findings and the seeds
# the plugin writes at build time. Finding files go to BUILD_DIR/fuzz-explore/<target>/findings/.
set -eu
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS [TARGET...]" >&2
  exit 2
fi
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "$1" && pwd)
SECONDS_PER_TARGET=$2
shift 2
TARGETS=${*:-fuzz_chunk fuzz_preset_file}
[ -d "$BUILD/fuzz/seeds" ] || { echo "no seed corpus in $BUILD/fuzz/seeds: build the fuzz targets first" >&2; exit 2; }
# 0 lets libFuzzer pick a seed, which it prints as "Seed: N".
SEED=${KRELTO_FUZZ_SEED:-0}

explore() {
  target=$1
  base="$BUILD/fuzz-explore/$target"
  # Each source in its own folder (libFuzzer reads the corpus folder recursively and writes new
  # inputs at its top), so equal names from two sources cannot collide.
  mkdir -p "$base/corpus/committed" "$base/corpus/seeds" "$base/findings" "$base/data"
  cp "$HERE/corpus/$target"/* "$base/corpus/committed/"
  cp "$BUILD/fuzz/seeds"/* "$base/corpus/seeds/"
  if [ -d "$HERE/regressions/$target" ]; then
    mkdir -p "$base/corpus/regressions"
    cp "$HERE/regressions/$target"/* "$base/corpus/regressions/"
  fi
  status=0
  # The plugin's own random generator keeps the gate's seed: a finding then replays alike in a
  # fresh process, in the gate and in the tests.
  KRELTO_SEED=1 KRELTO_DATA_ROOT="$base/data" \
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
    "$BUILD/fuzz/$target" -seed="$SEED" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 \
      -rss_limit_mb=2048 -dict="$HERE/preset.dict" -artifact_prefix="$base/findings/" \
      -print_final_stats=1 "$base/corpus" >"$base/log" 2>&1 || status=$?
  seed=$(sed -n 's/^INFO: Seed: *//p' "$base/log" | head -n 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$base/log" | tail -n 1)
  if [ "$status" -eq 0 ] && [ -z "$(ls -A "$base/findings")" ]; then
    echo "$target: nothing found (seed ${seed:-?}, ${runs:-?} inputs; log: $base/log)"
    return 0
  fi
  echo "$target: FOUND something (seed ${seed:-?}, exit $status; log: $base/log)"
  grep -E -A 12 'ERROR: |runtime error:|krelto fuzz:' "$base/log" | head -n 25 || true
  for finding in "$base/findings"/*; do
    [ -e "$finding" ] || continue
    echo "  finding: $finding"
  done
  cat <<EOF

To turn a finding into a regression case:
  1. Check that it fails on its own, in a fresh process:
       KRELTO_DATA_ROOT=\$(mktemp -d) $BUILD/fuzz/$target FINDING
     The fuzz host keeps one plugin for all inputs, so a finding that passes alone needed what
     an earlier input left behind; it is no regression case yet. Find the earlier input in the
     log and make the failure happen from one input first.
  2. Copy it under a name that says what it does:
       cp FINDING $HERE/regressions/$target/<what-it-does>.bin
     and add a line for it to the table in $HERE/regressions/README.md.
  3. fuzz/run.sh $BUILD must now fail on it; fix the plugin until it passes, and commit the
     input, its README line and the fix together. From then on the gate and the test build
     replay it on every run.
EOF
  return 1
}

pids=""
for target in $TARGETS; do
  mkdir -p "$BUILD/fuzz-explore"
  explore "$target" >"$BUILD/fuzz-explore/$target.summary" 2>&1 &
  pids="$pids $!"
done
failed=0
# shellcheck disable=SC2086 # one process id per word
set -- $pids
for target in $TARGETS; do
  wait "$1" || failed=1
  cat "$BUILD/fuzz-explore/$target.summary"
  shift
done
if [ "$failed" -eq 0 ]; then
  cat <<EOF

To let the gate start from what this exploration reached, merge its corpus into the committed one
(only inputs that reach code the corpus does not are added), then commit fuzz/corpus:
  $BUILD/fuzz/<target> -merge=1 -use_counters=0 $HERE/corpus/<target> $BUILD/fuzz-explore/<target>/corpus
The gate's own runs then take a new path: run fuzz/run.sh $BUILD before committing.
EOF
fi
exit "$failed"
