#!/bin/sh
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -e
# What the product needs: the main job builds the Linux plugin (VST 2.x and LV2: lv2-dev has the
# LV2 headers), its tools, the standalone app (it links libjack and the ALSA library) and the
# user guide.
PKGS="build-essential cmake ninja-build pkg-config libcairo2-dev libpango1.0-dev libx11-dev libxtst-dev libpng-dev fontconfig fonts-liberation fonts-dejavu-core lv2-dev libjack-jackd2-dev libasound2-dev"
# Only the test command needs these, so the main job does without them; pass --test to install
# them too: the tests and benchmarks (GoogleTest, Google Benchmark, a private X server and the
# pointer-shape extension), clang for the fuzzing and the clang build, the Windows plugin and
# tools cross-built with MinGW-w64 (POSIX threads), real hosts' plugin scanners, the LV2 test host's
# library and the LV2 tools (lilv; sordi for lv2_validate), a JACK server for the standalone
# app's tests (its dummy backend needs no sound card) and the checker of its desktop entry, an
# independent
# MIDI file reader, the PDF tools that read the user guide back, Wine for the Windows build's
# tests and GoogleTest's sources for its Windows build.
TEST_PKGS="libgtest-dev libgmock-dev libbenchmark-dev libxfixes-dev xvfb x11-utils xauth clang libclang-rt-14-dev g++-mingw-w64-x86-64-posix qtractor ardour python3-mido poppler-utils wine wine64 googletest liblilv-dev lilv-utils sordi zam-plugins x42-plugins jackd2 desktop-file-utils"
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
