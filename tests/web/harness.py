# SPDX-License-Identifier: GPL-3.0-or-later
"""What a test case of the page does, the same in every engine: the page as a user meets it
(clicks, keys, a held button or finger, a file chosen, a download) and what the window shows
(text, state, the canvas's pixels, the history), on top of the small interface of engines.py.

A case is a method `test_...` of a PageCase subclass; it finds elements by id, or by a CSS
selector and the index of the match, and `self.engine.name` tells where it runs.

Run: page_test.py ENGINE PAGE LOT DATA [unittest arguments], ENGINE one of chromium, firefox,
webkit. Exits 77, which CTest reports as skipped, when the engine is not installed; under CI
a missing engine fails instead, so that no run passes without it."""
import base64
import os
import pathlib
import struct
import subprocess
import sys
import tempfile
import time
import unittest

import engines

# The WebDriver codes of the keys the tests press.
ENTER, ESCAPE, TAB, SPACE = '\ue007', '\ue00c', '\ue004', ' '
ALT, SHIFT, CONTROL = '\ue00a', '\ue008', '\ue009'
LEFT, UP, RIGHT, DOWN = '\ue012', '\ue013', '\ue014', '\ue015'
F1 = '\ue031'

# Every helper finds its element the same way: an id, or a selector and the index of the match.
FIND = '''const find = (target, index) => /^[\\w-]+$/.test(target)
    ? document.getElementById(target) : document.querySelectorAll(target)[index];
const node = find(arguments[0], arguments[1]);
if (!node) throw new Error('no element ' + arguments[0] + ' ' + arguments[1]);
'''

# Whatever the page throws, rejects or is refused after it has started, in every engine, also
# where the engine keeps no console log of its own.
COLLECT_PROBLEMS = '''window.pageProblems = [];
window.addEventListener('error', (e) => pageProblems.push('error: ' + e.message));
window.addEventListener('unhandledrejection', (e) => pageProblems.push('rejection: ' + e.reason));
document.addEventListener('securitypolicyviolation',
                          (e) => pageProblems.push('refused: ' + e.violatedDirective));
// Every release of a key or a mouse button, that the tests may wait for the page to have seen
// it: a mouse button's as a pointerup, or as a mouseup where there is none (a button pressed
// while another is held), but not both.
window.releasesSeen = 0;
let releaseCounted = false;
window.addEventListener('keyup', () => ++releasesSeen, true);
for (const type of ['pointerdown', 'mousedown']) {
  window.addEventListener(type, () => { releaseCounted = false; }, true);
}
window.addEventListener('pointerup', (e) => {
  if (e.pointerType === 'mouse') { ++releasesSeen; releaseCounted = true; }
}, true);
window.addEventListener('mouseup', () => { if (!releaseCounted) ++releasesSeen; }, true);
const logError = console.error;
console.error = (...parts) => { pageProblems.push('console: ' + parts.join(' ')); logError(...parts); };'''

engine = None
PAGE = LOT = DATA = WORK = DOWNLOADS = None


def decode_bmp24(data):
    """RGBA bytes of a 24-bit bottom-up BMP, the layout the program writes."""
    assert data[:2] == b'BM'
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height = struct.unpack_from('<ii', data, 18)
    bits = struct.unpack_from('<H', data, 28)[0]
    assert bits == 24 and height > 0
    stride = (width * 3 + 3) // 4 * 4
    rgba = bytearray()
    for y in range(height):
        row = data[offset + (height - 1 - y) * stride:][:width * 3]
        for x in range(width):
            b, g, r = row[3 * x:3 * x + 3]
            rgba += bytes((r, g, b, 255))
    return width, height, bytes(rgba)


def write_list(path, lines):
    path.write_bytes(b''.join(line.encode('cp1252') + b'\r\n' for line in lines))


def lot(*arguments):
    return subprocess.run([LOT, *map(str, arguments)], capture_output=True, check=True)


def wait_until(condition, timeout=20, what='the page'):
    deadline = time.time() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.time() > deadline:
            raise AssertionError(f'{what}: still not so after {timeout} s')
        time.sleep(0.02)


class PageCase(unittest.TestCase):
    def setUp(self):
        self.engine = engine
        self.work, self.data, self.downloads = WORK, pathlib.Path(DATA), DOWNLOADS
        self.load()

    def tearDown(self):
        engine.release_inputs()
        engine.resize()
        self.assert_no_problems()

    def load(self, fragment='', kept=False):
        """The page opened afresh, its downloads cleared; `fragment` ends its address ("#...").
        Unless `kept`, the work that the page keeps in the browser's storage is wiped first."""
        for entry in DOWNLOADS.iterdir():
            entry.unlink()
        if not kept:
            self.js('try { localStorage.clear(); } catch (e) { /* not the page */ }')
        if fragment:
            # From the page itself, a new fragment alone would not open the page again.
            engine.open('about:blank')
        engine.open(self.address() + fragment)
        wait_until(lambda: self.js('return document.documentElement.dataset.ready') == 'true',
                   10, 'the page ready')
        self.js(COLLECT_PROBLEMS)
        self.releases_sent = 0
        engine.logged_errors()

    @staticmethod
    def address():
        return pathlib.Path(PAGE).resolve().as_uri()

    def reload(self, kept=False):
        """For a case that starts again: what the page did so far went right too."""
        self.assert_no_problems()
        engine.release_inputs()
        self.load(kept=kept)

    def assert_no_problems(self):
        # Nothing the page did was refused or failed.
        self.assertEqual(engine.logged_errors() + (self.js('return window.pageProblems') or []), [])

    # --- What the window shows ---

    def js(self, body, *arguments):
        return engine.js(body, *arguments)

    def on(self, target, index, expression):
        """`expression` of the element `node`."""
        return self.js(FIND + 'return ' + expression, target, index)

    def text(self, target, index=0):
        return self.on(target, index, 'node.innerText')

    def visible(self, target, index=0):
        return self.on(target, index, 'node.getClientRects().length > 0 && '
                       "getComputedStyle(node).visibility !== 'hidden'")

    def enabled(self, target, index=0):
        return self.on(target, index, '!node.disabled')

    def value(self, target, index=0):
        return self.on(target, index, 'node.value')

    def checked(self, target, index=0):
        return self.on(target, index, 'node.checked')

    def attribute(self, target, name, index=0):
        return self.js(FIND + 'return node.getAttribute(arguments[2])', target, index, name)

    def count(self, selector):
        return self.js('return document.querySelectorAll(arguments[0]).length', selector)

    def texts(self, selector):
        return self.js('return [...document.querySelectorAll(arguments[0])].map((n) => n.innerText)',
                       selector)

    def active(self):
        return self.js('return document.activeElement.id')

    def focus(self, target, index=0):
        self.on(target, index, 'node.focus()')

    def idle(self):
        wait_until(lambda: self.js(
            "return !Terravel.isRunning() || document.querySelector('.window.dialog:not([hidden])') !== null"),
            20, 'the command done')

    def history(self):
        return self.texts('#ListBox1 > div')

    def canvas(self, id='Observe'):
        width, height, pixels = self.js('''
            const canvas = document.getElementById(arguments[0]);
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            let text = '';
            for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
            return [canvas.width, canvas.height, btoa(text)];''', id)
        return width, height, base64.b64decode(pixels)

    def rendered(self, lines):
        """What the batch tool makes of the history `lines`."""
        listing = WORK / 'history.lst'
        picture = WORK / 'history.bmp'
        write_list(listing, lines)
        lot('rendre', listing, picture, '--dossier', DATA)
        return picture.read_bytes()

    def assert_picture(self, shown, expected, what=''):
        """The same size and the same pixels, byte for byte; otherwise the first pixel that differs."""
        if shown == expected:
            return
        (width, height, pixels), (expected_width, expected_height, expected_pixels) = shown, expected
        self.assertEqual((width, height), (expected_width, expected_height), what)
        at = next(i for i in range(len(pixels)) if pixels[i] != expected_pixels[i]) // 4
        self.fail(f'{what}: pixel ({at % width}, {at // width}) is {tuple(pixels[4 * at:4 * at + 4])}, '
                  f'not {tuple(expected_pixels[4 * at:4 * at + 4])}')

    def assert_picture_of_history(self):
        history = self.history()
        self.assert_picture(self.canvas(), decode_bmp24(self.rendered(history)), f'after {history}')

    # --- The user's hands: W3C input actions at viewport points ---

    def point(self, target, index=0):
        return self.on(target, index, '''(() => {
            node.scrollIntoView({block: 'nearest', inline: 'nearest'});
            const r = node.getBoundingClientRect();
            return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
        })()''')

    @staticmethod
    def mouse_source(actions, kind='mouse'):
        return {'type': 'pointer', 'id': kind, 'parameters': {'pointerType': kind},
                'actions': actions}

    @staticmethod
    def key_source(actions):
        return {'type': 'key', 'id': 'keyboard', 'actions': actions}

    def act(self, sources):
        """The input actions performed, once the page has seen each key and mouse button let go:
        a driver may answer before the page has had the events."""
        engine.actions(sources)
        self.releases_sent += sum(
            action['type'] == ('keyUp' if source['type'] == 'key' else 'pointerUp')
            for source in sources if source['type'] == 'key' or source['parameters']['pointerType'] == 'mouse'
            for action in source['actions'])
        wait_until(lambda: self.js('return releasesSeen') >= self.releases_sent, 20,
                   'the input seen by the page')

    def pointer(self, *actions, kind='mouse'):
        self.act([self.mouse_source(list(actions), kind)])

    @staticmethod
    def move(x, y):
        return {'type': 'pointerMove', 'x': int(x), 'y': int(y), 'origin': 'viewport'}

    @staticmethod
    def down(button=0):
        return {'type': 'pointerDown', 'button': button}

    @staticmethod
    def up(button=0):
        return {'type': 'pointerUp', 'button': button}

    def click(self, target, index=0, button=0):
        self.pointer(self.move(*self.point(target, index)), self.down(button), self.up(button))
        self.idle()

    def double_click(self, target, index=0):
        self.pointer(self.move(*self.point(target, index)), self.down(), self.up(), self.down(),
                     self.up())
        self.idle()

    def menu(self, title, item):
        # The page takes no input while a command runs: a title clicked then stays shut.
        wait_until(lambda: not self.js('return Terravel.isRunning()'), 20, 'the page free for a menu')
        self.click(title)
        self.assertTrue(self.js('return document.getElementById(arguments[0]).classList.contains("open")', title),
                        f'the menu {title} did not open')
        self.click(item)

    @staticmethod
    def press(key):
        """A key pressed and released, with Shift where a keyboard needs it: WebKitWebDriver
        types "?" as "/" otherwise."""
        stroke = [{'type': 'keyDown', 'value': key}, {'type': 'keyUp', 'value': key}]
        if key.isupper() or key in '?!:;%':
            return [{'type': 'keyDown', 'value': SHIFT}, *stroke, {'type': 'keyUp', 'value': SHIFT}]
        return stroke

    def keys(self, *keys, alt=None):
        """Each key pressed and released in turn, after Alt with `alt` when given."""
        actions = []
        if alt is not None:
            actions += [{'type': 'keyDown', 'value': ALT}, *self.press(alt),
                        {'type': 'keyUp', 'value': ALT}]
        for key in keys:
            actions += self.press(key)
        self.act([self.key_source(actions)])
        self.idle()

    def key_down(self, key):
        self.act([self.key_source([{'type': 'keyDown', 'value': key}])])

    def key_up(self, key):
        self.act([self.key_source([{'type': 'keyUp', 'value': key}])])

    def type_into(self, target, text):
        """`text` typed over the whole content of a text field."""
        self.on(target, 0, '(node.focus(), node.select())')
        self.keys(*text)

    # --- Files: one chosen in the file input, one downloaded ---

    def choose_file(self, path):
        engine.set_files('#FileInput', [path])
        self.click('FileOK')
        # The file is read before the dialog closes.
        wait_until(lambda: not self.visible('FileDialog'), 20, 'the file dialog closed')
        self.idle()

    def downloaded(self, name):
        """The bytes of the download `name`, once the engine has written all of them."""
        target = DOWNLOADS / name
        sizes = []

        def complete():
            if not target.exists() or any(p.suffix in ('.crdownload', '.part') for p in DOWNLOADS.iterdir()):
                return False
            sizes.append(target.stat().st_size)
            return len(sizes) > 2 and sizes[-1] == sizes[-3]

        try:
            wait_until(complete, 20, f'{name} downloaded')
        except AssertionError:
            self.fail(f'{name} was not downloaded; found {[p.name for p in DOWNLOADS.iterdir()]}')
        return target.read_bytes()


def main():
    global engine, PAGE, LOT, DATA, WORK, DOWNLOADS
    name, PAGE, LOT, DATA = sys.argv[1:5]
    kind = engines.ENGINES[name]
    missing = kind.missing()
    if missing is not None:
        if os.environ.get('CI'):
            print(f'FAIL: {missing} missing, and CI tests the page in every engine (scripts/setup installs it)')
            return 1
        print(f'SKIP: the page is not tested in {name}: {missing} missing (scripts/setup installs it)')
        return 77
    with tempfile.TemporaryDirectory(prefix=f'terravel-page-{name}-') as folder:
        WORK = pathlib.Path(folder)
        DOWNLOADS = WORK / 'telechargements'
        DOWNLOADS.mkdir()
        engine = kind(DOWNLOADS, 1000, 800)
        try:
            print(f'The page in {engine.version()}', flush=True)
            result = unittest.main(module='__main__', argv=[sys.argv[0], *sys.argv[5:]],
                                   exit=False, verbosity=2).result
        finally:
            engine.quit()
    return 0 if result.wasSuccessful() else 1
