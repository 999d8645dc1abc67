#!/usr/bin/env bash
# The payload builder (tools/build-payload.sh), run as the people who ship the product run it:
#
#   1. the sample product end to end: every expected entry, subfolders included, in the right
#      archive and nowhere else; the archives unpack to exactly their inputs; headers are
#      encrypted, so nothing lists without the password; the password shows neither in the
#      builder's output nor on rar's command line;
#   2. an out folder that is not empty: refused without --force; with --force the archives are
#      made anew, keeping no entry of the old ones;
#   3. a table of missing or unusable inputs: each refused with its message, nothing written;
#   4. machine types: a payload that mixes them, or holds a library that is not a PE file, is
#      refused naming exactly the files that differ; sets of one machine type are accepted;
#   5. --version and --publisher: the payload's Setup.ini gets the keys in [Setup], byte for
#      byte as expected, in the file's own encoding and line ends; without them (case 1) it is
#      the loose copy with the payload's records alone added: the size and SHA-256 of each of
#      the nine files setup.exe checks, worked out here apart from the builder.
#
# It also checks the sample's staging: Wine's redistributables, or marked placeholders, and that
# every PE file of the sample's payload is x86_64 and its COM servers export DllInstall.
#
#   build_payload_test.sh --programs DIR --components DIR --setup-exe FILE
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
builder=$repo/tools/build-payload.sh
programs="" components="" setup_exe=""
while [ $# -gt 0 ]; do
  case "$1" in
    --programs) programs=$2 ;;
    --components) components=$2 ;;
    --setup-exe) setup_exe=$2 ;;
    *) echo "unknown argument $1" >&2 && exit 2 ;;
  esac
  shift 2
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/payload-test-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
failures_before=0
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}
# pass MESSAGE: reports a group of checks as passed when none of them failed.
pass() {
  if [ "$failures" = "$failures_before" ]; then printf 'ok: %s\n' "$*"; fi
  failures_before=$failures
}

# Not the build's password: the archives must carry the one given to the builder.
# shellcheck disable=SC2016 # a dollar sign, a blank and a hash sign on purpose
password='Te$t pass#42'
printf '%s\n' "$password" >"$tmp/password"

# rar as the builder sees it: Debian's rar, with every command line written down.
mkdir -p "$tmp/spy"
cat >"$tmp/spy/rar" <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$*" >>"$tmp/rar-command-lines"
exec $(command -v rar) "\$@"
EOF
chmod +x "$tmp/spy/rar"
touch "$tmp/rar-command-lines"

# list ARCHIVE: its entries, sorted, read with the test password.
list() { LC_ALL=C.UTF-8 unrar lb -p -- "$1" 2>/dev/null <<<"$password" | LC_ALL=C sort; }

# --- 1. the sample product ----------------------------------------------------------------------

stage=$tmp/stage
out=$tmp/payload
bash "$repo/tools/stage-sample-payload.sh" --programs "$programs" --setup-exe "$setup_exe" \
  --stage "$stage" >"$tmp/stage.log"
sample_data=$repo/sample/product/data

status=0
PATH=$tmp/spy:$PATH bash "$builder" --product "$stage/product" --data "$sample_data" \
  --components "$components" --loose "$stage/loose" --password-file "$tmp/password" \
  --out "$out" >"$tmp/build.log" 2>&1 || status=$?
if [ "$status" != 0 ]; then
  cat "$tmp/build.log"
  fail "the builder failed on the sample product (exit $status)"
  exit 1
fi
for line in "packing CompMod.pak (7 files)..." "packing KCore.pak (3 files)..." \
  "packing KData.pak (3 files)..." "machine type: x86_64 (setup.exe)"; do
  grep -Fq -- "$line" "$tmp/build.log" || fail "no progress line '$line'"
done

expected_files="CompMod.pak Farsi.exe GdiPlus.dll KCore.pak KData.pak Setup.ini la_en.txt la_fa.txt msvcr71.dll setup.exe unrar.dll"
actual_files=$(cd "$out" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$actual_files" = "$expected_files " ] ||
  fail "payload folder holds: $actual_files; expected: $expected_files"
pass "the builder made the sample's payload, reporting each archive"

declare -A expected_entries=(
  [CompMod.pak]="TCCons.dll WCapture.dll WCaptureX.dll WCustom.dll WHook.dll WMonitor.dll WMonitorX.dll"
  [KCore.pak]="Help Help/Help.htm Kelvora.exe UnInst.exe"
  [KData.pak]="Data Data/Sounds Data/Sounds/readme.txt Data/Words Data/Words/en-fa.dat Data/Words/fa-en.dat"
)
declare -A archive_inputs=(
  [CompMod.pak]=$components
  [KCore.pak]=$stage/product
  [KData.pak]=$sample_data
)
for archive in CompMod.pak KCore.pak KData.pak; do
  entries=$(list "$out/$archive" | tr '\n' ' ')
  [ "$entries" = "${expected_entries[$archive]} " ] ||
    fail "$archive lists: '$entries'; expected: '${expected_entries[$archive]}'"

  details=$(LC_ALL=C.UTF-8 unrar l -p -- "$out/$archive" 2>/dev/null <<<"$password")
  grep -q '^Details: RAR 5, encrypted headers' <<<"$details" ||
    fail "$archive is not RAR5 with encrypted headers"
  # A file's row of the listing starts with '*' when its data are encrypted, a blank otherwise.
  if grep -Eq '^ -[r-][w-][x-]' <<<"$details" || ! grep -Eq '^\*-[r-][w-][x-]' <<<"$details"; then
    fail "$archive holds a file whose data are not encrypted"
  fi

  # Without the password, or with another, nothing lists.
  if listing=$(unrar lb -p- -- "$out/$archive" 2>/dev/null) || [ -n "$listing" ]; then
    fail "$archive lists without a password"
  fi
  if listing=$(unrar lb -p -- "$out/$archive" 2>/dev/null <<<"Wrong pass 1") || [ -n "$listing" ]; then
    fail "$archive lists with a wrong password"
  fi

  # Unpacked, it is its input folder, byte for byte.
  mkdir -p "$tmp/unpacked/$archive"
  if ! LC_ALL=C.UTF-8 unrar x -idq -p -- "$out/$archive" "$tmp/unpacked/$archive/" \
    >/dev/null 2>&1 <<<"$password"; then
    fail "$archive does not unpack with the password"
  elif ! diff -r "${archive_inputs[$archive]}" "$tmp/unpacked/$archive" >"$tmp/diff.log"; then
    cat "$tmp/diff.log"
    fail "$archive does not unpack to its input folder"
  fi
done
pass "each archive holds its entries, encrypted, and unpacks to its input folder"

# without_records FILE: the payload's Setup.ini without the lines of the payload files' sizes
# and digests, in its own encoding.
without_records() {
  if [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = fffe ]; then
    printf '\xff\xfe'
    tail -c +3 "$1" | iconv -f UTF-16LE -t UTF-8 | LC_ALL=C grep -Eav '^[^=]*\.(Size|SHA256)=' |
      iconv -f UTF-8 -t UTF-16LE
  else
    LC_ALL=C grep -Eav '^[^=]*\.(Size|SHA256)=' "$1"
  fi
}

for name in la_en.txt la_fa.txt Farsi.exe GdiPlus.dll msvcr71.dll setup.exe; do
  cmp -s "$stage/loose/$name" "$out/$name" || fail "$name is not a copy of the loose file"
done
cmp -s "$stage/loose/Setup.ini" <(without_records "$out/Setup.ini") ||
  fail "Setup.ini is not the loose file with the payload's records added"
pass "the loose files are copied as they are (Setup.ini with the payload's records added)"

# The records: each payload file setup.exe checks for but Setup.ini, its size and SHA-256 as
# the files in the payload have them, worked out here apart from the builder.
tr -d '\r' <"$out/Setup.ini" >"$tmp/setup-ini.txt"
for name in KData.pak unrar.dll KCore.pak CompMod.pak GdiPlus.dll Farsi.exe la_fa.txt la_en.txt \
  msvcr71.dll; do
  grep -Fxq "$name.Size=$(wc -c <"$out/$name")" "$tmp/setup-ini.txt" ||
    fail "Setup.ini does not record the size of $name"
  grep -Fxq "$name.SHA256=$(sha256sum "$out/$name" | cut -d' ' -f1)" "$tmp/setup-ini.txt" ||
    fail "Setup.ini does not record the SHA-256 of $name"
done
[ "$(grep -Eci '^[^=]*\.(size|sha256)=' "$tmp/setup-ini.txt")" = 18 ] ||
  fail "Setup.ini records other files than the nine: $(grep -Ei '\.(size|sha256)=' "$tmp/setup-ini.txt")"
pass "Setup.ini records the size and SHA-256 of the nine payload files setup.exe checks"

if ! bash "$repo/tests/payload/check_sample_payload.sh" --payload "$out" \
  --password-file "$tmp/password" --machine x86_64 >"$tmp/check.log" 2>&1; then
  cat "$tmp/check.log"
  fail "the sample payload has a PE file that is not x86_64, or a server without its exports"
fi
pass "every PE file of the sample payload is x86_64; its COM servers export DllInstall"

if grep -Fq -- "$password" "$tmp/build.log" "$tmp/stage.log"; then
  fail "the password shows in the builder's output"
fi
[ -s "$tmp/rar-command-lines" ] || fail "rar was not run through the spy"
if grep -Fq -- "$password" "$tmp/rar-command-lines"; then
  fail "the password is on rar's command line"
fi
pass "the password shows neither in the output nor on a command line"

# Where Wine lacks a redistributable, the sample's staging puts a marked placeholder and says so.
mkdir -p "$tmp/no-wine-dlls"
KELVORA_WINE_DLLS=$tmp/no-wine-dlls bash "$repo/tools/stage-sample-payload.sh" \
  --programs "$programs" --setup-exe "$setup_exe" --stage "$tmp/stage-without-wine" \
  >"$tmp/stage-without-wine.log"
for name in GdiPlus.dll msvcr71.dll; do
  grep -q "^stage-sample-payload: $name: PLACEHOLDER" "$tmp/stage-without-wine.log" ||
    fail "the staging does not report the placeholder for $name"
  grep -q "^PLACEHOLDER for $name" "$tmp/stage-without-wine/loose/$name" ||
    fail "the placeholder $name is not marked as one"
done
pass "without Wine's builds, the redistributables are marked placeholders, reported as such"

# --- a small fixture for the remaining cases ------------------------------------------------------

# pe FILE MACHINE: the smallest file the builder takes for a PE file of that machine type
# (x86_64, i386, or the number in four hex digits): a DOS header whose offset at 0x3c points at
# the PE signature, then the 20-byte COFF header with the machine in its first two bytes.
pe() {
  local number
  case "$2" in
    x86_64) number=8664 ;;
    i386) number=014c ;;
    *) number=$2 ;;
  esac
  mkdir -p "$(dirname "$1")"
  {
    printf 'MZ'
    head -c 58 /dev/zero
    printf '\x40\0\0\0PE\0\0'
    printf '%b' "\\x${number:2:2}\\x${number:0:2}"
    head -c 18 /dev/zero
  } >"$1"
}

# poke FILE OFFSET BYTES: overwrites bytes of FILE (printf's \x escapes allowed).
poke() { printf '%b' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

in=$tmp/inputs
declare -A opt
# An x86_64 product: setup.exe, unrar.dll, a COM server and a plain library, the two
# redistributables.
fresh_inputs() {
  local name
  rm -rf "$in"
  mkdir -p "$in/product/Help" "$in/data/Data" "$in/components" "$in/loose"
  printf 'MZ program\n' >"$in/product/Kelvora.exe"
  printf 'MZ uninstaller\n' >"$in/product/UnInst.exe"
  printf '<p>help</p>\n' >"$in/product/Help/Help.htm"
  printf 'words\n' >"$in/data/Data/words.dat"
  pe "$in/components/WCaptureX.dll" x86_64
  pe "$in/components/WHook.dll" x86_64
  for name in la_en.txt la_fa.txt Farsi.exe; do
    printf 'loose %s\n' "$name" >"$in/loose/$name"
  done
  pe "$in/loose/setup.exe" x86_64
  pe "$in/loose/GdiPlus.dll" x86_64
  pe "$in/loose/msvcr71.dll" x86_64
  printf '[Setup]\r\nAppName=Kelvora Dictionary\r\nLinkExe=Kelvora.exe\r\nReqFreeSpace=600\r\n' \
    >"$in/loose/Setup.ini"
  pe "$in/unrar.dll" x86_64
  cp "$tmp/password" "$in/password"
  opt=([--product]=$in/product [--data]=$in/data [--components]=$in/components
    [--loose]=$in/loose [--unrar]=$in/unrar.dll [--password-file]=$in/password [--out]=$in/out)
}
# build [extra arguments]: the builder with the options of `opt` (an empty value leaves one out).
build() {
  local args=() key
  for key in --product --data --components --loose --unrar --password-file --out --version \
    --publisher; do
    if [ -n "${opt[$key]:-}" ]; then args+=("$key" "${opt[$key]}"); fi
  done
  PATH=$tmp/spy:$PATH bash "$builder" "${args[@]}" "$@"
}

# --- 2. an out folder that is not empty ---------------------------------------------------------

fresh_inputs
build >/dev/null 2>&1 || fail "the builder failed on the small fixture"
before=$(sha256sum "$in/out/KCore.pak")
if build >"$tmp/again.log" 2>&1; then
  fail "the builder wrote into a non-empty out folder without --force"
else
  grep -Fq -- "is not empty (use --force" "$tmp/again.log" || fail "no message about the out folder"
  [ "$(sha256sum "$in/out/KCore.pak")" = "$before" ] || fail "a refused run changed KCore.pak"
fi
rm "$in/product/UnInst.exe"
build --force >/dev/null 2>&1 || fail "the builder failed with --force"
[ "$(list "$in/out/KCore.pak" | tr '\n' ' ')" = "Help Help/Help.htm Kelvora.exe " ] ||
  fail "with --force, KCore.pak kept an entry of the old archive"
pass "a non-empty out folder: refused without --force, archives made anew with it"

# --- 3. missing or unusable inputs --------------------------------------------------------------

# Each row: what the case is | the change to a fresh fixture | a part of the expected message.
# The changes are evaluated for each row, after the fixture is made.
# shellcheck disable=SC2016
refusals=(
  'no --product option|opt[--product]=|--product is missing'
  'no --data option|opt[--data]=|--data is missing'
  'no --components option|opt[--components]=|--components is missing'
  'no --loose option|opt[--loose]=|--loose is missing'
  'no --password-file option|opt[--password-file]=|--password-file is missing'
  'no --out option|opt[--out]=|--out is missing'
  '--product folder missing|opt[--product]=$in/nowhere|--product: no such folder'
  '--data folder without files|rm -r "$in"/data/Data; mkdir "$in/data/Empty"|--data: no files'
  '--components folder missing|rm -r "$in/components"|--components: no such folder'
  '--components holding a link|ln -s "$in/unrar.dll" "$in/components/Link.dll"|links are not packed'
  '--loose folder missing|opt[--loose]=$in/nowhere|--loose: no such folder'
  'Setup.ini missing|rm "$in/loose/Setup.ini"|Setup.ini is missing'
  'la_en.txt missing|rm "$in/loose/la_en.txt"|la_en.txt is missing'
  'la_fa.txt missing|rm "$in/loose/la_fa.txt"|la_fa.txt is missing'
  'Farsi.exe missing|rm "$in/loose/Farsi.exe"|Farsi.exe is missing'
  'GdiPlus.dll missing|rm "$in/loose/GdiPlus.dll"|GdiPlus.dll is missing'
  'msvcr71.dll missing|rm "$in/loose/msvcr71.dll"|msvcr71.dll is missing'
  'an archive among the loose files|touch "$in/loose/KCore.pak"|KCore.pak is made by the builder'
  'a folder among the loose files|mkdir "$in/loose/Extra"|only files are copied'
  'Setup.ini without LinkExe|sed -i /^LinkExe/d "$in/loose/Setup.ini"|LinkExe is missing or empty'
  'Setup.ini with ReqFreeSpace 0|sed -i s/=600/=0/ "$in/loose/Setup.ini"|ReqFreeSpace must be'
  'password file missing|rm "$in/password"|--password-file: cannot read'
  'password of 11 characters|printf "Te\$t pass#4\n" >"$in/password"|12 printable ASCII'
  'password of 13 characters|printf "Te\$t pass#421" >"$in/password"|12 printable ASCII'
  'password on two lines|printf "Te\$t pass#42\nTe\$t pass#42\n" >"$in/password"|12 printable ASCII'
  'password with a character beyond ASCII|printf "Te\$t pass#4\303\251" >"$in/password"|12 printable ASCII'
  '--unrar missing|rm "$in/unrar.dll"|--unrar: no such file'
  '--unrar not a DLL|printf "text\n" >"$in/unrar.dll"|--unrar: not a Windows DLL'
  '--out a file|touch "$in/out"|--out: not a folder'
  '--out inside an input folder|opt[--out]=$in/product/payload|lies inside the input folder'
  'a version of two lines|opt[--version]="$(printf "1.0\n2.0")"|--version: the value must be one line'
  'a publisher beyond ASCII in an ANSI Setup.ini|opt[--publisher]=Marvestél|--publisher: '"'"'Marvestél'"'"' holds letters beyond ASCII'
)
for row in "${refusals[@]}"; do
  IFS='|' read -r name change message <<<"$row"
  fresh_inputs
  eval "$change"
  status=0
  build >"$tmp/refusal.out" 2>"$tmp/refusal.err" || status=$?
  if [ "$status" = 0 ]; then
    fail "$name: the builder went on"
  elif ! grep -Fq -- "$message" "$tmp/refusal.err"; then
    fail "$name: no message '$message' in: $(cat "$tmp/refusal.err")"
  elif [ -d "$in/out" ] && [ -n "$(ls -A "$in/out")" ]; then
    fail "$name: something was written into the out folder"
  elif grep -Fq -- "$password" "$tmp/refusal.out" "$tmp/refusal.err"; then
    fail "$name: the password shows in the output"
  fi
done
pass "${#refusals[@]} missing or unusable inputs refused with their messages"

# --- 4. machine types ---------------------------------------------------------------------------

# Each row: what the case is | the change to a fresh fixture | every error line the builder must
# print (';' between them) before its closing line, and no other. The changes are evaluated.
# shellcheck disable=SC2016
mixed=(
  'unrar.dll of another machine|pe "$in/unrar.dll" i386|unrar.dll is i386 but setup.exe is x86_64'
  'a COM server of another machine|pe "$in/components/WCaptureX.dll" i386|--components: WCaptureX.dll is i386 but setup.exe is x86_64'
  'setup.exe of another machine|pe "$in/loose/setup.exe" i386|unrar.dll is x86_64 but setup.exe is i386;--components: WCaptureX.dll is x86_64 but setup.exe is i386;--components: WHook.dll is x86_64 but setup.exe is i386;--loose: GdiPlus.dll is x86_64 but setup.exe is i386;--loose: msvcr71.dll is x86_64 but setup.exe is i386'
  'no setup.exe: unrar.dll sets the type|rm "$in/loose/setup.exe"; pe "$in/components/WHook.dll" i386|--components: WHook.dll is i386 but unrar.dll is x86_64'
  'a server in a subfolder, of a machine not named|pe "$in/components/Sub/Extra.ocx" aa64|--components: Sub/Extra.ocx is 0xaa64 but setup.exe is x86_64'
  'a redistributable of another machine|pe "$in/loose/GdiPlus.dll" i386|--loose: GdiPlus.dll is i386 but setup.exe is x86_64'
  'a component without the MZ signature|printf "text\n" >"$in/components/WHook.dll"|--components: WHook.dll is not a PE file (no MZ signature)'
  'a component too short for a DOS header|printf "MZ component\n" >"$in/components/WHook.dll"|--components: WHook.dll is not a PE file (13 bytes, too short for a DOS header)'
  'a PE header offset beyond the end|truncate -s 80 "$in/components/WHook.dll"|--components: WHook.dll is not a PE file (its PE header offset 64 lies beyond its end (80 bytes))'
  'a PE header offset near 4 GiB|poke "$in/components/WHook.dll" 60 "\xf0\xff\xff\xff"|--components: WHook.dll is not a PE file (its PE header offset 4294967280 lies beyond its end (88 bytes))'
  'no PE signature at the offset|poke "$in/components/WHook.dll" 64 NE|--components: WHook.dll is not a PE file (no PE signature at offset 64)'
  'setup.exe that is not a PE file|printf "text\n" >"$in/loose/setup.exe"|--loose: setup.exe is not a PE file (no MZ signature)'
)
for row in "${mixed[@]}"; do
  IFS='|' read -r name change expected <<<"$row"
  fresh_inputs
  eval "$change"
  status=0
  build >"$tmp/mixed.out" 2>"$tmp/mixed.err" || status=$?
  # The error lines, but for the closing one that says what to do about a mix.
  actual=$(sed -n 's/^build-payload: error: //p' "$tmp/mixed.err" | grep -v '^the payload mixes' || true)
  if [ "$status" = 0 ]; then
    fail "$name: the builder went on"
  elif [ "$actual" != "$(tr ';' '\n' <<<"$expected")" ]; then
    fail "$name: the builder said: $(cat "$tmp/mixed.err")"
  elif [[ $expected == *" but "* ]] && ! grep -q '^build-payload: error: the payload mixes machine types' "$tmp/mixed.err"; then
    fail "$name: no closing line about the mix"
  elif [ -d "$in/out" ] && [ -n "$(ls -A "$in/out")" ]; then
    fail "$name: something was written into the out folder"
  fi
done
pass "${#mixed[@]} mixed machine types or non-PE libraries refused, naming each file"

# Each row: what the case is | the change to a fresh fixture | a line of the builder's output.
# shellcheck disable=SC2016
matching=(
  'the x86_64 fixture|:|build-payload: machine type: x86_64 (setup.exe)'
  'a 32-bit product throughout|for f in loose/setup.exe unrar.dll components/WCaptureX.dll components/WHook.dll loose/GdiPlus.dll loose/msvcr71.dll; do pe "$in/$f" i386; done|build-payload: machine type: i386 (setup.exe)'
  'no setup.exe|rm "$in/loose/setup.exe"|build-payload: machine type: x86_64 (unrar.dll)'
  'placeholder redistributables|printf "PLACEHOLDER for GdiPlus.dll\r\n" >"$in/loose/GdiPlus.dll"|build-payload: warning: --loose: GdiPlus.dll is not a PE file (no MZ signature); setup.exe cannot load it'
)
for row in "${matching[@]}"; do
  IFS='|' read -r name change expected <<<"$row"
  fresh_inputs
  eval "$change"
  if ! build >"$tmp/matching.log" 2>&1; then
    fail "$name: refused: $(cat "$tmp/matching.log")"
  elif ! grep -Fxq -- "$expected" "$tmp/matching.log"; then
    fail "$name: no line '$expected' in: $(cat "$tmp/matching.log")"
  elif [ ! -f "$in/out/CompMod.pak" ] || [ ! -f "$in/out/unrar.dll" ]; then
    fail "$name: no payload made"
  fi
done
pass "${#matching[@]} payloads of one machine type accepted"

# --- 5. --version and --publisher ----------------------------------------------------------------

# Each row: what the case is | Setup.ini as printf writes it | the options | the payload's
# Setup.ini as printf writes it. The options are evaluated.
# shellcheck disable=SC2016
setup_keys=(
  'both, added at the end of [Setup] before the next section|[Setup]\r\nAppName=K\r\nLinkExe=Kelvora.exe\r\nReqFreeSpace=600\r\n\r\n[Other]\r\nVersion=9\r\n|--version 1.0.0 --publisher Marvestel|[Setup]\r\nAppName=K\r\nLinkExe=Kelvora.exe\r\nReqFreeSpace=600\r\nVersion=1.0.0\r\nPublisher=Marvestel\r\n\r\n[Other]\r\nVersion=9\r\n'
  'keys already there, in any letter case, replaced where they stand|[setup]\r\nversion = 0.9\r\nAppName=K\r\nPUBLISHER=Old\r\nLinkExe=Kelvora.exe\r\nReqFreeSpace=600\r\n|--version 2.1 --publisher "Marvestel & Co"|[setup]\r\nversion =2.1\r\nAppName=K\r\nPUBLISHER=Marvestel & Co\r\nLinkExe=Kelvora.exe\r\nReqFreeSpace=600\r\n'
  'the version alone, LF line ends, no line end at the end|[Setup]\nAppName=K\nLinkExe=Kelvora.exe\nReqFreeSpace=600|--version 1.0.0|[Setup]\nAppName=K\nLinkExe=Kelvora.exe\nReqFreeSpace=600\nVersion=1.0.0'
)
for row in "${setup_keys[@]}"; do
  IFS='|' read -r name ini options expected <<<"$row"
  fresh_inputs
  # shellcheck disable=SC2059 # the rows are printf formats
  printf "$ini" >"$in/loose/Setup.ini"
  cp "$in/loose/Setup.ini" "$tmp/loose-Setup.ini"
  extra=()
  eval "extra=($options)"
  if ! build "${extra[@]}" >"$tmp/keys.log" 2>&1; then
    fail "$name: refused: $(cat "$tmp/keys.log")"
    continue
  fi
  # shellcheck disable=SC2059 # compared without the records and the last line end
  [ "$(printf "$expected")" = "$(without_records "$in/out/Setup.ini")" ] ||
    fail "$name: the payload's Setup.ini is $(od -c "$in/out/Setup.ini" | head -n 8)"
  cmp -s "$tmp/loose-Setup.ini" "$in/loose/Setup.ini" || fail "$name: the --loose Setup.ini changed"
done

# A UTF-16 Setup.ini stays UTF-16 LE with its byte-order mark; Persian letters are kept, and a
# file without [Setup] gets the section.
# shellcheck disable=SC2059 # a printf format
utf16() { printf '\xff\xfe' && printf "$1" | iconv -f UTF-8 -t UTF-16LE; }
fresh_inputs
utf16 '[Other]\r\nA=\xda\xa9\r\n' >"$in/loose/Setup.ini"
publisher=$(printf '\xd9\x85\xd8\xa7\xd8\xb1\xd9\x88\xd8\xb3\xd8\xaa\xd9\x84')
if ! build --version 1.0.0 --publisher "$publisher" >"$tmp/keys.log" 2>&1; then
  fail "UTF-16 Setup.ini: refused: $(cat "$tmp/keys.log")"
else
  cmp -s <(utf16 "[Other]\r\nA=\xda\xa9\r\n[Setup]\r\nVersion=1.0.0\r\nPublisher=$publisher\r\n") \
    <(without_records "$in/out/Setup.ini") || fail "UTF-16 Setup.ini: the payload's copy is $(od -c "$in/out/Setup.ini" | head -n 8)"
fi
pass "--version and --publisher set in the payload's Setup.ini, its encoding and line ends kept"

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all payload builder checks passed"
