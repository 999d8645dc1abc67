#!/usr/bin/env python3
"""Checks a manifest set for the Windows Package Manager (winget): the version, installer and
default-locale manifests that tools/package.sh writes into one folder, and any further locale
manifests beside them (the Persian one, fa-IR).

    tools/check-package-manifest.py [--zip FILE]... MANIFEST_FOLDER

Exit code 0 when every rule holds; 1 with one line per broken rule; 2 when the check could not
run (a file that cannot be read, YAML this checker does not read, setup's source unreadable).

Four groups of rules, all written out below (no schema file is read at run time):

  the schema     types, lengths, patterns, allowed values and required fields of every field
                 the manifests may hold, from the package manager's published JSON schemas
                 (its client's repository, schemas/JSON/manifests/v1.12.0/ and v1.28.0/:
                 manifest.version, manifest.installer, manifest.defaultLocale and
                 manifest.locale; both
                 versions say the same of every field carried here). A field whose rules are
                 not carried here is refused rather than let through unchecked.
  the client     what the client's own manifest validation adds: an installer type at the
                 root or in each installer; an archive names its nested installer type and
                 exactly one nested installer (any number for portable), on a path that stays
                 inside the archive; an exe installer has its Silent and SilentWithProgress
                 switches; no return code twice, nor one both a success and an expected
                 error; no two installers of one type, architecture, locale and scope; one
                 SHA-256 for one installer address; a ReleaseDate written YYYY-MM-DD; no
                 approximate version ("< 1.0") as DisplayVersion. And across the files: one
                 identifier, version and manifest version; the default locale named alike;
                 one manifest per locale; each file under its conventional name with its
                 schema header.
  setup.exe      each switch in InstallerSwitches is one setup.exe accepts, with a value of
                 the kind it takes (tools/setup_interface.py reads them from
                 src/lib/command_line.cpp); Silent runs with nothing shown, SilentWithProgress
                 with the progress page, no field asks for the help (which installs nothing);
                 InstallLocation passes <INSTALLPATH> as the folder and Log passes <LOGPATH>
                 as the log; no switch names a network path (the package manager's account
                 may reach no share, and setup.exe takes no network folder);
                 ElevationRequirement elevationRequired (the client asks Windows for elevation
                 for that value alone, and setup.exe needs administrator rights);
                 RequireExplicitUpgrade true beside UpgradeBehavior deny; every code setup.exe can exit with (src/lib/setup_outcome.cpp)
                 is listed and no other; the zip's nested installer is setup.exe, installed
                 for the machine; the product is found by its uninstall key: ProductCode, and
                 one AppsAndFeaturesEntries entry with that ProductCode, the AppName as
                 DisplayName and the PackageVersion as DisplayVersion. No UpgradeBehavior
                 uninstallPrevious: after the uninstaller, setup refuses the folder (it still
                 holds UnInst.exe) until Windows restarts.
  --zip FILE     each zip is the package of one installer (its SHA-256 is that installer's
                 InstallerSha256, and every installer has its zip); it holds setup.exe where
                 NestedInstallerFiles says, of the installer's Architecture (its PE machine
                 type), and the Setup.ini beside it names the same AppName (ProductCode),
                 Version and Publisher as the installer's AppsAndFeaturesEntries.
"""

import datetime
import hashlib
import os
import re
import sys
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import manifest_yaml  # noqa: E402
import setup_interface  # noqa: E402

# The manifest versions whose rules are carried here: the version the community repository's
# validation accepts and the newest published one.
KNOWN_MANIFEST_VERSIONS = ("1.12.0", "1.28.0")
SCHEMA_HEADER = ("# yaml-language-server: "
                 "$schema=https://aka.ms/winget-manifest.{type}.{version}.schema.json")


# --- rules of single fields ------------------------------------------------------------------

def _describe(value):
    if value is None:
        return "nothing (null)"
    if isinstance(value, bool):
        return f"the boolean {str(value).lower()}"
    if isinstance(value, (int, float)):
        return f"the number {value}"
    if isinstance(value, list):
        return "a list"
    if isinstance(value, dict):
        return "a mapping"
    return repr(value)


class Text:
    def __init__(self, min_length=None, max_length=None, pattern=None, allowed=None,
                 nullable=False):
        self.min_length, self.max_length = min_length, max_length
        self.pattern = re.compile(pattern) if pattern else None
        self.allowed, self.nullable = allowed, nullable

    def check(self, value, where, problems):
        if value is None and self.nullable:
            return
        if not isinstance(value, str):
            hint = " (quote it)" if isinstance(value, (int, float)) else ""
            problems.append(f"{where}: {_describe(value)} where a string is expected{hint}")
            return
        if self.allowed is not None and value not in self.allowed:
            problems.append(f"{where}: {value!r} is not one of: {', '.join(self.allowed)}")
        if self.min_length is not None and len(value) < self.min_length:
            problems.append(f"{where}: {value!r} is shorter than {self.min_length} characters")
        if self.max_length is not None and len(value) > self.max_length:
            problems.append(f"{where}: longer than {self.max_length} characters")
        if self.pattern and not self.pattern.fullmatch(value):
            problems.append(f"{where}: {value!r} does not match the pattern "
                            f"^{self.pattern.pattern}$")


class Integer:
    def __init__(self, minimum, maximum, excluded=()):
        self.minimum, self.maximum, self.excluded = minimum, maximum, excluded

    def check(self, value, where, problems):
        if isinstance(value, bool) or not isinstance(value, int):
            problems.append(f"{where}: {_describe(value)} where an integer is expected")
        elif value in self.excluded:
            problems.append(f"{where}: {value} is not allowed here")
        elif not self.minimum <= value <= self.maximum:
            problems.append(f"{where}: {value} lies outside {self.minimum}..{self.maximum}")


class Boolean:
    def check(self, value, where, problems):
        if value is not None and not isinstance(value, bool):
            problems.append(f"{where}: {_describe(value)} where true or false is expected")


class Date:
    """A calendar date written YYYY-MM-DD, the schema's "date" format (an RFC 3339 full-date).
    Python's own reader alone would also take 20240131 and 2024-W05-3."""

    def check(self, value, where, problems):
        if value is None:
            return
        text = value if isinstance(value, str) else ""
        try:
            if not re.fullmatch(r"[0-9]{4}-[0-9]{2}-[0-9]{2}", text):
                raise ValueError(text)
            datetime.date.fromisoformat(text)
        except ValueError:
            problems.append(f"{where}: {_describe(value)} is not a date (YYYY-MM-DD)")


class List:
    def __init__(self, item, min_items=0, max_items=None, unique=False, nullable=True):
        self.item, self.min_items, self.max_items = item, min_items, max_items
        self.unique, self.nullable = unique, nullable

    def check(self, value, where, problems):
        if value is None and self.nullable:
            return
        if not isinstance(value, list):
            problems.append(f"{where}: {_describe(value)} where a list is expected")
            return
        if len(value) < self.min_items:
            problems.append(f"{where}: fewer than {self.min_items} items")
        if self.max_items is not None and len(value) > self.max_items:
            problems.append(f"{where}: more than {self.max_items} items")
        if self.unique and len({repr(item) for item in value}) != len(value):
            problems.append(f"{where}: an item is listed twice")
        for index, item in enumerate(value):
            self.item.check(item, f"{where}[{index}]", problems)


class Record:
    def __init__(self, fields, required=(), nullable=False):
        self.fields, self.required, self.nullable = fields, required, nullable

    def check(self, value, where, problems):
        if value is None and self.nullable:
            return
        if not isinstance(value, dict):
            problems.append(f"{where or 'the document'}: {_describe(value)} where a mapping is "
                            "expected")
            return
        prefix = f"{where}." if where else ""
        for name in self.required:
            if name not in value:
                problems.append(f"{prefix}{name}: required, but missing")
        for name, item in value.items():
            if name not in self.fields:
                problems.append(f"{prefix}{name}: not a field whose rules this checker carries")
            else:
                self.fields[name].check(item, prefix + name, problems)


# --- the schema ---------------------------------------------------------------------------------

_NAME_PART = r'[^.\s\\/:*?"<>|\x01-\x1f]{1,32}'
PACKAGE_IDENTIFIER = Text(max_length=128, pattern=rf"{_NAME_PART}(\.{_NAME_PART}){{1,7}}")
PACKAGE_VERSION = Text(max_length=128, pattern=r'[^\\/:*?"<>|\x01-\x1f]+')
_LOCALE = r"([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*"
# A number from 0 to 65535.
_NUMBER = (r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]"
           r"|6553[0-5])")
MANIFEST_VERSION = Text(pattern=rf"{_NUMBER}(\.{_NUMBER}){{2}}")
URL = Text(max_length=2048, pattern=r"[Hh][Tt][Tt][Pp][Ss]?://.+", nullable=True)
SHA256 = Text(pattern=r"[A-Fa-f0-9]{64}")

ARCHITECTURES = ["x86", "x64", "arm", "arm64", "neutral"]
INSTALLER_TYPES = ["msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa",
                   "portable", "font"]
NESTED_INSTALLER_TYPES = [t for t in INSTALLER_TYPES if t not in ("zip", "pwa")]
ARCHIVE_TYPES = ["zip"]
RETURN_RESPONSES = [
    "packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse",
    "missingDependency", "diskFull", "insufficientMemory", "invalidParameter", "noNetwork",
    "contactSupport", "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated",
    "cancelledByUser", "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported",
    "custom",
]
SWITCH_FIELDS = ["Silent", "SilentWithProgress", "Interactive", "InstallLocation", "Log",
                 "Upgrade", "Custom", "Repair"]

RETURN_CODE = Integer(-2147483648, 4294967295, excluded=(0,))
PRODUCT_CODE = Text(min_length=1, max_length=255, nullable=True)
INSTALLER_TYPE = Text(allowed=INSTALLER_TYPES, nullable=True)
_SWITCH = Text(min_length=1, max_length=512, nullable=True)

# Fields an installer may hold, also at the installer manifest's root (for every installer).
INSTALLER_FIELDS = {
    "InstallerLocale": Text(max_length=20, pattern=_LOCALE, nullable=True),
    "Platform": List(Text(allowed=["Windows.Desktop", "Windows.Universal"]), max_items=2,
                     unique=True),
    "MinimumOSVersion": Text(pattern=rf"{_NUMBER}(\.{_NUMBER}){{0,3}}", nullable=True),
    "InstallerType": INSTALLER_TYPE,
    "NestedInstallerType": Text(allowed=NESTED_INSTALLER_TYPES, nullable=True),
    "NestedInstallerFiles": List(Record({
        "RelativeFilePath": Text(min_length=1, max_length=512),
        "PortableCommandAlias": Text(min_length=1, max_length=40, nullable=True),
    }, required=["RelativeFilePath"]), max_items=1024),
    "Scope": Text(allowed=["user", "machine"], nullable=True),
    "InstallModes": List(Text(allowed=["interactive", "silent", "silentWithProgress"]),
                         max_items=3, unique=True),
    "InstallerSwitches": Record(
        {**{name: _SWITCH for name in SWITCH_FIELDS},
         "Custom": Text(min_length=1, max_length=2048, nullable=True)}),
    "InstallerSuccessCodes": List(RETURN_CODE, max_items=16, unique=True),
    "ExpectedReturnCodes": List(Record({
        "InstallerReturnCode": RETURN_CODE,
        "ReturnResponse": Text(allowed=RETURN_RESPONSES),
        "ReturnResponseUrl": URL,
    }, required=["InstallerReturnCode", "ReturnResponse"]), max_items=128),
    "UpgradeBehavior": Text(allowed=["install", "uninstallPrevious", "deny"], nullable=True),
    "ProductCode": PRODUCT_CODE,
    "AppsAndFeaturesEntries": List(Record({
        "DisplayName": Text(min_length=1, max_length=256, nullable=True),
        "Publisher": Text(min_length=1, max_length=256, nullable=True),
        "DisplayVersion": Text(min_length=1, max_length=128, nullable=True),
        "ProductCode": PRODUCT_CODE,
        "UpgradeCode": PRODUCT_CODE,
        "InstallerType": INSTALLER_TYPE,
    }), max_items=128, unique=True),
    "ElevationRequirement": Text(
        allowed=["elevationRequired", "elevationProhibited", "elevatesSelf"], nullable=True),
    "ReleaseDate": Date(),
    "InstallLocationRequired": Boolean(),
    "RequireExplicitUpgrade": Boolean(),
    "DisplayInstallWarnings": Boolean(),
}
INSTALLER = Record({
    **INSTALLER_FIELDS,
    "Architecture": Text(allowed=ARCHITECTURES),
    "InstallerUrl": Text(max_length=2048, pattern=r"[Hh][Tt][Tt][Pp][Ss]?://.+"),
    "InstallerSha256": SHA256,
}, required=["Architecture", "InstallerUrl", "InstallerSha256"])

DEFAULT_LOCALE = Record({
    "PackageIdentifier": PACKAGE_IDENTIFIER,
    "PackageVersion": PACKAGE_VERSION,
    "PackageLocale": Text(max_length=20, pattern=_LOCALE),
    "Publisher": Text(min_length=2, max_length=256),
    "PublisherUrl": URL,
    "PublisherSupportUrl": URL,
    "PrivacyUrl": URL,
    "Author": Text(min_length=2, max_length=256, nullable=True),
    "PackageName": Text(min_length=2, max_length=256),
    "PackageUrl": URL,
    "License": Text(min_length=3, max_length=512),
    "LicenseUrl": URL,
    "Copyright": Text(min_length=3, max_length=512, nullable=True),
    "CopyrightUrl": URL,
    "ShortDescription": Text(min_length=3, max_length=256),
    "Description": Text(min_length=3, max_length=10000, nullable=True),
    "Moniker": Text(min_length=1, max_length=40, nullable=True),
    "Tags": List(Text(min_length=1, max_length=40, nullable=True), max_items=16, unique=True),
    "ReleaseNotes": Text(min_length=1, max_length=10000, nullable=True),
    "ReleaseNotesUrl": URL,
    "InstallationNotes": Text(min_length=1, max_length=10000, nullable=True),
    "ManifestType": Text(allowed=["defaultLocale"]),
    "ManifestVersion": MANIFEST_VERSION,
}, required=["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher",
             "PackageName", "License", "ShortDescription", "ManifestType",
             "ManifestVersion"])

MANIFESTS = {
    "version": Record({
        "PackageIdentifier": PACKAGE_IDENTIFIER,
        "PackageVersion": PACKAGE_VERSION,
        "DefaultLocale": Text(max_length=20, pattern=_LOCALE),
        "ManifestType": Text(allowed=["version"]),
        "ManifestVersion": MANIFEST_VERSION,
    }, required=["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                 "ManifestVersion"]),
    "installer": Record({
        "PackageIdentifier": PACKAGE_IDENTIFIER,
        "PackageVersion": PACKAGE_VERSION,
        **INSTALLER_FIELDS,
        "Installers": List(INSTALLER, min_items=1, max_items=1024, nullable=False),
        "ManifestType": Text(allowed=["installer"]),
        "ManifestVersion": MANIFEST_VERSION,
    }, required=["PackageIdentifier", "PackageVersion", "Installers", "ManifestType",
                 "ManifestVersion"]),
    "defaultLocale": DEFAULT_LOCALE,
    # Any number of further locales (fa-IR beside en-US): their texts, each optional, since the
    # default locale's stand in for those left out.
    "locale": Record({
        **{name: rule for name, rule in DEFAULT_LOCALE.fields.items() if name != "Moniker"},
        **{name: Text(min_length=DEFAULT_LOCALE.fields[name].min_length,
                      max_length=DEFAULT_LOCALE.fields[name].max_length, nullable=True)
           for name in ("Publisher", "PackageName", "License", "ShortDescription")},
        "ManifestType": Text(allowed=["locale"]),
    }, required=["PackageIdentifier", "PackageVersion", "PackageLocale", "ManifestType",
                 "ManifestVersion"]),
}


# --- the client's validation --------------------------------------------------------------------

def effective_installers(manifest):
    """Each installer with the root's installer fields it does not set itself (the switches
    merged one by one), as the client reads them."""
    root = {name: manifest[name] for name in INSTALLER_FIELDS if name in manifest}
    installers = manifest.get("Installers")
    result = []
    for installer in installers if isinstance(installers, list) else []:
        if not isinstance(installer, dict):
            continue
        merged = {**root, **installer}
        switches = {}
        for source in (root.get("InstallerSwitches"), installer.get("InstallerSwitches")):
            if isinstance(source, dict):
                switches.update(source)
        merged["InstallerSwitches"] = switches
        result.append(merged)
    return result


def _items(value):
    """The items of a list the schema rules may already have refused (nothing if not a list)."""
    return value if isinstance(value, list) else []


def _escapes_archive(path):
    if re.match(r"([A-Za-z]:|[\\/])", path):
        return True
    depth = 0
    for segment in re.split(r"[\\/]", path):
        depth += -1 if segment == ".." else 0 if segment in ("", ".") else 1
        if depth < 0:
            return True
    return False


def check_client_rules(manifest, problems):
    seen, digests = set(), {}
    for index, installer in enumerate(effective_installers(manifest)):
        where = f"Installers[{index}]"
        kind = installer.get("InstallerType")
        if kind is None:
            problems.append(f"{where}: no InstallerType, neither at the root nor in the installer")
        effective = kind
        if kind in ARCHIVE_TYPES:
            nested = installer.get("NestedInstallerType")
            files = _items(installer.get("NestedInstallerFiles"))
            effective = nested
            if nested is None:
                problems.append(f"{where}.NestedInstallerType: required for a {kind} installer")
            if not files:
                problems.append(f"{where}.NestedInstallerFiles: required for a {kind} installer")
            elif nested != "portable" and len(files) != 1:
                problems.append(f"{where}.NestedInstallerFiles: exactly one entry for a nested "
                                f"{nested} installer, not {len(files)}")
            for number, entry in enumerate(files):
                path = entry.get("RelativeFilePath") if isinstance(entry, dict) else None
                if isinstance(path, str) and _escapes_archive(path):
                    problems.append(f"{where}.NestedInstallerFiles[{number}].RelativeFilePath: "
                                    f"{path!r} leads out of the archive")
        switches = installer["InstallerSwitches"]
        if effective == "exe":
            for name in ("Silent", "SilentWithProgress"):
                if not switches.get(name):
                    problems.append(f"{where}.InstallerSwitches.{name}: an exe installer needs it")
        codes = list(_items(installer.get("InstallerSuccessCodes")))
        for entry in _items(installer.get("ExpectedReturnCodes")):
            code = entry.get("InstallerReturnCode") if isinstance(entry, dict) else None
            if code in codes:
                problems.append(f"{where}.ExpectedReturnCodes: the return code {code} is "
                                "listed twice (or is also a success code)")
            codes.append(code)
        for number, entry in enumerate(_items(installer.get("AppsAndFeaturesEntries"))):
            version = entry.get("DisplayVersion") if isinstance(entry, dict) else None
            if isinstance(version, str) and version.lstrip().startswith(("<", ">")):
                problems.append(f"{where}.AppsAndFeaturesEntries[{number}].DisplayVersion: "
                                f"an approximate version ({version!r}) is not allowed")
        url = installer.get("InstallerUrl")
        if isinstance(url, str) and re.search(r"\s", url):
            problems.append(f"{where}.InstallerUrl: a blank in an address (write it as %20)")
        url, digest = installer.get("InstallerUrl"), installer.get("InstallerSha256")
        if isinstance(url, str) and isinstance(digest, str):
            earlier = digests.setdefault(url, (index, digest.upper()))
            if earlier[1] != digest.upper():
                problems.append(f"{where}.InstallerSha256: the address of Installers[{earlier[0]}] "
                                "with another SHA-256; one address downloads one file")
        key = repr((effective, installer.get("Architecture"), installer.get("InstallerLocale"),
                    installer.get("Scope")))
        if key in seen:
            problems.append(f"{where}: a second installer of the type, architecture, locale and "
                            "scope of an earlier one")
        seen.add(key)


# --- setup.exe ------------------------------------------------------------------------------

# What the package manager puts in place of its tokens, for the check of the switches.
SAMPLE_INSTALL_PATH = r"C:\Program Files\Sample Product"
SAMPLE_LOG_PATH = r"C:\Users\Sample\AppData\Local\Temp\WinGet\sample-setup.log"


def _flag_member(switches, member):
    if not any(switch.member == member for switch in switches.values()):
        raise setup_interface.SourceError(
            f"setup.exe's table has no switch that sets {member}; update this checker")
    return member


def check_setup_switches(where, switches_field, table, problems):
    very_silent = _flag_member(table, "verySilent")
    silent = _flag_member(table, "silent")
    help_member = _flag_member(table, "help")
    for name, text in switches_field.items():
        if not isinstance(text, str):
            continue
        place = f"{where}.InstallerSwitches.{name}"
        if name == "Repair":
            problems.append(f"{place}: setup.exe has no repair")
            continue
        token = {"InstallLocation": "<INSTALLPATH>", "Log": "<LOGPATH>"}.get(name)
        if token and token not in text:
            problems.append(f"{place}: {text!r} does not pass {token}")
        # setup.exe sees the switches with the token replaced by a path.
        passed = text.replace(token, SAMPLE_INSTALL_PATH if name == "InstallLocation"
                              else SAMPLE_LOG_PATH) if token else text
        for argument in setup_interface.split_command_line(passed):
            value = argument.partition("=")[2]
            if value.startswith(("\\\\", "//")):
                problems.append(f"{place}: {argument!r} names a network path: the package "
                                "manager's account (elevated, or the local system account) may "
                                "reach no share, and setup.exe takes no network folder")
        taken, switch_problems = setup_interface.check(passed, table)
        problems.extend(f"{place}: {problem}" for problem in switch_problems)
        members = {switch.member for switch in taken}
        kinds = {switch.kind for switch in taken}
        if help_member in members:
            problems.append(f"{place}: asks setup.exe for its help, which installs nothing")
        if name == "Silent" and very_silent not in members:
            problems.append(f"{place}: {text!r} does not make setup.exe run with nothing shown "
                            "(/VERYSILENT)")
        if name == "SilentWithProgress" and (silent not in members or very_silent in members):
            problems.append(f"{place}: {text!r} does not make setup.exe show its progress alone "
                            "(/SILENT without /VERYSILENT)")
        if name == "Interactive" and members & {silent, very_silent}:
            problems.append(f"{place}: {text!r} makes the interactive run unattended")
        if name == "InstallLocation" and setup_interface.FOLDER not in kinds:
            problems.append(f"{place}: {text!r} passes no installation folder")
        if name == "Log" and setup_interface.OPTIONAL_FILE not in kinds:
            problems.append(f"{place}: {text!r} passes no log file")


def check_setup_rules(manifest, version, problems):
    table = setup_interface.read_switches()
    exit_codes = setup_interface.read_exit_codes() - {0}
    for index, installer in enumerate(effective_installers(manifest)):
        where = f"Installers[{index}]"
        if installer.get("InstallerType") != "zip" or installer.get("NestedInstallerType") != "exe":
            problems.append(f"{where}: the package is a zip with setup.exe in it: InstallerType "
                            "zip, NestedInstallerType exe")
        paths = [entry.get("RelativeFilePath") for entry in
                 _items(installer.get("NestedInstallerFiles")) if isinstance(entry, dict)]
        if [str(path).lower() for path in paths] != ["setup.exe"]:
            problems.append(f"{where}.NestedInstallerFiles: the nested installer is setup.exe at "
                            "the zip's root")
        if installer.get("Scope") != "machine":
            problems.append(f"{where}.Scope: machine (setup.exe installs for every user)")
        if installer.get("ElevationRequirement") != "elevationRequired":
            problems.append(f"{where}.ElevationRequirement: elevationRequired (setup.exe needs "
                            "administrator rights, and the client asks Windows for them only for "
                            "that value; a standard user's run would end with 740)")
        if installer.get("UpgradeBehavior") == "uninstallPrevious":
            problems.append(f"{where}.UpgradeBehavior: after the uninstaller, setup.exe refuses "
                            "the installation folder until Windows restarts; not uninstallPrevious")
        if installer.get("UpgradeBehavior") == "deny" and installer.get(
                "RequireExplicitUpgrade") is not True:
            problems.append(f"{where}.RequireExplicitUpgrade: true beside UpgradeBehavior deny, "
                            "so that upgrading every package leaves this one alone instead of "
                            "counting it as failed")
        check_setup_switches(where, installer["InstallerSwitches"], table, problems)

        listed = {code for code in _items(installer.get("InstallerSuccessCodes"))
                  if isinstance(code, int)}
        listed |= {entry.get("InstallerReturnCode") for entry in
                   _items(installer.get("ExpectedReturnCodes")) if isinstance(entry, dict)}
        for code in sorted(code for code in listed - exit_codes if isinstance(code, int)):
            problems.append(f"{where}.ExpectedReturnCodes: setup.exe never exits with {code}")
        for code in sorted(exit_codes - listed):
            problems.append(f"{where}.ExpectedReturnCodes: setup.exe's exit code {code} is not "
                            "listed")

        product_code = installer.get("ProductCode")
        if not product_code:
            problems.append(f"{where}.ProductCode: the name of setup's uninstall key (AppName) "
                            "is required")
        entries = _items(installer.get("AppsAndFeaturesEntries"))
        if len(entries) != 1:
            problems.append(f"{where}.AppsAndFeaturesEntries: setup.exe writes one uninstall "
                            "entry; one entry is expected")
        for number, entry in enumerate(entries):
            if not isinstance(entry, dict):
                continue
            place = f"{where}.AppsAndFeaturesEntries[{number}]"
            expected = [
                ("ProductCode", product_code, "the installer's ProductCode (the uninstall key)"),
                ("DisplayName", product_code, "the ProductCode: setup.exe writes the AppName as "
                 "DisplayName"),
                ("DisplayVersion", version, "the PackageVersion: both are Setup.ini's Version"),
            ]
            for name, value, reason in expected:
                if entry.get(name) != value:
                    problems.append(f"{place}.{name}: {_describe(entry.get(name))} is not "
                                    f"{_describe(value)}, {reason}")


# --- the zips ------------------------------------------------------------------------------

def check_zip(path, installers, version, problems):
    """The installer whose package path is, or None."""
    where = os.path.basename(path)
    with open(path, "rb") as file:
        digest = hashlib.sha256(file.read()).hexdigest().upper()
    matches = [index for index, installer in enumerate(installers)
               if str(installer.get("InstallerSha256", "")).upper() == digest]
    if not matches:
        problems.append(f"{where}: its SHA-256 {digest} is no installer's InstallerSha256")
        return None
    index = matches[0]
    installer, place = installers[index], f"Installers[{index}]"
    try:
        archive = zipfile.ZipFile(path)
    except zipfile.BadZipFile as error:
        problems.append(f"{where}: not a zip archive ({error})")
        return index
    with archive:
        names = {info.filename.lower(): info.filename for info in archive.infolist()}
        for name in names.values():
            if _escapes_archive(name):
                problems.append(f"{where}: the entry {name!r} leads out of the archive")
        for entry in _items(installer.get("NestedInstallerFiles")):
            if not isinstance(entry, dict):
                continue
            relative = str(entry.get("RelativeFilePath", "")).replace("\\", "/")
            if relative.lower() not in names:
                problems.append(f"{where}: holds no {relative} ({place}.NestedInstallerFiles)")
                continue
            setup_exe = archive.read(names[relative.lower()])
            architecture, reason = setup_interface.pe_architecture(setup_exe)
            if architecture != installer.get("Architecture"):
                problems.append(f"{where}: {relative} is {architecture or reason}, but "
                                f"{place}.Architecture is {installer.get('Architecture')!r}")
            ini_name = (os.path.dirname(relative) + "/Setup.ini").lstrip("/").lower()
            if ini_name not in names:
                problems.append(f"{where}: holds no Setup.ini beside {relative}")
                continue
            try:
                ini = setup_interface.read_setup_ini(archive.read(names[ini_name]))
            except (ValueError, UnicodeDecodeError) as error:
                problems.append(f"{where}: {error}")
                continue
            entries = [entry for entry in _items(installer.get("AppsAndFeaturesEntries"))
                       if isinstance(entry, dict)]
            comparisons = [("AppName", ini["AppName"], f"{place}.ProductCode",
                            installer.get("ProductCode")),
                           ("Version", ini["Version"], "PackageVersion", version)]
            for number, entry in enumerate(entries):
                entry_place = f"{place}.AppsAndFeaturesEntries[{number}]"
                comparisons += [
                    ("AppName", ini["AppName"], f"{entry_place}.DisplayName",
                     entry.get("DisplayName")),
                    ("Version", ini["Version"], f"{entry_place}.DisplayVersion",
                     entry.get("DisplayVersion")),
                    ("Publisher", ini["Publisher"] or None, f"{entry_place}.Publisher",
                     entry.get("Publisher")),
                ]
            for key, ini_value, field, value in comparisons:
                if ini_value != value:
                    problems.append(f"{where}: Setup.ini's {key} is {ini_value!r}, but {field} "
                                    f"is {_describe(value)}")
    return index


# --- the set --------------------------------------------------------------------------------------

# The manifests a set holds once each; any number of "locale" manifests may stand beside them.
SINGLE_MANIFESTS = ("version", "installer", "defaultLocale")


def read_set(folder, problems):
    """Every manifest of the set as (type, file name, document, first line), the three single
    ones first in SINGLE_MANIFESTS' order; None when one of those is missing."""
    found, locales = {}, []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not name.endswith(".yaml"):
            problems.append(f"{name}: not a manifest (.yaml); the folder holds the manifests alone")
            continue
        try:
            document = manifest_yaml.load_file(path)
        except manifest_yaml.YamlError as error:
            raise manifest_yaml.YamlError(f"{name}: {error}") from None
        kind = document.get("ManifestType") if isinstance(document, dict) else None
        if kind not in MANIFESTS:
            problems.append(f"{name}: ManifestType {_describe(kind)} is not version, installer, "
                            "defaultLocale or locale")
            continue
        if kind in found:
            problems.append(f"{name}: a second {kind} manifest (besides {found[kind][1]})")
            continue
        with open(path, encoding="utf-8-sig") as file:
            first_line = file.readline().rstrip("\r\n")
        if kind == "locale":
            locales.append((kind, name, document, first_line))
        else:
            found[kind] = (kind, name, document, first_line)
    for kind in SINGLE_MANIFESTS:
        if kind not in found:
            problems.append(f"{folder}: no {kind} manifest")
    if len(found) != len(SINGLE_MANIFESTS):
        return None
    return [found[kind] for kind in SINGLE_MANIFESTS] + locales


def check_set(manifests, problems):
    """The rules across the files; the set's version."""
    by_kind = {kind: (name, document) for kind, name, document, _ in manifests
               if kind != "locale"}
    version_name, version_manifest = by_kind["version"]
    identifier = version_manifest.get("PackageIdentifier")
    version = version_manifest.get("PackageVersion")
    manifest_version = version_manifest.get("ManifestVersion")
    default_locale = by_kind["defaultLocale"][1].get("PackageLocale")
    locales_seen = {str(default_locale).lower(): by_kind["defaultLocale"][0]}
    for kind, name, document, first_line in manifests:
        for field, expected in (("PackageIdentifier", identifier), ("PackageVersion", version),
                                ("ManifestVersion", manifest_version)):
            if document.get(field) != expected:
                problems.append(f"{name}: {field} {_describe(document.get(field))} differs from "
                                f"the version manifest's {_describe(expected)}")
        locale = document.get("PackageLocale")
        if kind == "locale":
            earlier = locales_seen.get(str(locale).lower())
            if earlier:
                problems.append(f"{name}: a second manifest of the locale {_describe(locale)} "
                                f"(besides {earlier})")
            locales_seen.setdefault(str(locale).lower(), name)
        suffix = {"version": "", "installer": ".installer",
                  "defaultLocale": f".locale.{locale}", "locale": f".locale.{locale}"}[kind]
        if name != f"{identifier}{suffix}.yaml":
            problems.append(f"{name}: the {kind} manifest's name is {identifier}{suffix}.yaml")
        header = SCHEMA_HEADER.format(type=kind, version=manifest_version)
        if first_line.lower() != header.lower():
            problems.append(f"{name}: the first line is not the schema header {header!r}")
    if version_manifest.get("DefaultLocale") != default_locale:
        problems.append(f"{version_name}: DefaultLocale differs from the default locale "
                        f"manifest's PackageLocale {_describe(default_locale)}")
    if manifest_version not in KNOWN_MANIFEST_VERSIONS:
        problems.append(f"{version_name}: ManifestVersion {_describe(manifest_version)}: "
                        f"this checker carries the rules of {', '.join(KNOWN_MANIFEST_VERSIONS)}")
    return version


def check(folder, zips):
    problems = []
    manifests = read_set(folder, problems)
    if manifests is None:
        return problems
    for kind, name, document, _ in manifests:
        field_problems = []
        MANIFESTS[kind].check(document, "", field_problems)
        problems.extend(f"{name}: {problem}" for problem in field_problems)
    version = check_set(manifests, problems)
    _, installer_name, installer_manifest, _ = manifests[1]
    rule_problems = []
    check_client_rules(installer_manifest, rule_problems)
    check_setup_rules(installer_manifest, version, rule_problems)
    installers = effective_installers(installer_manifest)
    covered = set()
    for path in zips:
        covered.add(check_zip(path, installers, version, rule_problems))
    if zips:
        for index in range(len(installers)):
            if index not in covered:
                rule_problems.append(f"Installers[{index}]: no zip given has its InstallerSha256")
    problems.extend(f"{installer_name}: {problem}" if problem.startswith("Installers")
                    else problem for problem in rule_problems)
    return problems


def main(argv):
    zips, rest = [], argv[1:]
    while len(rest) >= 2 and rest[0] == "--zip":
        zips.append(rest[1])
        rest = rest[2:]
    if len(rest) != 1 or rest[0].startswith("-"):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    folder = rest[0]
    try:
        problems = check(folder, zips)
    except (OSError, manifest_yaml.YamlError, setup_interface.SourceError) as error:
        print(f"check-package-manifest: {error}", file=sys.stderr)
        return 2
    for problem in problems:
        print(f"check-package-manifest: {problem}")
    if problems:
        print(f"check-package-manifest: {len(problems)} broken rule(s) in {folder}")
        return 1
    print(f"check-package-manifest: {folder}: every rule holds"
          f"{f' ({len(zips)} zip(s) checked)' if zips else ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
