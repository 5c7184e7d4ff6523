#!/bin/sh
# Runs one Windows program of the cross build under Wine and passes on its exit code.
#
#   wine-run.sh [--xvfb] program.exe [arguments...]
#
# Quiet (WINEDEBUG=-all) and headless: no window system unless --xvfb starts a private X
# server for the run. The prefix is $WINEPREFIX; without one, a private prefix is made in a
# temporary folder for this run and removed after it. Wine asks to install its .NET and HTML
# engines into a new prefix; nothing here needs them, so they are switched off.
#
# Every run ends with `wineserver -w`, which waits until the prefix's server has gone: the next
# run then meets no process or window left from this one. Runs that share a prefix must not
# overlap (ctest's RESOURCE_LOCK "wine" keeps them apart).
set -u
xvfb=""
if [ "${1:-}" = "--xvfb" ]; then
  xvfb=1
  shift
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
own_prefix=""
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/krelto-wine.XXXXXX") || exit 1
  own_prefix=1
  export WINEPREFIX
fi
xvfb_pid=""
cleanup() {
  wineserver -w
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  [ -n "$own_prefix" ] && rm -rf "$WINEPREFIX"
}
if [ -n "$xvfb" ]; then
  # The server reports the display it chose once it accepts connections.
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/krelto-xvfb.XXXXXX")
  mkfifo "$fifo" || exit 1
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r display <"$fifo"
  rm -f "$fifo"
  if [ -z "$display" ]; then
    echo "wine-run.sh: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$display"
else
  unset DISPLAY WAYLAND_DISPLAY
fi
wine "$@"
rc=$?
cleanup
exit $rc
