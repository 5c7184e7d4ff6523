#!/bin/sh
# Installs the plugin into a scratch root with `cmake --install` and lets two real hosts' plugin
# scanners (Qtractor's and Ardour's) load the installed copy as those hosts do. Both scanners exit
# 0 even when they reject a plugin, so what they print is checked: the name, 0 audio inputs,
# 2 outputs, MIDI in and out.
# Usage: host_scanners.sh BUILD_DIR VST_DIR   (VST_DIR: the KRELTO_VST_DIR of that build)
# Exit 77 (skipped) when the scanners are not installed, except in CI, where that is a failure.
set -eu
BUILD=$1
VST_DIR=$2

QTRACTOR_SCAN=$(ls /usr/lib/*/qtractor/qtractor_plugin_scan /usr/lib/qtractor/qtractor_plugin_scan 2>/dev/null | head -n 1 || true)
ARDOUR_SCAN=$(ls /usr/lib/ardour*/ardour-vst-scanner 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$QTRACTOR_SCAN" ] || [ -z "$ARDOUR_SCAN" ]; then
  echo "qtractor_plugin_scan or ardour-vst-scanner is missing (scripts/install-deps.sh --test installs them)"
  [ "${CI:-}" = "true" ] && exit 1
  exit 77
fi

fail() {
  echo "FAILED: $1"
  shift
  for output in "$@"; do printf '%s\n' "$output"; done
  exit 1
}

SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
# The scanners keep caches and settings in the user's folders: give them empty ones.
export HOME="$SCRATCH/home" XDG_CONFIG_HOME="$SCRATCH/home/.config" XDG_CACHE_HOME="$SCRATCH/home/.cache"
mkdir -p "$HOME"

# DESTDIR also catches a per-user (absolute) VST_DIR, so nothing lands outside the scratch root.
DESTDIR="$SCRATCH/root" cmake --install "$BUILD" --prefix /usr/local >/dev/null
case "$VST_DIR" in
/*) LIB="$SCRATCH/root$VST_DIR/Krelto.so" ;;
*) LIB="$SCRATCH/root/usr/local/$VST_DIR/Krelto.so" ;;
esac
[ -f "$LIB" ] || fail "cmake --install did not put Krelto.so at $LIB" "$(find "$SCRATCH/root")"
[ -x "$SCRATCH/root/usr/local/bin/krelto-render" ] || fail "cmake --install did not install krelto-render"

# Ardour trusts its cache unless the library is older than the scan by a whole second: date the
# copy a minute back, as a library installed earlier would be.
touch -d "@$(($(date +%s) - 60))" "$LIB"

QTRACTOR_OUT=$(echo "VST:$LIB" | QT_QPA_PLATFORM=offscreen timeout 120 "$QTRACTOR_SCAN" 2>&1 || true)
# Fields: type|name|audio in:out|MIDI in:out|controls in:out|flags|file|index|unique ID
echo "$QTRACTOR_OUT" | grep -qF "VST|Krelto|0:2|1:1|30:0|" ||
  fail "qtractor_plugin_scan did not report Krelto with 0:2 audio, 1:1 MIDI and 30 parameters" "$QTRACTOR_OUT"
echo "$QTRACTOR_OUT" | grep -qF "|$LIB|0|0x71763039" ||
  fail "qtractor_plugin_scan did not report the file and the unique ID 'qv09'" "$QTRACTOR_OUT"

ARDOUR_OUT=$(LD_LIBRARY_PATH="$(dirname "$ARDOUR_SCAN")" timeout 120 "$ARDOUR_SCAN" -v -f "$LIB" 2>&1 || true)
for expected in 'name="Krelto"' 'creator="Quorvel4"' 'n_inputs="0"' 'n_outputs="2"' \
  'n_midi_inputs="1"' 'n_midi_outputs="1"' 'is_instrument="1"' 'id="1903571001"'; do
  echo "$ARDOUR_OUT" | grep -qF "$expected" || fail "ardour-vst-scanner did not report $expected" "$ARDOUR_OUT"
done
CACHE=$(find "$XDG_CACHE_HOME" -name '*.v2i' | head -n 1)
[ -n "$CACHE" ] && grep -qF 'name="Krelto"' "$CACHE" ||
  fail "ardour-vst-scanner wrote no cache entry for Krelto" "$ARDOUR_OUT"

echo "qtractor_plugin_scan: $(echo "$QTRACTOR_OUT" | grep -F 'VST|Krelto')"
echo "ardour-vst-scanner: $(echo "$ARDOUR_OUT" | grep -F '<VST2Info')"
