#!/bin/sh
# Ardour 7 headless with our bundle: after its scanner has cached the bundle (headless Ardour
# sees nothing else), a session on the dummy backend takes Krelto on a MIDI track with its thirty
# parameters (the hidden MIDI-mapping ones left out), one MIDI input and output and no audio, and
# saves its state. Ardour writes its cache and settings under $HOME: it runs with a home of its own.
#
#   ardour_session.sh BUNDLE LUA_SCRIPT     exit 77 (skipped) when Ardour 7 is not installed
set -eu
scanner=/usr/lib/ardour7/ardour-vst3-scanner
command -v ardour7-lua >/dev/null && [ -x "$scanner" ] || { echo "no Ardour 7 (package ardour)"; exit 77; }
home=$(mktemp -d "${TMPDIR:-/tmp}/krelto-ardour.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.vst3"
cp -R "$1" "$home/.vst3/"
# Ardour trusts its scanner's cache only when it is newer than the module, to the second: the
# copy is dated back so the scan that follows is newer on every run.
find "$home/.vst3" -exec touch -d "1 hour ago" {} +
HOME="$home" LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f "$home/.vst3/$(basename "$1")" >/dev/null 2>&1
sed "s|SESSION_DIR|$home/session|" "$2" >"$home/session.lua"
out=$(cd "$home" && HOME="$home" timeout 120 ardour7-lua "$home/session.lua" 2>&1) || true
echo "$out" | grep '^krelto:' || true
for want in "krelto: parameters 30" "krelto: midi in 1 out 1" "krelto: audio in 0 out 0"; do
  echo "$out" | grep -qx "$want" || { echo "$out" | tail -n 20; echo "FAILED: expected '$want'"; exit 1; }
done
grep -q 'type="vst3" unique-id="F1ED4986C6FD42229F066580A0475595"' "$home/session/krelto.ardour" ||
  { echo "FAILED: the saved session holds no Krelto"; exit 1; }
grep -q '<chunk>' "$home/session/krelto.ardour" || { echo "FAILED: no state saved"; exit 1; }
