#!/usr/bin/env bash
# The sample payload a build made (target `payload`), as it would ship: every PE file in it, the
# loose ones and those inside the three archives, is of the build's machine type, read by
# objdump (not by the builder's own reader). A file named .exe, .dll or .ocx that is not a PE
# file must be a marked placeholder. The COM servers (the libraries that export
# DllRegisterServer) also export DllUnregisterServer and DllInstall by those plain names, so that
# `regsvr32 /i` and `regsvr32 /u` find them on either width. Nothing is run: the 32-bit payload
# is checked on machines that cannot run 32-bit programs.
#
#   check_sample_payload.sh --payload DIR --password-file FILE --machine i386|x86_64
set -euo pipefail

payload="" password_file="" machine=""
while [ $# -gt 0 ]; do
  case "$1" in
    --payload) payload=$2 ;;
    --password-file) password_file=$2 ;;
    --machine) machine=$2 ;;
    *) echo "unknown argument $1" >&2 && exit 2 ;;
  esac
  shift 2
done
case "$machine" in
  i386) format=pei-i386 ;;
  x86_64) format=pei-x86-64 ;;
  *) echo "--machine must be i386 or x86_64" >&2 && exit 2 ;;
esac
[ -d "$payload" ] || { echo "no payload folder $payload; build the target 'payload' first" >&2 && exit 2; }
password=$(<"$password_file")

tmp=$(mktemp -d "${TMPDIR:-/tmp}/payload-check-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}

# The loose files as they are, each archive unpacked into a folder of its name.
cp -R "$payload" "$tmp/files"
for archive in CompMod.pak KCore.pak KData.pak; do
  if [ ! -f "$tmp/files/$archive" ]; then
    fail "$archive is missing"
    continue
  fi
  mkdir "$tmp/files/$archive.d"
  LC_ALL=C.UTF-8 unrar x -idq -p -- "$tmp/files/$archive" "$tmp/files/$archive.d/" \
    >/dev/null 2>&1 <<<"$password" || fail "$archive does not unpack with the build's password"
  rm "$tmp/files/$archive"
done

pe_files=0 placeholders=()
while IFS= read -r -d '' file; do
  name=${file#"$tmp/files/"}
  name=${name/.pak.d\//.pak: }
  if [ "$(head -c 2 -- "$file" | od -An -tx1 | tr -d ' \n')" = 4d5a ]; then
    pe_files=$((pe_files + 1))
    if ! header=$(objdump -f -- "$file" 2>&1); then
      fail "$name starts as a PE file but objdump cannot read it: $header"
    elif ! grep -q "file format $format\$" <<<"$header"; then
      fail "$name is $(sed -n 's/.*file format //p' <<<"$header" | head -n 1), not $format"
    fi
  elif [[ ${name,,} =~ \.(exe|dll|ocx)$ ]]; then
    if grep -q '^PLACEHOLDER for ' -- "$file"; then
      placeholders+=("$name")
    else
      fail "$name is neither a PE file nor a marked placeholder"
    fi
  fi
done < <(find "$tmp/files" -type f -print0 | LC_ALL=C sort -z)

for name in setup.exe unrar.dll Farsi.exe CompMod.pak.d/WCaptureX.dll CompMod.pak.d/WMonitorX.dll; do
  [ -f "$tmp/files/$name" ] || fail "$name is missing from the payload"
done

servers=0
for file in "$tmp/files/CompMod.pak.d/"*; do
  exports=$(objdump -p -- "$file" 2>/dev/null | sed -n 's/^\t\[ *[0-9]*\] \([A-Za-z_][A-Za-z0-9_@]*\)$/\1/p')
  grep -qx DllRegisterServer <<<"$exports" || continue
  servers=$((servers + 1))
  for entry in DllUnregisterServer DllInstall; do
    grep -qx "$entry" <<<"$exports" || fail "the COM server ${file##*/} does not export $entry"
  done
done
[ "$servers" = 2 ] || fail "CompMod.pak holds $servers COM servers; the sample has two"

echo "sample payload in $payload: $pe_files PE files, $servers COM servers," \
  "${#placeholders[@]} placeholder(s)${placeholders[*]:+: ${placeholders[*]}}"
if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "every PE file of the payload is $machine"
