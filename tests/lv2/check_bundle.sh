#!/bin/sh
# The LV2 bundle as hosts and packagers see it, one check per call:
#   check_bundle.sh exports BINARY        only lv2_descriptor is exported
#   check_bundle.sh libraries BINARY      no GUI library is linked (headless hosts load it alone)
#   check_bundle.sh validate BUNDLE       lv2_validate finds 0 errors in its .ttl files
#   check_bundle.sh lv2info LV2_PATH URI  lv2ls lists it; lv2info shows a MIDI plugin, 33 ports
set -eu
fail() {
  echo "FAILED: $1"
  [ $# -gt 1 ] && printf '%s\n' "$2"
  exit 1
}
case "$1" in
exports)
  got=$(nm -D --defined-only "$2" | awk '{print $3}' | sort | tr '\n' ' ')
  [ "$got" = "lv2_descriptor " ] || fail "exports: '$got', expected 'lv2_descriptor '"
  ;;
libraries)
  needed=$(readelf -d "$2" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  echo "$needed"
  gui=$(echo "$needed" | grep -E '^lib(X|x|cairo|pango|fontconfig|freetype|png|glib|gobject|gtk)' || true)
  [ -z "$gui" ] || fail "links GUI libraries: $gui"
  ;;
validate)
  out=$(cd "$2" && lv2_validate manifest.ttl krelto.ttl presets.ttl 2>&1) || fail "lv2_validate failed" "$out"
  echo "$out" | tail -n 3
  echo "$out" | grep -q "Found 0 errors" || fail "lv2_validate reports errors" "$out"
  ;;
lv2info)
  export LV2_PATH="$2"
  lv2ls | grep -qx "$3" || fail "lv2ls does not list $3" "$(lv2ls)"
  info=$(lv2info "$3")
  echo "$info" | sed '/Port 0:/q' # what a host shows of the plugin itself
  # lv2:MIDIPlugin's label: "MIDI Plugin" from lv2core, or "MIDI" where another installed bundle
  # (x42's MIDI filters) describes the class again for older hosts.
  echo "$info" | grep -qE '^\s*Class:\s+MIDI( Plugin)?$' || fail "not a MIDI plugin" "$info"
  ports=$(echo "$info" | grep -cE '^\s*Port [0-9]+:$')
  [ "$ports" -eq 33 ] || fail "$ports ports, expected 33" "$info"
  echo "$ports ports"
  ;;
*)
  fail "unknown check $1"
  ;;
esac
