#!/usr/bin/env python3
"""What setup.exe takes from outside: the switches of its command line and the exit codes of its
unattended runs, read from its own source; command lines checked the way setup.exe splits and
takes them; the keys of a payload's Setup.ini read the way setup.exe reads them; the machine
type setup.exe is built for.

    tools/setup_interface.py switches            the switches and what each one takes
    tools/setup_interface.py exit-codes          the unattended runs' exit codes
    tools/setup_interface.py split TEXT          TEXT's arguments, one a line, as setup splits them
    tools/setup_interface.py check TEXT          the problems setup.exe would have with TEXT
    tools/setup_interface.py setup-ini FILE      AppName, Version and Publisher of FILE's [Setup],
                                                 one a line (an empty line for a missing key)
    tools/setup_interface.py architecture FILE   x64, x86, arm64 or arm: a PE file's machine type

The switches come from the table kSetupRules in src/lib/command_line.cpp: each row names a switch
and the function that takes it; the function says what value the switch takes. The exit codes
are every `return N;` of UnattendedExitCode in src/lib/setup_outcome.cpp. A row or a function
this reader does not know stops it with a message, so that a change to setup's switches can never
pass these checks unread.
"""

import os
import re
import struct
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMMAND_LINE_SOURCE = os.path.join(REPO, "src", "lib", "command_line.cpp")
OUTCOME_SOURCE = os.path.join(REPO, "src", "lib", "setup_outcome.cpp")

# What each taking function of command_line.cpp takes as the switch's value.
FLAG = "no value"
OPTIONAL_FILE = "optional file name"
FOLDER = "full path of a folder"
LANGUAGE = "en or fa"
_KINDS = {"TakeFlag": FLAG, "TakeLog": OPTIONAL_FILE, "TakeFolder": FOLDER,
          "TakeLanguage": LANGUAGE}

# Characters no file or folder name may hold (IsForbiddenInName), and the slash a folder may not.
_FORBIDDEN = re.compile(r'[<>"|?*\x00-\x1f]')


class SourceError(Exception):
    """setup's source does not read as this module expects."""


class Switch:
    def __init__(self, name, kind, member):
        self.name = name      # as the table spells it, e.g. VERYSILENT
        self.kind = kind      # one of the kinds above
        self.member = member  # the SetupSwitches member a flag sets (verySilent, help, ...)


def _read(path):
    try:
        with open(path, encoding="utf-8") as file:
            return file.read()
    except OSError as error:
        raise SourceError(f"cannot read {path}: {error.strerror}") from None


def read_switches(path=COMMAND_LINE_SOURCE):
    """setup.exe's switches by their upper-case names."""
    text = _read(path)
    table = re.search(r"constexpr std::array kSetupRules = \{(.*?)\n\};", text, re.S)
    if not table:
        raise SourceError(f"{path}: the table kSetupRules is not there")
    rows = re.findall(r"SetupRule\{[^}]*\}", table.group(1))
    switches = {}
    for row in rows:
        match = re.fullmatch(
            r'SetupRule\{\s*u"([^"]+)",\s*&(\w+)'
            r'(?:<\s*SetupSwitches\s*(?:,\s*&SetupSwitches::(\w+)\s*)?>)?\s*\}',
            re.sub(r"\s+", " ", row))
        if not match:
            raise SourceError(f"{path}: a row of kSetupRules this reader cannot read: {row}")
        name, function, member = match.groups()
        if function not in _KINDS:
            raise SourceError(f"{path}: the switch {name} is taken by {function}, whose value "
                              "this reader does not know; teach tools/setup_interface.py")
        switches[name.upper()] = Switch(name, _KINDS[function], member)
    if not switches:
        raise SourceError(f"{path}: kSetupRules holds no switch")
    return switches


def read_exit_codes(path=OUTCOME_SOURCE):
    """Every exit code of setup.exe's unattended runs."""
    text = _read(path)
    body = re.search(r"int UnattendedExitCode\(SetupOutcome outcome\) \{(.*?)\n\}", text, re.S)
    if not body:
        raise SourceError(f"{path}: UnattendedExitCode is not there")
    codes = {int(code) for code in re.findall(r"return (\d+);", body.group(1))}
    if 0 not in codes:
        raise SourceError(f"{path}: UnattendedExitCode returns no 0")
    return codes


def split_command_line(text):
    """The arguments setup.exe sees in text (which holds no program path): blanks outside
    quotes separate them, every quote toggles quoting and is removed, backslashes are literal."""
    arguments, current, in_argument, quoted = [], [], False, False
    for c in text:
        if c == '"':
            quoted = not quoted
            in_argument = True
        elif c in " \t" and not quoted:
            if in_argument:
                arguments.append("".join(current))
            current, in_argument = [], False
        else:
            current.append(c)
            in_argument = True
    if in_argument:
        arguments.append("".join(current))
    return arguments


def _ascii_upper(text):
    return "".join(c.upper() if "a" <= c <= "z" else c for c in text)


def _folder_problem(folder):
    if _FORBIDDEN.search(folder) or "/" in folder:
        return 'a path cannot hold / < > " | ? * or control characters'
    if folder.startswith("\\\\"):
        return "a network folder is not supported; a folder on a drive of this computer is expected"
    match = re.fullmatch(r"[A-Za-z]:\\(.*)", folder)
    if not match:
        return "a full path is expected, such as C:\\Program Files\\Product"
    rest = match.group(1).rstrip("\\")
    if not rest:
        return "a folder of its own is expected, not the root of a drive"
    if ":" in rest:
        return "a colon belongs only after the drive letter"
    for name in rest.split("\\"):
        if name in ("", ".", "..") or name.endswith((" ", ".")):
            return f"the folder name {name!r} is not allowed"
    return None


def take(argument, switches):
    """(the switch taken, or None; the problem setup.exe would have with the argument, or None)."""
    if not argument.startswith(("/", "-")):
        return None, f"{argument!r}: a switch starts with / or -"
    name, equals, value = argument[1:].partition("=")
    switch = switches.get(_ascii_upper(name))
    if switch is None:
        return None, f"{argument!r}: setup.exe has no switch {name!r}"
    value = value if equals else None
    problem = None
    if switch.kind == FLAG and value is not None:
        problem = "takes no value"
    elif switch.kind == OPTIONAL_FILE and value is not None:
        if value == "":
            problem = "a file name is expected after ="
        elif _FORBIDDEN.search(value):
            problem = 'a file name cannot hold < > " | ? * or control characters'
    elif switch.kind == FOLDER:
        problem = "a folder is expected after =" if not value else _folder_problem(value)
    elif switch.kind == LANGUAGE and (value or "").lower() not in ("en", "fa"):
        problem = "en or fa is expected"
    return switch, (f"{argument!r}: {problem}" if problem else None)


def check(text, switches):
    """The switches text sets and the problems setup.exe would have with it."""
    taken, problems = [], []
    for argument in split_command_line(text):
        switch, problem = take(argument, switches)
        if switch:
            taken.append(switch)
        if problem:
            problems.append(problem)
    return taken, problems


PE_MACHINES = {0x8664: "x64", 0x14C: "x86", 0xAA64: "arm64", 0x1C4: "arm"}


def pe_architecture(data):
    """The package architecture of a PE file's machine type, or None and the reason it has none."""
    if data[:2] != b"MZ" or len(data) < 64:
        return None, "not a PE file (no MZ header)"
    offset = struct.unpack_from("<I", data, 60)[0]
    if data[offset:offset + 4] != b"PE\0\0" or len(data) < offset + 6:
        return None, "not a PE file (no PE header)"
    machine = struct.unpack_from("<H", data, offset + 4)[0]
    if machine not in PE_MACHINES:
        return None, f"of the machine type 0x{machine:04x}, which no package architecture names"
    return PE_MACHINES[machine], None


def read_setup_ini(data):
    """AppName, Version and Publisher of [Setup] as setup.exe reads them: the first key of the
    name in any letter case in a section [Setup], the blanks and one pair of quotes around the
    value taken off, at most 2047 characters ("" for a missing key). The text is UTF-16 LE with
    its byte-order mark, or ASCII: any other byte's meaning would depend on the installing
    machine's code page (ValueError)."""
    if data.startswith(b"\xff\xfe"):
        text = data[2:].decode("utf-16-le")
    elif all(byte < 0x80 for byte in data):
        text = data.decode("ascii")
    else:
        raise ValueError("Setup.ini holds bytes beyond ASCII but is not UTF-16 LE with its "
                         "byte-order mark: what setup.exe reads from it depends on the installing "
                         "machine's code page")
    values, section = {}, None
    for line in re.split(r"\r\n|\r|\n", text):
        stripped = line.strip(" \t")
        if stripped.startswith("["):
            end = stripped.find("]")
            section = stripped[1:end].strip(" \t").lower() if end > 0 else None
            continue
        if section != "setup" or "=" not in line:
            continue
        key, _, value = line.partition("=")
        key, value = key.strip(" \t").lower(), value.strip(" \t")
        if len(value) >= 2 and value[0] == value[-1] and value[0] in "'\"":
            value = value[1:-1]
        values.setdefault(key, value[:2047])
    return {name: values.get(name.lower(), "") for name in ("AppName", "Version", "Publisher")}


def _read_bytes(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except OSError as error:
        raise SourceError(f"cannot read {path}: {error.strerror}") from None


def main(argv):
    try:
        if argv[1:] == ["switches"]:
            for switch in read_switches().values():
                print(f"/{switch.name}: {switch.kind}")
            return 0
        if argv[1:] == ["exit-codes"]:
            print("\n".join(str(code) for code in sorted(read_exit_codes())))
            return 0
        if len(argv) == 3 and argv[1] == "split":
            for argument in split_command_line(argv[2]):
                print(argument)
            return 0
        if len(argv) == 3 and argv[1] == "setup-ini":
            try:
                values = read_setup_ini(_read_bytes(argv[2]))
            except ValueError as error:
                raise SourceError(f"{argv[2]}: {error}") from None
            for value in values.values():
                if "\n" in value or "\r" in value:
                    raise SourceError(f"{argv[2]}: a value holds a line break")
                print(value)
            return 0
        if len(argv) == 3 and argv[1] == "architecture":
            architecture, reason = pe_architecture(_read_bytes(argv[2]))
            if architecture is None:
                raise SourceError(f"{argv[2]} is {reason}")
            print(architecture)
            return 0
        if len(argv) == 3 and argv[1] == "check":
            _, problems = check(argv[2], read_switches())
            for problem in problems:
                print(problem)
            return 1 if problems else 0
    except SourceError as error:
        print(f"setup_interface: {error}", file=sys.stderr)
        return 2
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
