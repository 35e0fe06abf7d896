#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns the catalogues of po/ into the C++ tables the program looks its texts up in.

Usage: make_table.py OUTPUT LANGUAGE=FILE.po ...
Each language becomes `constexpr CatalogueEntry kLanguage[]`, sorted by the French text byte
for byte, so that the program finds a text by binary search. Entries left
untranslated or marked fuzzy are left out: the program shows their French.
"""
import sys


def unquote(line, path, number):
    if len(line) < 2 or line[0] != '"' or line[-1] != '"':
        sys.exit(f"{path}:{number}: a quoted string was expected")
    text, i, body = [], 0, line[1:-1]
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}
    while i < len(body):
        c = body[i]
        if c == "\\":
            if i + 1 >= len(body) or body[i + 1] not in escapes:
                sys.exit(f"{path}:{number}: unknown escape in {line}")
            text.append(escapes[body[i + 1]])
            i += 2
        else:
            text.append(c)
            i += 1
    return "".join(text)


def entries(path):
    """The (context, msgid, msgstr) of the translated entries of one .po file."""
    found, entry, field, fuzzy = [], {}, None, False

    def close():
        nonlocal entry, field, fuzzy
        if "msgid" in entry and entry["msgid"] and entry.get("msgstr") and not fuzzy:
            if "msgctxt" in entry:
                sys.exit(f"{path}: contexts are not used: {entry['msgid']!r}")
            found.append((entry["msgid"], entry["msgstr"]))
        entry, field, fuzzy = {}, None, False

    with open(path, encoding="utf-8") as po:
        for number, raw in enumerate(po, 1):
            line = raw.strip()
            if not line:
                close()
            elif line.startswith("#,"):
                fuzzy = fuzzy or "fuzzy" in line
            elif line.startswith("#"):
                continue
            elif line.startswith('"'):
                if field is None:
                    sys.exit(f"{path}:{number}: a string outside an entry")
                entry[field] += unquote(line, path, number)
            else:
                keyword, _, rest = line.partition(" ")
                if keyword == "msgctxt" and "msgid" in entry:
                    close()
                if keyword not in ("msgctxt", "msgid", "msgstr"):
                    sys.exit(f"{path}:{number}: unknown keyword {keyword}")
                field = keyword
                entry[field] = unquote(rest, path, number)
    close()
    return found


def literal(text):
    out = []
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c in '"\\':
            out.append("\\" + c)
        elif 0x20 <= byte < 0x7F and c != "?":
            out.append(c)
        else:
            # Octal escapes end after three digits, whatever follows; "?" would make trigraphs.
            out.append(f"\\{byte:03o}")
    return '"' + "".join(out) + '"'


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    lines = ["// Made by po/make_table.py from the catalogues of po/. Do not edit."]
    for argument in sys.argv[2:]:
        name, _, path = argument.partition("=")
        table = sorted(entries(path), key=lambda e: e[0].encode())
        keys = [m for m, _ in table]
        if len(set(keys)) != len(keys):
            sys.exit(f"{path}: a text is translated twice")
        lines.append(f"constexpr CatalogueEntry k{name}[] = {{")
        for french, translation in table:
            lines.append(f"    {{{literal(french)}, {literal(translation)}}},")
        lines.append("};")
    text = "\n".join(lines) + "\n"
    try:
        with open(sys.argv[1], encoding="utf-8") as old:
            if old.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write(text)


main()
