#!/usr/bin/env python3
"""Keeps the layers of src/ apart: every #include of a product file must name a layer that the
file's own layer may use. Prints each offending include as FILE:LINE and exits 1.

The table below is the only statement of the allowed dependencies; docs/architecture.md shows
it, src/CMakeLists.txt links the libraries the same way.
"""
import pathlib
import re
import subprocess
import sys

# layer -> the layers its files may include (itself always included). A file's layer is the
# longest folder under src/ that names one; src/app is the composition root, the only code that
# sees every layer and the Win32 adapters together.
ALLOWED = {
    "platform": [],
    "lib": ["platform"],
    "install": ["platform", "lib"],
    "startup": ["platform", "lib"],
    "wizard": ["platform", "lib", "install"],
    "uninstall": ["platform", "lib", "install"],
    "platform/win32": ["platform"],
    "app": ["platform", "lib", "install", "startup", "wizard", "uninstall", "platform/win32"],
}

# Headers outside the layers that any layer may include: the resource ids, shared with the .rc.
SHARED_HEADERS = {"resource_ids.h"}
# Headers that only the composition root may include: the build's settings.
ROOT_ONLY_HEADERS = {"build_settings.h", "version.h"}
WINDOWS_LAYERS = {"platform/win32", "app"}
# Portable code reaches the system only through the platform interfaces: in angle brackets it
# includes the C++ standard library alone, whose headers have no extension (<windows.h>,
# <shlobj.h> and every other system header have one).
STANDARD_LIBRARY_HEADER = re.compile(r"^[a-z_]+$")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path: str) -> str | None:
    """The layer of a path relative to src/, or None outside every layer."""
    best = None
    for layer in ALLOWED:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def check(source_root: pathlib.Path, files: list[str]) -> list[str]:
    problems = []
    for name in files:
        relative = name[len("src/"):]
        own = layer_of(relative)
        if own is None:
            continue
        may_use = set(ALLOWED[own]) | {own}
        text = (source_root / name).read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, header = match.groups()
            where = f"{name}:{number}"
            if bracket == "<":
                if own not in WINDOWS_LAYERS and not STANDARD_LIBRARY_HEADER.match(header):
                    problems.append(f"{where}: portable layer '{own}' includes <{header}>, "
                                    f"which is not the C++ standard library")
                continue
            if header in SHARED_HEADERS:
                continue
            if header in ROOT_ONLY_HEADERS:
                if own != "app":
                    problems.append(f"{where}: '{header}' is for the composition root (src/app) "
                                    f"only; pass the setting in")
                continue
            target = layer_of(header)
            if target is None:
                problems.append(f"{where}: \"{header}\" is in no layer")
            elif target not in may_use:
                problems.append(f"{where}: layer '{own}' may not include \"{header}\" "
                                f"(layer '{target}'); '{own}' may use: "
                                f"{', '.join(sorted(may_use)) or 'nothing else'}")
    return problems


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    files = sys.argv[1:]
    if not files:
        listed = subprocess.run(["git", "ls-files", "src/*.h", "src/*.cpp"], cwd=root,
                                check=True, capture_output=True, text=True).stdout
        files = [line for line in listed.splitlines() if line]
    problems = check(root, files)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layers: {len(problems)} include(s) cross the layers", file=sys.stderr)
        return 1
    print(f"layers: clean ({len(files)} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
