#!/bin/sh
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -e
PKGS="build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev libpango1.0-dev libx11-dev libxtst-dev libxfixes-dev libpng-dev xvfb x11-utils xauth fontconfig fonts-liberation fonts-dejavu-core"
# The Windows plugin and tools are cross-built with MinGW-w64 (POSIX threads).
PKGS="$PKGS g++-mingw-w64-x86-64-posix"
# Only the tests need these (real hosts' plugin scanners, an independent MIDI file reader, the
# PDF tools that read the user guide back, Wine for the Windows build's tests, GoogleTest's
# sources for its Windows build); they are large, so the main job does without them. Pass --test
# to install them too.
TEST_PKGS="qtractor ardour python3-mido poppler-utils wine wine64 googletest"
[ "${1:-}" = "--test" ] && PKGS="$PKGS $TEST_PKGS"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
