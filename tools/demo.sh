#!/usr/bin/env bash
# Builds setup.exe and the sample product's payload (tools/build-payload.sh), and runs setup.exe
# from a copy of that payload under Wine: on the caller's display when there is one, on Xvfb
# otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64
cmake --build --preset win64 --target payload

payload=build/demo-payload
bash tools/make-demo-payload.sh build/win64 "$payload"

if [ -n "${DISPLAY:-}" ]; then
  echo "demo: running $payload/setup.exe on your display"
  set +e
  tools/wine-run.sh --prefix build/demo-wineprefix --use-display -- "$payload/setup.exe"
  status=$?
  set -e
  echo "demo: setup.exe ended with exit code $status"
  exit $status
fi

# No display: a guided tour on Xvfb that leaves a screenshot of every window it meets.
shots=$(pwd)/build/demo-screenshots
rm -rf "$shots"
mkdir -p "$shots"
echo "demo: no display; touring the wizard on Xvfb"
payload_dir=$(pwd)/$payload
KELVORA_ARTEFACTS="Z:${shots//\//\\}" \
  tools/wine-run.sh --prefix build/demo-wineprefix -- build/win64/bin/demo_tour.exe \
  "Z:${payload_dir//\//\\}"
for bmp in "$shots"/*.bmp; do
  [ -e "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
echo "demo: screenshots in $shots"
ls "$shots"
