#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's private prefix, on an Xvfb display of its
# own (or the caller's display with --use-display). Everything it starts, Xvfb and the
# prefix's wineserver with every Windows process in it, ends with the run, also on failure.
#
#   tools/wine-run.sh [--prefix DIR] [--arch win64|win32] [--screen WxHxD] [--use-display] [--init]
#                     [--] PROGRAM [ARGS...]
#
# --init creates the prefix anew (once per test run); without it a missing prefix is created. A
# prefix is created as a copy of KELVORA_CLEAN_PREFIX when that names a clean prefix of the
# same width.
# --arch is the width of a prefix this run creates (default win64, or KELVORA_WINEARCH): a
# 64-bit prefix runs 64-bit and, through WoW64, 32-bit programs; a 32-bit one (win32) only
# 32-bit programs. An existing prefix keeps the width it was made with (its system.reg says
# which), and the launcher follows it: the 64-bit loader for a 64-bit prefix (it hands a 32-bit
# program to the 32-bit loader itself, and keeps working where 32-bit Wine cannot run), the
# 32-bit loader for a 32-bit prefix. The exit code is the program's.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=${KELVORA_WINEPREFIX:-$here/../build/wineprefix}
screen=1024x768x24
use_display=0
init=0
arch=${KELVORA_WINEARCH:-win64}
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix=$2; shift 2 ;;
    --arch) arch=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --use-display) use_display=1; shift ;;
    --init) init=1; shift ;;
    --) shift; break ;;
    -*) echo "wine-run: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done

case "$arch" in
  win64 | win32) ;;
  *) echo "wine-run: --arch must be win64 or win32, not '$arch'" >&2; exit 2 ;;
esac
mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
if [ "$init" = 0 ] && [ -f "$prefix/system.reg" ]; then
  grep -q '^#arch=win32' "$prefix/system.reg" && arch=win32 || arch=win64
fi
export WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers: the program needs neither. No menu builder: it would copy every
# link an installation makes in the prefix into the host's own menus.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
if [ "$arch" = win64 ]; then
  WINE=$(command -v wine64 || command -v wine)
  [ -x /usr/lib/wine/wine64 ] && WINE=/usr/lib/wine/wine64
else
  WINE=$(command -v wine)
  [ -x /usr/lib/wine/wine ] && WINE=/usr/lib/wine/wine
fi
WINESERVER=$(command -v wineserver)
[ -x /usr/lib/wine/wineserver64 ] && WINESERVER=/usr/lib/wine/wineserver64

xvfb_pid=""
cleanup() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" >/dev/null 2>&1 || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ "$use_display" = 0 ] || [ -z "${DISPLAY:-}" ]; then
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    sleep 0.05
  done
  display=$(tr -d '\n' <"$fdfile")
  rm -f "$fdfile"
  [ -n "$display" ] || { echo "wine-run: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$display"
fi

make_prefix() {
  rm -rf "$prefix"
  # A test run's clean prefix of this width (KELVORA_CLEAN_PREFIX, made once per run by the
  # build's Wine test fixture), copied: the same prefix in a second instead of ten or twenty.
  local clean=${KELVORA_CLEAN_PREFIX:-}
  if [ -n "$clean" ] && [ "$clean" != "$prefix" ] && [ -f "$clean/system.reg" ] &&
    grep -q "^#arch=$arch\$" "$clean/system.reg"; then
    cp -a "$clean" "$prefix"
    return
  fi
  "$WINE" wineboot --init >/dev/null 2>&1 || true
  # No window manager runs on Xvfb: Wine then waits 2 s each time a captioned window goes away
  # unless it draws the windows' frames itself.
  "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  "$WINESERVER" -w
  # As on Windows, where Tahoma is always present: Wine lists its own Tahoma only once the
  # file is in the prefix's font folder.
  local fonts="$prefix/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/tahoma*.ttf "$fonts/"
}

(
  flock 9
  if [ "$init" = 1 ] || [ ! -f "$prefix/system.reg" ]; then make_prefix; fi
) 9>"$prefix.lock"

[ $# -gt 0 ] || exit 0
set +e
"$WINE" "$@"
status=$?
set -e
exit $status
