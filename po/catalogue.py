#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The catalogue of the user's texts, kept in step with the sources.

Usage: catalogue.py update SOURCE_FOLDER   remakes po/terravel.pot and merges it into each .po
       catalogue.py check SOURCE_FOLDER    fails, saying why, when a catalogue is not well
                                           formed, is behind the sources or lacks a
                                           translation, or a text the user sees is not in it
The texts are those the sources give to Tr and Translatable, and the page's script to tr, and
the texts of the page's markup.
"""
import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile

FOLDERS = ["platform", "section", "files", "grading", "app", "shell", "tools", "assets", "web"]
# The folders whose texts have all been moved into the catalogue, which the check of literals
# reads; the others still hold French literals of their own.
CHECKED = ["platform", "section", "files", "grading", "app", "shell", "tools", "assets", "web"]
# The places "%1" are the program's own, not printf's: no text is checked as a C format.
KEYWORDS = ["--keyword=Tr", "--keyword=Translatable", "--keyword=tr", "--flag=Tr:1:no-c-format",
            "--flag=Translatable:1:no-c-format", "--flag=tr:1:no-c-format"]


def sources(root):
    cpp, js = [], []
    for folder in FOLDERS:
        for name in sorted(os.listdir(os.path.join(root, folder))):
            path = os.path.join(folder, name)
            if name.endswith((".cpp", ".h")):
                cpp.append(path)
            elif name.endswith(".js"):
                js.append(path)
    return cpp, js


class PageTexts(html.parser.HTMLParser):
    """The texts of the page's markup that the page translates at its start: its text, titles
    and names for screen readers, scripts, styles and the text for browsers without scripts
    aside."""

    SKIPPED = ("script", "style", "noscript")

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.texts, self.skipping = [], 0
        # A label's caption with its underlined letter, which the page writes "&" before, as the
        # window's texts do; None outside a label.
        self.label, self.underlined, self.in_u = None, False, False

    def handle_starttag(self, tag, attrs):
        if tag in self.SKIPPED:
            self.skipping += 1
        if tag == "label":
            self.label, self.underlined = "", False
        if tag == "u" and self.label is not None:
            self.label += "&"
            self.underlined = True
        for name, value in attrs:
            if name in ("title", "aria-label") and value:
                self.keep(value)

    def handle_endtag(self, tag):
        if tag in self.SKIPPED:
            self.skipping -= 1
        if tag == "label" and self.label is not None:
            if self.underlined:
                self.keep(self.label)
            else:
                self.keep(self.label.strip())
            self.label = None

    def handle_data(self, data):
        if self.skipping:
            return
        if self.label is not None:
            self.label += data
        else:
            self.keep(data.strip())

    def keep(self, text):
        if re.search(r"[A-Za-zÀ-ÿ]{2}", text) and not re.fullmatch(r"@\w+@", text):
            self.texts.append((self.getpos()[0], text))


def page_markup(root, work):
    """The page's markup as calls of tr, in a folder of its own under `work`, for xgettext."""
    parser = PageTexts()
    with open(os.path.join(root, "web", "page.html"), encoding="utf-8") as page:
        parser.feed(page.read())
    lines = [""] * max([n for n, _ in parser.texts] + [0])
    for number, text in parser.texts:
        lines[number - 1] += "tr(" + json.dumps(text, ensure_ascii=False) + ");"
    os.makedirs(os.path.join(work, "web"), exist_ok=True)
    with open(os.path.join(work, "web", "page.html"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    return parser.texts


def xgettext(root, output, *options):
    cpp, js = sources(root)
    common = ["xgettext", "--from-code=UTF-8", "--no-wrap", "--sort-by-file", "--force-po",
              "--package-name=terravel", *options]
    # Its warnings on French texts (not ASCII) and on the empty texts of -a say nothing to us.
    env = dict(os.environ, LC_ALL="C.UTF-8")
    with tempfile.TemporaryDirectory() as work:
        page_markup(root, work)
        for language, files, more, folder in (("C++", cpp, [], root), ("JavaScript", js, ["-j"], root),
                                              ("JavaScript", ["web/page.html"], ["-j"], work)):
            result = subprocess.run([*common, *more, "-L", language, "-o", output, *files],
                                    cwd=folder, env=env, capture_output=True, text=True)
            if result.returncode != 0:
                sys.exit(result.stderr)


def messages(path):
    """The (context, msgid) -> (msgstr, flags, locations) of a .po or .pot file."""
    found, entry, field = {}, {}, None

    def close():
        nonlocal entry, field
        if entry.get("msgid"):
            key = (entry.get("msgctxt", ""), entry["msgid"])
            found[key] = (entry.get("msgstr", ""), entry.get("flags", ""), entry.get("at", ""))
        entry, field = {}, None

    with open(path, encoding="utf-8") as po:
        for raw in po:
            line = raw.strip()
            if not line:
                close()
            elif line.startswith("#~"):
                entry["obsolete"] = True
            elif line.startswith("#,"):
                entry["flags"] = entry.get("flags", "") + line[2:]
            elif line.startswith("#:"):
                entry["at"] = entry.get("at", "") + line[2:]
            elif line.startswith("#"):
                continue
            elif line.startswith('"'):
                entry[field] += eval(line)  # a C string, as the .po format writes it
            else:
                keyword, _, rest = line.partition(" ")
                if keyword == "msgctxt" and "msgid" in entry:
                    close()
                field = keyword
                entry[field] = eval(rest)
    close()
    return found


def languages(root):
    with open(os.path.join(root, "po", "LINGUAS"), encoding="utf-8") as linguas:
        return [w for line in linguas for w in line.split("#")[0].split()]


def update(root):
    pot = os.path.join(root, "po", "terravel.pot")
    xgettext(root, pot, *KEYWORDS, "--add-comments=TRANSLATORS:")
    for language in languages(root):
        subprocess.run(["msgmerge", "--quiet", "--update", "--no-wrap", "--backup=none",
                        "--no-fuzzy-matching",
                        os.path.join(root, "po", language + ".po"), pot], check=True)
        # Texts the sources no longer have are left to the history of the catalogue.
        po = os.path.join(root, "po", language + ".po")
        subprocess.run(["msgattrib", "--no-obsolete", "--no-wrap", "-o", po, po], check=True)


# A text the user may see: two words, or a letter that English lacks, once markup is taken out
# (style sheets, tags and the pieces of tags a text is built of).
USER_TEXT = re.compile(r"[A-Za-zÀ-ÿ]{2,}[ \u00a0'’][A-Za-zÀ-ÿ]{2,}|[À-ÿ«»]")
MARKUP = re.compile(r"<style>.*?</style>|<svg.*?</svg>|<[^<>]*>|^[^<>]*\"?>|<[a-z][^<>]*$", re.S)


def user_text(text):
    return USER_TEXT.search(MARKUP.sub(" ", text)) is not None


def allowed(root):
    """The texts that are not the user's, one a line of po/untranslated (a regular expression
    that matches the whole text; "#" begins a comment line)."""
    with open(os.path.join(root, "po", "untranslated"), encoding="utf-8") as lines:
        return [re.compile(line.rstrip("\n")) for line in lines
                if line.strip() and not line.startswith("#")]


TOKEN = re.compile(r"""//[^\n]*|/\*.*?\*/|(?:u8|[uUL])?R"([^(]*)\((.*?)\)\1"|(?:u8|[uUL])?"((?:[^"\\\n]|\\.)*)"|'((?:[^'\\\n]|\\.)*)'|`((?:[^`\\]|\\.)*)`""", re.S)
ESCAPE = re.compile(r"\\(u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|x[0-9a-fA-F]+|[0-7]{1,3}|.)", re.S)


def unescaped(body):
    def one(match):
        e = match.group(1)
        if e[0] in "uU":
            return chr(int(e[1:], 16))
        if e[0] == "x":
            return "\\x" + e[1:]
        if e[0] in "01234567":
            return bytes([int(e, 8)]).decode("cp1252", "replace")
        return {"n": "\n", "t": "\t", "r": "\r", "0": "\0"}.get(e, e)
    return ESCAPE.sub(one, body)


def literals(root):
    """(file, line, text) of every string literal of the checked sources, pieces written side by
    side joined as the compiler joins them."""
    cpp, js = sources(root)
    for path in cpp + js:
        if path.split(os.sep)[0] not in CHECKED:
            continue
        with open(os.path.join(root, path), encoding="utf-8") as source:
            code = source.read()
        joined, start, end = None, 0, 0
        for token in TOKEN.finditer(code):
            if token.group(0).startswith(("//", "/*")):
                continue
            # In C++, '...' is a character; in the page's script, a string as "..." and `...` are.
            if token.group(0).startswith(("'", "`")) and not path.endswith(".js"):
                continue
            quoted = next((g for g in token.group(3, 4, 5) if g is not None), None)
            piece = unescaped(quoted) if quoted is not None else token.group(2)
            if joined is not None and code[end:token.start()].strip() == "":
                joined += piece
            else:
                if joined is not None:
                    yield path, code.count("\n", 0, start) + 1, joined
                joined, start = piece, token.start()
            end = token.end()
        if joined is not None:
            yield path, code.count("\n", 0, start) + 1, joined


def check(root):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for language in languages(root):
            po = os.path.join(root, "po", language + ".po")
            result = subprocess.run(["msgfmt", "--check", "-o", os.path.join(work, "mo"), po],
                                    capture_output=True, text=True)
            if result.returncode != 0:
                failures.append(f"msgfmt --check {language}.po:\n{result.stderr}")
        fresh = os.path.join(work, "terravel.pot")
        xgettext(root, fresh, *KEYWORDS)
        wanted = messages(fresh)
        kept = messages(os.path.join(root, "po", "terravel.pot"))
        if set(wanted) != set(kept):
            changed = sorted(set(wanted) ^ set(kept))[:10]
            failures.append("po/terravel.pot is behind the sources (po/catalogue.py update):\n  "
                            + "\n  ".join(repr(m) for m in changed))
        for language in languages(root):
            translated = messages(os.path.join(root, "po", language + ".po"))
            for key in wanted:
                text, flags, _ = translated.get(key, ("", "", ""))
                if not text or "fuzzy" in flags:
                    failures.append(f"{language}.po: no translation of {key[1]!r} ({wanted[key][2].strip()})")
            for key in translated.keys() - wanted.keys():
                failures.append(f"{language}.po: {key[1]!r} is no longer in the sources")
        patterns = allowed(root)
        marked = {msgid for _, msgid in wanted}
        for path, line, text in literals(root):
            if text in marked or not user_text(text):
                continue
            if any(p.fullmatch(text) for p in patterns):
                continue
            failures.append(f"{path}:{line}: not in the catalogue: {text!r}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("update", "check"):
        sys.exit(__doc__)
    root = os.path.abspath(sys.argv[2])
    if sys.argv[1] == "update":
        update(root)
    else:
        sys.exit(check(root))


main()
