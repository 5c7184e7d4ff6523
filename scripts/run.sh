#!/bin/sh
# The main job: builds everything, shows what a host reads from the plugin, then plays the
# bundled demo phrase through it, as a host would, and prints the chords it played.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="$ROOT/build"
"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
"$BUILD/apps/krelto-info/krelto-info" "$BUILD/src/Krelto.so"

# The demo phrase and its preset are written by our own code (the preset is a committed file the
# plugin's own writer still makes, as a test checks); the rendered MIDI file opens in any MIDI tool.
DEMO="$BUILD/demo"
"$BUILD/apps/krelto-demo/krelto-demo" "$DEMO"
echo
"$BUILD/apps/krelto-render/krelto-render" --plugin "$BUILD/src/Krelto.so" \
  --preset "$DEMO/Demo.quorvel4p" --out "$DEMO/demo-chords.mid" "$DEMO/demo-phrase.mid"
