#!/bin/sh
# The engine block and the editor's full repaint on this machine, Linux build beside the Windows
# build under Wine, measured in the same run by the same program (krelto-timing).
#
#   bench/timing/compare_wine.sh [build folder] [Windows build folder]
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
LINUX=${1:-$ROOT/build}
WINDOWS=${2:-$ROOT/build-win}
cmake --build "$LINUX" --target krelto-timing >/dev/null
cmake -S "$ROOT" -B "$WINDOWS" -DKRELTO_BUILD_BENCH=ON >/dev/null
cmake --build "$WINDOWS" --target krelto-timing >/dev/null
linux=$("$LINUX/bench/timing/krelto-timing")
windows=$("$ROOT/tests/wine/wine-run.sh" "$WINDOWS/bench/timing/krelto-timing.exe" | tr -d '\r')
printf '%-45s %14s %14s\n' "" "Linux" "Windows (Wine)"
printf '%s\n' "$linux" | while IFS= read -r line; do
  name=$(printf '%s' "$line" | sed 's/ *[0-9.]* us$//')
  here=$(printf '%s' "$line" | sed 's/.* \([0-9.]*\) us$/\1/')
  there=$(printf '%s\n' "$windows" | grep -F "$name" | sed 's/.* \([0-9.]*\) us$/\1/')
  printf '%-45s %11s us %11s us\n' "$name" "$here" "$there"
done
