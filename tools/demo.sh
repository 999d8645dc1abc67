#!/usr/bin/env bash
# Builds setup.exe and the sample product's payload (tools/build-payload.sh), and runs setup.exe
# from a copy of that payload under Wine, on a fresh prefix: on the caller's display when there
# is one, for the user to click through; on Xvfb otherwise, where a guided tour installs the
# sample product in Persian, then in English (each on a fresh prefix of its own), and leaves
# screenshots of every window it met, the progress view, the finish page and the product it
# started.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64
cmake --build --preset win64 --target payload

payload=build/demo-payload
bash tools/make-demo-payload.sh build/win64 "$payload"

# Wine's menu builder would copy the product's start-menu links into this machine's own menus:
# the demo's installation stays inside its prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
prefix=build/demo-wineprefix
if [ -n "${DISPLAY:-}" ]; then
  echo "demo: running $payload/setup.exe on your display, on a fresh Wine prefix"
  set +e
  tools/wine-run.sh --prefix "$prefix" --init --use-display -- "$payload/setup.exe"
  status=$?
  set -e
  echo "demo: setup.exe ended with exit code $status"
  exit $status
fi

# No display: a guided tour on Xvfb per language, each on a fresh copy of one clean prefix (a
# copy takes seconds, a new prefix ten), that installs the product and leaves a screenshot of
# every window it meets.
shots=$(pwd)/build/demo-screenshots
clean=build/demo-wineprefix-clean
rm -rf "$shots"
mkdir -p "$shots"
tools/wine-run.sh --prefix "$clean" --init
payload_dir=$(pwd)/$payload
first=1
for language in persian english; do
  echo "demo: no display; installing the sample product in $language on Xvfb"
  rm -rf "$prefix"
  cp -a "$clean" "$prefix"
  KELVORA_ARTEFACTS="Z:${shots//\//\\}" \
    tools/wine-run.sh --prefix "$prefix" -- build/win64/bin/demo_tour.exe \
    "Z:${payload_dir//\//\\}" "$language" "$first"
  first=$((first + 20))
done
rm -rf "$clean"
for bmp in "$shots"/*.bmp; do
  [ -e "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
echo "demo: screenshots in $shots"
ls "$shots"
