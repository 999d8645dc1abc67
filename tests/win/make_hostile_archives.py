#!/usr/bin/env python3
"""Makes the hostile archives the RAR component's platform tests feed it.

    make_hostile_archives.py OUT_DIR PASSWORD

Most are written here byte by byte as RAR 5.0 archives of stored, unencrypted entries, since
rar cannot store the names and links they carry; the two the tests damage at random are made
with Debian's rar, encrypted with PASSWORD as the payload's are.

    flip_headers.rar   rar -ma5 -hp (headers and data encrypted), compressed: Notes.txt,
                       Sub/Table.csv, Sub/Deep/Noise.bin, the empty folder Empty
    flip_data.rar      the same files with rar -ma5 -p (data encrypted, headers readable)
    name_<case>.rar    Before.txt, one entry with a hostile stored name, After.txt
    link_<case>.rar    Before.txt, Outside.txt, one link or file copy pointing outside, After.txt
    many_empty.rar     20,000 empty files in 200 folders
    not_rar.zip, not_rar.txt, empty.pak
                       other formats and an empty file, each to be named as an archive

Every byte is fixed (times, contents, the "random" data from a fixed seed), so every build
makes the same archives. Each crafted archive is read back with `unrar lt` when unrar is
there, so a writer fault shows at build time rather than as a puzzling test failure.
"""

import io
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile
import zlib

SIGNATURE = b"Rar!\x1a\x07\x01\x00"
HEAD_MAIN, HEAD_FILE, HEAD_END = 1, 2, 5
HFL_EXTRA, HFL_DATA = 0x0001, 0x0002
FHFL_DIRECTORY, FHFL_UTIME, FHFL_CRC32 = 0x0001, 0x0002, 0x0004
HOST_WINDOWS = 0
EXTRA_REDIRECTION = 5
REDIR_UNIX_SYMLINK, REDIR_WIN_SYMLINK, REDIR_JUNCTION, REDIR_HARDLINK, REDIR_FILECOPY = (
    1, 2, 3, 4, 5)
FIXED_TIME = 1709294400  # 2024-03-01 12:00:00 UTC
ATTR_ARCHIVE, ATTR_DIRECTORY = 0x20, 0x10


def vint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def header(kind, flags, body, extra=b"", data_size=None):
    """A block: CRC32, size, then type, flags, the optional sizes, body and extra area."""
    fields = vint(kind)
    if extra:
        flags |= HFL_EXTRA
    if data_size is not None:
        flags |= HFL_DATA
    fields += vint(flags)
    if extra:
        fields += vint(len(extra))
    if data_size is not None:
        fields += vint(data_size)
    fields += body + extra
    sized = vint(len(fields)) + fields
    return zlib.crc32(sized).to_bytes(4, "little") + sized


def extra_record(kind, data):
    record = vint(kind) + data
    return vint(len(record)) + record


class Entry:
    def __init__(self, name, data=b"", folder=False, redirect=None, attributes=None):
        self.name = name.encode("utf-8") if isinstance(name, str) else name
        self.data = data
        self.folder = folder
        self.redirect = redirect  # (type, target)
        if attributes is None:
            attributes = ATTR_DIRECTORY if folder else ATTR_ARCHIVE
        self.attributes = attributes  # Windows file attributes


def file_block(entry):
    flags = FHFL_UTIME | (FHFL_DIRECTORY if entry.folder else FHFL_CRC32)
    body = vint(flags) + vint(len(entry.data))
    body += vint(entry.attributes)
    body += FIXED_TIME.to_bytes(4, "little")
    if not entry.folder:
        body += zlib.crc32(entry.data).to_bytes(4, "little")
    body += vint(0)  # compression: version 0, method 0 (stored)
    body += vint(HOST_WINDOWS) + vint(len(entry.name)) + entry.name
    extra = b""
    if entry.redirect:
        kind, target = entry.redirect
        target = target.encode("utf-8")
        extra = extra_record(EXTRA_REDIRECTION, vint(kind) + vint(0) + vint(len(target)) + target)
    data_size = None if entry.folder else len(entry.data)
    return header(HEAD_FILE, 0, body, extra, data_size) + entry.data


def archive_bytes(entries):
    out = bytearray(SIGNATURE)
    out += header(HEAD_MAIN, 0, vint(0))
    for entry in entries:
        out += file_block(entry)
    out += header(HEAD_END, 0, vint(0))
    return bytes(out)


def write_archive(path, entries):
    with open(path, "wb") as f:
        f.write(archive_bytes(entries))
    if shutil.which("unrar"):
        listed = subprocess.run(["unrar", "lt", "-idcdp", path], capture_output=True, text=True,
                                errors="replace")
        # unrar does not list a name it would refuse to extract on its own system; the
        # archive is still well formed when it ends without an error.
        if listed.returncode != 0 or "Details: RAR 5" not in listed.stdout:
            sys.exit(f"make_hostile_archives: unrar cannot read {path}:\n{listed.stdout}"
                     f"{listed.stderr}")


BEFORE = Entry("Before.txt", b"before\r\n")
AFTER = Entry("After.txt", b"after\r\n")
OUTSIDE = Entry("Outside.txt", b"inside the archive\r\n")

# The stored name of the hostile entry of each name_<case>.rar. RAR 5.0 separates folders
# with '/', and a backslash in a stored name is part of the name.
LONG_PART = "L" * 60
NAME_CASES = {
    "climb": "../Climb.txt",
    "climb_deep": "Sub/../../Climb.txt",
    "climb_backslash": "..\\Climb.txt",
    "climb_dots": "Sub/.. /../Climb.txt",
    "absolute": "/Absolute.txt",
    "absolute_backslash": "\\Absolute.txt",
    "drive_relative": "C:Drive.txt",
    "drive_absolute": "C:/Drive.txt",
    "unc": "//localhost/C$/Unc.txt",
    "device_con": "CON",
    "device_nul_txt": "NUL.txt",
    "device_aux": "AUX",
    "device_com1": "COM1",
    "device_in_folder": "Sub/LPT1.txt",
    "stream": "a.txt:s",
    # More than the system's 260 characters, and more than the library's 1,024 of a name.
    "long_300": "/".join([LONG_PART] * 5) + "/Long.txt",
    "long_1100": "/".join([LONG_PART] * 18) + "/Long.txt",
}

# Each link_<case>.rar: the link's stored name, its kind and its target.
LINK_CASES = {
    "unix_symlink": ("Link.txt", REDIR_UNIX_SYMLINK, "../Outside.txt"),
    "windows_symlink": ("Link.txt", REDIR_WIN_SYMLINK, "..\\Outside.txt"),
    "absolute_symlink": ("Link.txt", REDIR_WIN_SYMLINK, "C:\\Outside.txt"),
    "junction": ("Junction", REDIR_JUNCTION, "\\??\\C:\\"),
    "hardlink": ("Hard.txt", REDIR_HARDLINK, "../Outside.txt"),
    "file_copy": ("Copy.txt", REDIR_FILECOPY, "../Outside.txt"),
    # A link to an entry of its own archive, then data written through it.
    "symlink_then_file": ("Sub", REDIR_UNIX_SYMLINK, ".."),
}


def crafted_archives(out):
    for case, name in NAME_CASES.items():
        write_archive(os.path.join(out, f"name_{case}.rar"),
                      [BEFORE, Entry(name, b"hostile\r\n"), AFTER])
    for case, (name, kind, target) in LINK_CASES.items():
        entries = [BEFORE, OUTSIDE, Entry(name, redirect=(kind, target))]
        if case == "symlink_then_file":
            entries.append(Entry("Sub/Outside.txt", b"through the link\r\n"))
        entries.append(AFTER)
        write_archive(os.path.join(out, f"link_{case}.rar"), entries)
    many = [Entry(f"F{folder:03d}", folder=True) for folder in range(200)]
    many += [Entry(f"F{i % 200:03d}/E{i:05d}.txt") for i in range(20000)]
    write_archive(os.path.join(out, "many_empty.rar"), many)
    # Windows attributes as an archive made on Windows stores them: read-only, hidden, system,
    # none at all, and a hidden folder ahead of its file.
    write_archive(os.path.join(out, "attributes.rar"), [
        Entry("ReadOnly.txt", b"read only\r\n", attributes=0x21),
        Entry("Hidden.txt", b"hidden\r\n", attributes=0x22),
        Entry("System.txt", b"system\r\n", attributes=0x26),
        Entry("Bare.txt", b"no attributes\r\n", attributes=0x00),
        Entry("Normal.txt", b"", attributes=0x80),
        Entry("Veiled", folder=True, attributes=0x12),
        Entry("Veiled/In.txt", b"in a hidden folder\r\n"),
    ])


def encrypted_archives(out, password):
    work = tempfile.mkdtemp()
    try:
        rng = random.Random(2026)
        os.makedirs(os.path.join(work, "Sub", "Deep"))
        os.makedirs(os.path.join(work, "Empty"))
        with open(os.path.join(work, "Notes.txt"), "w", newline="") as f:
            f.writelines(f"Note {i}: the quick brown fox.\r\n" for i in range(120))
        with open(os.path.join(work, "Sub", "Table.csv"), "w", newline="") as f:
            f.writelines(f"{i},{i * i},{rng.randrange(1000)}\n" for i in range(300))
        with open(os.path.join(work, "Sub", "Deep", "Noise.bin"), "wb") as f:
            f.write(bytes(rng.randrange(16) for _ in range(3000)))
        for root, folders, files in os.walk(work):
            for name in folders + files:
                os.utime(os.path.join(root, name), (FIXED_TIME, FIXED_TIME))
        members = ["Notes.txt", "Sub/Table.csv", "Sub/Deep/Noise.bin", "Empty"]
        for name, switch in (("flip_headers.rar", "-hp"), ("flip_data.rar", "-p")):
            target = os.path.join(out, name)
            if os.path.exists(target):
                os.remove(target)
            subprocess.run(["rar", "a", "-cfg-", "-idq", "-ma5", "-m3", switch + password,
                            target] + members, cwd=work, check=True)
        # The tests compare what was extracted with these.
        originals = os.path.join(out, "flip_originals")
        shutil.rmtree(originals, ignore_errors=True)
        shutil.copytree(work, originals)
    finally:
        shutil.rmtree(work)


def other_formats(out):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        info = zipfile.ZipInfo("Readme.txt", date_time=(2024, 3, 1, 12, 0, 0))
        z.writestr(info, "a zip archive, not a rar one\r\n" * 20)
    with open(os.path.join(out, "not_rar.zip"), "wb") as f:
        f.write(buffer.getvalue())
    with open(os.path.join(out, "not_rar.txt"), "wb") as f:
        f.write(b"Rar! is how this text starts, and it is no archive.\r\n")
    open(os.path.join(out, "empty.pak"), "wb").close()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_hostile_archives.py OUT_DIR PASSWORD")
    out, password = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    crafted_archives(out)
    encrypted_archives(out, password)
    other_formats(out)


if __name__ == "__main__":
    main()
