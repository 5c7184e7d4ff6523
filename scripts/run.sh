#!/bin/sh
# The main job: builds the plugin and shows what a host reads from it.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/install-deps.sh"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j "$(nproc)"
"$ROOT/build/apps/krelto-info/krelto-info" "$ROOT/build/src/Krelto.so"
