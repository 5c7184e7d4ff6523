#!/bin/sh
# The main job: builds everything (the Linux plugin and tools, and the Windows ones cross-built
# from the same sources), shows what a host reads from the plugin, then plays the bundled demo
# phrase through it, as a host would, and prints the chords it played.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build"
"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
# build-win/src/Krelto.dll and build-win/apps/krelto-*/krelto-*.exe; the test command runs them
# under Wine.
cmake -S "$ROOT" -B "$ROOT/build-win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKRELTO_BUILD_TESTS=OFF -DKRELTO_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-win" -j "$(nproc)"
"$BUILD/apps/krelto-info/krelto-info" "$BUILD/src/Krelto.so"

# The demo phrase and its preset are written by our own code (the preset is a committed file the
# plugin's own writer still makes, as a test checks); the rendered MIDI file opens in any MIDI tool.
DEMO="$BUILD/demo"
"$BUILD/apps/krelto-demo/krelto-demo" "$DEMO"
echo
"$BUILD/apps/krelto-render/krelto-render" --plugin "$BUILD/src/Krelto.so" \
  --preset "$DEMO/Demo.quorvel4p" --out "$DEMO/demo-chords.mid" "$DEMO/demo-phrase.mid"
