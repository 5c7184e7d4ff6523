#!/bin/sh
# Builds and runs every test: the normal build, the Windows build under Wine, an address+undefined-
# behaviour sanitizer build, a thread-sanitizer build of the concurrency stress tests, and the
# fuzzing gate (past findings and the committed corpus replayed, then fixed seeds for a fixed
# number of inputs), then the Release build users make, with g++ and with clang. Warnings are
# errors in every stage here.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${KRELTO_JOBS:-$(nproc)}

# Each stage's wall-clock time is printed when it ends, and all of them with the total when the
# command ends, passed or failed, so that CI's time limit shows where its time goes.
START=$(date +%s)
STAGE=""
STAGE_START=$START
TIMES=""
end_stage() {
  [ -n "$STAGE" ] || return 0
  elapsed=$(($(date +%s) - STAGE_START))
  printf '=== %s: %d s ===\n' "$STAGE" "$elapsed"
  TIMES="$TIMES$(printf '%7d s  %s' "$elapsed" "$STAGE")
"
  STAGE=""
}
stage() {
  end_stage
  STAGE=$1
  STAGE_START=$(date +%s)
  printf '\n=== %s ===\n' "$1"
}
print_times() {
  end_stage
  printf '\nStage times (wall clock):\n%s%7d s  total\n' "$TIMES" "$(($(date +%s) - START))"
}
# Only a failure leaves the trap set: the stage that was running is the one that failed.
trap 'STAGE="${STAGE:+$STAGE (failed)}"; print_times' EXIT

stage "packages"
"$ROOT/scripts/install-deps.sh" --test

stage "build and test"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRELTO_WERROR=ON >/dev/null
cmake --build "$ROOT/build" -j "$JOBS"
ctest --test-dir "$ROOT/build" --output-on-failure -j "$JOBS"

# The Windows DLL and tools, cross-built with MinGW-w64 and run under Wine in a private prefix of
# their own, removed afterwards; Wine runs one program at a time. krelto-render.exe must render
# the demo to the same bytes as the Linux build above.
stage "Windows build, tested under Wine"
cmake -S "$ROOT" -B "$ROOT/build-win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKRELTO_BUILD_TESTS=ON -DKRELTO_BUILD_BENCH=OFF -DKRELTO_WERROR=ON \
  -DKRELTO_LINUX_BUILD_DIR="$ROOT/build" >/dev/null
cmake --build "$ROOT/build-win" -j "$JOBS"
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/krelto-wine.XXXXXX")
export WINEPREFIX
ctest --test-dir "$ROOT/build-win" --output-on-failure -j "$JOBS" || { rm -rf "$WINEPREFIX"; exit 1; }
rm -rf "$WINEPREFIX"
unset WINEPREFIX

# g++ leaves float-to-integer overflow out of "undefined"; a preset once reached one.
# intercept_tls_get_addr=0: this runtime misreads the dynamic TLS of libraries the plugin loads
# (pango, glib) and its leak check at exit then crashes ("Tracer caught signal 11") on a test that
# passed. Without it, a block held only from such TLS would be reported as a leak: a loud failure,
# never a hidden one.
stage "address and undefined-behaviour sanitizers"
cmake -S "$ROOT" -B "$ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DKRELTO_SANITIZE=address,undefined,float-cast-overflow -DKRELTO_BUILD_BENCH=OFF -DKRELTO_WERROR=ON \
  >/dev/null
cmake --build "$ROOT/build-asan" -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$JOBS"

stage "thread sanitizer (concurrency stress tests)"
cmake -S "$ROOT" -B "$ROOT/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKRELTO_SANITIZE=thread -DKRELTO_BUILD_BENCH=OFF -DKRELTO_BUILD_GUI=OFF -DKRELTO_WERROR=ON >/dev/null
cmake --build "$ROOT/build-tsan" -j "$JOBS"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$ROOT/build-tsan" --output-on-failure -R 'Stress|Thread'

if [ -f "$ROOT/fuzz/CMakeLists.txt" ]; then
  stage "fuzzing (past findings, corpus, fixed seeds and run counts)"
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-fuzz" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRELTO_FUZZ=ON -DKRELTO_BUILD_GUI=OFF \
    -DKRELTO_BUILD_BENCH=OFF -DKRELTO_BUILD_TESTS=OFF -DKRELTO_WERROR=ON >/dev/null
  cmake --build "$ROOT/build-fuzz" -j "$JOBS"
  "$ROOT/fuzz/run.sh" "$ROOT/build-fuzz"
fi
# What users build: optimisation brings warnings of its own (g++ 12 at -O3 sees overlapping
# copies in string concatenation that cannot happen). Build only: the tests ran above.
stage "release builds (g++ and clang, build only)"
cmake -S "$ROOT" -B "$ROOT/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKRELTO_WERROR=ON \
  -DKRELTO_BUILD_TESTS=OFF -DKRELTO_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-rel" -j "$JOBS"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-rel-clang" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKRELTO_WERROR=ON -DKRELTO_BUILD_TESTS=OFF -DKRELTO_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-rel-clang" -j "$JOBS"
trap - EXIT
print_times
printf '\n=== all tests passed ===\n'
