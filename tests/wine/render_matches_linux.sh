#!/bin/sh
# krelto-render.exe plays the demo through Krelto.dll under Wine and writes the same bytes as
# the Linux build's krelto-render does through Krelto.so, for the same seed.
#
#   render_matches_linux.sh <wine-run.sh> <krelto-render.exe> <Linux build folder>
set -eu
wine_run=$1
render_exe=$2
linux=$3
seed=20240613
work=$(mktemp -d "${TMPDIR:-/tmp}/krelto-render-match.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$linux/apps/krelto-demo/krelto-demo" "$work" >/dev/null
"$linux/apps/krelto-render/krelto-render" --plugin "$linux/src/Krelto.so" --seed "$seed" -q \
  --preset "$work/Demo.quorvel4p" --out "$work/linux.mid" "$work/demo-phrase.mid"
# The Windows tool finds Krelto.dll from its own folder, as an installed one does.
"$wine_run" "$render_exe" --seed "$seed" -q --preset "Z:$work/Demo.quorvel4p" \
  --out "Z:$work/windows.mid" "Z:$work/demo-phrase.mid"
if ! cmp "$work/linux.mid" "$work/windows.mid"; then
  echo "the Windows build rendered other MIDI bytes than the Linux build"
  exit 1
fi
echo "same $(wc -c <"$work/linux.mid") bytes from both builds (seed $seed)"
