#!/usr/bin/env bash
# Makes the payload folder that ships the product: setup.exe's three password-protected
# archives, the UnRAR library and the loose files that setup.exe needs beside it.
#
#   tools/build-payload.sh --product DIR --data DIR --components DIR --loose DIR
#                          --password-file FILE --out DIR [--unrar FILE] [--force]
#                          [--version V] [--publisher P]
#                          [--sign-pkcs12 FILE --sign-password-file FILE [--timestamp-url URL]
#                           [--timestamp-ca FILE] [--sign-description TEXT] [--sign-url URL]]
#
#   --product DIR         the product's program files -> KCore.pak (into the installation folder)
#   --data DIR            the product's data files    -> KData.pak (into the installation folder)
#   --components DIR      the shared components       -> CompMod.pak (into the system folder)
#   --loose DIR           copied as they are: Setup.ini (but see --version), la_en.txt,
#                         la_fa.txt, Farsi.exe, GdiPlus.dll, msvcr71.dll, and setup.exe when
#                         it is there
#   --unrar FILE          the UnRAR library; default: the one tools/build-unrar.sh builds once
#                         into its cache (built now when missing), of setup.exe's width when
#                         setup.exe is among the loose files, else the 64-bit one
#   --password-file FILE  the archive password: 12 printable ASCII characters on one line
#   --out DIR             the payload folder; it must be missing or empty unless --force
#   --force               write into a non-empty --out, replacing files of the same name
#   --version V           the product's version, e.g. 1.0.0: written as Version=V into the
#                         [Setup] section of the payload's Setup.ini; setup.exe shows it as the
#                         DisplayVersion of the product's uninstall entry, where deployment
#                         tools look for it
#   --publisher P         the maker's name: written as Publisher=P into [Setup], the entry's
#                         Publisher
#
# Signing (Debian's osslsigncode and openssl; without --sign-pkcs12 nothing is signed):
#   --sign-pkcs12 FILE    the code-signing certificate with its private key (PKCS#12, .pfx or
#                         .p12): setup.exe, unrar.dll and the product's UnInst.exe (when
#                         --product holds one at its top) get a SHA-256 Authenticode signature
#   --sign-password-file FILE
#                         the certificate's password, one line; given to osslsigncode with
#                         -readpass and to openssl on its standard input, never on a command
#                         line, never printed
#   --timestamp-url URL   an RFC 3161 time-stamping server: each signature gets its countersigned
#                         time, so it stays valid after the certificate expires
#   --timestamp-ca FILE   the certificates (PEM) the time stamp is checked against; default: the
#                         system's CA bundle, which holds the public time-stamping authorities
#   --sign-description TEXT
#                         the signed program's description (Windows shows it as the program's
#                         name when it asks for elevation)
#   --sign-url URL        the maker's web address, signed with the description
#
# The payload's Setup.ini records the payload: for each file setup.exe checks for beside itself
# but Setup.ini (KData.pak, unrar.dll, KCore.pak, CompMod.pak, GdiPlus.dll, Farsi.exe, la_fa.txt,
# la_en.txt, msvcr71.dll) two keys in [Setup], named after the file as setup.exe names it:
#   KData.pak.Size=226492416          its size in bytes, in decimal digits
#   KData.pak.SHA256=9f86d08...       its SHA-256, 64 hexadecimal digits
# taken from the files as they go into the payload (unrar.dll signed, when it is). setup.exe
# compares them before it changes anything on the computer and refuses a payload that differs.
# They find a payload damaged on its way (a download cut short, a bad copy); whoever can change
# the files can change Setup.ini too, so they prove nothing about who made it: setup.exe's
# signature does. A Setup.ini without them (made by hand) is checked for its files only.
#
# The keys, and Version and Publisher when given, replace keys of those names in [Setup] or are
# added at the end of that section (the section is added when missing), in Setup.ini's own
# encoding (the ANSI code page, or UTF-16 LE with its byte-order mark) and line ends; the
# --loose file itself is not changed. Letters beyond ASCII need a UTF-16 Setup.ini: setup.exe
# reads any other in the ANSI code page.
#
# Each archive holds every file and folder under its input folder, stored with the path
# relative to that folder (subfolders kept, no absolute paths): RAR5 made with Debian's rar,
# file data and headers encrypted. The password reaches rar on its standard input, never on a
# command line, and is never printed. Progress goes to stdout, one line a step; any missing or
# unusable input stops the builder with a message and a non-zero exit before anything is
# written.
#
# Signing happens before anything is packed: UnInst.exe is signed in a copy of --product (which
# is never changed), and that copy goes into KCore.pak, so the installed uninstaller is the
# signed one. Before signing, the certificate must open with its password and be valid today
# (an expired or not yet valid one is refused, as is one whose extended key usage leaves out code
# signing).
# Each signature is verified as soon as it is made (osslsigncode verify, against the
# certificates the PKCS#12 file holds and the system's CA bundle; revocation lists are not
# fetched), and with --timestamp-url its time stamp too. A failure names the file and the
# reason and stops the builder before anything goes into --out. The whole payload is made in a
# temporary folder inside --out and moved into it at the end; a failed run leaves --out as it
# was (and removes it when the run made it).
#
# setup.exe loads unrar.dll, the components' libraries (the COM servers among them) and the
# loose GdiPlus.dll and msvcr71.dll into its own process, so they must all be of one machine
# type: the builder reads each one's PE header and refuses a payload that mixes them, naming
# every file that differs. setup.exe sets the type when it is among the loose files, unrar.dll
# otherwise. setup.exe, unrar.dll and every .dll or .ocx under --components must be PE files; a
# loose .dll that is not one (a placeholder) is only warned about.
set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Loose files setup.exe checks for beside itself; the archives and unrar.dll come from here.
REQUIRED_LOOSE=(Setup.ini la_en.txt la_fa.txt Farsi.exe GdiPlus.dll msvcr71.dll)
MADE_HERE=(CompMod.pak KCore.pak KData.pak unrar.dll)
# The payload files whose size and SHA-256 go into Setup.ini (all setup.exe checks for but
# Setup.ini itself), under the names setup.exe gives them.
RECORDED_FILES=(KData.pak unrar.dll KCore.pak CompMod.pak GdiPlus.dll Farsi.exe la_fa.txt la_en.txt
  msvcr71.dll)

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
version="" publisher=""
sign_pkcs12="" sign_password_file="" timestamp_url="" timestamp_ca="" sign_description="" sign_url=""
while [ $# -gt 0 ]; do
  case "$1" in
    --product | --data | --components | --loose | --unrar | --password-file | --out | --version | \
      --publisher | --sign-pkcs12 | --sign-password-file | --timestamp-url | --timestamp-ca | \
      --sign-description | --sign-url)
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
setup_ini_encoding=ansi
if [ "$(head -c 2 "$loose/Setup.ini" | od -An -tx1 | tr -d ' \n')" = fffe ]; then
  setup_ini_encoding=utf-16le
fi
if [ "$setup_ini_encoding" = utf-16le ]; then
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

# --version and --publisher: one line each, and ASCII unless Setup.ini is UTF-16 LE (any other
# Setup.ini that is not ANSI text was refused above, as its keys could not be found).
for option in version publisher; do
  value=${!option}
  [ -n "$value" ] || continue
  case "$value" in *$'\n'* | *$'\r'*) die "--$option: the value must be one line" ;; esac
  if [ "$setup_ini_encoding" = ansi ] && LC_ALL=C grep -q '[^ -~]' <<<"$value"; then
    die "--$option: '$value' holds letters beyond ASCII, but Setup.ini is not UTF-16" \
      "(setup.exe would read them in the ANSI code page); save Setup.ini as UTF-16 LE with its" \
      "byte-order mark"
  fi
done

# --- the signing certificate ------------------------------------------------------------------

# Temporary folders, removed at the end; a failed run also removes an --out it made itself.
work="" sign_tmp="" made_out=0 finished=0
cleanup() {
  if [ -n "$work" ]; then rm -rf "$work"; fi
  if [ -n "$sign_tmp" ]; then rm -rf "$sign_tmp"; fi
  if [ "$made_out" = 1 ] && [ "$finished" = 0 ]; then rmdir "$out" 2>/dev/null || true; fi
}
trap cleanup EXIT

# The CA bundle of Debian's ca-certificates, where osslsigncode looks by default.
SYSTEM_CA_BUNDLE=/etc/ssl/certs/ca-certificates.crt

if [ -z "$sign_pkcs12" ]; then
  for option in sign_password_file timestamp_url timestamp_ca sign_description sign_url; do
    [ -z "${!option}" ] || die "--${option//_/-} is given without --sign-pkcs12"
  done
else
  [ -n "$sign_password_file" ] || die "--sign-password-file is missing: --sign-pkcs12 needs it"
  for tool in osslsigncode openssl; do
    command -v "$tool" >/dev/null 2>&1 ||
      die "Debian's '$tool' is not installed (see tools/install-deps.sh); it signs the programs"
  done
  if [ ! -f "$sign_pkcs12" ] || [ ! -r "$sign_pkcs12" ]; then
    die "--sign-pkcs12: cannot read $sign_pkcs12"
  fi
  if [ ! -f "$sign_password_file" ] || [ ! -r "$sign_password_file" ]; then
    die "--sign-password-file: cannot read $sign_password_file"
  fi
  # One line (its end LF or CR LF), as osslsigncode and openssl both read it so.
  sign_password=$(<"$sign_password_file")
  sign_password=${sign_password%$'\r'}
  if [[ $sign_password == *[$'\n\r']* ]] || [ "$(wc -l <"$sign_password_file")" -gt 1 ]; then
    die "--sign-password-file: the password must be on one line"
  fi
  if [ -n "$timestamp_ca" ] && { [ ! -f "$timestamp_ca" ] || [ ! -r "$timestamp_ca" ]; }; then
    die "--timestamp-ca: cannot read $timestamp_ca"
  fi
  if [ -n "$timestamp_url" ] && [ -z "$timestamp_ca" ]; then
    [ -f "$SYSTEM_CA_BUNDLE" ] ||
      die "--timestamp-url: no CA bundle at $SYSTEM_CA_BUNDLE to check the time stamp;" \
        "give --timestamp-ca"
    timestamp_ca=$SYSTEM_CA_BUNDLE
  fi

  sign_tmp=$(mktemp -d "${TMPDIR:-/tmp}/build-payload-sign-XXXXXX")
  # pkcs12_certs ARGS...: certificates of the PKCS#12 file (never its key) as openssl pkcs12
  # ARGS writes them; the password on stdin. Older exports need OpenSSL's legacy algorithms.
  pkcs12_certs() {
    local legacy
    for legacy in "" -legacy; do
      # shellcheck disable=SC2086 # an empty $legacy is no argument
      if openssl pkcs12 $legacy -in "$sign_pkcs12" -passin stdin -nokeys "$@" \
        2>>"$sign_tmp/openssl.log" <<<"$sign_password"; then
        return 0
      fi
    done
    return 1
  }
  if ! pkcs12_certs -clcerts -out "$sign_tmp/signer.pem"; then
    if grep -q 'invalid password' "$sign_tmp/openssl.log"; then
      die "--sign-pkcs12: $sign_pkcs12 does not open with the password in $sign_password_file" \
        "(a wrong password)"
    fi
    die "--sign-pkcs12: $sign_pkcs12 is not a PKCS#12 file that openssl can read"
  fi
  grep -q -- '-----BEGIN CERTIFICATE-----' "$sign_tmp/signer.pem" ||
    die "--sign-pkcs12: $sign_pkcs12 holds no certificate for a private key"
  pkcs12_certs -out "$sign_tmp/trusted.pem" ||
    die "--sign-pkcs12: cannot read the certificates of $sign_pkcs12"
  # The signatures are checked against the file's own certificates (a self-signed one, or the
  # issuers that came with it) and the system's roots.
  if [ -f "$SYSTEM_CA_BUNDLE" ]; then cat "$SYSTEM_CA_BUNDLE" >>"$sign_tmp/trusted.pem"; fi

  # The first certificate is the signer's: valid today, and for code signing when it names uses.
  certificate_field() { openssl x509 -in "$sign_tmp/signer.pem" -noout "$@"; }
  signer=$(certificate_field -subject -nameopt utf8,sep_comma_plus)
  signer=${signer#subject=}
  not_before=$(certificate_field -startdate)
  not_before=${not_before#notBefore=}
  not_after=$(certificate_field -enddate)
  not_after=${not_after#notAfter=}
  now=$(date +%s)
  if [ "$(date -d "$not_after" +%s)" -le "$now" ]; then
    die "--sign-pkcs12: the certificate '$signer' expired on $not_after; signatures made with it" \
      "do not verify"
  fi
  if [ "$(date -d "$not_before" +%s)" -gt "$now" ]; then
    die "--sign-pkcs12: the certificate '$signer' is valid only from $not_before"
  fi
  usages=$(certificate_field -ext extendedKeyUsage 2>/dev/null | sed -n '2,$s/^ *//p')
  if [ -n "$usages" ] && ! grep -q 'Code Signing' <<<"$usages"; then
    die "--sign-pkcs12: the certificate '$signer' is not for code signing (its extended key" \
      "usage: $usages)"
  fi
  say "signing with the certificate '$signer', valid until $not_after"
fi

# --- machine types -------------------------------------------------------------------------------

# pe_machine FILE: reads the Machine field of FILE's COFF header into `machine`: x86_64, i386,
# or the number (0x....) of any other. For a file that is not a PE file it returns 1 with the
# reason in `not_pe`. Every offset is checked against the file's size before it is read.
pe_machine() {
  local file=$1 size lfanew number bytes=()
  machine="" not_pe=""
  if [ ! -r "$file" ]; then
    not_pe="it cannot be read"
    return 1
  fi
  size=$(LC_ALL=C wc -c <"$file")
  read -ra bytes < <(od -An -v -tu1 -N64 -- "$file" | tr '\n' ' ')
  if [ "${#bytes[@]}" -lt 2 ] || [ "${bytes[0]}" != 77 ] || [ "${bytes[1]}" != 90 ]; then
    not_pe="no MZ signature"
    return 1
  fi
  if [ "${#bytes[@]}" -lt 64 ]; then
    not_pe="$size bytes, too short for a DOS header"
    return 1
  fi
  lfanew=$((bytes[60] | bytes[61] << 8 | bytes[62] << 16 | bytes[63] << 24))
  # The signature and the 20-byte COFF header must lie inside the file.
  if [ $((lfanew + 24)) -gt "$size" ]; then
    not_pe="its PE header offset $lfanew lies beyond its end ($size bytes)"
    return 1
  fi
  read -ra bytes < <(od -An -v -tu1 -j "$lfanew" -N6 -- "$file" | tr '\n' ' ')
  if [ "${bytes[*]:0:4}" != "80 69 0 0" ]; then
    not_pe="no PE signature at offset $lfanew"
    return 1
  fi
  number=$((bytes[4] | bytes[5] << 8))
  case "$number" in
    34404) machine=x86_64 ;;
    332) machine=i386 ;;
    *) printf -v machine '0x%04x' "$number" ;;
  esac
}

mismatches=()
setup_machine=""
if [ -f "$loose/setup.exe" ]; then
  pe_machine "$loose/setup.exe" || die "--loose: setup.exe is not a PE file ($not_pe)"
  setup_machine=$machine
fi

if [ -z "$unrar" ]; then
  case "$setup_machine" in
    "" | x86_64) width=64 ;;
    i386) width=32 ;;
    *) die "setup.exe is $setup_machine: tools/build-unrar.sh builds no unrar.dll for it; give one with --unrar" ;;
  esac
  say "unrar.dll: taking the $width-bit one from tools/build-unrar.sh (builds it once when not cached)"
  unrar=$(bash "$SCRIPT_DIR/build-unrar.sh" --width "$width" | tail -n 1) ||
    die "tools/build-unrar.sh failed"
fi
[ -f "$unrar" ] || die "--unrar: no such file: $unrar"
pe_machine "$unrar" || die "--unrar: not a Windows DLL: $unrar is not a PE file ($not_pe)"
unrar_machine=$machine

# The file that sets the machine type, and each other one compared with it.
if [ -n "$setup_machine" ]; then
  expected=$setup_machine expected_by=setup.exe
  [ "$unrar_machine" = "$expected" ] || mismatches+=("unrar.dll is $unrar_machine but setup.exe is $expected")
else
  expected=$unrar_machine expected_by=unrar.dll
fi
while IFS= read -r -d '' file; do
  name=${file#"$components"/}
  pe_machine "$file" || die "--components: $name is not a PE file ($not_pe)"
  [ "$machine" = "$expected" ] ||
    mismatches+=("--components: $name is $machine but $expected_by is $expected")
done < <(find "$components" -type f \( -iname '*.dll' -o -iname '*.ocx' \) -print0 | LC_ALL=C sort -z)
while IFS= read -r -d '' file; do
  name=${file##*/}
  if ! pe_machine "$file"; then
    warn "--loose: $name is not a PE file ($not_pe); setup.exe cannot load it"
  elif [ "$machine" != "$expected" ]; then
    mismatches+=("--loose: $name is $machine but $expected_by is $expected")
  fi
done < <(find "$loose" -mindepth 1 -maxdepth 1 -type f -iname '*.dll' -print0 | LC_ALL=C sort -z)
if [ "${#mismatches[@]}" -gt 0 ]; then
  for line in "${mismatches[@]}"; do printf 'build-payload: error: %s\n' "$line" >&2; done
  die "the payload mixes machine types; setup.exe loads these files into its own process," \
    "so every one must be $expected like $expected_by (build them all for one width)"
fi
say "machine type: $expected ($expected_by)"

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

# Everything is made in $work/payload, on --out's own file system, and moved into --out at the
# end.
if [ ! -e "$out" ]; then made_out=1; fi
mkdir -p "$out"
work=$(mktemp -d "$out_real/.build-payload-XXXXXX")
mkdir "$work/payload"

# pack ARCHIVE DIR: every entry under DIR, relative to it, into the payload being made.
pack() {
  local archive=$1 dir files
  dir=$(realpath "$2")
  files=$(find "$dir" -type f | wc -l)
  say "packing $archive ($files files)..."
  # -cfg-: no rar.ini or RAR variable changes the switches; -hp without a value: the password
  # is read from stdin (a here-string of a builtin: it never appears in a process's arguments).
  if ! LC_ALL=C.UTF-8 rar a -cfg- -idq -y -ma5 -m5 -r -ep1 -hp -- "$work/payload/$archive" \
    "$dir/*" >"$work/rar.log" 2>&1 <<<"$password"; then
    cat "$work/rar.log" >&2
    die "rar could not make $archive from $dir"
  fi
  # Read it back with the password: every file and folder of DIR, by its relative path.
  diff <(cd "$dir" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort) \
    <(LC_ALL=C.UTF-8 rar lb -cfg- -p -- "$work/payload/$archive" 2>/dev/null <<<"$password" |
      LC_ALL=C sort) \
    >"$work/diff.log" || {
    cat "$work/diff.log" >&2
    die "$archive does not list back as $dir holds it"
  }
}

# with_setup_keys: Setup.ini's text (as bytes; UTF-8 when it came from UTF-16) on stdin, the
# same with the keys of $setup_keys ("Name=value" lines) set in [Setup] on stdout. Every other line keeps its bytes and
# its line end; a key already in [Setup] (in any letter case) has its value replaced where it
# stands, a missing one is added after the section's last line that is not blank; the section
# is added at the end when there is none. Added lines take the first line's end (CR LF when
# the file has no line). A file that did not end with a line end still does not.
with_setup_keys() {
  local ends_with_newline=$1
  LC_ALL=C SETUP_KEYS=$setup_keys awk -v final_eol="$ends_with_newline" '
    BEGIN {
      count = 0; eol = "\r"
      # SETUP_KEYS: one "Name=value" a line, in the order they are added.
      pairs = split(ENVIRON["SETUP_KEYS"], pair, "\n")
      for (i = 1; i <= pairs; i++) {
        if (pair[i] == "") continue
        at = index(pair[i], "="); key = substr(pair[i], 1, at - 1)
        names[++wanted] = key; value[tolower(key)] = substr(pair[i], at + 1)
      }
    }
    # The keys of [Setup] not met in it, after line `at`.
    function add_missing(at,   i, key) {
      for (i = 1; i <= wanted; i++) {
        key = tolower(names[i])
        if (!(key in done)) { after[at] = after[at] names[i] "=" value[key] eol "\n"; done[key] = 1 }
      }
    }
    {
      text = $0; cr = sub(/\r$/, "", text) ? "\r" : ""
      if (NR == 1) { eol = cr; sub(/^\357\273\277/, "", text) }
      line[++count] = $0
      if (text ~ /^[ \t]*\[/) {
        if (in_setup) add_missing(last)
        name = tolower(text); gsub(/[ \t\[\]]/, "", name)
        in_setup = (name == "setup"); last = count; if (in_setup) seen = 1
        next
      }
      if (!in_setup) next
      if (index(text, "=")) {
        key = substr(text, 1, index(text, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", key); key = tolower(key)
        if (key in value) { line[count] = substr(text, 1, index(text, "=")) value[key] cr; done[key] = 1 }
      }
      if (text !~ /^[ \t]*$/) last = count
    }
    END {
      if (in_setup) add_missing(last)
      if (!seen) { after[count] = after[count] "[Setup]" eol "\n"; add_missing(count) }
      out = after[0]
      for (i = 1; i <= count; i++) {
        out = out line[i] (i < count || final_eol || after[i] != "" ? "\n" : "") after[i]
      }
      # Lines added after a last line without its end: that line gets one, the last added none.
      if (!final_eol && count > 0 && after[count] != "") {
        out = substr(out, 1, length(out) - length(eol "\n"))
      }
      printf "%s", out
    }'
}

# write_setup_ini: the payload's Setup.ini, the --loose one with the keys of $setup_keys set.
write_setup_ini() {
  # Whether the file's last character is a line feed (a file without text counts as ending so).
  local line_feed=0a bom_bytes=0 ends_with_newline=0
  if [ "$setup_ini_encoding" = utf-16le ]; then line_feed=0a00 bom_bytes=2; fi
  if [ "$(LC_ALL=C wc -c <"$loose/Setup.ini")" -le "$bom_bytes" ] ||
    [ "$(tail -c $((${#line_feed} / 2)) "$loose/Setup.ini" | od -An -tx1 | tr -d ' \n')" = "$line_feed" ]; then
    ends_with_newline=1
  fi
  if [ "$setup_ini_encoding" = utf-16le ]; then
    {
      printf '\xff\xfe'
      tail -c +3 "$loose/Setup.ini" | iconv -f UTF-16LE -t UTF-8 | with_setup_keys "$ends_with_newline" |
        iconv -f UTF-8 -t UTF-16LE
    } >"$work/Setup.ini" || die "Setup.ini: not valid UTF-16 LE; cannot add its keys"
  else
    with_setup_keys "$ends_with_newline" <"$loose/Setup.ini" >"$work/Setup.ini"
  fi
}

# sign_file NAME FROM TO: FROM signed into TO (a new file), then the signature verified, its
# time stamp too when there is one. Any failure stops the builder, naming the file.
sign_file() {
  local name=$1 from=$2 to=$3 sign_args verify_args
  sign_args=(-pkcs12 "$sign_pkcs12" -readpass "$sign_password_file" -h sha256)
  if [ -n "$sign_description" ]; then sign_args+=(-n "$sign_description"); fi
  if [ -n "$sign_url" ]; then sign_args+=(-i "$sign_url"); fi
  if [ -n "$timestamp_url" ]; then sign_args+=(-ts "$timestamp_url"); fi
  rm -f "$to"
  if ! osslsigncode sign "${sign_args[@]}" -in "$from" -out "$to" >"$sign_tmp/sign.log" 2>&1; then
    sed 's/^/  osslsigncode: /' "$sign_tmp/sign.log" >&2
    die "cannot sign $name: $(reason "$sign_tmp/sign.log")"
  fi
  verify_args=(-CAfile "$sign_tmp/trusted.pem")
  # No revocation list is fetched (osslsigncode 2.6 and later would): the check needs no network.
  if [ "$ignore_cdp" = 1 ]; then verify_args+=(-ignore-cdp); fi
  if [ -n "$timestamp_url" ]; then verify_args+=(-TSA-CAfile "$timestamp_ca"); fi
  if ! osslsigncode verify "${verify_args[@]}" -in "$to" >"$sign_tmp/verify.log" 2>&1 ||
    ! grep -qx 'Signature verification: ok' "$sign_tmp/verify.log"; then
    sed 's/^/  osslsigncode: /' "$sign_tmp/verify.log" >&2
    die "$name: its new signature does not verify: $(reason "$sign_tmp/verify.log")"
  fi
  if [ -n "$timestamp_url" ] &&
    ! grep -qx 'Timestamp Server Signature verification: ok' "$sign_tmp/verify.log"; then
    sed 's/^/  osslsigncode: /' "$sign_tmp/verify.log" >&2
    die "$name: the time stamp from $timestamp_url does not verify against $timestamp_ca"
  fi
  say "signed $name (SHA-256${timestamp_url:+, time-stamped by $timestamp_url});" \
    "the signature verifies"
}
# reason LOG: the first line of osslsigncode's output that tells what went wrong.
reason() {
  local line
  line=$(grep -vE '^(Failed|Succeeded|Connecting to .*)$' "$1" |
    grep -iE -m1 'fail|error|mismatch|unable|wrong|invalid|refused|expired' || true)
  printf '%s' "${line:-osslsigncode failed (its output is above)}"
}

# Signed before packing: UnInst.exe goes into KCore.pak from a signed copy of --product.
ignore_cdp=0
if [ -n "$sign_pkcs12" ] && [[ $(osslsigncode -h 2>&1 || true) == *-ignore-cdp* ]]; then
  ignore_cdp=1
fi
archive_product=$product
signed_setup="" signed_unrar=$unrar
if [ -n "$sign_pkcs12" ]; then
  if [ -f "$loose/setup.exe" ]; then
    sign_file setup.exe "$loose/setup.exe" "$work/setup.exe"
    signed_setup=$work/setup.exe
  fi
  sign_file unrar.dll "$unrar" "$work/unrar.dll"
  signed_unrar=$work/unrar.dll
  mapfile -t uninstallers < <(find "$product" -mindepth 1 -maxdepth 1 -type f -iname UnInst.exe \
    -printf '%f\n')
  if [ "${#uninstallers[@]}" -gt 0 ]; then
    archive_product=$work/product
    cp -R "$product/." "$archive_product/"
    for name in "${uninstallers[@]}"; do
      sign_file "KCore.pak's $name" "$product/$name" "$archive_product/$name"
    done
  else
    warn "--product holds no UnInst.exe; nothing of it is signed"
  fi
fi

pack CompMod.pak "$components"
pack KCore.pak "$archive_product"
pack KData.pak "$data"

say "copying unrar.dll from $unrar${sign_pkcs12:+ (signed)}"
cp "$signed_unrar" "$work/payload/unrar.dll"

mapfile -t loose_files < <(find "$loose" -mindepth 1 -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort)
say "copying ${#loose_files[@]} loose files: ${loose_files[*]}"
for name in "${loose_files[@]}"; do cp "$loose/$name" "$work/payload/$name"; done
if [ -n "$signed_setup" ]; then mv -f "$signed_setup" "$work/payload/setup.exe"; fi

# The payload's record in Setup.ini: each payload file's size and SHA-256, which setup.exe
# compares before it changes anything on the computer.
setup_keys=""
if [ -n "$version" ]; then setup_keys+="Version=$version"$'\n'; fi
if [ -n "$publisher" ]; then setup_keys+="Publisher=$publisher"$'\n'; fi
for name in "${RECORDED_FILES[@]}"; do
  size=$(LC_ALL=C wc -c <"$work/payload/$name")
  digest=$(sha256sum -- "$work/payload/$name" | cut -d' ' -f1)
  setup_keys+="$name.Size=$size"$'\n'"$name.SHA256=$digest"$'\n'
done
write_setup_ini
mv -f "$work/Setup.ini" "$work/payload/Setup.ini"
say "Setup.ini: [Setup]${version:+ Version=$version}${publisher:+ Publisher=$publisher}" \
  "and the size and SHA-256 of ${#RECORDED_FILES[@]} files"
if [ ! -f "$work/payload/setup.exe" ]; then
  say "note: no setup.exe in --loose; put it beside the payload before shipping"
fi

# The payload is whole: into --out, replacing files of the same name (with --force).
mapfile -t made < <(find "$work/payload" -mindepth 1 -maxdepth 1 -type f -printf '%f\n')
for name in "${made[@]}"; do mv -f "$work/payload/$name" "$out/$name"; done
finished=1

say "payload ready in $out ($(find "$out" -mindepth 1 -maxdepth 1 -type f | wc -l) files)"
