#!/bin/sh
# The plugin library must export exactly its three host entry points.
set -e
got=$(nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' ')
want="VSTPluginMain main winampDSPGetHeader2 "
if [ "$got" != "$want" ]; then
  echo "exports: '$got', expected '$want'"
  exit 1
fi
