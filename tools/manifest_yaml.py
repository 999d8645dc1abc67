#!/usr/bin/env python3
"""The YAML of package-manager manifests, read with Python's standard library alone.

    tools/manifest_yaml.py FILE PATH [PATH...]

prints the value at the first PATH that FILE holds (dotted keys, list positions as numbers:
Installers.0.InstallerSwitches.Silent), and exits with 1 when none is there.

Reads the block style tools/package.sh writes and the package manager's own manifests use:
mappings and sequences by indentation (a sequence may stand at its key's indentation), comments,
and scalars on one line: plain, 'single-quoted' and "double-quoted". Everything else (flow
collections, anchors, aliases, tags, block and multi-line scalars, directives, several documents,
tabs in indentation, a key given twice) is refused with its line number, so that a manifest is
never read otherwise than a full YAML reader would read it.

Plain scalars resolve as in YAML 1.2's core schema: null, booleans, integers and floats; any
other plain scalar, and every quoted one, is a string.
"""

import re
import sys


class YamlError(Exception):
    """A manifest this reader cannot read, with the line where it stopped."""


_NULL = re.compile(r"~|null|Null|NULL")
_TRUE = re.compile(r"true|True|TRUE")
_FALSE = re.compile(r"false|False|FALSE")
_INT = re.compile(r"[-+]?[0-9]+")
_OCTAL = re.compile(r"0o[0-7]+")
_HEX = re.compile(r"0x[0-9a-fA-F]+")
_FLOAT = re.compile(r"[-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?")
_INFINITY = re.compile(r"[-+]?\.(inf|Inf|INF)")
_NAN = re.compile(r"\.(nan|NaN|NAN)")

# A plain scalar may not start with these (they start other kinds of node).
_INDICATORS = "[]{},&*!|>%@`'\""
_ESCAPES = {
    "0": "\0", "a": "\a", "b": "\b", "t": "\t", "\t": "\t", "n": "\n", "v": "\v", "f": "\f",
    "r": "\r", "e": "\x1b", " ": " ", '"': '"', "/": "/", "\\": "\\", "N": "\x85",
    "_": "\xa0", "L": "\u2028", "P": "\u2029",
}
_HEX_ESCAPES = {"x": 2, "u": 4, "U": 8}


def resolve_plain(text):
    """A plain scalar's value under YAML 1.2's core schema."""
    if text == "" or _NULL.fullmatch(text):
        return None
    if _TRUE.fullmatch(text):
        return True
    if _FALSE.fullmatch(text):
        return False
    if _INT.fullmatch(text):
        return int(text)
    if _OCTAL.fullmatch(text):
        return int(text[2:], 8)
    if _HEX.fullmatch(text):
        return int(text[2:], 16)
    if _FLOAT.fullmatch(text) or _INFINITY.fullmatch(text) or _NAN.fullmatch(text):
        return float(text.replace(".inf", "inf").replace(".Inf", "inf").replace(".INF", "inf")
                     .replace(".nan", "nan").replace(".NaN", "nan").replace(".NAN", "nan"))
    return text


def _rest_is_comment(rest, line):
    rest = rest.strip(" ")
    if rest and not rest.startswith("#"):
        raise YamlError(f"line {line}: unexpected text after a quoted scalar: {rest!r}")


def _single_quoted(text, line):
    """'...' at the start of text: its value and what follows it."""
    value, i = [], 1
    while i < len(text):
        if text[i] == "'":
            if text[i + 1:i + 2] == "'":
                value.append("'")
                i += 2
                continue
            return "".join(value), text[i + 1:]
        value.append(text[i])
        i += 1
    raise YamlError(f"line {line}: a single-quoted scalar does not end on its line")


def _double_quoted(text, line):
    """"..." at the start of text: its value and what follows it."""
    value, i = [], 1
    while i < len(text):
        c = text[i]
        if c == '"':
            return "".join(value), text[i + 1:]
        if c != "\\":
            value.append(c)
            i += 1
            continue
        escape = text[i + 1:i + 2]
        if escape in _ESCAPES:
            value.append(_ESCAPES[escape])
            i += 2
        elif escape in _HEX_ESCAPES:
            digits = text[i + 2:i + 2 + _HEX_ESCAPES[escape]]
            if not re.fullmatch(r"[0-9a-fA-F]{%d}" % _HEX_ESCAPES[escape], digits):
                raise YamlError(f"line {line}: bad escape \\{escape}{digits}")
            value.append(chr(int(digits, 16)))
            i += 2 + len(digits)
        else:
            raise YamlError(f"line {line}: unknown escape \\{escape} in a double-quoted scalar")
    raise YamlError(f"line {line}: a double-quoted scalar does not end on its line")


def _scalar(text, line):
    """The value of a scalar that fills text (a comment may follow it)."""
    if text.startswith("'"):
        value, rest = _single_quoted(text, line)
        _rest_is_comment(rest, line)
        return value
    if text.startswith('"'):
        value, rest = _double_quoted(text, line)
        _rest_is_comment(rest, line)
        return value
    if text.startswith("#"):
        return None
    if text[0] in _INDICATORS:
        raise YamlError(f"line {line}: {text[0]!r} starts a kind of node this reader refuses "
                        "(flow collection, anchor, alias, tag or block scalar); quote the value")
    if text.startswith(("- ", "? ", ": ")) or text in ("-", "?", ":"):
        raise YamlError(f"line {line}: {text!r} cannot stand as a value on this line")
    comment = re.search(r"[ \t]#", text)
    if comment:
        text = text[:comment.start()]
    text = text.rstrip(" \t")
    if ": " in text or text.endswith(":"):
        raise YamlError(f"line {line}: ': ' inside a plain value; quote the value")
    return resolve_plain(text)


def _split_key(text, line):
    """(key, rest after the colon) when text starts a mapping entry, else None."""
    if text.startswith(("'", '"')):
        key, rest = (_single_quoted if text[0] == "'" else _double_quoted)(text, line)
        rest = rest.lstrip(" ")
        if not rest.startswith(":") or rest[1:2] not in ("", " "):
            return None
        return key, rest[1:].strip(" ")
    match = re.search(r":( |$)", text)
    if not match or (re.search(r"[ \t]#", text[:match.start()])) or text.startswith("#"):
        return None
    key = text[:match.start()].rstrip(" ")
    if not key or key[0] in _INDICATORS or key.startswith(("- ", "? ")):
        raise YamlError(f"line {line}: a key this reader refuses: {key!r}")
    return key, text[match.end():].strip(" ")


class _Reader:
    def __init__(self, text):
        self.lines = []  # [line number, indentation, text]
        for number, raw in enumerate(text.split("\n"), start=1):
            raw = raw.rstrip("\r")
            body = raw.lstrip(" ")
            if body.startswith("\t") or (body == "" and "\t" in raw):
                raise YamlError(f"line {number}: a tab in the indentation")
            if body == "" or body.startswith("#"):
                continue
            if raw.startswith("%") or re.match(r"(---|\.\.\.)( |$)", raw):
                raise YamlError(f"line {number}: directives and document markers are refused")
            self.lines.append([number, len(raw) - len(body), body.rstrip(" \t")])

    def node(self, i, indent):
        """The node whose first line is lines[i] at this indentation: (value, next line)."""
        text = self.lines[i][2]
        if text == "-" or text.startswith("- "):
            return self.sequence(i, indent)
        if _split_key(text, self.lines[i][0]) is not None:
            return self.mapping(i, indent)
        if i + 1 < len(self.lines) and self.lines[i + 1][1] >= indent:
            raise YamlError(f"line {self.lines[i][0]}: a scalar that runs over several lines")
        return _scalar(text, self.lines[i][0]), i + 1

    def nested(self, i, indent, line, allow_same_indent_sequence):
        """The value below a key or a dash that ended its line: (value, next line)."""
        if i < len(self.lines):
            next_indent, next_text = self.lines[i][1], self.lines[i][2]
            if next_indent > indent:
                return self.node(i, next_indent)
            if (allow_same_indent_sequence and next_indent == indent
                    and (next_text == "-" or next_text.startswith("- "))):
                return self.sequence(i, indent)
        return None, i

    def mapping(self, i, indent):
        result = {}
        while i < len(self.lines) and self.lines[i][1] == indent:
            line, _, text = self.lines[i]
            entry = _split_key(text, line)
            if entry is None:
                raise YamlError(f"line {line}: a mapping entry ('key: value') is expected")
            key, rest = entry
            if key in result:
                raise YamlError(f"line {line}: the key {key!r} is given twice")
            if rest == "" or rest.startswith("#"):
                result[key], i = self.nested(i + 1, indent, line, True)
            else:
                result[key] = _scalar(rest, line)
                i += 1
        if i < len(self.lines) and self.lines[i][1] > indent:
            raise YamlError(f"line {self.lines[i][0]}: unexpected indentation")
        return result, i

    def sequence(self, i, indent):
        result = []
        while i < len(self.lines) and self.lines[i][1] == indent:
            line, _, text = self.lines[i]
            if not (text == "-" or text.startswith("- ")):
                break
            item = text[1:].lstrip(" ")
            if item == "" or item.startswith("#"):
                value, i = self.nested(i + 1, indent, line, False)
            else:
                # The item's own first line, at the column where its text starts.
                self.lines[i] = [line, indent + len(text) - len(item), item]
                value, i = self.node(i, self.lines[i][1])
            result.append(value)
        if i < len(self.lines) and self.lines[i][1] > indent:
            raise YamlError(f"line {self.lines[i][0]}: unexpected indentation")
        return result, i


def load(text):
    """The document text holds, as dicts, lists, strings, numbers, booleans and None."""
    if text.startswith("\ufeff"):
        text = text[1:]
    reader = _Reader(text)
    if not reader.lines:
        return None
    if reader.lines[0][1] != 0:
        raise YamlError(f"line {reader.lines[0][0]}: the document does not start at column 1")
    value, end = reader.node(0, 0)
    if end != len(reader.lines):
        raise YamlError(f"line {reader.lines[end][0]}: text after the document's end")
    return value


def load_file(path):
    with open(path, "rb") as file:
        data = file.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        raise YamlError(f"not UTF-8 at byte {error.start}") from None
    return load(text)


def lookup(document, path):
    """The value at a dotted path (list positions as numbers); KeyError when it is not there."""
    value = document
    for segment in path.split("."):
        if isinstance(value, list) and segment.isdigit() and int(segment) < len(value):
            value = value[int(segment)]
        elif isinstance(value, dict) and segment in value:
            value = value[segment]
        else:
            raise KeyError(path)
    return value


def main(argv):
    if len(argv) < 3:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    try:
        document = load_file(argv[1])
    except (OSError, YamlError) as error:
        print(f"manifest_yaml: {argv[1]}: {error}", file=sys.stderr)
        return 2
    for path in argv[2:]:
        try:
            value = lookup(document, path)
        except KeyError:
            continue
        print(value)
        return 0
    print(f"manifest_yaml: {argv[1]} holds none of: {' '.join(argv[2:])}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
