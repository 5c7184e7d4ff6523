#!/bin/sh
# The VST3 module as hosts and packagers see it, one check per call:
#   check_module.sh exports MODULE     only the factory and the module's entry and exit
#   check_module.sh libraries MODULE   no GUI library is linked (scanners load it alone)
set -eu
fail() {
  echo "FAILED: $1"
  exit 1
}
case "$1" in
exports)
  got=$(nm -D --defined-only "$2" | awk '{print $3}' | sort | tr '\n' ' ')
  [ "$got" = "GetPluginFactory ModuleEntry ModuleExit " ] ||
    fail "exports: '$got', expected 'GetPluginFactory ModuleEntry ModuleExit '"
  ;;
libraries)
  needed=$(readelf -d "$2" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  echo "$needed"
  gui=$(echo "$needed" | grep -E '^lib(X|x|cairo|pango|fontconfig|freetype|png|glib|gobject|gtk)' || true)
  [ -z "$gui" ] || fail "links GUI libraries: $gui"
  ;;
*)
  fail "unknown check $1"
  ;;
esac
