#!/usr/bin/env bash
# Makes the clean Wine prefix a test run copies for each scenario:
#
#   tools/wine-clean-prefix.sh win64|win32 DIR
#
# DIR is made anew, as tools/wine-run.sh --init makes a prefix of that width. A 32-bit prefix
# needs 32-bit Wine on a kernel that runs 32-bit code: where the machine has none, nothing is
# made, the reason is printed, and the exit code is 77 (the tests that need the prefix skip with
# the same reason).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ $# != 2 ] || { [ "$1" != win64 ] && [ "$1" != win32 ]; }; then
  echo "usage: $0 win64|win32 DIR" >&2
  exit 2
fi
arch=$1 dir=$2
if [ "$arch" = win32 ] && ! reason=$(bash "$here/can-run-32bit.sh"); then
  rm -rf "$dir"
  echo "SKIPPED: no 32-bit prefix: $reason"
  exit 77
fi
started=$SECONDS
unset KELVORA_CLEAN_PREFIX
bash "$here/wine-run.sh" --prefix "$dir" --arch "$arch" --init
echo "wine-clean-prefix: a clean $arch prefix in $dir after $((SECONDS - started)) s"
