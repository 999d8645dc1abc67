#!/usr/bin/env bash
# Every test level, from a fresh Debian 12 machine: packages, the three builds, lint, the
# native unit tests, then the platform and end-to-end tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

echo "== native build and unit tests (ASan, UBSan)"
cmake --preset native >/dev/null
cmake --build --preset native
bash tools/lint.sh
ctest --preset native

echo "== i686 compile check"
cmake --preset win32 >/dev/null
cmake --build --preset win32

echo "== x86_64 build, platform and end-to-end tests under Wine"
cmake --preset win64 >/dev/null
cmake --build --preset win64
ctest --preset win64
