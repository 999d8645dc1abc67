#!/usr/bin/env bash
# tools/package.sh and tools/check-package-manifest.py on the sample's payload, on the build
# machine (no Wine):
#   - the zip holds exactly the payload (names and bytes), its .sha256 and the manifest's
#     InstallerSha256 are the zip's SHA-256, the names and the uninstall entry come from Setup.ini;
#   - a payload of each kind of Setup.ini and machine type: UTF-16 with a Persian publisher and a
#     version YAML would read as a number, an x86 setup.exe beside the x64 one (one manifest,
#     two installers), payloads package.sh refuses, and a manifest that breaks the check, which
#     leaves nothing behind;
#   - the Persian locale manifest beside the default one, with the product's Persian name;
#   - manifests with one bad value planted each fail the check, naming it.
#
#   package_test.sh --payload DIR --work DIR
#
# --payload is the sample's payload (build/<preset>/payload); --work a folder of the build tree,
# made anew and removed when every check passed.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
payload="" work=""
while [ $# -gt 0 ]; do
  case "$1" in
    --payload) payload=$2 && shift 2 ;;
    --work) work=$2 && shift 2 ;;
    *) echo "package_test: unknown argument '$1'" >&2 && exit 2 ;;
  esac
done
if [ -z "$payload" ] || [ -z "$work" ]; then
  echo "usage: $0 --payload DIR --work DIR" >&2
  exit 2
fi

failures=0
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}
ok() { printf 'ok: %s\n' "$*"; }

package() {
  bash "$repo/tools/package.sh" --url 'https://downloads.kelvora.example/{file}' \
    --license Proprietary --short-description 'A bilingual Persian and English dictionary' "$@"
}
# The product's Persian name, as its own Persian texts write it, and its Persian description.
fa_name='فرهنگ لغت Kelvora'
fa_short='فرهنگ لغت دوزبانهٔ فارسی و انگلیسی'
fa_description='فرهنگ لغت Kelvora معنای واژه‌های فارسی را به انگلیسی و واژه‌های انگلیسی را به فارسی نشان می‌دهد. رابط کاربری آن به هر دو زبان است و برنامهٔ نصب، آن را برای همهٔ کاربران این رایانه نصب می‌کند.'
persian=(--fa-name "$fa_name" --fa-short-description "$fa_short" --fa-description "$fa_description")
check() { python3 -B "$repo/tools/check-package-manifest.py" "$@"; }
field() { python3 -B "$repo/tools/manifest_yaml.py" "$@"; }

rm -rf "$work"
mkdir -p "$work"

# A copy of the payload whose files are links to the sample's, but for those a case replaces.
payload_copy() {
  rm -rf "$1"
  cp -al "$payload" "$1"
}
# set_machine FILE HEX: a copy of the PE file FILE (replacing the link) with this machine type.
set_machine() {
  python3 - "$1" "$2" <<'EOF'
import os, struct, sys
path, machine = sys.argv[1], int(sys.argv[2], 16)
data = bytearray(open(path, "rb").read())
struct.pack_into("<H", data, struct.unpack_from("<I", data, 60)[0] + 4, machine)
os.remove(path)
open(path, "wb").write(data)
EOF
}
# utf16_ini FILE TEXT: FILE (replacing the link) as UTF-16 LE with its byte-order mark, CR LF.
utf16_ini() {
  rm -f "$1"
  { printf '\xff\xfe'; printf '%s' "$2" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } >"$1"
}

# --- the sample ----------------------------------------------------------------------------

out=$work/sample
if package --payload "$payload" --out "$out" "${persian[@]}" >"$work/sample.log" 2>&1; then
  ok "package.sh packages the sample's payload"
else
  cat "$work/sample.log"
  fail "package.sh failed on the sample's payload"
fi
# "Kelvora Dictionary" and 1.0.0 of Setup.ini, x64 of setup.exe.
zip=$out/Kelvora-Dictionary-1.0.0-x64.zip
manifests=$out/manifests/m/Marvestel/KelvoraDictionary/1.0.0
installer=$manifests/Marvestel.KelvoraDictionary.installer.yaml
fa_locale=$manifests/Marvestel.KelvoraDictionary.locale.fa-IR.yaml
[ -f "$zip" ] || fail "no $zip"
[ -f "$installer" ] || fail "no $installer"

if python3 - "$zip" "$payload" <<'EOF'; then
import os, sys, zipfile
zip_path, payload = sys.argv[1:]
with zipfile.ZipFile(zip_path) as archive:
    entries = {info.filename: archive.read(info) for info in archive.infolist()}
files = {name: open(os.path.join(payload, name), "rb").read() for name in os.listdir(payload)}
if entries.keys() != files.keys():
    sys.exit(f"names differ: only in the zip {sorted(entries.keys() - files.keys())}, "
             f"only in the payload {sorted(files.keys() - entries.keys())}")
changed = [name for name in files if entries[name] != files[name]]
if changed:
    sys.exit(f"bytes differ: {changed}")
EOF
  ok "the zip holds exactly the payload's $(find "$payload" -type f | wc -l) files, byte for byte"
else
  fail "the zip does not hold exactly the payload"
fi

sha=$(sha256sum "$zip" | cut -d ' ' -f 1)
if [ "$(cat "$zip.sha256")" = "$sha  ${zip##*/}" ] && (cd "$out" && sha256sum --quiet -c "${zip##*/}.sha256"); then
  ok "the .sha256 file is the zip's SHA-256, as sha256sum -c reads it"
else
  fail "the .sha256 file is not the zip's SHA-256 $sha"
fi
manifest_sha=$(field "$installer" Installers.0.InstallerSha256)
if [ "${manifest_sha,,}" = "$sha" ]; then
  ok "the manifest's InstallerSha256 is the zip's"
else
  fail "the manifest's InstallerSha256 $manifest_sha is not the zip's $sha"
fi

# What setup.exe writes is what the manifest finds the product by.
expect_field() {
  local file=$1 path=$2 expected=$3 actual
  actual=$(field "$file" "$path" 2>&1) || true
  [ "$actual" = "$expected" ] || fail "${file##*/} $path is '$actual', not '$expected'"
}
mapfile -t ini < <(python3 -B "$repo/tools/setup_interface.py" setup-ini "$payload/Setup.ini")
expect_field "$installer" ProductCode "${ini[0]}"
expect_field "$installer" AppsAndFeaturesEntries.0.DisplayName "${ini[0]}"
expect_field "$installer" AppsAndFeaturesEntries.0.DisplayVersion "${ini[1]}"
expect_field "$installer" AppsAndFeaturesEntries.0.Publisher "${ini[2]}"
expect_field "$installer" PackageVersion "${ini[1]}"
expect_field "$installer" Installers.0.Architecture x64
expect_field "$installer" InstallerSwitches.Silent "/VERYSILENT /SUPPRESSMSGBOXES"
expect_field "$installer" ManifestVersion 1.12.0
expect_field "$installer" ElevationRequirement elevationRequired
expect_field "$installer" UpgradeBehavior deny
expect_field "$installer" RequireExplicitUpgrade True
ok "the uninstall entry's AppName, Version and Publisher, and the architecture, are the manifest's"

expect_field "$fa_locale" PackageLocale fa-IR
expect_field "$fa_locale" PackageName "$fa_name"
expect_field "$fa_locale" ShortDescription "$fa_short"
expect_field "$fa_locale" Description "$fa_description"
expect_field "$fa_locale" ManifestType locale
ok "the Persian locale manifest: the product's Persian name and description"

if check --zip "$zip" "$manifests" >"$work/check.log"; then
  ok "every rule holds for the sample's manifests"
else
  cat "$work/check.log"
  fail "the sample's manifests break rules"
fi

# --- payloads of other kinds ------------------------------------------------------------------

# A UTF-16 Setup.ini: a Persian publisher, spaces in the AppName, a version YAML reads as a number
# unless quoted. The publisher gives no identifier of ASCII letters, so --id is needed.
payload_copy "$work/utf16"
utf16_ini "$work/utf16/Setup.ini" $'[Setup]\nAppName=Kelvora Dictionary Pro\nLinkExe=Kelvora.exe\nReqFreeSpace=600\nVersion=2.1\nPublisher=مارِوستل'
if package --payload "$work/utf16" --out "$work/utf16-out" >"$work/utf16.log" 2>&1; then
  fail "package.sh made an identifier of a Persian publisher"
else
  grep -q 'give --id' "$work/utf16.log" || fail "no --id asked for: $(cat "$work/utf16.log")"
fi
if package --payload "$work/utf16" --out "$work/utf16-out" --id Marvestel.KelvoraPro \
  --publisher Marvestel >"$work/utf16.log" 2>&1; then
  dir=$work/utf16-out/manifests/m/Marvestel/KelvoraPro/2.1
  [ -f "$work/utf16-out/Kelvora-Dictionary-Pro-2.1-x64.zip" ] ||
    fail "no Kelvora-Dictionary-Pro-2.1-x64.zip: $(ls "$work/utf16-out")"
  expect_field "$dir/Marvestel.KelvoraPro.installer.yaml" ProductCode "Kelvora Dictionary Pro"
  expect_field "$dir/Marvestel.KelvoraPro.installer.yaml" AppsAndFeaturesEntries.0.Publisher "مارِوستل"
  expect_field "$dir/Marvestel.KelvoraPro.locale.en-US.yaml" Publisher Marvestel
  # 2.1 quoted: a string to every YAML reader, as the schema wants.
  grep -qx "PackageVersion: '2.1'" "$dir/Marvestel.KelvoraPro.yaml" ||
    fail "the version 2.1 is not quoted in the manifest"
  ok "a UTF-16 Setup.ini: its AppName, Version and Persian Publisher reach the zip's name and the manifest"
else
  cat "$work/utf16.log"
  fail "package.sh failed on a payload with a UTF-16 Setup.ini"
fi

# An x86 setup.exe beside the x64 one: one manifest with an installer of each.
payload_copy "$work/x86"
set_machine "$work/x86/setup.exe" 14c
if package --payload "$payload" --payload "$work/x86" --out "$work/both" >"$work/both.log" 2>&1; then
  dir=$work/both/manifests/m/Marvestel/KelvoraDictionary/1.0.0
  both=$dir/Marvestel.KelvoraDictionary.installer.yaml
  expect_field "$both" Installers.0.Architecture x64
  expect_field "$both" Installers.1.Architecture x86
  expect_field "$both" Installers.1.InstallerUrl \
    https://downloads.kelvora.example/Kelvora-Dictionary-1.0.0-x86.zip
  x86_sha=$(sha256sum "$work/both/Kelvora-Dictionary-1.0.0-x86.zip" | cut -d ' ' -f 1)
  expect_field "$both" Installers.1.InstallerSha256 "${x86_sha^^}"
  # Each zip is matched with its installer; the x86 one alone does not cover the manifest.
  check --zip "$work/both/Kelvora-Dictionary-1.0.0-x64.zip" \
    --zip "$work/both/Kelvora-Dictionary-1.0.0-x86.zip" "$dir" >/dev/null ||
    fail "the two-installer manifest fails its check"
  check --zip "$work/both/Kelvora-Dictionary-1.0.0-x86.zip" "$dir" >"$work/both-check.log" &&
    fail "the check passes with one of two zips"
  ok "an x64 and an x86 payload: two zips, one manifest with an installer of each"
else
  cat "$work/both.log"
  fail "package.sh failed on an x64 and an x86 payload"
fi

# Payloads and options package.sh refuses, each with its reason; nothing is left in --out.
refused() {
  local reason=$1 expected=$2 target=$work/refused
  shift 2
  rm -rf "$target"
  if package --out "$target" "$@" >"$work/refused.log" 2>&1; then
    fail "$reason: package.sh did not refuse it"
  elif ! grep -qF -- "$expected" "$work/refused.log"; then
    fail "$reason: no '$expected' in: $(cat "$work/refused.log")"
  elif [ -n "$(find "$target" -mindepth 1 2>/dev/null)" ]; then
    fail "$reason: package.sh left $(find "$target" -mindepth 1 | head -3) behind"
  else
    ok "refused: $reason"
  fi
}
payload_copy "$work/arm"
set_machine "$work/arm/setup.exe" 1c4
refused "an ARM setup.exe" "only x64 and x86" --payload "$work/arm"
refused "two payloads of one width" "two payloads of x64" --payload "$payload" --payload "$payload"
payload_copy "$work/no-version"
rm "$work/no-version/Setup.ini"
printf '[Setup]\r\nAppName=Kelvora Dictionary\r\nLinkExe=Kelvora.exe\r\nReqFreeSpace=600\r\n' \
  >"$work/no-version/Setup.ini"
refused "a Setup.ini without Version" "no Version in [Setup]" --payload "$work/no-version"
payload_copy "$work/ansi"
rm "$work/ansi/Setup.ini"
printf '[Setup]\r\nAppName=Kelvora\xe9\r\nVersion=1.0.0\r\n' >"$work/ansi/Setup.ini"
refused "an ANSI Setup.ini with a byte beyond ASCII" "code page" --payload "$work/ansi"
payload_copy "$work/no-unrar"
rm "$work/no-unrar/unrar.dll"
refused "a payload without unrar.dll" "unrar.dll is missing" --payload "$work/no-unrar"
refused "a licence of two characters (the check fails)" "nothing was written" \
  --payload "$payload" --license AB
refused "a Persian name without its description" "go together" \
  --payload "$payload" --fa-name "$fa_name"
refused "the Persian locale twice" "the Persian texts are the default locale's" \
  --payload "$payload" --locale fa-IR "${persian[@]}"

if package --payload "$payload" --out "$out" "${persian[@]}" >"$work/again.log" 2>&1; then
  fail "package.sh replaced a package without --force"
elif package --payload "$payload" --out "$out" "${persian[@]}" --force >"$work/again.log" 2>&1; then
  ok "an existing package is replaced only with --force"
else
  fail "package.sh --force failed: $(cat "$work/again.log")"
fi

# --- planted faults ---------------------------------------------------------------------------

# planted FILES SED EXPECTED: the sample's manifests with SED applied to FILES (installer, locale,
# version or all) fail the check with exit code 1 and a line holding EXPECTED.
planted() {
  local files=$1 script=$2 expected=$3 dir=$work/planted status=0
  rm -rf "$dir"
  cp -r "$manifests" "$dir"
  case "$files" in
    installer) files=$dir/Marvestel.KelvoraDictionary.installer.yaml ;;
    locale) files=$dir/Marvestel.KelvoraDictionary.locale.en-US.yaml ;;
    fa) files=$dir/Marvestel.KelvoraDictionary.locale.fa-IR.yaml ;;
    version) files=$dir/Marvestel.KelvoraDictionary.yaml ;;
    all) files="$dir/*.yaml" ;;
  esac
  # shellcheck disable=SC2086 # "all" is a pattern on purpose
  sed -i -e "$script" $files
  if cmp -s <(cat "$manifests"/*.yaml) <(cat "$dir"/*.yaml); then
    fail "planted '$script': the change did not apply"
    return
  fi
  check --zip "$zip" "$dir" >"$work/planted.log" 2>&1 || status=$?
  if [ "$status" != 1 ]; then
    fail "planted '$script': exit code $status, not 1: $(cat "$work/planted.log")"
  elif ! grep -qF -- "$expected" "$work/planted.log"; then
    fail "planted '$script': no '$expected' in: $(cat "$work/planted.log")"
  else
    ok "caught: $expected"
  fi
}
planted installer 's/^InstallerType: zip$/InstallerType: setup/' "InstallerType: 'setup' is not one of"
planted all 's/^PackageVersion: 1.0.0$/PackageVersion: 1.0:0/' "PackageVersion: '1.0:0' does not match the pattern"
planted all 's/^PackageVersion: 1.0.0$/PackageVersion: 1.0/' "PackageVersion: the number 1.0 where a string is expected"
planted installer 's|^  Silent: /VERYSILENT /SUPPRESSMSGBOXES$|  Silent: /VERYSILENT /QUIET|' "setup.exe has no switch 'QUIET'"
planted installer 's|^  Silent: /VERYSILENT /SUPPRESSMSGBOXES$|  Silent: /SUPPRESSMSGBOXES|' "does not make setup.exe run with nothing shown"
planted installer 's|^  SilentWithProgress: .*|  SilentWithProgress: /SILENT /HELP|' "asks setup.exe for its help, which installs nothing"
planted installer 's|^  InstallLocation: .*|  InstallLocation: /DIR=C:\\Kelvora|' "does not pass <INSTALLPATH>"
planted installer 's|^  Log: .*|  Log: /LANG="<LOGPATH>"|' "en or fa is expected"
planted locale '/^License:/d' "License: required, but missing"
planted installer '/^  InstallerUrl:/d' "InstallerUrl: required, but missing"
planted installer 's/ReturnResponse: diskFull/ReturnResponse: noSpace/' "'noSpace' is not one of"
planted installer '/InstallerReturnCode: 1620 /,+1d' "exit code 1620 is not listed"
planted installer 's/InstallerReturnCode: 1620 /InstallerReturnCode: 1603 /' "the return code 1603 is listed twice"
planted installer 's/InstallerReturnCode: 87 /InstallerReturnCode: 0 /' "0 is not allowed here"
planted installer 's/^  InstallerSha256: ./  InstallerSha256: 0/' "is no installer's InstallerSha256"
planted installer 's/^- Architecture: x64$/- Architecture: x86/' "setup.exe is x64, but Installers[0].Architecture is 'x86'"
planted installer 's/^ProductCode: .*/ProductCode: Kelvora/' "Setup.ini's AppName is 'Kelvora Dictionary', but Installers[0].ProductCode"
planted installer 's/^Scope: machine$/Scopes: machine/' "Scopes: not a field whose rules this checker carries"
planted installer 's/^UpgradeBehavior: deny$/UpgradeBehavior: uninstallPrevious/' "refuses the installation folder until Windows restarts"
planted all 's/1\.12\.0/1.99.0/' "this checker carries the rules of 1.12.0, 1.28.0"
planted version 's/^DefaultLocale: en-US$/DefaultLocale: fa-IR/' "DefaultLocale differs"
# What the client does with the package, and setup.exe's own needs.
planted installer 's/^ElevationRequirement: elevationRequired$/ElevationRequirement: elevatesSelf/' "ElevationRequirement: elevationRequired (setup.exe needs administrator rights"
planted installer '/^ElevationRequirement:/d' "ElevationRequirement: elevationRequired"
planted installer '/^RequireExplicitUpgrade: true$/d' "RequireExplicitUpgrade: true beside UpgradeBehavior deny"
planted installer 's/^RequireExplicitUpgrade: true$/RequireExplicitUpgrade: false/' "RequireExplicitUpgrade: true beside UpgradeBehavior deny"
planted installer 's|^  Log: .*|&\n  Custom: /LOG=\\\\server\\logs\\setup.log|' "names a network path"
planted installer 's|^  InstallLocation: .*|  InstallLocation: /DIR="\\\\server\\share\\<INSTALLPATH>"|' "a network folder is not supported"
planted installer 's/^UpgradeBehavior: deny$/&\nReleaseDate: '"'"'20240131'"'"'/' "ReleaseDate: '20240131' is not a date (YYYY-MM-DD)"
planted installer 's/^UpgradeBehavior: deny$/&\nReleaseDate: 2024-02-30/' "ReleaseDate: '2024-02-30' is not a date (YYYY-MM-DD)"
planted installer 's/^  InstallerSha256: \(.*\)$/&\n- Architecture: x86\n  InstallerUrl: https:\/\/downloads.kelvora.example\/Kelvora-Dictionary-1.0.0-x64.zip\n  InstallerSha256: AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA/' "with another SHA-256; one address downloads one file"
# Further locales: their own rules, names and headers.
planted fa 's/^PackageLocale: fa-IR$/PackageLocale: en-US/' "a second manifest of the locale 'en-US'"
planted fa 's/^ManifestType: locale$/ManifestType: defaultLocale/' "a second defaultLocale manifest"
planted fa 's/^PackageName: .*/PackageName: K/' "PackageName: 'K' is shorter than 2 characters"
planted fa 's/^PackageLocale: fa-IR$/PackageLocale: fa-AF/' "the locale manifest's name is Marvestel.KelvoraDictionary.locale.fa-AF.yaml"
planted fa 's/^PackageLocale: fa-IR$/&\nMoniker: kelvora/' "Moniker: not a field whose rules this checker carries"
planted fa 's/locale\.1\.12\.0/defaultLocale.1.12.0/' "the first line is not the schema header"

# YAML this checker does not read is not taken for a manifest: exit code 2.
rm -rf "$work/planted" && cp -r "$manifests" "$work/planted"
sed -i 's/^- interactive$/- [interactive]/' "$work/planted/Marvestel.KelvoraDictionary.installer.yaml"
status=0
check "$work/planted" >"$work/planted.log" 2>&1 || status=$?
if [ "$status" = 2 ] && grep -q "flow collection" "$work/planted.log"; then
  ok "YAML outside the subset it reads stops the check (exit code 2)"
else
  fail "a flow collection: exit code $status: $(cat "$work/planted.log")"
fi

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
rm -rf "$work"
echo "the package and its manifests pass every check"
