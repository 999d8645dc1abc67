#!/usr/bin/env bash
# Lays out a payload folder from the sample product: setup.exe and unrar.dll from the build,
# the sample's Setup.ini and licence texts. The archives, Farsi.exe and the two
# redistributable libraries are marked placeholders until the payload builder makes them.
#
#   tools/make-demo-payload.sh BUILD_BIN_DIR PAYLOAD_DIR
set -euo pipefail
bin=$1
out=$2
here=$(cd "$(dirname "$0")/.." && pwd)

rm -rf "$out"
mkdir -p "$out"
cp "$bin/setup.exe" "$bin/unrar.dll" "$out/"
cp "$here"/sample/payload/* "$out/"
for name in KData.pak KCore.pak CompMod.pak GdiPlus.dll msvcr71.dll Farsi.exe; do
  printf 'placeholder: made by tools/make-demo-payload.sh\n' >"$out/$name"
done
echo "payload laid out in $out"
