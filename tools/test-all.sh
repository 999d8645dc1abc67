#!/usr/bin/env bash
# Every test level, from a fresh Debian 12 machine: packages, the three builds, lint, the
# native unit tests, the fuzzers, the 32-bit product with its end-to-end level under Wine, then
# the 64-bit platform and end-to-end tests under Wine. Each level's wall time is printed as it
# ends and again, all together, at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

times=()
level() {
  local name=$1 started=$SECONDS
  shift
  echo "== $name"
  "$@"
  times+=("$(printf '%6d s  %s' $((SECONDS - started)) "$name")")
  echo "== $name: $((SECONDS - started)) s"
}
summary() {
  echo "== wall time of each level"
  printf '%s\n' "${times[@]}"
}
trap summary EXIT

level "packages" bash tools/install-deps.sh

native() {
  cmake --preset native >/dev/null
  cmake --build --preset native
  bash tools/lint.sh
  ctest --preset native
}
level "native build, lint and unit tests (ASan, UBSan)" native

# The portable parsers and rules under libFuzzer, a short fixed time each on the seed corpus.
level "fuzzing (clang, ASan, UBSan)" bash tools/fuzz.sh 10

# The 32-bit product: setup.exe, the sample, the 32-bit unrar.dll (cached after its first build)
# and the payload, every PE file of it i386; then its end-to-end level under Wine, in a 32-bit
# and in a 64-bit prefix (WoW64): the installation through the wizard and unattended, the
# uninstall round trip, the system's two views, one product whichever width installed it, and
# the version check on old Windows versions.
# Where this machine cannot run 32-bit code (tools/can-run-32bit.sh), those tests skip and
# say why.
win32() {
  cmake --preset win32 >/dev/null
  cmake --build --preset win32
  bash tests/payload/check_sample_payload.sh --machine i386 --payload build/win32/payload \
    --password-file build/win32/private/archive-password
  python3 tests/payload/check_executable_manifest.py build/win32/bin/setup.exe build/win32/bin/UnInst.exe
  # Known DLLs only, and nothing newer than Windows XP, the oldest the i686 build starts on.
  python3 tests/payload/check_executable_imports.py --floor XP build/win32/bin/setup.exe \
    build/win32/bin/UnInst.exe build/win32/bin/unrar.dll
  if ! reason=$(bash tools/can-run-32bit.sh); then
    echo "the 32-bit level under Wine will skip: $reason"
  fi
  # The x86_64 payload too: the level installs the product with either width's setup.exe to
  # see each find the other's installation (the rest of the x86_64 build follows below).
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 --target payload
  ctest --preset win32
}
level "i686 build, its payload and its end-to-end level under Wine" win32

win64() {
  cmake --preset win64 >/dev/null
  cmake --build --preset win64
  ctest --preset win64
}
level "x86_64 build, platform and end-to-end tests under Wine" win64
