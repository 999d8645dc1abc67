#!/usr/bin/env bash
# Every test level, from a fresh Debian 12 machine: packages, the three builds, lint, the
# native unit tests, the 32-bit payload's machine types, then the platform and end-to-end tests
# under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

echo "== native build and unit tests (ASan, UBSan)"
cmake --preset native >/dev/null
cmake --build --preset native
bash tools/lint.sh
ctest --preset native

# The portable parsers and rules under libFuzzer, a short fixed time each on the seed corpus.
echo "== fuzzing (clang, ASan, UBSan)"
bash tools/fuzz.sh 10

# The 32-bit product: setup.exe, the sample, the 32-bit unrar.dll (cached after its first build)
# and the payload. Nothing 32-bit can run here; objdump checks that every PE file is i386.
echo "== i686 build and its payload"
cmake --preset win32 >/dev/null
cmake --build --preset win32
bash tests/payload/check_sample_payload.sh --machine i386 --payload build/win32/payload \
  --password-file build/win32/private/archive-password
python3 tests/payload/check_executable_manifest.py build/win32/bin/setup.exe build/win32/bin/UnInst.exe

echo "== x86_64 build, platform and end-to-end tests under Wine"
cmake --preset win64 >/dev/null
cmake --build --preset win64
ctest --preset win64
