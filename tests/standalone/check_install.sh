#!/bin/sh
# The standalone app installs as users get it: the program beside the tools, answering
# --version; its desktop entry, valid, naming that program and the icon installed with it; the
# icon, a well-formed SVG drawing.
# Usage: check_install.sh BUILD_DIR BIN_DIR   (BIN_DIR: where the tools go under the prefix)
set -eu
BUILD=$1
BIN=$2
command -v desktop-file-validate >/dev/null || { echo "no desktop-file-validate (desktop-file-utils)"; exit 77; }
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/krelto-standalone-install.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT
fail() {
  printf '%s\n' "$@"
  exit 1
}
DESTDIR="$SCRATCH" cmake --install "$BUILD" --prefix /usr/local >/dev/null
ROOT=$SCRATCH/usr/local
PROGRAM=$ROOT/$BIN/krelto-standalone
DESKTOP=$ROOT/share/applications/krelto-standalone.desktop
[ -x "$PROGRAM" ] || fail "cmake --install put no program at $BIN/krelto-standalone"
"$PROGRAM" --version | grep -q '^krelto-standalone [0-9]' || fail "the installed program does not answer --version"
[ -f "$DESKTOP" ] || fail "cmake --install put no desktop entry at share/applications"
desktop-file-validate "$DESKTOP" || fail "the desktop entry is not valid (above)"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$DESKTOP")
[ "$exec_name" = krelto-standalone ] || fail "the desktop entry runs \"$exec_name\", not the installed krelto-standalone"
icon=$(sed -n 's/^Icon=//p' "$DESKTOP")
ICON=$ROOT/share/icons/hicolor/scalable/apps/$icon.svg
[ -f "$ICON" ] || fail "the desktop entry's icon \"$icon\" is not installed (share/icons/hicolor/scalable/apps)"
python3 -c 'import sys, xml.dom.minidom as m; d = m.parse(sys.argv[1]); sys.exit(d.documentElement.tagName != "svg")' "$ICON" ||
  fail "the icon is not an SVG drawing"
echo "installed: $BIN/krelto-standalone, its desktop entry and its icon"
