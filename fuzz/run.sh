#!/bin/sh
# The fuzzing gate: fails on any finding, and gives the same answer on every run.
#
# Usage: fuzz/run.sh BUILD_DIR
#
# For each fuzz target of a fuzz build (configured with -DKRELTO_FUZZ=ON):
# 1. replays every past finding (fuzz/regressions/<target>/) and the committed corpus
#    (fuzz/corpus/<target>/);
# 2. fuzzes a fresh copy of that corpus, the regressions and the seeds the plugin wrote at build
#    time, once per fixed seed, for a fixed number of inputs (not for a time).
# The targets run side by side; each run starts a new process, so they cannot affect each other.
#
# What makes the answer repeatable: libFuzzer's own random generator takes a fixed -seed; the
# plugin's takes KRELTO_SEED; -runs counts inputs, so a slow or busy machine only takes longer;
# -reload=0 stops libFuzzer from re-reading its corpus folder on a timer; -use_cmp=0 keeps the
# values of compared pointers (which move with address-space randomisation) out of the
# mutations; and the targets are built without the one sanitizer check whose coverage depends
# on addresses (fuzz/CMakeLists.txt). Two runs then keep the same inputs in the same order,
# whatever the load. The one timer left is -timeout, a net for an input that never ends:
# ordinary inputs take milliseconds, four orders of magnitude below it.
#
# Everything a run leaves (logs, the grown corpora, finding files) is under
# BUILD_DIR/fuzz-run/<target>/; a finding reproduces with: BUILD_DIR/fuzz/<target> <that file>.
# Open-ended searching for new findings is fuzz/explore.sh.
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "$1" && pwd)
SEEDS_DIR="$BUILD/fuzz/seeds"
[ -d "$SEEDS_DIR" ] || { echo "no seed corpus in $SEEDS_DIR: build the fuzz targets first" >&2; exit 2; }

# Fixed by design; change them only together with a measurement of the stage's time (README).
# Measured on two cores: 1.5 minutes for both targets side by side, 2 with both cores busy.
FUZZ_SEEDS="1 2"
RUNS_PER_SEED=12000
PLUGIN_SEED=1
TIMEOUT_SECONDS=60
TARGETS="fuzz_chunk fuzz_preset_file fuzz_link"

SANITIZER_REPORT='ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|krelto fuzz:'

# run_libfuzzer TARGET OUT LOG ARGS...: runs the target with the gate's fixed environment; its
# status and any finding files decide, and a sanitizer report that did not end the run still
# counts. Prints nothing; returns non-zero on a finding.
run_libfuzzer() {
  run_target=$1 run_out=$2 run_log=$3
  shift 3
  mkdir -p "$run_out/artifacts" "$run_out/data"
  status=0
  KRELTO_SEED=$PLUGIN_SEED KRELTO_DATA_ROOT="$run_out/data" \
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
    "$BUILD/fuzz/$run_target" -timeout="$TIMEOUT_SECONDS" -rss_limit_mb=2048 -reload=0 \
      -artifact_prefix="$run_out/artifacts/" -print_final_stats=1 "$@" >"$run_log" 2>&1 ||
    status=$?
  findings=$(find "$run_out/artifacts" -type f | wc -l)
  reports=$(grep -c -E "$SANITIZER_REPORT" "$run_log" || true)
  [ "$status" -eq 0 ] && [ "$findings" -eq 0 ] && [ "$reports" -eq 0 ]
}

report_failure() {
  target=$1 out=$2 log=$3
  {
    if grep -q -E "$SANITIZER_REPORT" "$log"; then
      grep -E -A 30 "$SANITIZER_REPORT" "$log" | head -n 60
    else
      tail -n 40 "$log"
    fi
    find "$out/artifacts" -type f -exec echo "  reproduce: $BUILD/fuzz/$target {}" \;
    echo "  full log: $log"
  } >&2
}

# Replays, then fuzzes once per seed; prints one line per step. Returns non-zero on a finding.
gate_target() {
  target=$1
  base="$BUILD/fuzz-run/$target"
  # Findings and corpora of an earlier run were reported then; only this run counts now.
  rm -rf "$base"
  mkdir -p "$base"
  corpus="$HERE/corpus/$target"
  regressions="$HERE/regressions/$target"
  known="$corpus"
  [ -d "$regressions" ] && known="$regressions $corpus"

  # -runs=0: every input is executed once while the corpus loads, and nothing is mutated.
  # shellcheck disable=SC2086 # $known holds one or two folder paths without blanks
  if run_libfuzzer "$target" "$base/replay" "$base/replay.log" -runs=0 $known; then
    # shellcheck disable=SC2086
    inputs=$(find $known -type f | wc -l)
    echo "$target: replayed past findings and corpus ok ($inputs inputs)"
  else
    echo "$target: replay of past findings and corpus FAILED"
    report_failure "$target" "$base/replay" "$base/replay.log"
    return 1
  fi

  for seed in $FUZZ_SEEDS; do
    out="$base/seed-$seed"
    # Each source in its own folder (libFuzzer reads the corpus folder recursively and writes
    # new inputs at its top), so equal names from two sources cannot collide.
    mkdir -p "$out/corpus/committed" "$out/corpus/seeds"
    cp "$corpus"/* "$out/corpus/committed/"
    cp "$SEEDS_DIR"/* "$out/corpus/seeds/"
    if [ -d "$regressions" ]; then
      mkdir -p "$out/corpus/regressions"
      cp "$regressions"/* "$out/corpus/regressions/"
    fi
    if run_libfuzzer "$target" "$out" "$out/log" -seed="$seed" -runs="$RUNS_PER_SEED" \
        -use_cmp=0 -dict="$HERE/preset.dict" "$out/corpus"; then
      summary=$(sed -n 's/^#[0-9]*[[:space:]]*DONE[[:space:]]*\(cov: [0-9]* ft: [0-9]*\).*/\1/p' \
        "$out/log" | tail -n 1)
      echo "$target: seed $seed, $RUNS_PER_SEED inputs ok ($summary)"
    else
      echo "$target: seed $seed, $RUNS_PER_SEED inputs FAILED"
      report_failure "$target" "$out" "$out/log"
      return 1
    fi
  done
}

pids=""
for target in $TARGETS; do
  [ -d "$HERE/corpus/$target" ] || { echo "no committed corpus in $HERE/corpus/$target" >&2; exit 2; }
  mkdir -p "$BUILD/fuzz-run"
  gate_target "$target" >"$BUILD/fuzz-run/$target.summary" 2>&1 &
  pids="$pids $!"
done

failed=0
# shellcheck disable=SC2086 # one process id per word
set -- $pids
for target in $TARGETS; do
  wait "$1" || failed=1
  cat "$BUILD/fuzz-run/$target.summary"
  shift
done
exit "$failed"
