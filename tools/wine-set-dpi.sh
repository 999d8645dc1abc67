#!/usr/bin/env bash
# Sets the display density of a Wine prefix, as a user sets the display scale on Windows:
#
#   tools/wine-set-dpi.sh DPI PREFIX
#
# 96 is 100 %, 120 is 125 %, 144 is 150 %, 192 is 200 %. Wine reads the value when its server
# starts, so the prefix's server is ended afterwards (wine-run.sh does that when it returns).
# Made to be the --before-each command of tests/e2e/run_on_fresh_prefixes.sh, which appends the
# prefix.
set -euo pipefail

if [ $# != 2 ] || ! [[ "$1" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 DPI PREFIX" >&2
  exit 2
fi
dpi=$1 prefix=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bash "$here/wine-run.sh" --prefix "$prefix" -- reg add 'HKCU\Control Panel\Desktop' \
  /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
