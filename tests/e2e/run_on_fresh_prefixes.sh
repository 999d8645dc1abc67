#!/usr/bin/env bash
# Runs every test of a Windows test program on a Wine prefix of its own: a clean prefix is made
# once, and each test gets a fresh copy of it (a copy takes seconds, a new prefix ten), its own
# Xvfb display, and nothing another test left behind in the registry or the system folder.
#
#   run_on_fresh_prefixes.sh --work DIR [--screen WxHxD] [--before-each CMD] -- PROGRAM [ARGS...]
#
# --work is a folder of the build tree, made anew: the clean prefix and, one at a time, the
# copy the current test runs in (both removed at the end). The tests run in the order the program
# lists them (--gtest_list_tests), each with --gtest_filter naming it alone. --before-each runs
# CMD (split at blanks) with the fresh copy's path as its last argument before every test, to lay
# out what each test needs besides the prefix. The exit code is 0 when every test passed.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine_run=$here/../../tools/wine-run.sh
work="" screen_args=() before_each=""
while [ $# -gt 0 ]; do
  case "$1" in
    --work) work=$2 && shift 2 ;;
    --screen) screen_args=(--screen "$2") && shift 2 ;;
    --before-each) before_each=$2 && shift 2 ;;
    --) shift && break ;;
    *) echo "run_on_fresh_prefixes: unknown argument '$1'" >&2 && exit 2 ;;
  esac
done
if [ -z "$work" ] || [ $# = 0 ]; then
  echo "usage: $0 --work DIR [--screen WxHxD] -- PROGRAM [ARGS...]" >&2
  exit 2
fi

# Wine's menu builder would copy every start-menu link the tests make into the machine's own
# menus (~/.local/share/applications): off, as nothing outside the prefix may change.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}

rm -rf "$work"
mkdir -p "$work"
clean=$work/clean
copy=$work/prefix
bash "$wine_run" --prefix "$clean" --init

# The tests, as "Suite.Name" in the program's order (parameterised names included).
mapfile -t tests < <(bash "$wine_run" --prefix "$clean" -- "$@" --gtest_list_tests | tr -d '\r' |
  awk '/^[^ ]/ { suite = $1; next } /^  [^ ]/ { print suite $1 }')
[ "${#tests[@]}" -gt 0 ] || { echo "run_on_fresh_prefixes: the program lists no tests" >&2; exit 1; }

failed=()
for test in "${tests[@]}"; do
  rm -rf "$copy"
  cp -a "$clean" "$copy"
  # shellcheck disable=SC2086 # the command is split at blanks on purpose
  [ -z "$before_each" ] || $before_each "$copy"
  echo "=== $test (fresh prefix)"
  started=$SECONDS
  status=0
  bash "$wine_run" --prefix "$copy" "${screen_args[@]}" -- "$@" --gtest_filter="$test" || status=$?
  echo "=== $test: exit code $status after $((SECONDS - started)) s"
  [ "$status" = 0 ] || failed+=("$test")
done
rm -rf "$copy" "$clean"

echo "=== ${#tests[@]} tests, each on a fresh prefix; ${#failed[@]} failed"
for test in "${failed[@]}"; do echo "FAILED: $test"; done
[ "${#failed[@]}" = 0 ]
