#!/usr/bin/env bash
# The sample's package installed as the Windows Package Manager installs it, under Wine on a fresh
# prefix: tools/package.sh makes the zip and its manifests; the zip is unpacked into a folder of
# the prefix and its setup.exe is run with the installer manifest's Silent switches (read from
# the manifest); it must end with 0, and the product must then be found as the manifest says:
# the uninstall key named by ProductCode, holding the DisplayName, DisplayVersion and Publisher
# of AppsAndFeaturesEntries.
#
#   package_install_test.sh --payload DIR --work DIR
#
# --payload is the sample's payload (build/<preset>/payload); --work a folder of the build tree,
# made anew: the package and the prefix (the prefix removed at the end, the rest when every check
# passed).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_run=$repo/tools/wine-run.sh
payload="" work=""
while [ $# -gt 0 ]; do
  case "$1" in
    --payload) payload=$2 && shift 2 ;;
    --work) work=$2 && shift 2 ;;
    *) echo "package_install_test: unknown argument '$1'" >&2 && exit 2 ;;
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
# field PATH...: the installer manifest's value at the first PATH it holds (an installer's own
# field, or the root's, which every installer takes).
field() { python3 -B "$repo/tools/manifest_yaml.py" "$installer" "$@"; }

rm -rf "$work"
mkdir -p "$work"
bash "$repo/tools/package.sh" --payload "$payload" --out "$work/package" \
  --url 'https://downloads.kelvora.example/{file}' --license Proprietary \
  --short-description 'A bilingual Persian and English dictionary'
installer=$(find "$work/package/manifests" -name '*.installer.yaml')
zip=$(find "$work/package" -maxdepth 1 -name '*.zip')
if [ "$(wc -l <<<"$installer")" != 1 ] || [ "$(wc -l <<<"$zip")" != 1 ]; then
  echo "package_install_test: not one installer manifest and one zip" >&2
  exit 1
fi

silent=$(field Installers.0.InstallerSwitches.Silent InstallerSwitches.Silent)
product_code=$(field Installers.0.ProductCode ProductCode)
entry=AppsAndFeaturesEntries.0
display_name=$(field "Installers.0.$entry.DisplayName" "$entry.DisplayName")
display_version=$(field "Installers.0.$entry.DisplayVersion" "$entry.DisplayVersion")
publisher=$(field "Installers.0.$entry.Publisher" "$entry.Publisher") || publisher=""
# The switches as setup.exe splits them; Wine quotes each argument again where it needs to.
mapfile -t switches < <(python3 -B "$repo/tools/setup_interface.py" split "$silent")
echo "manifest: Silent '$silent', ProductCode '$product_code', DisplayVersion '$display_version'"

# Wine's menu builder would copy the links the installation makes into the machine's own menus.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
prefix=$work/prefix
bash "$wine_run" --prefix "$prefix" --init
# Where the package manager unpacks an archive before it runs the installer in it.
python3 -B -m zipfile -e "$zip" "$prefix/drive_c/package"

status=0
bash "$wine_run" --prefix "$prefix" -- 'C:\package\setup.exe' "${switches[@]}" || status=$?
[ "$status" = 0 ] || fail "setup.exe $silent exited with $status, not 0"

key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"
# reg lists each value as "    <name>    REG_SZ    <data>".
values=$(bash "$wine_run" --prefix "$prefix" -- reg query "$key" 2>/dev/null | tr -d '\r') ||
  fail "no uninstall key $key"
value() { sed -n "s/^    $1    REG_SZ    //p" <<<"$values"; }
for name in DisplayName DisplayVersion Publisher; do
  case "$name" in
    DisplayName) expected=$display_name ;;
    DisplayVersion) expected=$display_version ;;
    Publisher) expected=$publisher ;;
  esac
  actual=$(value "$name")
  [ "$actual" = "$expected" ] || fail "$key $name is '$actual', not the manifest's '$expected'"
done
rm -rf "$prefix"

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
rm -rf "$work"
echo "the package installs with the manifest's Silent switches and is found by its ProductCode" \
  "and DisplayVersion"
