#!/bin/sh
# Runs every fuzz target of a fuzz build for a bounded time and fails on any finding.
#
# Usage: fuzz/run.sh BUILD_DIR SECONDS
# Each target gets SECONDS/2. Its growing corpus, the files libFuzzer writes for findings
# (crash-*, leak-*, timeout-*, oom-*) and its log stay under BUILD_DIR/fuzz-run/<target>/;
# a finding reproduces with: BUILD_DIR/fuzz/<target> <that file>.
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "$1" && pwd)
SECONDS_PER_TARGET=$(($2 / 2))
[ "$SECONDS_PER_TARGET" -ge 1 ] || SECONDS_PER_TARGET=1
SEEDS="$BUILD/fuzz/seeds"
[ -d "$SEEDS" ] || { echo "no seed corpus in $SEEDS: build the fuzz targets first" >&2; exit 2; }

failed=0
for target in fuzz_chunk fuzz_preset_file; do
  exe="$BUILD/fuzz/$target"
  out="$BUILD/fuzz-run/$target"
  mkdir -p "$out/corpus" "$out/artifacts" "$out/data"
  # Findings of an earlier run were reported then; only new ones count now.
  rm -f "$out"/artifacts/*
  printf '%s: %s s ... ' "$target" "$SECONDS_PER_TARGET"
  status=0
  KRELTO_DATA_ROOT="$out/data" \
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
    "$exe" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
      -dict="$HERE/preset.dict" -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
      "$out/corpus" "$SEEDS" >"$out/log" 2>&1 || status=$?
  findings=$(find "$out/artifacts" -type f | wc -l)
  # Belt and braces: a sanitizer report that did not end the run still fails it.
  reports=$(grep -c -E 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|krelto fuzz:' "$out/log" || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log" | tail -n 1)
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ] || [ "$reports" -ne 0 ]; then
    failed=1
    echo "FAILED (exit $status, $findings finding files, $reports reports)"
    grep -E -A 30 'ERROR: |runtime error:|krelto fuzz:' "$out/log" | head -n 60 >&2 || tail -n 40 "$out/log" >&2
    find "$out/artifacts" -type f -exec echo "  reproduce: $exe {}" \; >&2
    echo "  full log: $out/log" >&2
  else
    echo "ok (${runs:-?} inputs)"
  fi
done
exit "$failed"
