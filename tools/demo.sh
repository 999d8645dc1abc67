#!/usr/bin/env bash
# Builds setup.exe and the sample product's payload (tools/build-payload.sh), and runs setup.exe
# from a copy of that payload under Wine, on a fresh prefix: on the caller's display when there
# is one, for the user to click through; on Xvfb otherwise, where a guided tour installs the
# sample product in Persian, then in English (each on a fresh prefix of its own), and leaves
# screenshots of every window it met, the progress view, the finish page and the product it
# started; then, on one more fresh prefix, an unattended installation (setup.exe /VERYSILENT
# /SUPPRESSMSGBOXES /LOG=...) and removal (the uninstall entry's QuietUninstallString with
# /LOG=...), with their exit codes and the last lines of their logs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64
cmake --build --preset win64 --target payload

payload=build/demo-payload
bash tools/make-demo-payload.sh build/win64 "$payload"

# Wine's menu builder would copy the product's start-menu links into this machine's own menus:
# the demo's installation stays inside its prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
prefix=build/demo-wineprefix
if [ -n "${DISPLAY:-}" ]; then
  echo "demo: running $payload/setup.exe on your display, on a fresh Wine prefix"
  set +e
  tools/wine-run.sh --prefix "$prefix" --init --use-display -- "$payload/setup.exe"
  status=$?
  set -e
  echo "demo: setup.exe ended with exit code $status"
  exit $status
fi

# No display: a guided tour on Xvfb per language, each on a fresh copy of one clean prefix (a
# copy takes seconds, a new prefix ten), that installs the product and leaves a screenshot of
# every window it meets.
shots=$(pwd)/build/demo-screenshots
clean=build/demo-wineprefix-clean
rm -rf "$shots"
mkdir -p "$shots"
tools/wine-run.sh --prefix "$clean" --init
payload_dir=$(pwd)/$payload
first=1
for language in persian english; do
  echo "demo: no display; installing the sample product in $language on Xvfb"
  rm -rf "$prefix"
  cp -a "$clean" "$prefix"
  KELVORA_ARTEFACTS="Z:${shots//\//\\}" \
    tools/wine-run.sh --prefix "$prefix" -- build/win64/bin/demo_tour.exe \
    "Z:${payload_dir//\//\\}" "$language" "$first"
  first=$((first + 20))
done

# Unattended, as a deployment tool runs it. The shell keeps only the low 8 bits of a Windows exit
# code (1638 shows as 102): the real one is taken from the log's last line, "Exit code <n>: ...".
echo "demo: unattended installation and removal of the sample product on a fresh prefix"
rm -rf "$prefix"
cp -a "$clean" "$prefix"
# unattended LOG PROGRAM SWITCHES...: runs PROGRAM with /LOG=C:\LOG added, then shows its exit
# code and the log's last lines.
unattended() {
  local log=$1 status=0 code file=$prefix/drive_c/$1
  shift
  tools/wine-run.sh --prefix "$prefix" -- "$@" "/LOG=C:\\$log" || status=$?
  if [ ! -f "$file" ]; then
    echo "demo: $* wrote no log; the shell saw exit code $status"
    return
  fi
  code=$(tr -d '\r' <"$file" | sed -n 's/^\[ *[0-9]* ms\] Exit code \([0-9]*\):.*/\1/p' | tail -n 1)
  echo "demo: $* /LOG=C:\\$log: exit code ${code:-unknown}" \
    "(the log's last line; the shell saw $status)"
  tail -n 4 "$file" | tr -d '\r' | sed 's/^/    /'
}
unattended demo-setup.log "$payload/setup.exe" /VERYSILENT /SUPPRESSMSGBOXES
app_name=$(sed -n 's/^AppName=\([^\r]*\)\r\{0,1\}$/\1/p' "$payload/Setup.ini")
entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$app_name"
quiet=$(tools/wine-run.sh --prefix "$prefix" -- reg query "$entry" /v QuietUninstallString |
  tr -d '\r' | sed -n 's/^ *QuietUninstallString *REG_SZ *//p' || true)
if [ -n "$quiet" ]; then
  echo "demo: the uninstall entry's QuietUninstallString: $quiet"
  # "<folder>UnInst.exe" /SILENT: the quoted program, then its switches.
  uninstaller=${quiet#\"}
  uninstaller=${uninstaller%%\"*}
  read -ra switches <<<"${quiet#\""$uninstaller"\"}"
  unattended demo-uninstall.log "$uninstaller" "${switches[@]}"
else
  echo "demo: no QuietUninstallString in the uninstall entry; nothing to remove"
fi
echo "demo: both logs are in $prefix/drive_c/"

rm -rf "$clean"
for bmp in "$shots"/*.bmp; do
  [ -e "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
echo "demo: screenshots in $shots"
ls "$shots"
