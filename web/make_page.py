#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the page together: one HTML file holding the style, the WebAssembly module and its
loader, the data files and the page's script. The Content-Security-Policy lets the page run
that one script (by its hash) and its module, and forbids every network request."""
import argparse
import base64
import hashlib
import json
import pathlib
import sys

# A page that a teacher mails or puts on a USB stick stays small.
MAX_BYTES = 4 * 1024 * 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--template', required=True)
    parser.add_argument('--style', required=True)
    parser.add_argument('--module', required=True, help="Emscripten's loader")
    parser.add_argument('--wasm', required=True, help='the WebAssembly module, handed to the loader')
    parser.add_argument('--script', required=True)
    parser.add_argument('--icon', required=True)
    parser.add_argument('--output', required=True)
    parser.add_argument('data', nargs='+', help='data files put in the page\'s file system')
    args = parser.parse_args()

    data = {pathlib.Path(f).name: base64.b64encode(pathlib.Path(f).read_bytes()).decode('ascii')
            for f in args.data}
    script = '\n'.join([
        'const TERRAVEL_DATA = ' + json.dumps(data) + ';',
        "const TERRAVEL_WASM = '" + base64.b64encode(pathlib.Path(args.wasm).read_bytes()).decode('ascii') + "';",
        pathlib.Path(args.module).read_text(encoding='utf-8'),
        pathlib.Path(args.script).read_text(encoding='utf-8'),
    ])
    if '</script' in script.lower():
        sys.exit('make_page.py: the script would end its own element')
    digest = base64.b64encode(hashlib.sha256(script.encode('utf-8')).digest()).decode('ascii')
    csp = '; '.join([
        "default-src 'none'",
        f"script-src 'sha256-{digest}' 'wasm-unsafe-eval'",
        "style-src 'unsafe-inline'",
        'img-src data: blob:',
        'media-src data: blob:',
        "connect-src 'none'",
        "form-action 'none'",
        "base-uri 'none'",
    ])
    icon = 'data:image/png;base64,' + base64.b64encode(pathlib.Path(args.icon).read_bytes()).decode('ascii')
    page = pathlib.Path(args.template).read_text(encoding='utf-8')
    page = (page.replace('@CSP@', csp).replace('@ICON@', icon)
            .replace('@STYLE@', pathlib.Path(args.style).read_text(encoding='utf-8')))
    # The script last: its text is not searched again.
    before, after = page.split('@SCRIPT@')
    page = (before + script + after).encode('utf-8')
    if len(page) >= MAX_BYTES:
        sys.exit(f'make_page.py: the page would take {len(page)} bytes, {MAX_BYTES} at most')
    pathlib.Path(args.output).write_bytes(page)


if __name__ == '__main__':
    main()
