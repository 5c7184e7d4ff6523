#!/bin/sh
# Ardour 7's VST3 scanner on our bundle: it must list Krelto as an instrument with one MIDI input,
# one MIDI output and no audio. Headless Ardour sees only what its scanner has cached, so this is
# what it will offer. The scanner writes its cache under $HOME: it runs with a home of its own.
#
#   ardour_scanner.sh BUNDLE VERSION       exit 77 (skipped) when Ardour 7 is not installed
set -eu
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -x "$scanner" ] || { echo "no $scanner (package ardour)"; exit 77; }
home=$(mktemp -d "${TMPDIR:-/tmp}/krelto-ardour.XXXXXX")
trap 'rm -rf "$home"' EXIT
out=$(HOME="$home" LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f "$1" 2>&1) || {
  echo "$out"
  echo "FAILED: the scanner exited with an error"
  exit 1
}
echo "$out"
# The scanner exits 0 on a module it cannot use, so its words and its cache tell.
echo "$out" | grep -q "Found Plugin: Krelto" || { echo "FAILED: Krelto not found"; exit 1; }
cache=$(find "$home/.cache/ardour7/vst" -name '*.v3i' | head -n 1)
[ -n "$cache" ] || { echo "FAILED: no cache written"; exit 1; }
info=$(grep '<VST3Info ' "$cache")
echo "$info"
for want in 'name="Krelto"' 'vendor="Quorvel4"' 'category="Instrument"' "version=\"$2\"" \
  'n_inputs="0"' 'n_outputs="0"' 'n_midi_inputs="1"' 'n_midi_outputs="1"'; do
  case "$info" in
    *"$want"*) ;;
    *) echo "FAILED: the cache lacks $want"; exit 1 ;;
  esac
done
