#!/usr/bin/env bash
# Makes the payload folder that ships the product: setup.exe's three password-protected
# archives, the UnRAR library and the loose files that setup.exe needs beside it.
#
#   tools/build-payload.sh --product DIR --data DIR --components DIR --loose DIR
#                          --password-file FILE --out DIR [--unrar FILE] [--force]
#
#   --product DIR         the product's program files -> KCore.pak (into the installation folder)
#   --data DIR            the product's data files    -> KData.pak (into the installation folder)
#   --components DIR      the shared components       -> CompMod.pak (into the system folder)
#   --loose DIR           copied as they are: Setup.ini, la_en.txt, la_fa.txt, Farsi.exe,
#                         GdiPlus.dll, msvcr71.dll, and setup.exe when it is there
#   --unrar FILE          the UnRAR library; default: the one tools/build-unrar.sh builds once
#                         into its cache (built now when missing)
#   --password-file FILE  the archive password: 12 printable ASCII characters on one line
#   --out DIR             the payload folder; it must be missing or empty unless --force
#   --force               write into a non-empty --out, replacing files of the same name
#
# Each archive holds every file and folder under its input folder, stored with the path
# relative to that folder (subfolders kept, no absolute paths): RAR5 made with Debian's rar,
# file data and headers encrypted. The password reaches rar on its standard input, never on a
# command line, and is never printed. Progress goes to stdout, one line a step; any missing or
# unusable input stops the builder with a message and a non-zero exit before anything is
# written.
set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Loose files setup.exe checks for beside itself; the archives and unrar.dll come from here.
REQUIRED_LOOSE=(Setup.ini la_en.txt la_fa.txt Farsi.exe GdiPlus.dll msvcr71.dll)
MADE_HERE=(CompMod.pak KCore.pak KData.pak unrar.dll)

say() { printf 'build-payload: %s\n' "$*"; }
warn() { printf 'build-payload: warning: %s\n' "$*" >&2; }
die() {
  printf 'build-payload: error: %s\n' "$*" >&2
  exit 1
}
usage() {
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}" >&2
  exit 2
}

product="" data="" components="" loose="" unrar="" password_file="" out="" force=0
while [ $# -gt 0 ]; do
  case "$1" in
    --product | --data | --components | --loose | --unrar | --password-file | --out)
      if [ $# -lt 2 ] || [ -z "$2" ]; then die "$1 needs a value"; fi
      name=${1#--}
      name=${name//-/_}
      printf -v "$name" '%s' "$2"
      shift 2
      ;;
    --force)
      force=1
      shift
      ;;
    -h | --help) usage ;;
    *) die "unknown argument '$1' (see --help)" ;;
  esac
done

for option in product data components loose password_file out; do
  [ -n "${!option}" ] || die "--${option//_/-} is missing (see --help)"
done
command -v rar >/dev/null 2>&1 || die "Debian's 'rar' is not installed (see tools/install-deps.sh)"

# --- inputs -------------------------------------------------------------------------------------

# An archive's input folder: exists, holds at least one file, and nothing rar would store
# otherwise than as a plain file or folder.
check_archive_input() {
  local option=$1 dir=$2 odd
  [ -d "$dir" ] || die "$option: no such folder: $dir"
  odd=$(find "$dir" -mindepth 1 ! -type f ! -type d -print -quit)
  [ -z "$odd" ] || die "$option: neither a file nor a folder (links are not packed): $odd"
  [ -n "$(find "$dir" -type f -print -quit)" ] || die "$option: no files in $dir"
}
check_archive_input --product "$product"
check_archive_input --data "$data"
check_archive_input --components "$components"

[ -d "$loose" ] || die "--loose: no such folder: $loose"
for name in "${REQUIRED_LOOSE[@]}"; do
  [ -f "$loose/$name" ] || die "--loose: $name is missing from $loose"
done
for name in "${MADE_HERE[@]}"; do
  [ ! -e "$loose/$name" ] || die "--loose: $name is made by the builder; take it out of $loose"
done
odd=$(find "$loose" -mindepth 1 -maxdepth 1 ! -type f -print -quit)
[ -z "$odd" ] || die "--loose: only files are copied, not: $odd"

# The password: one line of exactly 12 printable ASCII characters (a line end is allowed).
if [ ! -f "$password_file" ] || [ ! -r "$password_file" ]; then
  die "--password-file: cannot read $password_file"
fi
password=$(<"$password_file")
password=${password%$'\r'}
if [[ $password == *$'\n'* ]] || ! LC_ALL=C grep -qxE '[ -~]{12}' <<<"$password"; then
  die "--password-file: the password must be 12 printable ASCII characters on one line" \
    "(the file holds $(LC_ALL=C wc -c <"$password_file") bytes)"
fi

# Setup.ini: setup.exe refuses a configuration without AppName, LinkExe or a non-zero
# ReqFreeSpace. Read as Windows reads it: section and keys in any letter case, CR LF lines.
ini_value() {
  LC_ALL=C awk -v want="$1" '
    { sub(/\r$/, "") }
    /^[ \t]*\[/ { section = tolower($0); gsub(/[ \t\[\]]/, "", section); next }
    section == "setup" && index($0, "=") {
      key = substr($0, 1, index($0, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", key)
      if (tolower(key) == tolower(want)) {
        value = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
        print value; exit
      }
    }' "$loose/Setup.ini"
}
if [ "$(head -c 2 "$loose/Setup.ini" | od -An -tx1 | tr -d ' ')" = fffe ]; then
  warn "Setup.ini is UTF-16; its keys are not checked"
else
  for key in AppName LinkExe; do
    [ -n "$(ini_value "$key")" ] ||
      die "Setup.ini: $key is missing or empty in [Setup]; setup.exe would refuse it"
  done
  space=$(ini_value ReqFreeSpace)
  if ! [[ $space =~ ^[+-]?0*[1-9][0-9]*$ || $space =~ ^(0[xX]|\$)0*[1-9a-fA-F][0-9a-fA-F]*$ ]]; then
    die "Setup.ini: ReqFreeSpace must be a non-zero number of megabytes in [Setup]"
  fi
  # The shortcuts and the uninstall entry point at these; a missing one is a broken link.
  link_exe=$(ini_value LinkExe)
  for wanted in "${link_exe//\\//}" UnInst.exe Help/Help.htm; do
    grep -Fxiq -- "$wanted" < <(find "$product" -type f -printf '%P\n') ||
      warn "$wanted is not among the --product files; its shortcut would point at nothing"
  done
fi

if [ -z "$unrar" ]; then
  say "unrar.dll: taking it from tools/build-unrar.sh (builds it once when not cached)"
  unrar=$(bash "$SCRIPT_DIR/build-unrar.sh" | tail -n 1) || die "tools/build-unrar.sh failed"
fi
[ -f "$unrar" ] || die "--unrar: no such file: $unrar"
[ "$(head -c 2 "$unrar")" = MZ ] || die "--unrar: not a Windows DLL: $unrar"

# The out folder: missing or empty, unless --force; never inside an input folder.
if [ -e "$out" ] && [ ! -d "$out" ]; then die "--out: not a folder: $out"; fi
if [ -d "$out" ] && [ -n "$(ls -A "$out")" ] && [ "$force" = 0 ]; then
  die "--out: $out is not empty (use --force to write into it)"
fi
out_real=$(realpath -m "$out")
for dir in "$product" "$data" "$components" "$loose"; do
  case "$out_real/" in "$(realpath "$dir")"/*)
    die "--out: $out lies inside the input folder $dir" ;;
  esac
done

# --- output -------------------------------------------------------------------------------------

mkdir -p "$out"
work=$(mktemp -d "$out_real/.build-payload-XXXXXX")
trap 'rm -rf "$work"' EXIT

# pack ARCHIVE DIR: every entry under DIR, relative to it, into the work folder.
pack() {
  local archive=$1 dir files
  dir=$(realpath "$2")
  files=$(find "$dir" -type f | wc -l)
  say "packing $archive ($files files)..."
  # -cfg-: no rar.ini or RAR variable changes the switches; -hp without a value: the password
  # is read from stdin (a here-string of a builtin: it never appears in a process's arguments).
  if ! LC_ALL=C.UTF-8 rar a -cfg- -idq -y -ma5 -m5 -r -ep1 -hp -- "$work/$archive" "$dir/*" \
    >"$work/rar.log" 2>&1 <<<"$password"; then
    cat "$work/rar.log" >&2
    die "rar could not make $archive from $dir"
  fi
  # Read it back with the password: every file and folder of DIR, by its relative path.
  diff <(cd "$dir" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort) \
    <(LC_ALL=C.UTF-8 rar lb -cfg- -p -- "$work/$archive" 2>/dev/null <<<"$password" | LC_ALL=C sort) \
    >"$work/diff.log" || {
    cat "$work/diff.log" >&2
    die "$archive does not list back as $dir holds it"
  }
}

# All three are made before any goes into --out, so a failure leaves no mixed payload behind.
pack CompMod.pak "$components"
pack KCore.pak "$product"
pack KData.pak "$data"
for archive in CompMod.pak KCore.pak KData.pak; do mv -f "$work/$archive" "$out/$archive"; done

say "copying unrar.dll from $unrar"
cp -f "$unrar" "$out/unrar.dll"

mapfile -t loose_files < <(find "$loose" -mindepth 1 -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort)
say "copying ${#loose_files[@]} loose files: ${loose_files[*]}"
for name in "${loose_files[@]}"; do cp -f "$loose/$name" "$out/$name"; done
if [ ! -f "$out/setup.exe" ]; then
  say "note: no setup.exe in --loose; put it beside the payload before shipping"
fi

say "payload ready in $out ($(find "$out" -mindepth 1 -maxdepth 1 -type f | wc -l) files)"
