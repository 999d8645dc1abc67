#!/usr/bin/env bash
# Lays out the demo's payload folder: a copy of the payload the build made of the sample product
# (target `payload`, tools/build-payload.sh): setup.exe, the three encrypted archives, unrar.dll,
# Farsi.exe, the two redistributable libraries and the sample's Setup.ini and licence texts.
#
#   tools/make-demo-payload.sh BUILD_DIR PAYLOAD_DIR
set -euo pipefail
build=$1
out=$2
payload=$build/payload

for name in setup.exe KData.pak unrar.dll KCore.pak CompMod.pak GdiPlus.dll Setup.ini Farsi.exe \
  la_fa.txt la_en.txt msvcr71.dll; do
  [ -f "$payload/$name" ] ||
    { echo "make-demo-payload: $payload/$name is missing; build the target 'payload' first" >&2; exit 1; }
done
rm -rf "$out"
mkdir -p "$out"
cp -R "$payload/." "$out/"
echo "payload laid out in $out"
