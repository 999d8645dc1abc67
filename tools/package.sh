#!/usr/bin/env bash
# Makes the distribution package of a payload: the payload folder zipped, the zip's SHA-256, and
# a manifest set for the Windows Package Manager (winget) that installs it with setup.exe.
#
#   tools/package.sh --payload DIR [--payload DIR] --out DIR --url URL --license TEXT
#                    --short-description TEXT [--id PUBLISHER.NAME] [--publisher NAME]
#                    [--locale TAG] [--fa-name NAME --fa-short-description TEXT
#                    [--fa-description TEXT]] [--manifest-version V] [--file-name NAME] [--force]
#
#   --payload DIR             a payload folder as tools/build-payload.sh makes it, setup.exe
#                             beside the rest; give a second one of the other width (x64 and
#                             x86) for one manifest with both installers
#   --out DIR                 where the package goes (made when missing):
#                               <NAME>-<version>-<x64|x86>.zip          the payload's files at
#                                                                       the zip's root
#                               <NAME>-<version>-<x64|x86>.zip.sha256   its SHA-256, as sha256sum
#                                                                       writes it
#                               manifests/<p>/<Publisher>/<Name>/<version>/   the manifest set, laid
#                                                                       out as in the package
#                                                                       manager's community
#                                                                       repository
#   --url URL                 the zip's download address (https://...; nothing is downloaded or
#                             uploaded); {file} in it stands for the zip's file name, and is
#                             needed with two payloads
#   --license TEXT            the licence, e.g. "Proprietary" or "Freeware" (the package
#                             manager shows it; la_en.txt in the payload is its full text)
#   --short-description TEXT  one line the package manager shows under the name
#   --id PUBLISHER.NAME       the package identifier; default: the publisher and the AppName
#                             with all but ASCII letters and digits left out
#                             (Marvestel.KelvoraDictionary)
#   --publisher NAME          the publisher the package manager shows; default: Setup.ini's
#                             Publisher. The uninstall entry's Publisher is Setup.ini's always
#   --locale TAG              the language of the texts above (default en-US)
#   --fa-name NAME            the package's Persian name; with --fa-short-description (and
#                             --fa-description, the longer text, if given) it makes a Persian
#                             locale manifest <id>.locale.fa-IR.yaml beside the default one.
#                             The product's Persian texts call it "فرهنگ لغت Kelvora"
#   --fa-short-description TEXT  the Persian line shown under the name
#   --fa-description TEXT     the Persian description
#   --manifest-version V      1.12.0 (default: the newest the community repository accepts)
#                             or 1.28.0 (the newest published schema)
#   --file-name NAME          the zips' name before -<version>; default: the AppName with every
#                             run of characters other than ASCII letters, digits, '.', '_' and
#                             '-' made one '-' ("Kelvora Dictionary" -> Kelvora-Dictionary);
#                             needed when the AppName holds none of those
#   --force                   replace a package of the same names in --out
#
# The AppName, Version and Publisher come from each payload's Setup.ini ([Setup]; ANSI holding
# ASCII alone, or UTF-16 LE with its byte-order mark), read as setup.exe reads them: the
# manifest's version and the uninstall entry it finds the product by (ProductCode = the
# AppName, the key setup.exe writes; DisplayVersion = Version) are setup.exe's own. A payload
# without a Version is refused (tools/build-payload.sh --version writes one). The architecture
# is setup.exe's PE machine type: 0x8664 -> x64, 0x14c -> x86; any other is refused.
#
# The manifests are checked by tools/check-package-manifest.py (the published schema's rules, the
# package manager's own validation, the switches and exit codes of setup.exe, and each zip against
# its installer); when a rule is broken nothing is written to --out.
set -euo pipefail

SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# What setup.exe needs beside itself; without one of them it ends with 1620.
REQUIRED_FILES=(setup.exe Setup.ini unrar.dll CompMod.pak KCore.pak KData.pak la_en.txt la_fa.txt
  Farsi.exe GdiPlus.dll msvcr71.dll)
MANIFEST_VERSIONS=(1.12.0 1.28.0)

# setup.exe's unattended exit codes (src/lib/setup_outcome.cpp; 0 is "installed", which the
# package manager takes as success by itself) and the response the package manager gives its
# user for each, from the values the schema allows: "code response what setup.exe met".
RETURN_CODES=(
  "87 invalidParameter a bad switch or value, or a log file that cannot be written"
  "112 diskFull too little free space for the installation folder"
  "170 packageInUse a program of the product runs; close it, then try again"
  "350 rebootRequiredForInstall capture components in use, nothing installed; restart, try again"
  "740 blockedByPolicy no administrator rights: an administrator must install it"
  "1603 contactSupport the installation failed or the folder was refused; the log says why"
  "1618 installInProgress another copy of setup runs"
  "1620 contactSupport the payload is missing or damaged, or Setup.ini is invalid"
  "1633 systemNotSupported requirements not met: Windows version, Tahoma font, Persian locale"
  "1638 alreadyInstalled the product is already installed; remove it first"
)

say() { printf 'package: %s\n' "$*"; }
die() {
  printf 'package: error: %s\n' "$*" >&2
  exit 1
}
usage() {
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}"
  exit 0
}

payloads=() out="" url="" license="" short_description="" id="" publisher="" locale=en-US
fa_name="" fa_short_description="" fa_description=""
manifest_version=${MANIFEST_VERSIONS[0]} file_name="" force=0
while [ $# -gt 0 ]; do
  case "$1" in
    --payload | --out | --url | --license | --short-description | --id | --publisher | --locale | \
      --fa-name | --fa-short-description | --fa-description | --manifest-version | --file-name)
      if [ $# -lt 2 ] || [ -z "$2" ]; then die "$1 needs a value"; fi
      name=${1#--}
      name=${name//-/_}
      if [ "$name" = payload ]; then payloads+=("$2"); else printf -v "$name" '%s' "$2"; fi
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

[ "${#payloads[@]}" -gt 0 ] || die "--payload is missing (see --help)"
[ "${#payloads[@]}" -le 2 ] || die "at most two payloads: one x64 and one x86"
for option in out url license short_description; do
  [ -n "${!option}" ] || die "--${option//_/-} is missing (see --help)"
done
for option in url license short_description id publisher locale file_name fa_name \
  fa_short_description fa_description; do
  if LC_ALL=C grep -q '[[:cntrl:]]' <<<"${!option}"; then
    die "--${option//_/-}: one line without control characters"
  fi
done
if [ -n "$fa_name$fa_short_description$fa_description" ]; then
  [ -n "$fa_name" ] && [ -n "$fa_short_description" ] ||
    die "--fa-name and --fa-short-description go together (--fa-description with them)"
  [ "${locale,,}" != fa-ir ] || die "--locale fa-IR: the Persian texts are the default locale's then"
fi
case " ${MANIFEST_VERSIONS[*]} " in *" $manifest_version "*) ;; *)
  die "--manifest-version: one of ${MANIFEST_VERSIONS[*]} (whose rules the check carries)" ;;
esac
if [ "${#payloads[@]}" -gt 1 ] && [[ $url != *"{file}"* ]]; then
  die "--url: with two payloads, {file} must stand for each zip's name in the address"
fi
python3 -c '' 2>/dev/null || die "python3 is needed (see tools/install-deps.sh)"
interface() { python3 -B "$SCRIPT_DIR/setup_interface.py" "$@"; }

# --- the payloads ---------------------------------------------------------------------------------

app_name="" version="" ini_publisher="" architectures=() zip_names=()
for payload in "${payloads[@]}"; do
  [ -d "$payload" ] || die "--payload: no such folder: $payload"
  for file in "${REQUIRED_FILES[@]}"; do
    [ -f "$payload/$file" ] || die "--payload: $file is missing from $payload; setup.exe needs it"
  done
  odd=$(find "$payload" -mindepth 1 -maxdepth 1 ! -type f -print -quit)
  [ -z "$odd" ] || die "--payload: a payload holds files alone, not: $odd"

  values=$(interface setup-ini "$payload/Setup.ini" 2>&1) ||
    die "--payload: ${values#setup_interface: }"
  # Three lines, AppName, Version and Publisher (the substitution drops the empty last ones).
  mapfile -t ini <<<"$values"
  this_app_name=${ini[0]:-} this_version=${ini[1]:-} this_publisher=${ini[2]:-}
  if LC_ALL=C grep -q '[[:cntrl:]]' <<<"$this_app_name$this_version$this_publisher"; then
    die "$payload/Setup.ini: a control character in AppName, Version or Publisher"
  fi
  [ -n "$this_app_name" ] || die "$payload/Setup.ini: no AppName in [Setup]"
  [ -n "$this_version" ] ||
    die "$payload/Setup.ini: no Version in [Setup]; make the payload with build-payload.sh --version"
  if [ -z "$app_name" ]; then
    app_name=$this_app_name version=$this_version ini_publisher=$this_publisher
  elif [ "$this_app_name|$this_version|$this_publisher" != "$app_name|$version|$ini_publisher" ]
  then
    die "the payloads' Setup.ini differ in AppName, Version or Publisher: one package, one product"
  fi
  architecture=$(interface architecture "$payload/setup.exe" 2>&1) ||
    die "--payload: ${architecture#setup_interface: }"
  case "$architecture" in
    x64 | x86) ;;
    *) die "$payload/setup.exe is $architecture: only x64 and x86 are packaged" ;;
  esac
  for seen in "${architectures[@]}"; do
    [ "$seen" != "$architecture" ] || die "two payloads of $architecture; give one x64 and one x86"
  done
  architectures+=("$architecture")
done

# Names made of the AppName and the Version: ASCII letters, digits, '.', '_' and '-' alone.
safe_name() { LC_ALL=C sed -E 's/[^A-Za-z0-9._-]+/-/g; s/^[-.]+//; s/[-.]+$//' <<<"$1"; }
if [ -z "$file_name" ]; then
  file_name=$(safe_name "$app_name")
  [ -n "$file_name" ] ||
    die "the AppName '$app_name' gives no file name of ASCII letters or digits; give --file-name"
elif ! LC_ALL=C grep -qxE '[A-Za-z0-9][A-Za-z0-9._-]*' <<<"$file_name"; then
  die "--file-name: ASCII letters, digits, '.', '_' and '-', starting with a letter or digit"
fi
file_version=$(safe_name "$version")
[ -n "$file_version" ] || die "the Version '$version' gives no file name of ASCII letters or digits"
# The manifests' folder is named after the version: one path component, no way out.
if [[ $version == *[\\/]* || $version == .* || $version == *' ' || $version == ' '* ]]; then
  die "Setup.ini: the Version '$version' cannot name a folder of the manifests"
fi

publisher=${publisher:-$ini_publisher}
[ -n "$publisher" ] || die "no publisher: give --publisher, or make the payload with --publisher"
if [ -z "$id" ]; then
  # sed in the C locale: ASCII letters and digits alone, whatever the caller's locale.
  # shellcheck disable=SC2001
  id_publisher=$(LC_ALL=C sed 's/[^A-Za-z0-9]//g' <<<"$publisher")
  # shellcheck disable=SC2001
  id_name=$(LC_ALL=C sed 's/[^A-Za-z0-9]//g' <<<"$app_name")
  if [ -z "$id_publisher" ] || [ -z "$id_name" ]; then
    die "no package identifier can be made of '$publisher' and '$app_name'; give --id"
  fi
  id=${id_publisher:0:32}.${id_name:0:32}
fi
# The identifier's parts name folders of the manifests: nothing that leads elsewhere.
if [[ $id != *.* || $id == *[\\/]* || $id == .* || $id == *. || $id == *..* ]]; then
  die "--id: PUBLISHER.NAME, e.g. Marvestel.KelvoraDictionary"
fi
manifest_dir=manifests/$(tr '[:upper:]' '[:lower:]' <<<"${id:0:1}")/${id//.//}/$version

for architecture in "${architectures[@]}"; do
  zip_names+=("$file_name-$file_version-$architecture.zip")
done

# --- the output folder ----------------------------------------------------------------------------

if [ -e "$out" ] && [ ! -d "$out" ]; then die "--out: not a folder: $out"; fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
for payload in "${payloads[@]}"; do
  case "$out/" in
    "$(cd "$payload" && pwd)"/*) die "--out: $out lies inside the payload $payload" ;;
  esac
done
if [ "$force" = 0 ]; then
  for name in "${zip_names[@]}" "${zip_names[@]/%/.sha256}" "$manifest_dir"; do
    [ ! -e "$out/$name" ] || die "--out: $out/$name is there already (use --force to replace it)"
  done
fi
work=$(mktemp -d "$out/.package-XXXXXX")
trap 'rm -rf "$work"' EXIT

# --- the zips -------------------------------------------------------------------------------------

shas=()
for index in "${!payloads[@]}"; do
  payload=${payloads[$index]} zip=${zip_names[$index]}
  mapfile -t files < <(find "$payload" -mindepth 1 -maxdepth 1 -type f -printf '%f\n' |
    LC_ALL=C sort)
  say "zipping ${#files[@]} files of $payload into $zip"
  # Python's zipfile: the files at the zip's root, in this order, deflated.
  (cd "$payload" && python3 -B -m zipfile -c "$work/$zip" "${files[@]}")
  sha=$(sha256sum "$work/$zip" | cut -d ' ' -f 1)
  printf '%s  %s\n' "$sha" "$zip" >"$work/$zip.sha256"
  shas+=("$(tr '[:lower:]' '[:upper:]' <<<"$sha")")
done

# --- the manifests --------------------------------------------------------------------------------

# yaml TEXT: TEXT as a YAML scalar that every YAML reader takes as that text: plain when it is
# made of harmless characters and cannot be read as a number, a boolean, a date or null; else in
# single quotes (a quote inside doubled).
plain_text='^[A-Za-z0-9/][A-Za-z0-9 ._/:=<>()+%?&~"-]*$'
number='^[-+]?(\.[0-9]+|[0-9][0-9_]*(\.[0-9_]*)?)([eE][-+]?[0-9]+)?$'
number+='|^0[xXoObB]|^[0-9]+(:[0-5]?[0-9])+$'
special='^(null|true|false|yes|no|on|off|y|n|~)$|^[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}'
yaml() {
  local text=$1
  if [[ $text =~ $plain_text && $text != *' ' && $text != *': '* && $text != *: ]] &&
    ! [[ $text =~ $number || ${text,,} =~ $special ]]; then
    printf '%s' "$text"
  else
    printf "'%s'" "${text//\'/\'\'}"
  fi
}
header() {
  # shellcheck disable=SC2016 # $schema is the header's own text
  printf '# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.%s.schema.json\n' \
    "$1" "$manifest_version"
  printf '# Made by tools/package.sh of %s %s (Setup.ini and setup.exe of its payload).\n\n' \
    "$app_name" "$version"
}

mkdir -p "$work/$manifest_dir"
{
  header version
  printf 'PackageIdentifier: %s\n' "$(yaml "$id")"
  printf 'PackageVersion: %s\n' "$(yaml "$version")"
  printf 'DefaultLocale: %s\n' "$(yaml "$locale")"
  printf 'ManifestType: version\nManifestVersion: %s\n' "$manifest_version"
} >"$work/$manifest_dir/$id.yaml"

{
  header installer
  printf 'PackageIdentifier: %s\n' "$(yaml "$id")"
  printf 'PackageVersion: %s\n' "$(yaml "$version")"
  cat <<'EOF'
InstallerType: zip
NestedInstallerType: exe
NestedInstallerFiles:
- RelativeFilePath: setup.exe
# setup.exe installs for every user and needs administrator rights. Its own manifest asks for
# the highest rights the user has, which leaves a standard user's run unelevated (740); the
# package manager asks Windows for elevation only for elevationRequired.
Scope: machine
ElevationRequirement: elevationRequired
InstallModes:
- interactive
- silent
- silentWithProgress
InstallerSwitches:
  Silent: /VERYSILENT /SUPPRESSMSGBOXES
  SilentWithProgress: /SILENT /SUPPRESSMSGBOXES
  InstallLocation: /DIR="<INSTALLPATH>"
  Log: /LOG="<LOGPATH>"
# setup.exe's unattended exit codes besides 0 (installed), and what the package manager says.
ExpectedReturnCodes:
EOF
  for entry in "${RETURN_CODES[@]}"; do
    read -r code response meaning <<<"$entry"
    printf -- '- InstallerReturnCode: %s  # %s\n  ReturnResponse: %s\n' \
      "$code" "$meaning" "$response"
  done
  cat <<'EOF'
# setup.exe refuses an installed product (1638), and after the uninstaller it refuses the
# folder until Windows restarts: a new version goes on after removal and a restart. Upgrading
# every package leaves this one alone rather than counting it as failed.
UpgradeBehavior: deny
RequireExplicitUpgrade: true
# The product's uninstall key, HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\<AppName>.
EOF
  printf 'ProductCode: %s\n' "$(yaml "$app_name")"
  printf 'AppsAndFeaturesEntries:\n- DisplayName: %s\n' "$(yaml "$app_name")"
  [ -z "$ini_publisher" ] || printf '  Publisher: %s\n' "$(yaml "$ini_publisher")"
  printf '  DisplayVersion: %s\n' "$(yaml "$version")"
  printf '  ProductCode: %s\n' "$(yaml "$app_name")"
  printf 'Installers:\n'
  for index in "${!payloads[@]}"; do
    printf -- '- Architecture: %s\n' "${architectures[$index]}"
    printf '  InstallerUrl: %s\n' "$(yaml "${url//\{file\}/${zip_names[$index]}}")"
    printf '  InstallerSha256: %s\n' "${shas[$index]}"
  done
  printf 'ManifestType: installer\nManifestVersion: %s\n' "$manifest_version"
} >"$work/$manifest_dir/$id.installer.yaml"

{
  header defaultLocale
  printf 'PackageIdentifier: %s\n' "$(yaml "$id")"
  printf 'PackageVersion: %s\n' "$(yaml "$version")"
  printf 'PackageLocale: %s\n' "$(yaml "$locale")"
  printf 'Publisher: %s\n' "$(yaml "$publisher")"
  printf 'PackageName: %s\n' "$(yaml "$app_name")"
  printf 'License: %s\n' "$(yaml "$license")"
  printf 'ShortDescription: %s\n' "$(yaml "$short_description")"
  printf 'ManifestType: defaultLocale\nManifestVersion: %s\n' "$manifest_version"
} >"$work/$manifest_dir/$id.locale.$locale.yaml"

if [ -n "$fa_name" ]; then
  {
    header locale
    printf 'PackageIdentifier: %s\n' "$(yaml "$id")"
    printf 'PackageVersion: %s\n' "$(yaml "$version")"
    printf 'PackageLocale: fa-IR\n'
    printf 'PackageName: %s\n' "$(yaml "$fa_name")"
    printf 'ShortDescription: %s\n' "$(yaml "$fa_short_description")"
    [ -z "$fa_description" ] || printf 'Description: %s\n' "$(yaml "$fa_description")"
    printf 'ManifestType: locale\nManifestVersion: %s\n' "$manifest_version"
  } >"$work/$manifest_dir/$id.locale.fa-IR.yaml"
fi

# --- the check, then into --out -------------------------------------------------------------------

zip_args=()
for zip in "${zip_names[@]}"; do zip_args+=(--zip "$work/$zip"); done
if ! python3 -B "$SCRIPT_DIR/check-package-manifest.py" "${zip_args[@]}" "$work/$manifest_dir"; then
  die "the manifests break the rules above; nothing was written to $out"
fi

mkdir -p "$out/$(dirname "$manifest_dir")"
rm -rf "${out:?}/$manifest_dir"
mv "$work/$manifest_dir" "$out/$manifest_dir"
for zip in "${zip_names[@]}"; do
  mv -f "$work/$zip" "$out/$zip"
  mv -f "$work/$zip.sha256" "$out/$zip.sha256"
  say "$out/$zip  SHA-256 $(cut -d ' ' -f 1 "$out/$zip.sha256")"
done
say "manifests: $out/$manifest_dir ($id $version, ManifestVersion $manifest_version)"
say "on Windows: winget validate --manifest <that folder>; winget install --manifest <that folder>"
