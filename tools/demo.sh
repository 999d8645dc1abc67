#!/usr/bin/env bash
# Builds setup.exe and runs it from a payload folder under Wine: on the caller's display when
# there is one, on Xvfb otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64

payload=build/demo-payload
bash tools/make-demo-payload.sh build/win64/bin "$payload"

display_arg=()
[ -n "${DISPLAY:-}" ] && display_arg=(--use-display)
echo "demo: running $payload/setup.exe"
set +e
tools/wine-run.sh --prefix build/demo-wineprefix "${display_arg[@]}" -- "$payload/setup.exe"
status=$?
set -e
echo "demo: setup.exe ended with exit code $status"
exit $status
