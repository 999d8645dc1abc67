#!/usr/bin/env python3
"""Checks the manifest built into setup.exe and UnInst.exe, read back out of the PE files.

Usage: check_executable_manifest.py FILE.exe [FILE.exe ...]

The loader applies only the RT_MANIFEST resource with id 1 (the process manifest), so that is
the one read here, of either width (PE32 or PE32+), without running the program. Each file must
declare:
  - requestedExecutionLevel level="highestAvailable" uiAccess="false" (an administrator is asked
    for consent and runs elevated; a limited account runs as it is);
  - in the compatibility.v1 namespace, the supportedOS Ids of Windows Vista, 7, 8, 8.1, 10/11;
  - the dependency on Microsoft.Windows.Common-Controls 6.0.0.0;
  - awareness of each monitor's DPI: dpiAwareness "PerMonitorV2, PerMonitor" (Windows 10 1607
    on: version 2 from 1703, else version 1) and the older dpiAware "true/pm" (Windows 8.1
    per monitor, Vista and 7 the system's DPI), both in asm.v3 application/windowsSettings.
Prints one line per fault, naming the file, and exits 1 if any file has one.
"""

import struct
import sys
import xml.etree.ElementTree as ET

RT_MANIFEST = 24
PROCESS_MANIFEST_ID = 1
RESOURCE_DIRECTORY_INDEX = 2

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
TRUST_NAMESPACES = ("urn:schemas-microsoft-com:asm.v3", "urn:schemas-microsoft-com:asm.v2")
COMPATIBILITY_V1 = "urn:schemas-microsoft-com:compatibility.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"

# The values the loader reads, compared as it compares them: dpiAwareness is a list tried in
# order, case and blanks aside; dpiAware a single word, case aside.
DPI_AWARENESS = ["permonitorv2", "permonitor"]
DPI_AWARE = "true/pm"

SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}

COMMON_CONTROLS = {
    "type": "win32",
    "name": "Microsoft.Windows.Common-Controls",
    "version": "6.0.0.0",
    "publicKeyToken": "6595b64144ccf1df",
}


class PeError(Exception):
    """The file is not a PE image, or its resource tree cannot be followed."""


class PeImage:
    """A PE file's bytes with its sections, enough to follow RVAs into the file."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ" or len(data) < 0x40:
            raise PeError("not an MZ executable")
        pe = self._u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = self._u16(optional)
        if magic == 0x10B:
            directories = optional + 96
        elif magic == 0x20B:
            directories = optional + 112
        else:
            raise PeError(f"unknown optional header magic 0x{magic:x}")
        self.machine = self._u16(pe + 4)
        self.pe32_plus = magic == 0x20B
        directory_count = self._u32(directories - 4)
        # (RVA, size) of each data directory: imports, resources, delay-load imports, ...
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i)
                            for i in range(directory_count)]
        if directory_count <= RESOURCE_DIRECTORY_INDEX:
            raise PeError("no resource directory entry in the optional header")
        self.resources_rva, self.resources_size = self.directories[RESOURCE_DIRECTORY_INDEX]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from(
                "<IIII", data, table + 40 * i + 8)
            self.sections.append((rva, max(virtual_size, raw_size), raw_offset, raw_size))

    def _u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def _u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def offset_of(self, rva):
        for start, size, raw_offset, raw_size in self.sections:
            if start <= rva < start + size and rva - start < raw_size:
                return raw_offset + rva - start
        raise PeError(f"RVA 0x{rva:x} lies in no section's file data")

    def bytes_at(self, rva, size):
        offset = self.offset_of(rva)
        if offset + size > len(self.data):
            raise PeError(f"{size} bytes at RVA 0x{rva:x} run past the end of the file")
        return self.data[offset:offset + size]


def directory_entries(image, directory_offset):
    """(id or name, is subdirectory, offset) of each entry of one resource directory."""
    base = image.offset_of(image.resources_rva)
    start = base + directory_offset
    named, numbered = struct.unpack_from("<12xHH", image.data, start)
    entries = []
    for i in range(named + numbered):
        name, target = struct.unpack_from("<II", image.data, start + 16 + 8 * i)
        key = f"name@0x{name & 0x7FFFFFFF:x}" if name & 0x80000000 else name
        entries.append((key, bool(target & 0x80000000), target & 0x7FFFFFFF))
    return entries


def process_manifest(image):
    """The bytes of RT_MANIFEST id 1 (its first language), or an error text."""
    if image.resources_rva == 0:
        return None, "has no resources at all"
    types = {key: (is_dir, off) for key, is_dir, off in directory_entries(image, 0)}
    if RT_MANIFEST not in types:
        return None, "has no RT_MANIFEST resource"
    ids = {key: (is_dir, off) for key, is_dir, off in directory_entries(image, types[RT_MANIFEST][1])}
    if PROCESS_MANIFEST_ID not in ids:
        found = ", ".join(str(k) for k in ids) or "none"
        return None, f"has no RT_MANIFEST resource with id 1 (ids found: {found})"
    languages = directory_entries(image, ids[PROCESS_MANIFEST_ID][1])
    if not languages or languages[0][1]:
        return None, "RT_MANIFEST id 1 has no data entry"
    entry = image.offset_of(image.resources_rva) + languages[0][2]
    data_rva, size = struct.unpack_from("<II", image.data, entry)
    return image.bytes_at(data_rva, size), None


def manifest_faults(text):
    """Every way the manifest text falls short, as sentences."""
    try:
        root = ET.fromstring(text)
    except ET.ParseError as error:
        return [f"the manifest is not well-formed XML: {error}"]
    if root.tag != f"{{{ASM_V1}}}assembly":
        return [f"the manifest's root is {root.tag}, not assembly in {ASM_V1}"]
    faults = []

    levels = [element for ns in TRUST_NAMESPACES
              for element in root.iterfind(
                  f"{{{ns}}}trustInfo/{{{ns}}}security/{{{ns}}}requestedPrivileges/"
                  f"{{{ns}}}requestedExecutionLevel")]
    if len(levels) != 1:
        faults.append(f"expected one trustInfo/security/requestedPrivileges/"
                      f"requestedExecutionLevel, found {len(levels)}")
    else:
        level = levels[0].get("level")
        if level != "highestAvailable":
            faults.append(f'requestedExecutionLevel level is "{level}", expected "highestAvailable"')
        ui_access = levels[0].get("uiAccess")
        if ui_access != "false":
            faults.append(f'requestedExecutionLevel uiAccess is "{ui_access}", expected "false"')

    declared = {element.get("Id", "").lower() for element in root.iterfind(
        f"{{{COMPATIBILITY_V1}}}compatibility/{{{COMPATIBILITY_V1}}}application/"
        f"{{{COMPATIBILITY_V1}}}supportedOS")}
    for guid, system in SUPPORTED_OS.items():
        if guid not in declared:
            faults.append(f"no compatibility.v1 supportedOS Id {guid} ({system})")

    dependencies = root.iterfind(f"{{{ASM_V1}}}dependency/{{{ASM_V1}}}dependentAssembly/"
                                 f"{{{ASM_V1}}}assemblyIdentity")
    if not any(all(identity.get(attribute, "").lower() == value.lower()
                   for attribute, value in COMMON_CONTROLS.items())
               for identity in dependencies):
        wanted = " ".join(f'{attribute}="{value}"' for attribute, value in COMMON_CONTROLS.items())
        faults.append(f"no dependentAssembly with {wanted}")
    faults.extend(dpi_faults(root))
    return faults


def dpi_faults(root):
    """What the manifest lacks to be drawn sharp at every display scale."""
    settings = f"{{{ASM_V3}}}application/{{{ASM_V3}}}windowsSettings"
    faults = []
    awareness = root.findall(f"{settings}/{{{SETTINGS_2016}}}dpiAwareness")
    values = [[item.strip().lower() for item in (element.text or "").split(",")]
              for element in awareness]
    if values != [DPI_AWARENESS]:
        found = ", ".join(repr((element.text or "").strip()) for element in awareness) or "none"
        faults.append(f'dpiAwareness ({SETTINGS_2016}) is {found}, expected "PerMonitorV2, PerMonitor"')
    aware = root.findall(f"{settings}/{{{SETTINGS_2005}}}dpiAware")
    words = [(element.text or "").strip().lower() for element in aware]
    if words != [DPI_AWARE]:
        found = ", ".join(repr(word) for word in words) or "none"
        faults.append(f'dpiAware ({SETTINGS_2005}) is {found}, expected "true/pm"')
    return faults


def check_file(path):
    """The faults of one executable, each a line naming the file."""
    try:
        with open(path, "rb") as file:
            image = PeImage(file.read())
        manifest, missing = process_manifest(image)
    except (OSError, PeError, struct.error) as error:
        return [f"{path}: cannot read its manifest: {error}"]
    if missing:
        return [f"{path}: {missing}"]
    return [f"{path}: {fault}" for fault in manifest_faults(manifest)]


def main(paths):
    if not paths:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    failed = False
    for path in paths:
        faults = check_file(path)
        failed = failed or bool(faults)
        for fault in faults:
            print(f"FAIL {fault}")
        if not faults:
            print(f"ok   {path}: highestAvailable, uiAccess false, Vista to 11, common controls 6, "
                  "per-monitor DPI aware")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
