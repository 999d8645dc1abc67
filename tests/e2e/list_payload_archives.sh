#!/usr/bin/env bash
# What the payload's three archives hold, as the end-to-end tests expect it installed: one line
# per entry, read back from the archives themselves with Debian's rar (the password from the
# build's password file, on rar's standard input).
#
#   list_payload_archives.sh --payload DIR --password-file FILE --out FILE
#
# Each line: archive name, kind (F file, D folder), unpacked size in bytes, and the entry's
# stored path with backslashes, separated by tabs; UTF-8, LF line ends.
set -euo pipefail

payload="" password_file="" out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --payload) payload=$2 && shift 2 ;;
    --password-file) password_file=$2 && shift 2 ;;
    --out) out=$2 && shift 2 ;;
    *) echo "list_payload_archives: unknown argument '$1'" >&2 && exit 2 ;;
  esac
done
if [ -z "$payload" ] || [ -z "$password_file" ] || [ -z "$out" ]; then
  echo "usage: $0 --payload DIR --password-file FILE --out FILE" >&2
  exit 2
fi
password=$(<"$password_file")

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
for archive in CompMod.pak KCore.pak KData.pak; do
  # The technical listing: "Name:", then "Type:" and, for files, "Size:" lines per entry.
  LC_ALL=C.UTF-8 rar lt -cfg- -p -- "$payload/$archive" <<<"$password" 2>/dev/null |
    LC_ALL=C.UTF-8 awk -v archive="$archive" '
      function flush() {
        if (name != "") {
          gsub("/", "\\", name)
          printf "%s\t%s\t%d\t%s\n", archive, kind, size, name
        }
        name = ""; kind = ""; size = 0
      }
      /^ *Name: / { flush(); name = $0; sub(/^ *Name: /, "", name); next }
      /^ *Type: File/ { kind = "F"; next }
      /^ *Type: Directory/ { kind = "D"; next }
      /^ *Size: / { size = $2; next }
      END { flush() }' >>"$tmp"
done
for archive in CompMod.pak KCore.pak KData.pak; do
  grep -q "^$archive	F	" "$tmp" || {
    echo "list_payload_archives: no files read from $payload/$archive" >&2
    exit 1
  }
done
if grep -qv "^[^	]*	[FD]	[0-9]*	." "$tmp"; then
  echo "list_payload_archives: an entry of unknown kind:" >&2
  grep -v "^[^	]*	[FD]	[0-9]*	." "$tmp" >&2
  exit 1
fi
mv -f "$tmp" "$out"
trap - EXIT
