#!/usr/bin/env python3
"""Checks the icon and the pictures built into setup.exe and UnInst.exe, read back out of the PE
files without running them.

Usage: check_executable_pictures.py [--pictures FILE.exe ...] FILE.exe [FILE.exe ...]

Every FILE's icon group 1 (the program's icon, the first the shell shows) must list the sizes
16, 20, 24, 32, 40, 48, 64 and 256 px, each 32 bits per pixel, each entry found as an RT_ICON:
the 256 px one a PNG, the others 32-bit DIBs of their size with an AND mask (height doubled).

Each file given with --pictures must hold every picture at the four display scales: each bitmap
(RT_BITMAP) and PNG (RT_RCDATA) whose id is below 1000 is a 100 % picture, and the same picture
at 125, 150 and 200 % has the id + 1000, + 2000 and + 3000 (res/resource_ids.h), in the same
format (a bitmap of the same bit depth, or a PNG), with the 100 % width and height each scaled
as the forms scale a length (to the nearest pixel, halves away from zero). No scaled id may lack
its 100 % picture.
Prints one line per fault, naming the file, and exits 1 if any file has one.
"""

import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_executable_manifest import PeError, PeImage, directory_entries  # noqa: E402

RT_ICON = 3
RT_BITMAP = 2
RT_RCDATA = 10
RT_GROUP_ICON = 14
ICON_GROUP_ID = 1

ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

SCALES = (100, 125, 150, 200)
SCALE_ID_STEP = 1000
DESIGN_DPI = 96


def scale_length(length, scale):
    """ScaleLength of src/platform/gui_scaling.cpp at dpi = 96 * scale / 100."""
    product = length * (DESIGN_DPI * scale // 100)
    return (product + DESIGN_DPI // 2) // DESIGN_DPI


class Resources:
    """The resource tree of a PE image: type -> id -> bytes of its first language."""

    def __init__(self, image):
        self.image = image
        if image.resources_rva == 0:
            raise PeError("has no resources at all")
        self.types = {key: offset for key, _, offset in directory_entries(image, 0)}

    def ids(self, resource_type):
        if resource_type not in self.types:
            return {}
        return {key: offset for key, _, offset
                in directory_entries(self.image, self.types[resource_type])}

    def data(self, resource_type, resource_id):
        entries = self.ids(resource_type)
        if resource_id not in entries:
            return None
        languages = directory_entries(self.image, entries[resource_id])
        if not languages or languages[0][1]:
            raise PeError(f"resource {resource_type}/{resource_id} has no data entry")
        entry = self.image.offset_of(self.image.resources_rva) + languages[0][2]
        data_rva, size = struct.unpack_from("<II", self.image.data, entry)
        return self.image.bytes_at(data_rva, size)


def icon_faults(resources):
    group = resources.data(RT_GROUP_ICON, ICON_GROUP_ID)
    if group is None:
        return [f"has no icon group {ICON_GROUP_ID}"]
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    if kind != 1:
        return [f"icon group {ICON_GROUP_ID} is of type {kind}, not an icon"]
    faults = []
    sizes = []
    for i in range(count):
        width, height, _, _, _, bits, length, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * i)
        size = width or 256
        sizes.append(size)
        if (height or 256) != size:
            faults.append(f"icon entry {size} px is not square ({size} x {height or 256})")
        if bits != 32:
            faults.append(f"icon entry {size} px has {bits} bits per pixel, not 32")
        icon = resources.data(RT_ICON, icon_id)
        if icon is None:
            faults.append(f"icon entry {size} px names RT_ICON {icon_id}, which is missing")
            continue
        if len(icon) != length:
            faults.append(f"icon entry {size} px declares {length} bytes, RT_ICON has {len(icon)}")
        if size == 256:
            if not icon.startswith(PNG_SIGNATURE):
                faults.append("icon entry 256 px is not a PNG")
            elif struct.unpack_from(">II", icon, 16) != (256, 256):
                faults.append("icon entry 256 px: its PNG is not 256 x 256")
        else:
            header_size, dib_width, dib_height, _, dib_bits = struct.unpack_from("<IiiHH", icon, 0)
            if header_size != 40 or (dib_width, dib_height, dib_bits) != (size, 2 * size, 32):
                faults.append(f"icon entry {size} px is not a 32-bit DIB of {size} x {size} "
                              f"with its mask (header {header_size}, {dib_width} x "
                              f"{dib_height}, {dib_bits} bits)")
    if sorted(sizes) != sorted(ICON_SIZES):
        wanted = ", ".join(str(s) for s in ICON_SIZES)
        found = ", ".join(str(s) for s in sorted(sizes)) or "none"
        faults.append(f"icon group {ICON_GROUP_ID} has the sizes {found}, not {wanted}")
    return faults


def picture_format(resource_type, data):
    """("bitmap", bits) or ("png", 32) and (width, height), or None for other data."""
    if resource_type == RT_BITMAP:
        header_size = struct.unpack_from("<I", data, 0)[0]
        if header_size == 12:
            width, height, _, bits = struct.unpack_from("<HHHH", data, 4)
        else:
            width, height, _, bits = struct.unpack_from("<iiHH", data, 4)
        return ("bitmap", bits), (width, abs(height))
    if data.startswith(PNG_SIGNATURE) and data[12:16] == b"IHDR":
        return ("png", 32), struct.unpack_from(">II", data, 16)
    return None


def picture_faults(resources):
    faults = []
    pictures = 0
    for resource_type in (RT_BITMAP, RT_RCDATA):
        ids = [key for key in resources.ids(resource_type) if isinstance(key, int)]
        described = {}
        for key in ids:
            found = picture_format(resource_type, resources.data(resource_type, key))
            if found:
                described[key] = found
        for base in sorted(key for key in described if key < SCALE_ID_STEP):
            pictures += 1
            base_format, (width, height) = described[base]
            for index, scale in enumerate(SCALES[1:], start=1):
                scaled_id = base + SCALE_ID_STEP * index
                wanted = (scale_length(width, scale), scale_length(height, scale))
                if scaled_id not in described:
                    faults.append(f"picture {base} has no {scale} % resource {scaled_id}")
                    continue
                scaled_format, size = described[scaled_id]
                if scaled_format != base_format:
                    faults.append(f"picture {scaled_id} ({scale} % of {base}) is a "
                                  f"{scaled_format}, not a {base_format} as at 100 %")
                if tuple(size) != wanted:
                    faults.append(f"picture {scaled_id} ({scale} % of {base}) is "
                                  f"{size[0]} x {size[1]}, not {wanted[0]} x {wanted[1]}")
        for key in sorted(k for k in described if k >= SCALE_ID_STEP):
            if key % SCALE_ID_STEP not in described or key // SCALE_ID_STEP >= len(SCALES):
                faults.append(f"picture {key} is no scale of a 100 % picture")
    if pictures == 0:
        faults.append("holds no pictures")
    return faults


def check_file(path, with_pictures):
    try:
        with open(path, "rb") as file:
            resources = Resources(PeImage(file.read()))
        faults = icon_faults(resources)
        if with_pictures:
            faults += picture_faults(resources)
    except (OSError, PeError, struct.error) as error:
        return [f"{path}: cannot read its resources: {error}"]
    return [f"{path}: {fault}" for fault in faults]


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--pictures", action="append", default=[], metavar="FILE.exe",
                        help="also check the pictures at every scale in this file")
    parser.add_argument("files", nargs="*", metavar="FILE.exe", help="check the icon")
    options = parser.parse_args(arguments)
    files = list(dict.fromkeys(options.pictures + options.files))
    if not files:
        parser.print_usage(sys.stderr)
        return 2
    failed = False
    for path in files:
        with_pictures = path in options.pictures
        faults = check_file(path, with_pictures)
        failed = failed or bool(faults)
        for fault in faults:
            print(f"FAIL {fault}")
        if not faults:
            print(f"ok   {path}: icon of 16 to 256 px"
                  + (", every picture at 100, 125, 150 and 200 %" if with_pictures else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
