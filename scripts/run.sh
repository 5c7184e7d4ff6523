#!/bin/sh
# The main job: builds the product alone (the Linux plugin, its tools and the user guide, in
# Release: no tests, benchmarks or Windows build), shows what a host reads from the plugin, then
# plays the bundled demo phrase through it, as a host would, and prints the chords it played.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${KRELTO_JOBS:-$(nproc)}
# The folder the test command's Release stage builds too, with the same options; there it adds
# -DKRELTO_WERROR=ON, which is left as it is here so that the two never rebuild each other's tree.
BUILD="$ROOT/build-rel"
"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKRELTO_BUILD_TESTS=OFF \
  -DKRELTO_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS"
"$BUILD/apps/krelto-info/krelto-info" "$BUILD/src/Krelto.so"

# The demo phrase and its preset are written by our own code (the preset is a committed file the
# plugin's own writer still makes, as a test checks); the rendered MIDI file opens in any MIDI tool.
DEMO="$BUILD/demo"
"$BUILD/apps/krelto-demo/krelto-demo" "$DEMO"
echo
"$BUILD/apps/krelto-render/krelto-render" --plugin "$BUILD/src/Krelto.so" \
  --preset "$DEMO/Demo.quorvel4p" --out "$DEMO/demo-chords.mid" "$DEMO/demo-phrase.mid"
