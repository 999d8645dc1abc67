#!/usr/bin/env bash
# Runs every test of a Windows test program on a Wine prefix of its own: each test gets a fresh
# copy of a clean prefix (a copy takes a second, a new prefix ten to twenty), its own Xvfb
# display, and nothing another test left behind in the registry or the system folder.
#
#   run_on_fresh_prefixes.sh --work DIR [--clean DIR] [--arch win64|win32] [--one-prefix]
#                            [--screen WxHxD] [--before-each CMD] [--requires FILE]
#                            -- PROGRAM [ARGS...]
#
# --work is a folder of the build tree, made anew: the copy the current test runs in (removed
# at the end), and the clean prefix when this run makes its own. --clean names a clean prefix
# made once for the whole test run (the Wine test fixture's, which the build passes in
# KELVORA_CLEAN_PREFIX when --clean is not given): it is only ever copied, never run in. Without
# either, a clean prefix of width --arch (default win64) is made in the work folder. The tests
# run in the order the program lists them (--gtest_list_tests), each with --gtest_filter naming
# it alone; --one-prefix runs them all at once in a single fresh copy instead (for tests that
# change nothing a later test would see, such as the forms' layout at one display scale).
# --before-each runs CMD (split at blanks) with the fresh copy's path as its last argument
# before every test, to lay out what each test needs besides the prefix. --requires names a file
# another build makes for these tests (the other width's payload); without it they skip.
#
# The exit code is 0 when every test passed. A 32-bit program, or a 32-bit prefix, on a machine
# that cannot run 32-bit code (tools/can-run-32bit.sh says why) runs nothing: the run prints
# SKIPPED with the reason and ends with 77, which the build declares as the tests' skip code.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tools=$here/../../tools
wine_run=$tools/wine-run.sh
work="" clean=${KELVORA_CLEAN_PREFIX:-} arch=win64 one_prefix=0 screen_args=() before_each=""
requires=""
while [ $# -gt 0 ]; do
  case "$1" in
    --work) work=$2 && shift 2 ;;
    --clean) clean=$2 && shift 2 ;;
    --arch) arch=$2 && shift 2 ;;
    --one-prefix) one_prefix=1 && shift ;;
    --screen) screen_args=(--screen "$2") && shift 2 ;;
    --before-each) before_each=$2 && shift 2 ;;
    --requires) requires=$2 && shift 2 ;;
    --) shift && break ;;
    *) echo "run_on_fresh_prefixes: unknown argument '$1'" >&2 && exit 2 ;;
  esac
done
if [ -z "$work" ] || [ $# = 0 ]; then
  echo "usage: $0 --work DIR [--clean DIR] [--arch win64|win32] [--one-prefix] [--screen WxHxD]" \
    "[--before-each CMD] [--requires FILE] -- PROGRAM [ARGS...]" >&2
  exit 2
fi

# 32-bit code in either prefix needs a kernel that runs it and 32-bit Wine.
program_is_32bit() { objdump -f "$1" 2>/dev/null | grep -q 'file format pei-i386'; }
if [ -n "$clean" ] && [ -f "$clean/system.reg" ] && grep -q '^#arch=win32' "$clean/system.reg"; then
  arch=win32
fi
if [ "$arch" = win32 ] || program_is_32bit "$1"; then
  if ! reason=$(bash "$tools/can-run-32bit.sh"); then
    echo "SKIPPED: $(basename "$1") is 32-bit code and cannot run here: $reason"
    exit 77
  fi
fi

if [ -n "$requires" ] && [ ! -f "$requires" ]; then
  echo "SKIPPED: $(basename "$1") needs $requires, which another build makes and which is not there"
  exit 77
fi

# Wine's menu builder would copy every start-menu link the tests make into the machine's own
# menus (~/.local/share/applications): off, as nothing outside the prefix may change.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}

rm -rf "$work"
mkdir -p "$work"
copy=$work/prefix
if [ -z "$clean" ]; then
  clean=$work/clean
  bash "$wine_run" --prefix "$clean" --arch "$arch" --init
fi
[ -f "$clean/system.reg" ] || { echo "run_on_fresh_prefixes: no clean prefix in $clean" >&2; exit 1; }

fresh_copy() {
  rm -rf "$copy"
  cp -a "$clean" "$copy"
}

# The tests, as "Suite.Name" in the program's order (parameterised names included), listed in
# a copy: the clean prefix stays as it was made.
fresh_copy
mapfile -t tests < <(bash "$wine_run" --prefix "$copy" -- "$@" --gtest_list_tests | tr -d '\r' |
  awk '/^[^ ]/ { suite = $1; next } /^  [^ ]/ { print suite $1 }')
[ "${#tests[@]}" -gt 0 ] || { echo "run_on_fresh_prefixes: the program lists no tests" >&2; exit 1; }

run_one() {
  local name=$1
  shift
  fresh_copy
  # shellcheck disable=SC2086 # the command is split at blanks on purpose
  [ -z "$before_each" ] || $before_each "$copy"
  echo "=== $name (fresh prefix)"
  local started=$SECONDS status=0
  bash "$wine_run" --prefix "$copy" "${screen_args[@]}" -- "$@" || status=$?
  echo "=== $name: exit code $status after $((SECONDS - started)) s"
  return "$status"
}

failed=()
if [ "$one_prefix" = 1 ]; then
  run_one "all ${#tests[@]} tests" "$@" || failed+=("one or more of the ${#tests[@]} tests above")
  echo "=== ${#tests[@]} tests in one fresh prefix; $([ ${#failed[@]} = 0 ] && echo passed || echo failed)"
else
  for test in "${tests[@]}"; do
    run_one "$test" "$@" --gtest_filter="$test" || failed+=("$test")
  done
  echo "=== ${#tests[@]} tests, each on a fresh prefix; ${#failed[@]} failed"
fi
rm -rf "$copy"
[ "$clean" != "$work/clean" ] || rm -rf "$clean"
for test in "${failed[@]}"; do echo "FAILED: $test"; done
[ "${#failed[@]}" = 0 ]
