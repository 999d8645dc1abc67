#!/usr/bin/env bash
# The sample's two COM servers under Wine, as the installation registers them: each one, on a
# fresh prefix, is put in the system folder and registered with `regsvr32 /i /s` (which exits
# non-zero unless the server exports DllInstall as well as DllRegisterServer); its class key
# then names it as the in-process server. `regsvr32 /u /s` removes the key again.
#
#   sample_servers_test.sh --components DIR --prefixes DIR NAME=CLSID...
#
# --prefixes is a folder of the build tree, made anew: a clean prefix and a copy of it for each
# server. The class ids are those the build gives the servers, with or without braces.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_run=$repo/tools/wine-run.sh
components="" prefixes=""
while [ $# -gt 0 ]; do
  case "$1" in
    --components) components=$2 && shift 2 ;;
    --prefixes) prefixes=$2 && shift 2 ;;
    *) break ;;
  esac
done
if [ -z "$components" ] || [ -z "$prefixes" ] || [ $# = 0 ]; then
  echo "usage: $0 --components DIR --prefixes DIR NAME=CLSID..." >&2
  exit 2
fi

failures=0
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}

rm -rf "$prefixes"
mkdir -p "$prefixes"
bash "$wine_run" --prefix "$prefixes/clean" --init

for server in "$@"; do
  name=${server%%=*}
  clsid=${server#*=}
  clsid=${clsid#\{}
  class_key="HKLM\\Software\\Classes\\CLSID\\{${clsid%\}}}"
  prefix=$prefixes/$name
  cp -a "$prefixes/clean" "$prefix"
  cp "$components/$name.dll" "$prefix/drive_c/windows/system32/$name.dll"
  dll="C:\\windows\\system32\\$name.dll"
  run() { bash "$wine_run" --prefix "$prefix" -- "$@"; }

  status=0
  run regsvr32 /i /s "$dll" || status=$?
  [ "$status" = 0 ] || fail "$name: regsvr32 /i /s exited with $status"
  # reg prints the default value as "(Default)  REG_SZ  <path>" (Wine: "(Default)" or "(value not set)").
  server_path=$(run reg query "$class_key\\InprocServer32" /ve 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *([^)]*) *REG_SZ *//p')
  [ "${server_path,,}" = "${dll,,}" ] ||
    fail "$name: after registering, InprocServer32 of $class_key is '$server_path', not $dll"

  status=0
  run regsvr32 /u /s "$dll" || status=$?
  [ "$status" = 0 ] || fail "$name: regsvr32 /u /s exited with $status"
  if run reg query "$class_key" >/dev/null 2>&1; then
    fail "$name: $class_key is still there after unregistering"
  fi
  [ "$failures" != 0 ] || echo "ok: $name registers with regsvr32 /i /s and unregisters with /u /s"
done

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "both sample COM servers register and unregister"
