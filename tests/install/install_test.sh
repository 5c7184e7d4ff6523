#!/bin/sh
# The install stands alone: `cmake --install` into a scratch root, then
# 1. no installed file names the source or the build tree (debug information, compiled-in paths;
#    not in a sanitizer build, whose instrumentation names every source file as compiled);
# 2. with both trees hidden (a private mount namespace lays an empty folder over each), the
#    installed plugin loads through its VST entry, opens its editor on a private X server and
#    shows exactly the pixels the built library shows in the tree, so its texts are drawn in the
#    fonts meant for them and nothing it needs is read from the trees.
# The mounts live only in the namespace of the one command that needs them and end with it:
# nothing outside, other tests included, ever sees them.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR BUILT_PLUGIN CHECKER VST_DIR
#   CHECKER: krelto_installed_editor; VST_DIR: the KRELTO_VST_DIR of that build.
# Exit 77 (skipped) without the rights for a mount namespace, except in CI, where that fails.
set -eu
SOURCE=$1
BUILD=$2
BUILT_PLUGIN=$3
CHECKER=$4
VST_DIR=$5
# Paths may hold spaces; lists below are one path a line.
NL='
'
IFS=$NL

fail() {
  echo "FAILED: $1"
  shift
  for output in "$@"; do printf '%s\n' "$output"; done
  exit 1
}
skip() {
  echo "skipped: $1"
  [ "${CI:-}" = "true" ] && exit 1
  exit 77
}

[ "$(id -u)" = 0 ] || skip "hiding the trees needs a mount namespace, which needs root"
unshare --mount --propagation private true 2>/dev/null || skip "unshare --mount is not permitted here"

# Both spellings of each tree: as given and with symbolic links resolved.
TREES=$(printf '%s\n' "$SOURCE" "$BUILD" "$(realpath "$SOURCE")" "$(realpath "$BUILD")" | sort -u)

# The scratch folder must stay visible once the trees are hidden.
SCRATCH=$(mktemp -d /tmp/krelto-install.XXXXXX)
trap 'rm -rf "$SCRATCH"' EXIT
for tree in $TREES; do
  case "$(realpath "$SCRATCH")/" in "$tree"/*) fail "the scratch folder $SCRATCH lies inside $tree" ;; esac
done

DESTDIR="$SCRATCH/root" cmake --install "$BUILD" --prefix /usr/local >/dev/null
case "$VST_DIR" in
/*) PLUGIN="$SCRATCH/root$VST_DIR/Krelto.so" ;;
*) PLUGIN="$SCRATCH/root/usr/local/$VST_DIR/Krelto.so" ;;
esac
[ -f "$PLUGIN" ] || fail "cmake --install did not put Krelto.so at $PLUGIN" "$(find "$SCRATCH/root")"

# 1. The trees' paths in any installed file: a tree's path where a path starts (not inside a
# longer one, so that a tree at /src does not match the relative ../src/ of the debug
# information) and ends or goes on with a separator.
tree_paths() { # FILE TREE: the matches, each with what follows up to the string's end
  status=0
  grep -aoP "(?<![A-Za-z0-9._/~-])\Q$2\E(?=/|\x00|\$)[^\x00\s\"]*" "$1" || status=$?
  [ "$status" -le 1 ] || echo "(grep failed on this file)"
}
FOUND=""
if [ -n "${KRELTO_SANITIZED_BUILD:-}" ]; then
  echo "sanitizer build: its instrumentation names the source files, so the path search is left to the other builds"
  INSTALLED_FILES=""
else
  INSTALLED_FILES=$(find "$SCRATCH/root" -type f)
fi
# shellcheck disable=SC2086 # one path a line (IFS), and cmake installs none with a line break
for file in $INSTALLED_FILES; do
  for tree in $TREES; do
    matches=$(tree_paths "$file" "$tree")
    [ -n "$matches" ] || continue
    FOUND="$FOUND${file#"$SCRATCH/root"}: $(printf '%s\n' "$matches" | wc -l) x $tree, e.g.
$(printf '%s\n' "$matches" | sort -u | head -n 3 | sed 's/^/  /')
"
  done
done
# Reported at the end, after the second check has run too.

# 2. The reference: the built library in the tree. Then the installed one with the trees hidden.
# Settings and presets come from an empty scratch folder in both runs, never the user's.
export KRELTO_DATA_ROOT="$SCRATCH/data"
mkdir -p "$SCRATCH/bin" "$KRELTO_DATA_ROOT"
"$CHECKER" "$BUILT_PLUGIN" "$SCRATCH/in-tree" || fail "the built plugin's editor could not be captured"
cp "$CHECKER" "$SCRATCH/bin/"
HIDDEN=0
CHECKER_COPY="$SCRATCH/bin/$(basename "$CHECKER")"
export CHECKER_COPY PLUGIN SCRATCH
# shellcheck disable=SC2016,SC2086 # expanded by the inner shell; one tree a line (IFS)
unshare --mount --propagation private sh -eu -c '
  for tree in "$@"; do
    # A tree inside another one is already hidden once the outer one is covered.
    [ -d "$tree" ] || continue
    mount -t tmpfs -o ro,size=4k krelto-hidden "$tree" || exit 5
  done
  for tree in "$@"; do
    [ -z "$(ls -A "$tree" 2>/dev/null)" ] || { echo "$tree is still visible"; exit 5; }
  done
  exec "$CHECKER_COPY" "$PLUGIN" "$SCRATCH/installed" "$SCRATCH/in-tree.pixels"
' hide $TREES || HIDDEN=$?
# For people to look at, next to the other snapshots.
mkdir -p snapshots
cp "$SCRATCH/in-tree.png" snapshots/editor_in_tree.png
[ -f "$SCRATCH/installed.png" ] && cp "$SCRATCH/installed.png" snapshots/editor_installed.png
case $HIDDEN in
0) ;;
4) HIDDEN="with the trees hidden the installed editor looks different (snapshots/editor_in_tree.png, snapshots/editor_installed.png)" ;;
5) HIDDEN="the trees could not be hidden" ;;
*) HIDDEN="with the trees hidden the installed plugin did not load or open its editor" ;;
esac
[ -z "$FOUND" ] || fail "installed files name the source or build tree:" "$FOUND" "${HIDDEN#0}"
[ "$HIDDEN" = 0 ] || fail "$HIDDEN"
if [ -n "${KRELTO_SANITIZED_BUILD:-}" ]; then
  echo "installed under $SCRATCH/root: with the trees hidden the editor shows the same pixels as in the tree"
else
  echo "installed under $SCRATCH/root: no path of the trees inside; with the trees hidden the editor shows the same pixels as in the tree"
fi
