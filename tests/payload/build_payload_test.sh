#!/usr/bin/env bash
# The payload builder (tools/build-payload.sh), run as the people who ship the product run it:
#
#   1. the sample product end to end: every expected entry, subfolders included, in the right
#      archive and nowhere else; the archives unpack to exactly their inputs; headers are
#      encrypted, so nothing lists without the password; the password shows neither in the
#      builder's output nor on rar's command line;
#   2. an out folder that is not empty: refused without --force; with --force the archives are
#      made anew, keeping no entry of the old ones;
#   3. a table of missing or unusable inputs: each refused with its message, nothing written.
#
# It also checks the sample's staging: Wine's redistributables, or marked placeholders.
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
  "packing KData.pak (3 files)..."; do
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

for name in Setup.ini la_en.txt la_fa.txt Farsi.exe GdiPlus.dll msvcr71.dll setup.exe; do
  cmp -s "$stage/loose/$name" "$out/$name" || fail "$name is not a copy of the loose file"
done
pass "the loose files are copied as they are"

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

in=$tmp/inputs
declare -A opt
fresh_inputs() {
  rm -rf "$in"
  mkdir -p "$in/product/Help" "$in/data/Data" "$in/components" "$in/loose"
  printf 'MZ program\n' >"$in/product/Kelvora.exe"
  printf 'MZ uninstaller\n' >"$in/product/UnInst.exe"
  printf '<p>help</p>\n' >"$in/product/Help/Help.htm"
  printf 'words\n' >"$in/data/Data/words.dat"
  printf 'MZ component\n' >"$in/components/WHook.dll"
  for name in la_en.txt la_fa.txt Farsi.exe GdiPlus.dll msvcr71.dll; do
    printf 'loose %s\n' "$name" >"$in/loose/$name"
  done
  printf '[Setup]\r\nAppName=Kelvora Dictionary\r\nLinkExe=Kelvora.exe\r\nReqFreeSpace=600\r\n' \
    >"$in/loose/Setup.ini"
  printf 'MZ unrar\n' >"$in/unrar.dll"
  cp "$tmp/password" "$in/password"
  opt=([--product]=$in/product [--data]=$in/data [--components]=$in/components
    [--loose]=$in/loose [--unrar]=$in/unrar.dll [--password-file]=$in/password [--out]=$in/out)
}
# build [extra arguments]: the builder with the options of `opt` (an empty value leaves one out).
build() {
  local args=() key
  for key in --product --data --components --loose --unrar --password-file --out; do
    if [ -n "${opt[$key]}" ]; then args+=("$key" "${opt[$key]}"); fi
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

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all payload builder checks passed"
