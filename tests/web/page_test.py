#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page in a browser engine, the same cases in each (see harness.py): every command of the
window by mouse and by keyboard, the boxes and their keys, the model view by pointer and touch,
files chosen and downloaded, with the picture on the canvas checked against what the batch tool
renders of the same history, and the files the page offers checked byte for byte against what
the batch tool writes.

Arguments: the engine (chromium, firefox or webkit), the page, the batch tool, the folder of the
data files the page holds."""
import base64
import json
import random
import re
import struct
import sys
import zlib

import harness
from harness import (CONTROL, DOWN, ENTER, ESCAPE, F1, LEFT, RIGHT, SPACE, TAB, UP, decode_bmp24,
                     lot, wait_until, write_list)

# Random histories of each engine's run, each checked against the batch tool.
HISTORIES = 40

SOUNDS = {'Sedim': 'Sedime.Wav', 'Plissa': 'Plisse.Wav', 'Casse': 'Casse.Wav',
          'Nivele': 'Erode.Wav', 'Granite': 'Granite.Wav'}
# The events of the menu Événements that have no button, by their items.
MENU_EVENTS = ['FailleInverse1', 'Basculement1', 'Filon1']


def pdf_pages(pdf):
    """The pages of a PDF: its page objects, also those that its compressed streams hold."""
    texts = [pdf]
    for stream in re.findall(rb'stream\r?\n(.*?)endstream', pdf, re.DOTALL):
        try:
            texts.append(zlib.decompress(stream))
        except zlib.error:
            pass  # not compressed, or another filter: a picture
    return sum(len(re.findall(rb'/Type\s*/Page(?![a-zA-Z])', text)) for text in texts)


class PageTest(harness.PageCase):

    def assert_same_document(self, shown, expected, what):
        """The same bytes; a short message otherwise, as a diff of pages of pictures takes
        minutes."""
        if shown != expected:
            at = next((i for i, (a, b) in enumerate(zip(shown, expected)) if a != b),
                      min(len(shown), len(expected)))
            self.fail(f'{what}: differs from byte {at}: {shown[at - 40:at + 80]!r} '
                      f'instead of {expected[at - 40:at + 80]!r}')

    def close_box(self, expected_caption, expected_text):
        self.assertTrue(self.visible('MessageBox'))
        self.assertEqual(self.text('MessageCaption'), expected_caption)
        self.assertEqual(self.text('MessageText'), expected_text)
        self.click('MessageOK')
        self.assertFalse(self.visible('MessageBox'))

    def open_box(self):
        return self.js("return document.querySelector('.window.dialog:not([hidden])')?.id ?? null")

    def skip_unless_keys_activate(self):
        if not self.engine.keys_activate_buttons:
            self.skipTest(f'{self.engine.name}: its driver\'s Enter and space reach a focused button '
                          'but do not press it')

    def exercise(self, level='difficile'):
        """An exercise drawn in the page, its number and the batch tool's list and model of it."""
        self.menu('Exercice1', 'Nouvelexercice1')
        self.click('#NiveauGroup input', ['facile', 'moyen', 'difficile', 'expert'].index(level))
        self.click('NiveauOK')
        text = self.text('MessageText')
        self.click('MessageOK')
        seed = int(text.split('n° ')[1].split(',')[0])
        listing, model = self.work / 'tire.lst', self.work / 'tire.bmp'
        lot('exercice', '--graine', seed, '--niveau', level, '--dossier', self.data, listing, model)
        return seed, text, listing, model

    # --- Start and the first frame ---

    def test_start_shows_the_reset_section_in_the_fixed_layout(self):
        self.assertEqual(self.history(), ['Sédimentation'])
        self.assertFalse(self.enabled('Annuler'))
        self.assert_picture_of_history()
        for id, left, top in [('Bevel1', 8, 10), ('Picture', 24, 26), ('Sedim', 456, 10),
                              ('Plissa', 456, 50), ('Casse', 456, 90), ('Nivele', 456, 130),
                              ('Granite', 456, 170), ('ListBox1', 456, 210),
                              ('Annuler', 456, 340), ('Efface', 456, 380)]:
            self.assertEqual(self.on(id, 0, '[node.offsetLeft, node.offsetTop]'), [left, top], id)
        outer = self.js(
            "const r = document.getElementById('GEOLOGIE').getBoundingClientRect(); return [r.width + 8, r.height + 8];")
        self.assertEqual(outer, [639, 479])
        self.assertEqual(self.attribute('Observe', 'title'),
                         'Garder le bouton gauche enfoncé pour voir le modèle !')
        self.assertEqual(self.js(
            "return getComputedStyle(document.getElementById('Observe')).imageRendering"), 'pixelated')
        # The first frame is drawn once the module has started, and marked.
        self.assertEqual(self.js(
            "return performance.getEntriesByName('terravel-first-frame').length"), 1)

    def test_page_makes_no_request_and_scales_by_whole_multiples(self):
        policy = self.js(
            "return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
        for directive in ["default-src 'none'", "connect-src 'none'"]:
            self.assertIn(directive, policy)
        self.assertEqual(self.js("return performance.getEntriesByType('resource').length"), 0)
        for width, height, scale in [(1400, 1200, 2), (2000, 1600, 3), (700, 560, 1)]:
            self.engine.resize(width, height)
            self.wait_for_layout(width)
            shown = self.js(
                "return document.getElementById('GEOLOGIE').getBoundingClientRect().width")
            self.assertEqual(shown, 631 * scale, (width, height))
        # A smaller screen: the whole window, frame included, fits.
        for width, height in [(400, 300), (480, 300)]:
            with self.subTest(width=width, height=height):
                self.engine.resize(width, height)
                if self.js('return innerWidth') != width:
                    self.skipTest(f"{self.engine.name}: no viewport narrower than {self.js('return innerWidth')}")
                self.wait_for_layout(width)
                shown = self.js(
                    "const r = document.getElementById('GEOLOGIE').getBoundingClientRect(), frame = 4 * r.width / 631;"
                    "return [r.left - frame, r.top - frame, r.right + frame, r.bottom + frame];")
                # Firefox lays out in sixtieths of a pixel.
                self.assertGreaterEqual(min(shown[:2]), -1 / 60)
                self.assertLessEqual(shown[2], width + 0.5)
                self.assertLessEqual(shown[3], height + 0.5)

    def wait_for_layout(self, width):
        # The screen laid out anew for that width: its width, scaled, is the viewport's.
        wait_until(lambda: self.js(
            "const screen = document.getElementById('screen');"
            "const scale = new DOMMatrix(getComputedStyle(screen).transform).a;"
            "return innerWidth === arguments[0] &&"
            " Math.abs(parseFloat(screen.style.width) * scale - innerWidth) < 0.5", width),
            5, f'the layout at {width}')

    # --- The commands, by mouse and by keyboard ---

    def test_each_button_annuler_and_retour_debut(self):
        played = []
        # Every change of the page's cursor, as it happens.
        self.js('window.cursors = [];'
                'new MutationObserver(() => cursors.push(document.documentElement.classList.contains("busy")))'
                '.observe(document.documentElement, {attributes: true, attributeFilter: ["class"]});')
        for button in ['Sedim', 'Sedim', 'Plissa', 'Casse', 'Granite', 'Nivele', 'Sedim']:
            before = self.history()
            self.js('cursors.length = 0')
            self.click(button)
            if len(self.history()) > len(before):
                played.append(SOUNDS[button])
                self.assertTrue(self.enabled('Annuler'))
            # The hourglass during the command, the arrow after it.
            self.assertEqual(self.js('return cursors'), [True, False])
            self.assert_picture_of_history()
        self.assertEqual(len(self.history()), 8, self.history())
        self.assertEqual(self.js('return Terravel.sounds'), played)

        applied = self.history()
        self.click('Annuler')
        self.assertEqual(self.history(), applied[:-1])
        self.assertFalse(self.enabled('Annuler'))
        self.assert_picture_of_history()

        self.click('Efface')
        self.assertEqual(self.history(), ['Sédimentation'])
        self.assert_picture_of_history()

    def test_buttons_in_tab_order_by_enter_and_space(self):
        # Tab from the start of the page: the buttons in the window's order, the disabled
        # Annuler passed over, then the history and the picture.
        self.js('document.activeElement.blur()')
        visited = []
        for _ in range(8):
            self.keys(TAB)
            visited.append(self.active())
        self.assertEqual(visited, ['Efface', 'Sedim', 'Plissa', 'Casse', 'Granite', 'Nivele',
                                   'ListBox1', 'Picture'])
        # (button, key, the line it adds; None: the history goes back)
        cases = [('Sedim', ENTER, 'Sédimentation'), ('Plissa', SPACE, 'Compression'),
                 ('Casse', ENTER, 'Distension'), ('Granite', SPACE, 'Granite'),
                 ('Nivele', ENTER, 'Erosion'), ('Annuler', SPACE, None),
                 ('Sedim', SPACE, 'Sédimentation'), ('Efface', ENTER, None)]
        for button, key, line in cases:
            with self.subTest(button=button, key=repr(key)):
                self.skip_unless_keys_activate()
                before = self.history()
                self.focus(button)
                self.keys(key)
                if line is not None:
                    self.assertEqual(self.history(), before + [line])
                elif button == 'Annuler':
                    self.assertEqual(self.history(), before[:-1])
                else:
                    self.assertEqual(self.history(), ['Sédimentation'])
                self.assert_picture_of_history()

    def test_every_menu_command_by_mouse_and_by_keyboard(self):
        def file_dialog(row, title=None, name=None):
            def check():
                self.assertEqual(self.open_box(), 'FileDialog')
                self.assertTrue(self.visible(row))
                if title is not None:
                    self.assertEqual(self.text('FileTitle'), title)
                if name is not None:
                    self.assertEqual(self.value('FileName'), name)
                self.click('FileCancel')
            return check

        def mode(dialogue):
            return lambda: self.assertEqual(self.js('return Terravel.dialogueMode()'), dialogue)

        def shown(id, close):
            def check():
                self.assertTrue(self.visible(id))
                self.click(close)
                self.assertFalse(self.visible(id))
            return check

        # (menu, item, Alt with, the item's letter, what the command does)
        cases = [
            ('Fichier1', 'Charger1', 'f', 'c',
             file_dialog('FileOpenRow', title="Chargement d'une liste d'évennements géologiques")),
            ('Fichier1', 'Sauver1', 'f', 's', file_dialog('FileNameRow', name='Defaut.lst')),
            ('Fichier1', 'ExporterImage1', 'f', 'e', file_dialog('FileNameRow', name='defaut.bmp')),
            ('Fichier1', 'Importermodle1', 'f', 'i',
             file_dialog('FileOpenRow', title="Chargement d'un modèle")),
            ('Options1', 'Dialogue1', 'o', 'd', mode(True)),
            ('Options1', 'Standard1', 'o', 's', mode(False)),
            ('Exercice1', 'Nouvelexercice1', 'e', 'n', shown('NouvelExercice', 'NiveauAnnuler')),
            ('Exercice1', 'Compareraumodle1', 'e', 'c', shown('SansModele', 'ComparaisonFermer')),
            ('N1', 'Aide1', '?', 'a', shown('Aide', 'AideClose')),
            ('N1', 'Apropos1', '?', 'p', shown('AboutBox', 'OKButton')),
        ]
        for way in ['mouse', 'keyboard']:
            for menu, item, title, letter, effect in cases:
                with self.subTest(way=way, item=item):
                    if way == 'mouse':
                        self.menu(menu, item)
                    else:
                        self.keys(letter, alt=title)
                    effect()
                    self.assertEqual(self.texts('.menu-title.open'), [])
                    self.assertIsNone(self.open_box())
        self.assertEqual(self.history(), ['Sédimentation'])

    def test_quitter_ends_the_page_by_mouse_and_by_keyboard(self):
        for way in ['mouse', 'keyboard']:
            with self.subTest(way=way):
                self.reload()
                if way == 'mouse':
                    self.menu('Fichier1', 'Quitter1')
                else:
                    self.keys('q', alt='f')
                self.assertTrue(self.visible('Ended'))
                # Nothing takes input any more.
                self.click('Sedim')
                self.keys('a', alt='?')
                self.assertEqual(self.history(), ['Sédimentation'])
                self.assertFalse(self.visible('Aide'))

    def test_menus_from_the_keyboard(self):
        def open_menus():
            return self.js("return [...document.querySelectorAll('.menu-title.open')].map((m) => m.id)")

        def file_dialog(row, name):
            def check():
                self.assertTrue(self.visible('FileDialog'))
                self.assertTrue(self.visible(row))
                if name is not None:
                    self.assertEqual(self.value('FileName'), name)
                self.click('FileCancel')
                self.assertFalse(self.visible('FileDialog'))
            return check

        def mode(dialogue):
            return lambda: self.assertEqual(self.js('return Terravel.dialogueMode()'), dialogue)

        def about():
            self.assertTrue(self.visible('AboutBox'))
            self.click('OKButton')

        # (Alt with, then the keys, the menu left open, what the command did)
        cases = [
            ('f', ['c'], [], file_dialog('FileOpenRow', None)),
            ('F', ['S'], [], file_dialog('FileNameRow', 'Defaut.lst')),
            ('f', [DOWN, ENTER], [], file_dialog('FileNameRow', 'Defaut.lst')),
            ('o', ['d'], [], mode(True)),
            ('o', ['s'], [], mode(False)),
            ('o', [RIGHT, LEFT, DOWN, ENTER], [], mode(True)),
            ('?', ['p'], [], about),
            # No solution before an exercise: its letter does nothing and the menu stays.
            ('e', ['v'], ['Exercice1'], lambda: None),
            ('e', [ESCAPE], [], lambda: None),
            ('f', [LEFT, ESCAPE], [], lambda: None),
            ('x', ['c'], [], lambda: None),
        ]
        for title, sequence, left_open, effect in cases:
            with self.subTest(title=title, keys=sequence):
                self.keys(*sequence, alt=title)
                self.assertEqual(open_menus(), left_open)
                effect()
                self.keys(ESCAPE)
                self.assertEqual(open_menus(), [])
                self.assertIsNone(self.open_box())
        # Keys typed into the menus changed no history.
        self.assertEqual(self.history(), ['Sédimentation'])
        # Escape gives the keyboard back to where it was, past a move to the next menu.
        self.click('#ListBox1 > div', 0)
        self.keys(RIGHT, ESCAPE, alt='f')
        self.assertEqual(open_menus(), [])
        self.assertEqual(self.active(), 'ListBox1')

    def test_the_events_menu_runs_every_event_and_the_buttons_stay(self):
        items = [('Sedimentation1', 'Sédimentation'), ('Compression1', 'Compression'),
                 ('Distension1', 'Distension'), ('Erosion1', 'Erosion'),
                 ('Plutongranitique1', 'Granite'), ('FailleInverse1', 'Faille inverse'),
                 ('Basculement1', 'Basculement'), ('Filon1', 'Filon')]
        self.click('Evenements1')
        self.assertEqual(self.js("return [...document.querySelectorAll('#Evenements1 .menu-item')]"
                                 ".map((item) => item.id)"), [name for name, _ in items])
        self.keys(ESCAPE)
        for name, label in items:
            with self.subTest(item=name):
                self.menu('Evenements1', name)
                self.assertEqual(self.history()[-1], label)
                self.assert_picture_of_history()
        # The buttons are where they were, with their captions.
        for button in SOUNDS:
            self.assertTrue(self.visible(button))
        # Alt+V opens the menu.
        self.keys(alt='v')
        self.assertTrue(self.visible('#Evenements1 .menu-items'))
        self.keys(ESCAPE)

    # --- The boxes and their keyboard ---

    def test_dialogue_mode_asks_and_keeps_each_choice(self):
        self.menu('Options1', 'Dialogue1')
        self.click('Sedim')
        # (button, group shown, item preselected, item chosen, how the dialog is closed, label)
        cases = [
            ('Granite', 'GranGroup', 1, 0, 'OKBtn', 'Granite centré'),
            ('Sedim', None, None, None, None, 'Sédimentation'),
            ('Granite', 'GranGroup', 0, 1, 'close', 'Granite'),
            ('Plissa', 'OptGroup', 1, 2, 'OKBtn', 'Compression forte'),
            ('Casse', 'OptGroup', 2, 0, 'close', 'Distension faible'),
            ('Plissa', 'OptGroup', 0, 0, 'OKBtn', 'Compression faible'),
            ('Casse', 'OptGroup', 0, 2, 'OKBtn', 'Distension forte'),
            ('Plissa', 'OptGroup', 2, 1, 'OKBtn', 'Compression'),
            ('Casse', 'OptGroup', 1, 1, 'close', 'Distension'),
            # The menu's items ask as the buttons do, with the same choice.
            ('FailleInverse1', 'OptGroup', 1, 2, 'OKBtn', 'Faille inverse forte'),
            ('Basculement1', 'OptGroup', 2, 2, 'OKBtn', 'Basculement fort'),
            ('Basculement1', 'OptGroup', 2, 0, 'close', 'Basculement faible'),
            ('Compression1', 'OptGroup', 0, 1, 'OKBtn', 'Compression'),
        ]
        for button, group, preselected, chosen, closing, label in cases:
            with self.subTest(button=button, label=label):
                if button.endswith('1'):
                    self.menu('Evenements1', button)
                else:
                    self.click(button)
                if group is None:
                    self.assertFalse(self.visible('Geologie1'))
                else:
                    self.assertTrue(self.visible('Geologie1'))
                    self.assertTrue(self.visible(group))
                    other = 'GranGroup' if group == 'OptGroup' else 'OptGroup'
                    self.assertFalse(self.visible(other))
                    radios = f'#{group} input'
                    self.assertEqual([self.checked(radios, i) for i in range(self.count(radios))]
                                     .index(True), preselected)
                    self.click(radios, chosen)
                    self.click('#Geologie1 .caption .close' if closing == 'close' else closing)
                    self.assertFalse(self.visible('Geologie1'))
                self.assertEqual(self.history()[-1], label)
                self.assert_picture_of_history()
        # Back in Standard mode nothing is asked, whatever the dialog holds.
        self.menu('Options1', 'Standard1')
        self.click('Plissa')
        self.assertFalse(self.visible('Geologie1'))
        self.assertEqual(self.history()[-1], 'Compression')
        self.assert_picture_of_history()

    def test_dyke_and_aureole_ask_in_the_options_box_and_keep_their_boxes(self):
        self.menu('Options1', 'Dialogue1')
        # (how the command is given, group shown, item preselected, item chosen, box ticked
        #  after it, how the box is closed, label)
        by_menu = lambda: self.menu('Evenements1', 'Filon1')
        by_keys = lambda: self.keys('f', alt='v')
        pluton = lambda: self.click('Granite')
        cases = [
            (pluton, 'GranGroup', 1, 0, True, 'OKBtn', 'Granite centré avec auréole'),
            (by_menu, 'FilonGroup', 2, 1, True, 'close', 'Filon large centré'),
            (by_keys, 'FilonGroup', 1, 0, False, 'OKBtn', 'Filon à gauche'),
            (by_menu, 'FilonGroup', 0, 2, True, 'OKBtn', 'Filon large'),
            (by_keys, 'FilonGroup', 2, 1, False, 'OKBtn', 'Filon centré'),
            (by_menu, 'FilonGroup', 1, 0, True, 'OKBtn', 'Filon large à gauche'),
            (pluton, 'GranGroup', 0, 1, True, 'close', 'Granite avec auréole'),
        ]
        boxes = {'GranGroup': ('AureoleBox', 'a'), 'FilonGroup': ('LargeBox', 'l')}
        for command, group, preselected, chosen, ticked, closing, label in cases:
            with self.subTest(label=label):
                command()
                self.assertTrue(self.visible('Geologie1'))
                for other in ['OptGroup', 'GranGroup', 'FilonGroup']:
                    self.assertEqual(self.visible(other), other == group)
                radios = f'#{group} input[type=radio]'
                self.assertEqual([self.checked(radios, i) for i in range(self.count(radios))]
                                 .index(True), preselected)
                self.click(radios, chosen)
                box, letter = boxes[group]
                if self.checked(box) != ticked:
                    # By its letter when the command came from the keyboard.
                    if command is by_keys:
                        self.keys(letter)
                    else:
                        self.click(box)
                self.assertEqual(self.checked(box), ticked)
                self.click('#Geologie1 .caption .close' if closing == 'close' else closing)
                self.assertFalse(self.visible('Geologie1'))
                self.assertEqual(self.history()[-1], label)
                self.assert_picture_of_history()
        # In Standard mode the dyke is narrow on the right and the pluton has no aureole, whatever
        # the boxes hold.
        self.menu('Options1', 'Standard1')
        for command, label in [(by_menu, 'Filon'), (pluton, 'Granite')]:
            command()
            self.assertFalse(self.visible('Geologie1'))
            self.assertEqual(self.history()[-1], label)
        self.assert_picture_of_history()
        # Every new label in the history: the page's export is the batch tool's picture, byte for
        # byte.
        self.assertTrue({'Granite centré avec auréole', 'Granite avec auréole', 'Filon',
                         'Filon centré', 'Filon à gauche', 'Filon large', 'Filon large centré',
                         'Filon large à gauche'} <= set(self.history()))
        self.menu('Fichier1', 'ExporterImage1')
        self.click('FileOK')
        self.assertEqual(self.downloaded('defaut.bmp'), self.rendered(self.history()))

    def test_boxes_by_their_keys(self):
        def options(button):
            self.menu('Options1', 'Dialogue1')
            self.click(button)

        def question():
            self.exercise('facile')
            self.menu('Exercice1', 'Voirlasolution1')

        def last_line(line):
            return lambda: self.assertEqual(self.history()[-1], line)

        def nothing_downloaded():
            self.assertEqual(list(self.downloads.iterdir()), [])

        about = lambda: self.menu('N1', 'Apropos1')
        save = lambda: self.menu('Fichier1', 'Sauver1')
        level = lambda: self.menu('Exercice1', 'Nouvelexercice1')
        # (how the box opens, the box, where the keyboard is then, the keys, what they did)
        cases = [
            (about, 'AboutBox', 'OKButton', [ENTER], None),
            (about, 'AboutBox', 'OKButton', [ESCAPE], None),
            (about, 'AboutBox', 'OKButton', [SPACE], None),
            # Enter and Escape both keep the choice, which the arrows move among the buttons.
            (lambda: options('Plissa'), 'Geologie1', 'OKBtn', [ENTER], last_line('Compression')),
            (lambda: options('Plissa'), 'Geologie1', 'OKBtn', [ESCAPE], last_line('Compression')),
            (lambda: options('Casse'), 'Geologie1', 'OKBtn', ['#OptGroup input:checked', DOWN, ENTER],
             last_line('Distension forte')),
            (lambda: options('Granite'), 'Geologie1', 'OKBtn', ['#GranGroup input:checked', UP, ESCAPE],
             last_line('Granite centré')),
            (save, 'FileDialog', 'FileName', [ESCAPE], nothing_downloaded),
            (save, 'FileDialog', 'FileName', [ENTER],
             lambda: self.assertEqual(self.downloaded('Defaut.lst'), b'S\xe9dimentation\r\n')),
            (level, 'NouvelExercice', None, [ESCAPE], lambda: self.assertIsNone(self.open_box())),
            (level, 'NouvelExercice', None, [DOWN, ENTER],
             lambda: self.assertIn('niveau difficile', self.text('MessageText'))),
            (question, 'Question', 'QuestionNon', [ESCAPE], lambda: self.assertIsNone(self.open_box())),
            (question, 'Question', 'QuestionNon', [ENTER], lambda: self.assertIsNone(self.open_box())),
        ]
        # Keys that the box leaves to the button it gives the keyboard to.
        pressing_the_button = {('AboutBox', ENTER), ('AboutBox', SPACE), ('Question', ENTER)}
        for open_it, box, focused, keys, effect in cases:
            with self.subTest(box=box, keys=keys):
                self.reload()
                open_it()
                self.assertEqual(self.open_box(), box)
                if focused is not None:
                    self.assertEqual(self.active(), focused)
                if (box, keys[-1]) in pressing_the_button:
                    self.skip_unless_keys_activate()
                for key in keys:
                    # A selector: the keyboard taken there first, as a click would.
                    self.focus(key, 0) if len(key) > 1 else self.keys(key)
                self.assertFalse(self.visible(box))
                if effect is not None:
                    effect()

        # The comparison and the help close with Escape.
        self.reload()
        self.menu('Exercice1', 'Compareraumodle1')
        self.assertEqual(self.active(), 'ComparaisonFermer')
        self.keys(ESCAPE)
        self.assertFalse(self.visible('Comparaison'))
        self.keys(F1)
        self.assertTrue(self.visible('Aide'))
        self.keys(ESCAPE)
        self.assertFalse(self.visible('Aide'))

    # --- Files: chosen, saved, exported ---

    def test_loaded_list_saved_and_exported_as_the_batch_tool_writes_them(self):
        listing, model = self.work / 'exercice.lst', self.work / 'exercice.bmp'
        lot('exercice', '--graine', 19, '--niveau', 'difficile', '--dossier', self.data, listing, model)

        self.menu('Fichier1', 'Charger1')
        self.assertEqual(self.text('FileTitle'), "Chargement d'une liste d'évennements géologiques")
        self.choose_file(listing)
        self.assertEqual(self.history(), listing.read_bytes().decode('cp1252').splitlines())
        self.assert_picture(self.canvas(), decode_bmp24(model.read_bytes()))

        self.menu('Fichier1', 'Sauver1')
        self.assertEqual(self.value('FileName'), 'Defaut.lst')
        self.click('FileOK')
        self.assertEqual(self.downloaded('Defaut.lst'), listing.read_bytes())

        self.menu('Fichier1', 'ExporterImage1')
        self.assertEqual(self.value('FileName'), 'defaut.bmp')
        self.click('FileOK')
        self.assertEqual(self.downloaded('defaut.bmp'), self.rendered(self.history()))
        self.assertEqual(self.downloaded('defaut.bmp'), model.read_bytes())

        # A name typed without extension gets the chosen type's; the dialog keeps the name.
        self.menu('Fichier1', 'ExporterImage1')
        self.type_into('FileName', 'ma coupe')
        self.focus('FileType')
        self.keys(DOWN)
        self.assertEqual(self.value('FileType'), '1')
        self.click('FileOK')
        png = self.downloaded('ma coupe.png')
        self.assertEqual(png[:8], b'\x89PNG\r\n\x1a\n')
        self.assertEqual(struct.unpack('>II', png[16:24]), self.canvas()[:2])
        self.menu('Fichier1', 'ExporterImage1')
        self.assertEqual(self.value('FileName'), 'ma coupe.png')
        self.click('FileCancel')
        self.assertFalse(self.visible('FileDialog'))

        # The working picture is the desktop's: the saved list replays to the same picture.
        self.click('Efface')
        self.menu('Fichier1', 'Charger1')
        self.choose_file(self.downloads / 'Defaut.lst')
        self.assert_picture(self.canvas(), decode_bmp24(model.read_bytes()))

    def test_lists_replay_to_the_batch_tools_pictures(self):
        # Exercises of every level draw on every label, options included.
        for seed, level in [(3, 'facile'), (8, 'moyen'), (23, 'difficile'), (42, 'difficile'),
                            (77, 'difficile')]:
            with self.subTest(seed=seed, level=level):
                listing, model = self.work / f'{seed}.lst', self.work / f'{seed}.bmp'
                lot('exercice', '--graine', seed, '--niveau', level, '--dossier', self.data,
                    listing, model)
                self.menu('Fichier1', 'Charger1')
                self.choose_file(listing)
                self.assertEqual(self.history(), listing.read_bytes().decode('cp1252').splitlines())
                self.assert_picture(self.canvas(), decode_bmp24(model.read_bytes()))

    def test_damaged_list_gives_chargement_impossible(self):
        self.click('Sedim')
        damaged = self.work / 'abimee.lst'
        write_list(damaged, ['Compression'] * 32768)
        self.menu('Fichier1', 'Charger1')
        self.choose_file(damaged)
        # The box speaks over the reset section, not the one before.
        self.assertEqual(self.history(), ['Sédimentation'])
        self.assert_picture_of_history()
        self.close_box('Information', 'Chargement impossible')
        self.idle()
        self.assertEqual(self.history(), ['Sédimentation'])
        self.assert_picture_of_history()
        # A file under another extension that holds no list is passed over, as the desktop
        # passes over any file under another extension.
        self.click('Sedim')
        other = self.work / 'notes.txt'
        write_list(other, ['Compression', 'Sédimentation'])
        self.menu('Fichier1', 'Charger1')
        self.choose_file(other)
        self.assertEqual(self.history(), ['Sédimentation', 'Sédimentation'])

    def test_lists_of_any_name_and_encoding_load_as_the_batch_tool_reads_them(self):
        listing, model = self.work / 'exercice.lst', self.work / 'exercice.bmp'
        lot('exercice', '--graine', 23, '--niveau', 'difficile', '--dossier', self.data, listing,
            model)
        lines = listing.read_bytes().decode('cp1252').splitlines()
        self.assertTrue(any('é' in line for line in lines[1:]))
        text = ''.join(line + '\r\n' for line in lines)
        # As mail, learning platforms and Windows Notepad leave a list: renamed, in UTF-16.
        for name, data in [('copie.txt', listing.read_bytes()),
                           ('copie.lst.txt', b'\xff\xfe' + text.encode('utf-16-le')),
                           ('COPIE', b'\xfe\xff' + text.encode('utf-16-be')),
                           ('copie.lst', text.encode('utf-8-sig'))]:
            with self.subTest(name=name):
                path = self.work / name
                path.write_bytes(data)
                picture = self.work / 'rendu.bmp'
                lot('rendre', path, picture, '--dossier', self.data)
                self.assertEqual(picture.read_bytes(), model.read_bytes())
                self.click('Efface')
                self.menu('Fichier1', 'Charger1')
                # The picker offers every file.
                self.assertEqual(self.attribute('FileInput', 'accept'), '')
                self.choose_file(path)
                self.assertEqual(self.history(), lines)
                self.assert_picture(self.canvas(), decode_bmp24(model.read_bytes()))
        # A model is still chosen among pictures.
        self.menu('Fichier1', 'Importermodle1')
        self.assertEqual(self.attribute('FileInput', 'accept'), '.bmp')
        self.click('FileCancel')

    def test_an_exercise_by_link_opens_as_nouvel_exercice_draws_it(self):
        for level, seed in [('moyen', 42), ('difficile', 7)]:
            with self.subTest(level=level, seed=seed):
                fragment = f'#exercice={level}-{seed}'
                self.load(fragment)
                wait_until(lambda: self.visible('MessageBox'), 20, 'the exercise drawn')
                self.assertEqual(self.text('MessageCaption'), 'Information')
                self.assertTrue(self.text('MessageText').startswith(
                    f'Exercice n° {seed}, niveau {level}.\nGardez le bouton gauche'))
                # The link to hand out is the page's address with the exercise's part.
                self.assertTrue(self.visible('MessageLink'))
                self.assertEqual(self.text('MessageLink').split('\n')[0],
                                 'Le lien de cet exercice, à copier pour le donner\u00a0:')
                self.assertEqual(self.attribute('MessageAddress', 'href'), self.address() + fragment)
                self.assertEqual(self.text('MessageAddress'), self.address() + fragment)
                self.click('MessageOK')
                self.idle()
                listing, model = self.work / 'lien.lst', self.work / 'lien.bmp'
                lot('exercice', '--graine', seed, '--niveau', level, '--dossier', self.data,
                    listing, model)
                self.assert_picture(self.canvas('Modele'), decode_bmp24(model.read_bytes()))
                self.assertEqual(self.history(), ['Sédimentation'])
                self.assertEqual(self.js('return Terravel.dialogueMode()'), level == 'difficile')
                # The solution is that exercise's.
                self.menu('Exercice1', 'Voirlasolution1')
                self.click('QuestionOui')
                self.assertIn(f'Exercice n° {seed}, niveau {level}', self.text('SolutionTexte'))
                self.click('SolutionOK')
        # An exercise drawn from the menu shows its own link; other boxes show none.
        self.reload()
        self.exercise('facile')
        damaged = self.work / 'abimee.lst'
        write_list(damaged, ['Compression'] * 32768)
        self.menu('Fichier1', 'Charger1')
        self.choose_file(damaged)
        self.assertEqual(self.text('MessageText'), 'Chargement impossible')
        self.assertFalse(self.visible('MessageLink'))
        self.click('MessageOK')
        self.idle()
        self.menu('Exercice1', 'Nouvelexercice1')
        self.click('#NiveauGroup input', 1)
        self.click('NiveauOK')
        self.assertTrue(self.visible('MessageLink'))
        self.assertEqual(self.attribute('MessageAddress', 'href'),
                         self.address() + '#exercice=moyen-' +
                         self.text('MessageText').split('n° ')[1].split(',')[0])
        self.click('MessageOK')

    # --- The teacher's tools ---

    def document_shown(self, title, heading):
        """The window of a worksheet or report, once its frame shows the document, `heading` in it,
        pictures and all, in spite of the page's policy that refuses every request."""
        wait_until(lambda: self.visible('Document'), 60, 'the document made')
        self.assertEqual(self.text('DocumentTitre'), title)
        wait_until(lambda: self.js('''
            const frame = document.getElementById('DocumentVue').contentDocument;
            const pictures = [...(frame?.images ?? [])];
            return frame?.readyState === 'complete' && pictures.length > 0 &&
                pictures.every((p) => p.complete && p.naturalWidth > 0) &&
                frame.body.innerText.includes(arguments[0]);''', heading),
            20, f'{heading} shown')

    def said(self, target, expected):
        """The box of a tool, which works after the click has returned, says `expected`."""
        try:
            wait_until(lambda: self.visible(target) and self.text(target) == expected, 20, target)
        except AssertionError:
            self.assertEqual(self.text(target), expected)

    def test_worksheet_shown_printed_and_downloaded_as_the_batch_tool_writes_it(self):
        sheet = self.work / 'fiche.html'
        lot('fiche', '--graine', 42, '--niveau', 'difficile', '--dossier', self.data, sheet)
        self.menu('Professeur1', 'FicheExercice1')
        self.assertEqual(self.open_box(), 'Fiche')
        self.assertEqual(self.active(), 'FicheNumero')
        # What the number may not be, said in the box, which stays open.
        for typed, message in [
                ('', "Le numéro de l'exercice manque\u00a0: un nombre entier de 0 à 4294967295."),
                ('4x2', "Le numéro de l'exercice, «\u00a04x2\u00a0», n'est pas un nombre entier de "
                        "0 à 4294967295.")]:
            with self.subTest(typed=typed):
                self.on('FicheNumero', 0, f'node.value = {json.dumps(typed)}')
                self.click('FicheOK')
                self.said('FicheMessage', message)
                self.assertEqual(self.open_box(), 'Fiche')
        self.click('#FicheNiveau input', 2)
        self.type_into('FicheNumero', '42')
        self.keys(ENTER)
        self.document_shown("Fiche d'exercice", 'Exercice de géologie n° 42, niveau difficile')
        self.assert_same_document(self.attribute('DocumentVue', 'srcdoc').encode('utf-8'),
                                  sheet.read_bytes(), 'the worksheet shown')
        self.assertFalse(self.visible('DocumentNotes'))
        # Printed alone, not the page around it.
        self.js("document.getElementById('DocumentVue').contentWindow.print = () => { window.sheetPrinted = true; }")
        self.click('DocumentImprimer')
        self.assertTrue(self.js('return window.sheetPrinted === true'))
        # Ctrl+P too, which would print the page behind it.
        self.js('window.sheetPrinted = false')
        self.act([self.key_source([{'type': 'keyDown', 'value': CONTROL}, *self.press('p'),
                                   {'type': 'keyUp', 'value': CONTROL}])])
        self.assertTrue(self.js('return window.sheetPrinted === true'))
        self.click('DocumentTelecharger')
        self.assert_same_document(self.downloaded('fiche-difficile-42.html'), sheet.read_bytes(),
                                  'the worksheet downloaded')
        self.click('DocumentFermer')
        self.assertIsNone(self.open_box())
        # The window goes on as before.
        self.click('Sedim')
        self.assertEqual(self.history(), ['Sédimentation', 'Sédimentation'])

    def drop_files(self, files):
        """`files` ({name: bytes}) dropped on the page, as from a file manager."""
        self.js('''
            const transfer = new DataTransfer();
            for (const [name, data] of arguments[0]) {
              const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
              transfer.items.add(new File([bytes], name));
            }
            for (const type of ['dragenter', 'dragover', 'drop']) {
              document.getElementById('ModalLayer').dispatchEvent(
                  new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
            }''', [[name, base64.b64encode(data).decode('ascii')] for name, data in files.items()])

    def test_class_corrected_in_the_page_as_the_batch_tool_corrects_it(self):
        key, model = self.work / 'corrige.lst', self.work / 'corrige.bmp'
        lot('exercice', '--graine', 5, '--niveau', 'moyen', '--dossier', self.data, key, model)
        lines = key.read_bytes().decode('cp1252').splitlines()
        copies = self.work / 'copies'
        copies.mkdir()
        # In the order a folder lists them, which the report keeps: numbers as numbers, accents.
        contents = {
            'copie2.lst': lines,
            'copie10.txt': [lines[0], *lines[2:], lines[1], 'Sédimentaton'],
            'Élodie.lst': lines[:1],
            'zoé.lst': [*lines[:3], 'Compression forte'],
        }
        for name, listed in contents.items():
            write_list(copies / name, listed)
        # Notepad's « Unicode », as a pupil may hand it in.
        (copies / 'zoé.lst').write_bytes(
            b'\xff\xfe' + (copies / 'zoé.lst').read_bytes().decode('cp1252').encode('utf-16-le'))
        ordered = [copies / name for name in ['copie2.lst', 'copie10.txt', 'Élodie.lst', 'zoé.lst']]

        def batch(*key_words):
            report, marks = self.work / 'rapport.html', self.work / 'notes.csv'
            lot('corriger', *key_words, *ordered, '--rapport', report, '--csv', marks,
                '--dossier', self.data)
            return report.read_bytes(), marks.read_bytes()

        def corrected(title, expected):
            self.document_shown('Rapport de la classe', title)
            self.assertTrue(self.visible('DocumentNotes'))
            # One after the other, as MiniBrowser may drop a download begun during another.
            self.click('DocumentTelecharger')
            self.assert_same_document(self.downloaded('rapport.html'), expected[0], 'the report downloaded')
            self.click('DocumentNotes')
            self.assertEqual(self.downloaded('notes.csv'), expected[1])
            self.assert_same_document(self.attribute('DocumentVue', 'srcdoc').encode('utf-8'),
                                      expected[0], 'the report shown')
            self.click('DocumentFermer')
            self.assertIsNone(self.open_box())
            for entry in self.downloads.iterdir():
                entry.unlink()

        # The key's list and the copies chosen in the browser's pickers, several at once.
        self.menu('Professeur1', 'CorrigerClasse1')
        self.assertEqual(self.open_box(), 'Correction')
        self.click('CorrectionOK')
        self.said('CorrectionMessage',
                         "Choisissez le corrigé\u00a0: sa liste d'événements, ou le niveau et le "
                         "numéro de l'exercice.")
        self.engine.set_files('#CorrigeFichier', [key])
        self.assertEqual(self.text('CorrigeNom'), 'corrige.lst')
        self.click('CorrectionOK')
        self.said('CorrectionMessage',
                         'Choisissez les listes des élèves\u00a0: plusieurs fichiers à la fois, ou '
                         'déposez-les sur cette fenêtre.')
        self.engine.set_files('#CopiesFichiers', [ordered[3], ordered[1], ordered[0], ordered[2]])
        self.assertEqual(self.text('CopiesNoms'),
                         'Copies choisies (4)\u00a0: copie2.lst, copie10.txt, Élodie.lst, zoé.lst')
        self.assertFalse(self.visible('CorrectionMessage'))
        self.click('CorrectionOK')
        corrected('Correction d\'après «\u00a0corrige.lst\u00a0»', batch(key))

        # The exercise by its level and number, the copies dropped on the page.
        self.menu('Professeur1', 'CorrigerClasse1')
        self.on('CorrigeNiveau', 0, "(node.value = '2', node.dispatchEvent(new Event('change')))")
        self.assertTrue(self.checked('CorrigeExercice'))
        self.type_into('CorrigeNumero', '5')
        self.drop_files({path.name: path.read_bytes() for path in reversed(ordered)})
        self.assertTrue(self.text('CopiesNoms').startswith('Copies choisies (4)'))
        self.click('CorrectionOK')
        corrected('Exercice n° 5, niveau difficile', batch('--graine', 5, '--niveau', 'difficile'))

        # A key that is not a list is said, in the box; Escape closes it and nothing is made.
        letter = self.work / 'lettre.txt'
        letter.write_bytes('Bonjour,\r\nSédimentation\r\n'.encode('cp1252'))
        self.menu('Professeur1', 'CorrigerClasse1')
        self.engine.set_files('#CorrigeFichier', [letter])
        self.engine.set_files('#CopiesFichiers', [ordered[0]])
        self.click('CorrectionOK')
        self.said('CorrectionMessage',
                         "Le corrigé «\u00a0lettre.txt\u00a0» n'est pas une liste d'événements\u00a0: "
                         "sa première ligne n'est pas «\u00a0Sédimentation\u00a0».")
        self.keys(ESCAPE)
        self.assertIsNone(self.open_box())
        self.assertEqual(list(self.downloads.iterdir()), [])

    def test_a_link_that_names_no_exercise_says_so_and_the_page_opens_as_usual(self):
        for fragment, reason in [
                ('exercice=Expert-3', 'le niveau «\u00a0Expert\u00a0» n\'existe pas'),
                ('exercice=moyen-4294967296', 'le numéro «\u00a04294967296\u00a0» n\'est pas'),
                ('niveau=difficile&graine=42', 'il ne commence pas par «\u00a0exercice=\u00a0»')]:
            with self.subTest(fragment=fragment):
                self.load('#' + fragment)
                wait_until(lambda: self.visible('MessageBox'), 20, 'the link read')
                self.assertEqual(self.text('MessageCaption'), 'Information')
                message = self.text('MessageText')
                self.assertTrue(message.startswith(
                    f'Ce lien ne désigne aucun exercice («\u00a0#{fragment}\u00a0»)\u00a0: '),
                    message)
                self.assertIn(reason, message)
                self.assertTrue(message.endswith('La page s\'ouvre sans exercice.'), message)
                self.assertFalse(self.visible('MessageLink'))
                self.click('MessageOK')
                self.idle()
                self.assertEqual(self.history(), ['Sédimentation'])
                self.assert_picture_of_history()
                self.click('Exercice1')
                self.assertIn('disabled', self.attribute('Voirlasolution1', 'class'))
                self.keys(ESCAPE)
                self.click('Sedim')
                self.assertEqual(self.history(), ['Sédimentation', 'Sédimentation'])

    def test_printed_the_section_at_natural_size_with_title_and_history_on_one_a4_page(self):
        seed = self.exercise('moyen')[0]
        # A long history, loaded: the exercise goes on.
        listing = self.work / 'longue.lst'
        write_list(listing, ['Sédimentation'] + ['Erosion', 'Sédimentation'] * 40)
        self.menu('Fichier1', 'Charger1')
        self.choose_file(listing)
        self.assertEqual(len(self.history()), 81)
        title = f'Exercice n° {seed}, niveau moyen'

        printed = self.engine.printed()
        if printed is not None:
            self.assertEqual(pdf_pages(printed), 1, 'the print takes one A4 page')

        # The print rules on the screen, on the width of A4 within its margins: what a print
        # lays out, in every engine, also where the driver cannot print.
        self.js('''for (const sheet of document.styleSheets) {
              for (const rule of [...sheet.cssRules]) {
                if (rule.media?.mediaText === 'print') {
                  for (const inner of rule.cssRules) sheet.insertRule(inner.cssText, sheet.cssRules.length);
                }
              }
            }
            document.body.style.width = '180mm';''')
        for hidden in ['#MainMenu1', '#GEOLOGIE > .caption', '#Bevel1', '.push']:
            for i in range(self.count(hidden)):
                self.assertFalse(self.visible(hidden, i), hidden)
        observe = self.js('''const canvas = document.getElementById('Observe');
            const box = canvas.getBoundingClientRect();
            return [box.left, box.top, box.width, box.height, box.bottom, canvas.width, canvas.height];''')
        left, top, width, height, bottom, natural_width, natural_height = observe
        self.assertEqual((width, height), (natural_width, natural_height), 'the natural size')
        self.assertEqual(self.text('TitreImprime'), title)
        self.assertTrue(self.visible('TitreImprime'))
        self.assertLessEqual(self.on('TitreImprime', 0, 'node.getBoundingClientRect().bottom'), top)
        entries = self.js('''return [...document.querySelectorAll('#ListBox1 > div')].map((entry) => {
              const box = entry.getBoundingClientRect();
              return [box.top, box.bottom, box.right, entry.getClientRects().length];
            });''')
        self.assertEqual(len(entries), 81)
        for entry_top, entry_bottom, right, shown in entries:
            self.assertEqual(shown, 1)
            self.assertGreaterEqual(entry_top, bottom)
        # All of it within A4 less its margins: 180 mm by 267 mm.
        millimetre = 96 / 25.4
        self.assertLessEqual(max(entry[1] for entry in entries), 267 * millimetre)
        self.assertLessEqual(max(entry[2] for entry in entries), 180 * millimetre + left + 1)
        if printed is None:
            self.skipTest(f'{self.engine.name}: its driver cannot print, so the page count is not '
                          'checked there')

    def kept(self):
        return self.js("return [Object.keys(localStorage), localStorage.getItem('terravel-travail')]")

    def test_work_kept_across_visits_resumed_or_restarted(self):
        seed = self.exercise('moyen')[0]
        self.click('Sedim')
        self.click('Nivele')
        history = self.history()
        self.assertEqual(len(history), 3)
        # After every event, the history and the exercise, and nothing else.
        keys, stored = self.kept()
        self.assertEqual(keys, ['terravel-travail'])
        self.assertEqual(json.loads(stored), {'liste': ''.join(line + '\r\n' for line in history),
                                              'exercice': f'exercice=moyen-{seed}'})

        # The next visit asks; « Reprendre » takes the work up again, the exercise with it.
        self.reload(kept=True)
        wait_until(lambda: self.visible('Reprise'), 20, 'the question to resume')
        self.assertEqual(self.text('RepriseText'),
                         'Ce navigateur a gardé le travail de la dernière visite. Le reprendre\u00a0? '
                         '«\u00a0Recommencer\u00a0» l\'efface.')
        self.assertEqual(self.active(), 'RepriseOui')
        self.click('RepriseOui')
        self.idle()
        self.assertIsNone(self.open_box())
        self.assertEqual(self.history(), history)
        self.assert_picture_of_history()
        listing, model = self.work / 'reprise.lst', self.work / 'reprise.bmp'
        lot('exercice', '--graine', seed, '--niveau', 'moyen', '--dossier', self.data, listing, model)
        self.assert_picture(self.canvas('Modele'), decode_bmp24(model.read_bytes()))
        self.assertEqual(self.text('TitreImprime'), f'Exercice n° {seed}, niveau moyen')

        # Escape resumes too: nothing is lost. « Recommencer » wipes the work.
        self.reload(kept=True)
        wait_until(lambda: self.visible('Reprise'), 20, 'the question to resume')
        self.keys(ESCAPE)
        self.idle()
        self.assertEqual(self.history(), history)
        self.reload(kept=True)
        wait_until(lambda: self.visible('Reprise'), 20, 'the question to resume')
        self.click('RepriseNon')
        self.idle()
        self.assertEqual(self.history(), ['Sédimentation'])
        self.assertEqual(self.text('TitreImprime'), '')
        # Nothing left to resume: the page opens as usual.
        self.reload(kept=True)
        self.idle()
        self.assertIsNone(self.open_box())
        self.assertEqual(self.history(), ['Sédimentation'])

        # A kept history resumes over an exercise's link, which the pupil may open again.
        self.click('Sedim')
        self.load('#exercice=facile-3', kept=True)
        wait_until(lambda: self.visible('Reprise'), 20, 'the question to resume')
        self.click('RepriseOui')
        self.idle()
        self.assertIsNone(self.open_box())
        self.assertEqual(self.history(), ['Sédimentation', 'Sédimentation'])
        # « Recommencer » leaves the link to open its exercise.
        self.load('#exercice=facile-3', kept=True)
        wait_until(lambda: self.visible('Reprise'), 20, 'the question to resume')
        self.click('RepriseNon')
        wait_until(lambda: self.visible('MessageBox'), 20, 'the exercise drawn')
        self.assertTrue(self.text('MessageText').startswith('Exercice n° 3, niveau facile.'))
        self.click('MessageOK')

    def test_a_long_kept_list_is_resumed_whole(self):
        # Far larger than the stack that carries a call's arguments.
        lines = ['Sédimentation'] + ['Erosion', 'Granite'] * 10000
        listing = self.work / 'longue.lst'
        write_list(listing, lines)
        self.js("localStorage.setItem('terravel-travail', JSON.stringify("
                "{liste: arguments[0], exercice: ''}))", ''.join(line + '\r\n' for line in lines))
        self.reload(kept=True)
        wait_until(lambda: self.visible('Reprise'), 20, 'the question to resume')
        self.click('RepriseOui')
        self.idle()
        self.assertIsNone(self.open_box())
        self.assertEqual(self.count('#ListBox1 > div'), len(lines))
        self.assertEqual(self.history()[-3:], lines[-3:])
        self.assert_picture(self.canvas(), decode_bmp24(self.rendered(lines)))

    def test_a_refused_storage_is_told_once_and_the_work_goes_on(self):
        self.js("Storage.prototype.setItem = () => { throw new DOMException('plein', 'QuotaExceededError'); }")
        self.click('Sedim')
        self.close_box('Information',
                       'Ce navigateur ne garde pas le travail de la page\u00a0: à la prochaine visite, '
                       'il faudra recommencer. Pour le garder, sauvez la liste (Fichier, Sauver sous ...).')
        self.click('Plissa')
        self.click('Sedim')
        self.assertIsNone(self.open_box())
        self.assertEqual(self.history(), ['Sédimentation', 'Sédimentation', 'Compression',
                                          'Sédimentation'])
        self.assert_picture_of_history()

    # --- The model view, by pointer, touch and keyboard ---

    def test_model_imported_and_shown_while_held(self):
        listing, model = self.work / 'modele.lst', self.work / 'modele.bmp'
        lot('exercice', '--graine', 5, '--dossier', self.data, listing, model)
        self.menu('Fichier1', 'Importermodle1')
        self.assertEqual(self.text('FileTitle'), "Chargement d'un modèle")
        self.choose_file(model)
        self.assertFalse(self.visible('Modele'))
        self.assert_picture(self.canvas('Modele'), decode_bmp24(model.read_bytes()))

        x, y = self.point('Observe')
        # The left button held shows the model; a release outside the window ends it.
        self.pointer(self.move(x, y), self.down())
        self.assertTrue(self.visible('Modele'))
        self.assertFalse(self.visible('Observe'))
        self.pointer(self.move(x - 350, y - 250), self.up())
        self.assertTrue(self.visible('Observe'))
        self.assertFalse(self.visible('Modele'))
        # A finger held on a touch screen does the same.
        with self.subTest(pointer='touch'):
            if not self.engine.touch:
                self.skipTest(f'{self.engine.name} emulates no touch screen through its driver')
            self.pointer(self.move(x, y), self.down(), kind='touch')
            self.assertTrue(self.visible('Modele'))
            # Lifted as the driver lifts every finger: chromium-driver lifts a finger no other way.
            self.engine.release_inputs()
            self.assertTrue(self.visible('Observe'))

        # The space bar held on the picture, once it has the keyboard focus.
        self.focus('Picture')
        self.key_down(SPACE)
        self.assertTrue(self.visible('Modele'))
        self.key_up(SPACE)
        self.assertTrue(self.visible('Observe'))

        # A right press changes nothing. Last: WebKitWebDriver releases a right button as the
        # left one, and WebKit then holds the right one pressed for the rest of the page.
        self.pointer(self.move(x, y), self.down(2), self.up(2))
        self.assertTrue(self.visible('Observe'))
        self.assertFalse(self.visible('Modele'))

        # A file that is no picture: the error box, and the model held before stays.
        self.menu('Fichier1', 'Importermodle1')
        self.choose_file(listing)
        self.close_box('Erreur', 'Impossible de charger le fichier')
        self.assert_picture(self.canvas('Modele'), decode_bmp24(model.read_bytes()))

    # --- Exercises, history, about, help ---

    def test_exercise_drawn_compared_and_solved(self):
        self.menu('Exercice1', 'Nouvelexercice1')
        self.assertTrue(self.visible('NouvelExercice'))
        self.assertTrue(self.checked('#NiveauGroup input', 1))
        self.click('#NiveauGroup input', 2)
        self.click('NiveauOK')
        self.assertEqual(self.text('MessageCaption'), 'Information')
        text = self.text('MessageText')
        self.assertRegex(text, r'^Exercice n° \d+, niveau difficile\.\nGardez le bouton gauche')
        seed = int(text.split('n° ')[1].split(',')[0])
        self.click('MessageOK')
        self.assertEqual(self.history(), ['Sédimentation'])
        # The model is the batch tool's exercise of the same number.
        listing, model = self.work / 'tire.lst', self.work / 'tire.bmp'
        lot('exercice', '--graine', seed, '--niveau', 'difficile', '--dossier', self.data,
            listing, model)
        self.assert_picture(self.canvas('Modele'), decode_bmp24(model.read_bytes()))

        self.menu('Exercice1', 'Compareraumodle1')
        self.assertTrue(self.visible('Comparaison'))
        self.assertEqual(self.text('ComparaisonExercice'), f'Exercice n° {seed}, niveau difficile')
        self.assertRegex(self.text('Ressemblance'), r'^Ressemblance\u00a0: \d+,\d\d\u00a0%$')
        self.assertFalse(self.visible('Identique'))
        self.click('ComparaisonFermer')

        # The answer loaded: identical, every step followed.
        self.menu('Fichier1', 'Charger1')
        self.choose_file(listing)
        self.menu('Exercice1', 'Compareraumodle1')
        self.assertEqual(self.text('Ressemblance'), 'Ressemblance\u00a0: 100,00\u00a0%')
        self.assertTrue(self.visible('Identique'))
        self.assertEqual(self.text('Note'), 'Note\u00a0: 20 / 20')
        self.assertNotEqual(self.text('ComparaisonEtapes'), '')
        self.click('ComparaisonFermer')

        # Part of the answer and an event of the pupil's: the mark and the sentences are those
        # that `corriger` gives the same list; a sentence's step opens in the step view.
        partial = self.work / 'partiel.lst'
        partial.write_bytes(b'\r\n'.join(listing.read_bytes().split(b'\r\n')[:4] + [b'Erosion', b'']))
        self.menu('Fichier1', 'Charger1')
        self.choose_file(partial)
        self.menu('Exercice1', 'Compareraumodle1')
        csv = self.work / 'notes.csv'
        lot('corriger', '--graine', seed, '--niveau', 'difficile', partial, '--rapport',
            self.work / 'rapport.html', '--csv', csv, '--dossier', self.data)
        row = csv.read_bytes().decode('utf-8-sig').split('\r\n')[1].split(';')
        self.assertEqual(self.text('Note'), f'Note\u00a0: {row[1]} / 20')
        self.assertEqual(self.text('ComparaisonEtapes').strip().replace('\n', ' '), row[8])
        self.assertNotEqual(self.count('#ComparaisonEtapes a'), 0)
        self.click('#ComparaisonEtapes a', 0)
        self.assertRegex(self.text('EtapeLegende'), r'^Étape \d+ sur 5')
        self.click('ComparaisonFermer')

        self.menu('Exercice1', 'Voirlasolution1')
        self.click('QuestionNon')
        self.assertFalse(self.visible('Solution'))
        self.menu('Exercice1', 'Voirlasolution1')
        self.click('QuestionOui')
        self.assertEqual(self.texts('#SolutionTexte li b'),
                         listing.read_bytes().decode('cp1252').splitlines())
        self.click('SolutionOK')
        # The exercise is over: no solution to show any more.
        self.click('Exercice1')
        self.assertIn('disabled', self.attribute('Voirlasolution1', 'class'))

    def test_history_step_by_step(self):
        for button in ['Sedim', 'Plissa', 'Casse']:
            self.click(button)
        current = self.canvas()
        self.double_click('#ListBox1 > div', 1)
        self.assert_picture(self.canvas(), decode_bmp24(self.rendered(self.history()[:2])))
        caption = self.text('EtapeLegende')
        self.assertTrue(caption.startswith('Étape 2 sur 4\u00a0: Sédimentation\nPrincipe de superposition'),
                        caption)
        # Enter on the entry chosen with the arrows.
        self.keys(DOWN, ENTER)
        self.assert_picture(self.canvas(), decode_bmp24(self.rendered(self.history()[:3])))
        self.assertTrue(self.text('EtapeLegende').startswith('Étape 3 sur 4\u00a0: Compression'))
        # Nothing else changed; a click on the picture brings the section back, and only that.
        self.assertEqual(len(self.history()), 4)
        self.click('Observe')
        self.assertFalse(self.visible('EtapeLegende'))
        self.assert_picture(self.canvas(), current)
        self.assertTrue(self.visible('Observe'))

    # --- The window level: the table of commands, the boxes' keyboard, the windows' places ---

    def test_every_command_of_the_table_runs_from_its_control(self):
        def history_is(size):
            return lambda: self.assertEqual(len(self.history()), size)

        def opens(box, close):
            def check():
                self.assertEqual(self.open_box(), box)
                self.click(close)
            return check

        def exercise_drawn():
            self.assertEqual(self.open_box(), 'NouvelExercice')
            self.click('NiveauOK')
            self.assertIn('Exercice n° ', self.text('MessageText'))
            self.click('MessageOK')

        def question():
            self.assertEqual(self.open_box(), 'Question')
            self.click('QuestionNon')

        def asked_then(size):
            def check():
                self.assertEqual(self.open_box(), 'Geologie1')
                self.click('OKBtn')
                self.assertEqual(len(self.history()), size)
            return check

        # What each command shows it ran, in the table's order; Quitter last.
        ran = {
            'Sedim': history_is(2), 'Plissa': history_is(3), 'Casse': history_is(4),
            'Nivele': history_is(5), 'Granite': history_is(6),
            'Annuler': history_is(5),
            'Efface': history_is(1),
            'Charger1': opens('FileDialog', 'FileCancel'), 'Sauver1': opens('FileDialog', 'FileCancel'),
            'ExporterImage1': opens('FileDialog', 'FileCancel'),
            'Importermodle1': opens('FileDialog', 'FileCancel'),
            'Quitter1': lambda: self.assertTrue(self.visible('Ended')),
            'Standard1': lambda: self.assertFalse(self.js('return Terravel.dialogueMode()')),
            'Dialogue1': lambda: self.assertTrue(self.js('return Terravel.dialogueMode()')),
            'Langue1': lambda: (self.assertEqual(self.text('Sedim'), 'Sedimentation'),
                                self.menu('Options1', 'Langue1'),
                                self.assertEqual(self.text('Sedim'), 'Sédimentation')),
            'Nouvelexercice1': exercise_drawn,
            'Compareraumodle1': lambda: (self.assertTrue(self.visible('Comparaison')),
                                         self.click('ComparaisonFermer')),
            'Voirlasolution1': question,
            'Aide1': lambda: (self.assertTrue(self.visible('Aide')), self.click('AideClose')),
            'Apropos1': opens('AboutBox', 'OKButton'),
            # In Dialogue mode since Dialogue1, on the section of the exercise.
            'FailleInverse1': asked_then(2), 'Basculement1': asked_then(3),
            'Filon1': asked_then(4),
        }
        commands = self.js('return Terravel.commands()')
        self.assertEqual(sorted(c['name'] for c in commands), sorted(ran),
                         'a command of the table without its check here')
        menus = {i + 1: m for i, m in
                 enumerate(['Fichier1', 'Evenements1', 'Options1', 'Exercice1', 'N1'])}
        for command in sorted(commands, key=lambda c: c['name'] == 'Quitter1'):
            with self.subTest(command=command['name']):
                if command['place'] == 0:
                    self.click(command['name'])
                else:
                    self.menu(menus[command['place']], command['name'])
                ran[command['name']]()

    def test_langue_shows_every_text_in_the_other_language_and_the_page_keeps_it(self):
        self.click('Sedim')
        french = {'Sedim': 'Sédimentation', 'Casse': 'Distension', 'Fichier1': 'Fichier',
                  'Efface': 'Retour début'}
        english = {'Sedim': 'Sedimentation', 'Casse': 'Extension', 'Fichier1': 'File',
                   'Efface': 'Start again'}
        for texts, history, lang in [(english, 'Sedimentation', 'en'),
                                     (french, 'Sédimentation', 'fr')]:
            with self.subTest(lang=lang):
                self.menu('Options1', 'Langue1')
                for target, caption in texts.items():
                    # A menu's title holds its hidden items, which WebKit reads as a line.
                    self.assertEqual(self.text(target).strip(), caption)
                self.assertEqual(self.history(), [history, history])
                self.assertEqual(self.js('return document.documentElement.lang'), lang)
                # The page's own markup and boxes too, and the same again at the next visit.
                self.menu('N1', 'Apropos1')
                about = self.text('AboutBox')
                self.assertIn({'en': 'About', 'fr': 'A propos'}[lang], about)
                self.assertIn({'en': 'Terravel Publishing', 'fr': 'Éditions Terravel'}[lang], about)
                self.click('OKButton')
                self.reload(kept=True)
                wait_until(lambda: self.visible('Reprise'), 20, 'the question to resume')
                self.assertEqual(self.text('RepriseOui'), {'en': 'Resume', 'fr': 'Reprendre'}[lang])
                self.click('RepriseOui')
                self.idle()
                self.assertEqual(self.text('Sedim'), texts['Sedim'])
                self.assertEqual(self.js('return document.documentElement.lang'), lang)

    def test_boxes_keep_the_keyboard_and_answer_their_letters(self):
        def cycle(box, stops):
            """Tab goes round the box's controls and Shift+Tab back, never out of it."""
            seen = [self.active()]
            for _ in range(len(stops)):
                self.keys(TAB)
                seen.append(self.active())
            self.assertEqual(seen[0], seen[-1], seen)
            self.assertEqual(sorted(set(seen)), sorted(stops), seen)
            self.act([self.key_source([{'type': 'keyDown', 'value': harness.SHIFT},
                                       *self.press(TAB), {'type': 'keyUp', 'value': harness.SHIFT}])])
            self.idle()
            self.assertEqual(self.active(), seen[-2])
            self.assertEqual(self.open_box(), box)

        self.reload()
        self.menu('N1', 'Apropos1')
        cycle('AboutBox', ['OKButton'])
        self.keys(ESCAPE)
        self.menu('Exercice1', 'Nouvelexercice1')
        cycle('NouvelExercice', ['', 'NiveauOK', 'NiveauAnnuler'])
        # The letter of a level chooses it; the Annuler's letter answers the box.
        self.keys('d')
        self.assertTrue(self.checked('#NiveauGroup input', 2))
        self.keys('a')
        self.assertIsNone(self.open_box())
        self.menu('Fichier1', 'Sauver1')
        cycle('FileDialog', ['FileName', 'FileType', 'FileOK', 'FileCancel'])
        # Letters typed into the name are the name's; Enter on Annuler is Annuler's.
        self.type_into('FileName', 'a.lst')
        self.assertEqual(self.value('FileName'), 'a.lst')
        self.assertEqual(self.open_box(), 'FileDialog')
        self.focus('FileCancel')
        self.keys(ENTER)
        self.assertIsNone(self.open_box())
        self.assertEqual(list(self.downloads.iterdir()), [])
        self.menu('Fichier1', 'Charger1')
        self.assertEqual(self.text('FileChoose'), 'Choisir un fichier…')
        self.assertEqual(self.text('FileChosen'), 'Aucun fichier choisi')
        self.assertEqual(self.js("return getComputedStyle(document.getElementById('FileInput')).opacity"),
                         '0')
        self.keys(ESCAPE)

        # The question's buttons by their letters: Non keeps the exercise, Oui shows the answer.
        self.exercise('facile')
        self.menu('Exercice1', 'Voirlasolution1')
        cycle('Question', ['QuestionOui', 'QuestionNon'])
        self.assertEqual(self.text('QuestionOui'), 'Oui')
        self.keys('n')
        self.assertIsNone(self.open_box())
        self.menu('Exercice1', 'Voirlasolution1')
        self.keys('o')
        self.assertEqual(self.open_box(), 'Solution')
        cycle('Solution', ['SolutionOK'])
        self.keys(ENTER)
        self.assertIsNone(self.open_box())

    def test_escape_in_a_box_answers_the_box_alone(self):
        self.click('Sedim')
        self.double_click('#ListBox1 > div', 0)
        self.assertTrue(self.visible('EtapeLegende'))
        for open_it, box in [(lambda: self.menu('N1', 'Apropos1'), 'AboutBox'),
                             (lambda: self.menu('Exercice1', 'Compareraumodle1'), 'Comparaison')]:
            with self.subTest(box=box):
                open_it()
                self.assertTrue(self.visible(box))
                self.keys(ESCAPE)
                self.assertFalse(self.visible(box))
                # The step is still shown.
                self.assertTrue(self.visible('EtapeLegende'))
        self.keys(ESCAPE)
        self.assertFalse(self.visible('EtapeLegende'))

    def test_a_new_exercise_asks_before_giving_up_events_not_saved(self):
        def unload_asked():
            return self.js("""const e = new Event('beforeunload', {cancelable: true});
                              window.dispatchEvent(e); return e.defaultPrevented;""")
        self.assertFalse(unload_asked())
        self.click('Sedim')
        # Closing the tab now would lose it: the browser asks.
        self.assertTrue(unload_asked())
        self.menu('Exercice1', 'Nouvelexercice1')
        self.assertEqual(self.open_box(), 'Question')
        self.assertIn("n'ont pas été sauvés", self.text('QuestionText'))
        self.click('QuestionNon')
        self.assertIsNone(self.open_box())
        self.assertEqual(len(self.history()), 2)
        # Saved: nothing to ask any more.
        self.menu('Fichier1', 'Sauver1')
        self.click('FileOK')
        self.downloaded('Defaut.lst')
        self.assertFalse(unload_asked())
        self.menu('Exercice1', 'Nouvelexercice1')
        self.assertEqual(self.open_box(), 'NouvelExercice')
        self.click('NiveauAnnuler')

    def test_the_comparison_and_the_step_caption_leave_the_window_in_sight(self):
        def rect(id):
            return self.js(f"const r = document.getElementById('{id}').getBoundingClientRect();"
                           "return [r.left, r.top, r.right, r.bottom];")

        def apart(a, b):
            return a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1]

        self.click('Sedim')
        self.click('Plissa')
        self.double_click('#ListBox1 > div', 1)
        self.assertTrue(self.visible('EtapeLegende'))
        self.assertTrue(apart(rect('EtapeLegende'), rect('Observe')))
        self.click('Observe')
        # Beside the window where a side has room for it, else over as little of it as can be;
        # moved by its title, and back there next time.
        self.menu('Exercice1', 'Compareraumodle1')
        panel, main = rect('Comparaison'), rect('GEOLOGIE')
        room = max(self.js('return innerWidth') - main[2], main[0]) - 8
        if panel[2] - panel[0] <= room:
            self.assertTrue(apart(panel, main))
        else:
            over = min(panel[2], main[2]) - max(panel[0], main[0])
            self.assertLessEqual(over, panel[2] - panel[0] - room + 1)
        place = "const p = document.getElementById('Comparaison'); return [p.offsetLeft, p.offsetTop];"
        left, top = self.js(place)
        x, y = self.point('#Comparaison .caption span')
        self.pointer(self.move(x, y), self.down(), self.move(x - 40, y + 20), self.up())
        moved = self.js(place)
        self.assertEqual([moved[0] - left, moved[1] - top], [-40, 20])
        self.click('ComparaisonFermer')
        self.menu('Exercice1', 'Compareraumodle1')
        self.assertEqual(self.js(place), moved)
        self.click('ComparaisonFermer')

    def test_the_page_lays_itself_out_again_when_the_tablet_turns(self):
        # A tablet turned: its new size known only once the orientation has changed, after any
        # resize event, as tablets' browsers give it.
        transform = "return document.getElementById('screen').style.transform"
        self.assertEqual(self.js(transform), 'scale(1)')
        self.js("""Object.defineProperty(window, 'innerWidth', {value: 500, configurable: true});
                   Object.defineProperty(window, 'innerHeight', {value: 900, configurable: true});
                   window.dispatchEvent(new Event('orientationchange'));""")
        wait_until(lambda: self.js(transform) != 'scale(1)', 20, 'the page laid out again')
        scale = float(self.js(transform)[len('scale('):-1])
        self.assertAlmostEqual(scale, 500 / 639, places=5)
        width = float(self.js("return document.getElementById('screen').style.width")[:-2])
        self.assertAlmostEqual(width, 639, places=2)

    def test_the_model_view_ends_when_the_last_finger_lifts(self):
        listing, model = self.work / 'modele.lst', self.work / 'modele.bmp'
        lot('exercice', '--graine', 5, '--dossier', self.data, listing, model)
        self.menu('Fichier1', 'Importermodle1')
        self.choose_file(model)
        # Two fingers, as a pupil's hand may rest on a tablet: the events of a touch screen.
        finger = """const [type, id] = arguments;
                    document.getElementById('Picture').dispatchEvent(new PointerEvent(type, {
                      pointerId: id, pointerType: 'touch', isPrimary: id === 11, button: 0,
                      buttons: type === 'pointerup' ? 0 : 1, bubbles: true, cancelable: true}));"""
        for type, id, shown in [('pointerdown', 11, True), ('pointerdown', 12, True),
                                ('pointerup', 11, True), ('pointerup', 12, False)]:
            self.js(finger, type, id)
            self.assertEqual(self.visible('Modele'), shown, (type, id))

    def test_about_box_and_help(self):
        self.menu('N1', 'Apropos1')
        self.assertTrue(self.visible('AboutBox'))
        self.assertEqual([self.text(i) for i in ['ProductName', 'Version']],
                         ['TERRAVEL', 'Version 2.3'])
        self.assertEqual(self.active(), 'OKButton')
        self.assertIsNone(self.attribute('ProgramIcon', 'title'))
        self.click('ProgramIcon')
        self.click('OKButton')
        self.assertFalse(self.visible('AboutBox'))
        self.menu('N1', 'Apropos1')
        self.assertEqual(self.attribute('ProgramIcon', 'title'), 'Hello !')
        self.click('OKButton')

        self.menu('N1', 'Aide1')
        self.assertTrue(self.visible('Aide'))
        shown = self.js(
            "return document.getElementById('AideText').shadowRoot.querySelector('h1').textContent")
        help_file = (self.data / 'GEOLOGIE.HLP').read_text(encoding='utf-8')
        self.assertIn(f'<h1>{shown}</h1>', help_file)
        # Escape closes it, F1 opens it again.
        self.keys(ESCAPE)
        self.assertFalse(self.visible('Aide'))
        self.keys(F1)
        self.assertTrue(self.visible('Aide'))

    # --- Random histories against the batch tool ---

    def test_random_histories_draw_the_batch_tools_pictures(self):
        # Clicks of every event, buttons and menu, in either mode with any option, with undo and reset
        # among them; after each history the canvas is what `rendre` draws of the page's own.
        chooser = random.Random(f'histories-{self.engine.name}')
        events = list(SOUNDS) + MENU_EVENTS
        groups = {'Granite': 'GranGroup', 'Filon1': 'FilonGroup'}
        for history in range(HISTORIES):
            with self.subTest(history=history):
                self.click('Efface')
                for _ in range(chooser.randint(1, 8)):
                    button = chooser.choice(events + ['Annuler'])
                    if button == 'Annuler' and not self.enabled('Annuler'):
                        continue
                    if button in MENU_EVENTS:
                        self.menu('Evenements1', button)
                    else:
                        self.click(button)
                    if self.visible('Geologie1'):
                        group = groups.get(button, 'OptGroup')
                        radios = f'#{group} input[type=radio]'
                        self.click(radios, chooser.randrange(self.count(radios)))
                        # The aureole and the wide dyke, ticked or not.
                        box = f'#{group} input[type=checkbox]'
                        if self.count(box) and chooser.random() < 0.5:
                            self.click(box)
                        self.click('OKBtn')
                    if chooser.random() < 0.15:
                        self.menu('Options1', chooser.choice(['Standard1', 'Dialogue1']))
                self.assert_picture_of_history()


if __name__ == '__main__':
    sys.exit(harness.main())
