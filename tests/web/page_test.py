#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page in headless Chromium: every command of the window, with the picture on the canvas
checked after each step against what the batch tool renders of the same history, and the
files the page offers checked byte for byte against what the batch tool writes.

Arguments: the page, the batch tool, the folder of the data files the page holds. Exits 77,
which CTest reports as skipped, when Chromium, its driver or Selenium is missing."""
import base64
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

CHROMIUM = shutil.which('chromium')
DRIVER = shutil.which('chromedriver') or '/usr/bin/chromedriver'
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions import interaction
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    from selenium.webdriver.common.actions.pointer_input import PointerInput
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    webdriver = None

PAGE = LOT = DATA = None
WORK = None
DOWNLOADS = None
driver = None


def start_browser(width=1000, height=800):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ['--headless=new', '--no-sandbox', '--disable-gpu', '--mute-audio',
                     '--autoplay-policy=no-user-gesture-required',
                     f'--window-size={width},{height}']:
        options.add_argument(argument)
    options.add_experimental_option('prefs', {
        'download.default_directory': str(DOWNLOADS),
        'download.prompt_for_download': False,
        'profile.default_content_setting_values.automatic_downloads': 1,
    })
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    browser = webdriver.Chrome(service=Service(DRIVER), options=options)
    browser.execute_cdp_cmd('Browser.setDownloadBehavior',
                            {'behavior': 'allow', 'downloadPath': str(DOWNLOADS)})
    return browser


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


class PageTest(unittest.TestCase):
    def setUp(self):
        for entry in DOWNLOADS.iterdir():
            entry.unlink()
        driver.get(pathlib.Path(PAGE).resolve().as_uri())
        WebDriverWait(driver, 10).until(
            lambda d: d.execute_script('return document.documentElement.dataset.ready') == 'true')
        driver.get_log('browser')

    def tearDown(self):
        driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})
        # Nothing the page did was refused or failed.
        problems = [e['message'] for e in driver.get_log('browser') if e['level'] == 'SEVERE']
        self.assertEqual(problems, [])

    # --- What the window shows ---

    def element(self, id):
        return driver.find_element(By.ID, id)

    def visible(self, id):
        return self.element(id).is_displayed()

    def idle(self):
        WebDriverWait(driver, 20).until(lambda d: d.execute_script(
            "return !Terravel.isRunning() || document.querySelector('.window.dialog:not([hidden])') !== null"))

    def click(self, id):
        self.element(id).click()
        self.idle()

    def menu(self, title, item):
        self.click(title)
        self.click(item)

    def history(self):
        return [e.text for e in self.element('ListBox1').find_elements(By.TAG_NAME, 'div')]

    def canvas(self, id='Observe'):
        width, height, pixels = driver.execute_script('''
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

    def assert_picture_of_history(self):
        self.assertEqual(self.canvas(), decode_bmp24(self.rendered(self.history())))

    def close_box(self, expected_caption, expected_text):
        self.assertTrue(self.visible('MessageBox'))
        self.assertEqual(self.element('MessageCaption').text, expected_caption)
        self.assertEqual(self.element('MessageText').text, expected_text)
        self.click('MessageOK')
        self.assertFalse(self.visible('MessageBox'))

    def choose_file(self, path):
        self.element('FileInput').send_keys(str(path))
        self.element('FileOK').click()
        # The file is read before the dialog closes.
        WebDriverWait(driver, 10).until(lambda d: not self.visible('FileDialog'))
        self.idle()

    def downloaded(self, name):
        target = DOWNLOADS / name
        deadline = time.time() + 10
        while time.time() < deadline:
            if target.exists() and not list(DOWNLOADS.glob('*.crdownload')):
                return target.read_bytes()
            time.sleep(0.05)
        self.fail(f'{name} was not downloaded; found {[p.name for p in DOWNLOADS.iterdir()]}')

    # --- The tests ---

    def test_start_shows_the_reset_section_in_the_fixed_layout(self):
        self.assertEqual(self.history(), ['Sédimentation'])
        self.assertFalse(self.element('Annuler').is_enabled())
        self.assert_picture_of_history()
        for id, left, top in [('Bevel1', 8, 10), ('Picture', 24, 26), ('Sedim', 456, 10),
                              ('Plissa', 456, 50), ('Casse', 456, 90), ('Nivele', 456, 130),
                              ('Granite', 456, 170), ('ListBox1', 456, 210),
                              ('Annuler', 456, 340), ('Efface', 456, 380)]:
            self.assertEqual([int(self.element(id).get_attribute('offsetLeft')),
                              int(self.element(id).get_attribute('offsetTop'))], [left, top], id)
        outer = driver.execute_script(
            "const r = document.getElementById('GEOLOGIE').getBoundingClientRect(); return [r.width + 8, r.height + 8];")
        self.assertEqual(outer, [639, 479])
        self.assertEqual(self.element('Observe').get_attribute('title'),
                         'Garder le bouton gauche enfoncé pour voir le modèle !')
        self.assertEqual(driver.execute_script(
            "return getComputedStyle(document.getElementById('Observe')).imageRendering"), 'pixelated')

    def test_each_button_annuler_and_retour_debut(self):
        sounds = {'Sedim': 'Sedime.Wav', 'Plissa': 'Plisse.Wav', 'Casse': 'Casse.Wav',
                  'Nivele': 'Erode.Wav', 'Granite': 'Granite.Wav'}
        played = []
        # Every change of the page's cursor, as it happens.
        driver.execute_script(
            'window.cursors = [];'
            'new MutationObserver(() => cursors.push(document.documentElement.classList.contains("busy")))'
            '.observe(document.documentElement, {attributes: true, attributeFilter: ["class"]});')
        for button in ['Sedim', 'Sedim', 'Plissa', 'Casse', 'Granite', 'Nivele', 'Sedim']:
            before = self.history()
            driver.execute_script('cursors.length = 0')
            self.click(button)
            if len(self.history()) > len(before):
                played.append(sounds[button])
                self.assertTrue(self.element('Annuler').is_enabled())
            # The hourglass during the command, the arrow after it.
            self.assertEqual(driver.execute_script('return cursors'), [True, False])
            self.assert_picture_of_history()
        self.assertEqual(len(self.history()), 8, self.history())
        self.assertEqual(driver.execute_script('return Terravel.sounds'), played)

        applied = self.history()
        self.click('Annuler')
        self.assertEqual(self.history(), applied[:-1])
        self.assertFalse(self.element('Annuler').is_enabled())
        self.assert_picture_of_history()

        self.click('Efface')
        self.assertEqual(self.history(), ['Sédimentation'])
        self.assert_picture_of_history()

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
        ]
        for button, group, preselected, chosen, closing, label in cases:
            with self.subTest(button=button, label=label):
                self.click(button)
                if group is None:
                    self.assertFalse(self.visible('Geologie1'))
                else:
                    self.assertTrue(self.visible('Geologie1'))
                    self.assertTrue(self.visible(group))
                    other = 'GranGroup' if group == 'OptGroup' else 'OptGroup'
                    self.assertFalse(self.visible(other))
                    radios = self.element(group).find_elements(By.TAG_NAME, 'input')
                    self.assertEqual([r.is_selected() for r in radios].index(True), preselected)
                    radios[chosen].click()
                    if closing == 'close':
                        self.element('Geologie1').find_element(By.CSS_SELECTOR, '.caption .close').click()
                    else:
                        self.element(closing).click()
                    self.idle()
                    self.assertFalse(self.visible('Geologie1'))
                self.assertEqual(self.history()[-1], label)
                self.assert_picture_of_history()
        # Back in Standard mode nothing is asked, whatever the dialog holds.
        self.menu('Options1', 'Standard1')
        self.click('Plissa')
        self.assertFalse(self.visible('Geologie1'))
        self.assertEqual(self.history()[-1], 'Compression')
        self.assert_picture_of_history()

    def test_loaded_list_saved_and_exported_as_the_batch_tool_writes_them(self):
        listing, model = WORK / 'exercice.lst', WORK / 'exercice.bmp'
        lot('exercice', '--graine', 19, '--niveau', 'difficile', '--dossier', DATA, listing, model)

        self.menu('Fichier1', 'Charger1')
        self.assertEqual(self.element('FileTitle').text,
                         "Chargement d'une liste d'évennements géologiques")
        self.choose_file(listing)
        self.assertEqual(self.history(), listing.read_bytes().decode('cp1252').splitlines())
        self.assertEqual(self.canvas(), decode_bmp24(model.read_bytes()))

        self.menu('Fichier1', 'Sauver1')
        self.assertEqual(self.element('FileName').get_attribute('value'), 'Defaut.lst')
        self.click('FileOK')
        self.assertEqual(self.downloaded('Defaut.lst'), listing.read_bytes())

        self.menu('Fichier1', 'ExporterImage1')
        self.assertEqual(self.element('FileName').get_attribute('value'), 'defaut.bmp')
        self.click('FileOK')
        self.assertEqual(self.downloaded('defaut.bmp'), self.rendered(self.history()))
        self.assertEqual(self.downloaded('defaut.bmp'), model.read_bytes())

        # A name typed without extension gets the chosen type's; the dialog keeps the name.
        self.menu('Fichier1', 'ExporterImage1')
        self.element('FileName').clear()
        self.element('FileName').send_keys('ma coupe')
        self.element('FileType').find_elements(By.TAG_NAME, 'option')[1].click()
        self.click('FileOK')
        png = self.downloaded('ma coupe.png')
        self.assertEqual(png[:8], b'\x89PNG\r\n\x1a\n')
        self.assertEqual(struct.unpack('>II', png[16:24]), self.canvas()[:2])
        self.menu('Fichier1', 'ExporterImage1')
        self.assertEqual(self.element('FileName').get_attribute('value'), 'ma coupe.png')
        self.click('FileCancel')
        self.assertFalse(self.visible('FileDialog'))

        # The working picture is the desktop's: the saved list replays to the same picture.
        self.click('Efface')
        self.menu('Fichier1', 'Charger1')
        self.choose_file(DOWNLOADS / 'Defaut.lst')
        self.assertEqual(self.canvas(), decode_bmp24(model.read_bytes()))

    def test_lists_replay_to_the_batch_tools_pictures(self):
        # Exercises of every level draw on every label, options included.
        for seed, level in [(3, 'facile'), (8, 'moyen'), (23, 'difficile'), (42, 'difficile'),
                            (77, 'difficile')]:
            with self.subTest(seed=seed, level=level):
                listing, model = WORK / f'{seed}.lst', WORK / f'{seed}.bmp'
                lot('exercice', '--graine', seed, '--niveau', level, '--dossier', DATA,
                    listing, model)
                self.menu('Fichier1', 'Charger1')
                self.choose_file(listing)
                self.assertEqual(self.history(),
                                 listing.read_bytes().decode('cp1252').splitlines())
                self.assertEqual(self.canvas(), decode_bmp24(model.read_bytes()))

    def test_damaged_list_gives_chargement_impossible(self):
        self.click('Sedim')
        damaged = WORK / 'abimee.lst'
        write_list(damaged, ['Compression'] * 32768)
        self.menu('Fichier1', 'Charger1')
        self.choose_file(damaged)
        self.close_box('Information', 'Chargement impossible')
        self.idle()
        self.assertEqual(self.history(), ['Sédimentation'])
        self.assert_picture_of_history()
        # A list under another extension is passed over, as the desktop does.
        other = WORK / 'liste.txt'
        write_list(other, ['Sédimentation', 'Compression'])
        self.menu('Fichier1', 'Charger1')
        self.choose_file(other)
        self.assertEqual(self.history(), ['Sédimentation'])

    def test_model_imported_and_shown_while_held(self):
        listing, model = WORK / 'modele.lst', WORK / 'modele.bmp'
        lot('exercice', '--graine', 5, '--dossier', DATA, listing, model)
        self.menu('Fichier1', 'Importermodle1')
        self.assertEqual(self.element('FileTitle').text, 'Chargement d\'un modèle')
        self.choose_file(model)
        self.assertFalse(self.visible('Modele'))
        self.assertEqual(self.canvas('Modele'), decode_bmp24(model.read_bytes()))

        picture = self.element('Observe')
        # A right press changes nothing.
        ActionChains(driver).context_click(picture).perform()
        self.assertTrue(self.visible('Observe'))
        # The left button held shows the model; a release outside the window ends it.
        ActionChains(driver).move_to_element(picture).click_and_hold().perform()
        self.assertTrue(self.visible('Modele'))
        self.assertFalse(self.visible('Observe'))
        ActionChains(driver).move_by_offset(-350, -250).release().perform()
        self.assertTrue(self.visible('Observe'))
        self.assertFalse(self.visible('Modele'))
        # A finger held on a touch screen does the same.
        touch = ActionBuilder(driver, mouse=PointerInput(interaction.POINTER_TOUCH, 'finger'))
        touch.pointer_action.move_to(picture).pointer_down()
        touch.perform()
        self.assertTrue(self.visible('Modele'))
        touch.clear_actions()
        touch.pointer_action.pointer_up()
        touch.perform()
        self.assertTrue(self.visible('Observe'))

        # The space bar held on the picture, once it has the keyboard focus.
        driver.execute_script("document.getElementById('Picture').focus()")
        ActionChains(driver).key_down(' ').perform()
        self.assertTrue(self.visible('Modele'))
        ActionChains(driver).key_up(' ').perform()
        self.assertTrue(self.visible('Observe'))

        # A file that is no picture: the error box, and the model held before stays.
        self.menu('Fichier1', 'Importermodle1')
        self.choose_file(listing)
        self.close_box('Erreur', 'Impossible de charger le fichier')
        self.assertEqual(self.canvas('Modele'), decode_bmp24(model.read_bytes()))

    def test_exercise_drawn_compared_and_solved(self):
        self.menu('Exercice1', 'Nouvelexercice1')
        self.assertTrue(self.visible('NouvelExercice'))
        levels = self.element('NiveauGroup').find_elements(By.TAG_NAME, 'input')
        self.assertTrue(levels[1].is_selected())
        levels[2].click()
        self.click('NiveauOK')
        self.assertEqual(self.element('MessageCaption').text, 'Information')
        text = self.element('MessageText').text
        self.assertRegex(text, r'^Exercice n° \d+, niveau difficile\.\nGardez le bouton gauche')
        seed = int(text.split('n° ')[1].split(',')[0])
        self.click('MessageOK')
        self.assertEqual(self.history(), ['Sédimentation'])
        # The model is the batch tool's exercise of the same number.
        listing, model = WORK / 'tire.lst', WORK / 'tire.bmp'
        lot('exercice', '--graine', seed, '--niveau', 'difficile', '--dossier', DATA, listing, model)
        self.assertEqual(self.canvas('Modele'), decode_bmp24(model.read_bytes()))

        self.menu('Exercice1', 'Compareraumodle1')
        self.assertTrue(self.visible('Comparaison'))
        self.assertEqual(self.element('ComparaisonExercice').text,
                         f'Exercice n° {seed}, niveau difficile')
        self.assertRegex(self.element('Ressemblance').text, r'^Ressemblance : \d+,\d\d %$')
        self.assertFalse(self.visible('Identique'))
        self.click('ComparaisonFermer')

        # The answer loaded: identical, every step followed.
        self.menu('Fichier1', 'Charger1')
        self.choose_file(listing)
        self.menu('Exercice1', 'Compareraumodle1')
        self.assertEqual(self.element('Ressemblance').text, 'Ressemblance : 100,00 %')
        self.assertTrue(self.visible('Identique'))
        self.assertEqual(self.element('Note').text, 'Note : 20 / 20')
        self.assertNotEqual(self.element('ComparaisonEtapes').text, '')
        self.click('ComparaisonFermer')

        # Part of the answer and an event of the pupil's: the mark and the sentences are those
        # that `corriger` gives the same list; a sentence's step opens in the step view.
        partial = WORK / 'partiel.lst'
        partial.write_bytes(b'\r\n'.join(listing.read_bytes().split(b'\r\n')[:4] + [b'Erosion', b'']))
        self.menu('Fichier1', 'Charger1')
        self.choose_file(partial)
        self.menu('Exercice1', 'Compareraumodle1')
        csv = WORK / 'notes.csv'
        lot('corriger', '--graine', seed, '--niveau', 'difficile', partial, '--rapport',
            WORK / 'rapport.html', '--csv', csv, '--dossier', DATA)
        row = csv.read_bytes().decode('utf-8-sig').split('\r\n')[1].split(';')
        self.assertEqual(self.element('Note').text, f'Note : {row[1]} / 20')
        self.assertEqual(self.element('ComparaisonEtapes').text.replace('\n', ' '), row[8])
        links = self.element('ComparaisonEtapes').find_elements(By.TAG_NAME, 'a')
        self.assertNotEqual(links, [])
        links[0].click()
        self.idle()
        self.assertRegex(self.element('EtapeLegende').text, r'^Étape \d+ sur 5')
        self.click('ComparaisonFermer')

        self.menu('Exercice1', 'Voirlasolution1')
        self.click('QuestionNon')
        self.assertFalse(self.visible('Solution'))
        self.menu('Exercice1', 'Voirlasolution1')
        self.click('QuestionOui')
        entries = [e.find_element(By.TAG_NAME, 'b').text
                   for e in self.element('SolutionTexte').find_elements(By.TAG_NAME, 'li')]
        self.assertEqual(entries, listing.read_bytes().decode('cp1252').splitlines())
        self.click('SolutionOK')
        # The exercise is over: no solution to show any more.
        self.click('Exercice1')
        self.assertIn('disabled', self.element('Voirlasolution1').get_attribute('class'))

    def test_history_step_by_step(self):
        for button in ['Sedim', 'Plissa', 'Casse']:
            self.click(button)
        current = self.canvas()
        entries = self.element('ListBox1').find_elements(By.TAG_NAME, 'div')
        ActionChains(driver).double_click(entries[1]).perform()
        self.idle()
        self.assertEqual(self.canvas(), decode_bmp24(self.rendered(self.history()[:2])))
        caption = self.element('EtapeLegende').text
        self.assertTrue(caption.startswith('Étape 2 sur 4 : Sédimentation\nPrincipe de superposition'),
                        caption)
        # Enter on the entry chosen with the arrows.
        self.element('ListBox1').send_keys('\ue015')
        self.element('ListBox1').send_keys('\ue007')
        self.idle()
        self.assertEqual(self.canvas(), decode_bmp24(self.rendered(self.history()[:3])))
        self.assertTrue(self.element('EtapeLegende').text.startswith('Étape 3 sur 4 : Compression'))
        # Nothing else changed; a click on the picture brings the section back, and only that.
        self.assertEqual(len(self.history()), 4)
        ActionChains(driver).click(self.element('Observe')).perform()
        self.assertFalse(self.visible('EtapeLegende'))
        self.assertEqual(self.canvas(), current)
        self.assertTrue(self.visible('Observe'))

    def test_about_box_and_help(self):
        self.menu('N1', 'Apropos1')
        self.assertTrue(self.visible('AboutBox'))
        self.assertEqual([self.element(i).text for i in ['ProductName', 'Version']],
                         ['TERRAVEL', 'Version 2.3'])
        self.assertEqual(driver.switch_to.active_element, self.element('OKButton'))
        self.assertEqual(self.element('ProgramIcon').get_attribute('title'), '')
        self.element('ProgramIcon').click()
        self.click('OKButton')
        self.assertFalse(self.visible('AboutBox'))
        self.menu('N1', 'Apropos1')
        self.assertEqual(self.element('ProgramIcon').get_attribute('title'), 'Hello !')
        self.click('OKButton')

        self.menu('N1', 'Aide1')
        self.assertTrue(self.visible('Aide'))
        shown = driver.execute_script(
            "return document.getElementById('AideText').shadowRoot.querySelector('h1').textContent")
        help_file = (pathlib.Path(DATA) / 'GEOLOGIE.HLP').read_text(encoding='utf-8')
        self.assertIn(f'<h1>{shown}</h1>', help_file)
        # Escape closes it, F1 opens it again.
        ActionChains(driver).send_keys('\ue00c').perform()
        self.assertFalse(self.visible('Aide'))
        ActionChains(driver).send_keys('\ue031').perform()
        self.assertTrue(self.visible('Aide'))

    def test_menus_from_the_keyboard(self):
        def keys(*sequence, alt=None):
            actions = ActionChains(driver)
            if alt is not None:
                actions.key_down(Keys.ALT).send_keys(alt).key_up(Keys.ALT)
            actions.send_keys(*sequence).perform()
            self.idle()

        def open_menus():
            return [m.get_attribute('id') for m in driver.find_elements(By.CSS_SELECTOR, '.menu-title.open')]

        def file_dialog(row, name):
            def check():
                self.assertTrue(self.visible('FileDialog'))
                self.assertTrue(self.visible(row))
                if name is not None:
                    self.assertEqual(self.element('FileName').get_attribute('value'), name)
                self.click('FileCancel')
                self.assertFalse(self.visible('FileDialog'))
            return check

        def mode(dialogue):
            return lambda: self.assertEqual(driver.execute_script('return Terravel.dialogueMode()'), dialogue)

        def about():
            self.assertTrue(self.visible('AboutBox'))
            self.click('OKButton')

        # (Alt with, then the keys, the menu left open, what the command did)
        cases = [
            ('f', ['c'], [], file_dialog('FileOpenRow', None)),
            ('F', ['S'], [], file_dialog('FileNameRow', 'Defaut.lst')),
            ('f', [Keys.ARROW_DOWN, Keys.ENTER], [], file_dialog('FileNameRow', 'Defaut.lst')),
            ('o', ['d'], [], mode(True)),
            ('o', ['s'], [], mode(False)),
            ('o', [Keys.ARROW_RIGHT, Keys.ARROW_LEFT, Keys.ARROW_DOWN, Keys.ENTER], [], mode(True)),
            ('?', ['p'], [], about),
            # No solution before an exercise: its letter does nothing and the menu stays.
            ('e', ['v'], ['Exercice1'], lambda: None),
            ('e', [Keys.ESCAPE], [], lambda: None),
            ('f', [Keys.ARROW_LEFT, Keys.ESCAPE], [], lambda: None),
            ('x', ['c'], [], lambda: None),
        ]
        for title, sequence, left_open, effect in cases:
            with self.subTest(title=title, keys=sequence):
                keys(*sequence, alt=title)
                self.assertEqual(open_menus(), left_open)
                effect()
                keys(Keys.ESCAPE)
                self.assertEqual(open_menus(), [])
                self.assertFalse(driver.execute_script(
                    "return document.querySelector('.window.dialog:not([hidden])') !== null"))
        # Keys typed into the menus changed no history.
        self.assertEqual(self.history(), ['Sédimentation'])
        # Escape gives the keyboard back to where it was, past a move to the next menu.
        self.element('ListBox1').find_element(By.TAG_NAME, 'div').click()
        keys(Keys.ARROW_RIGHT, Keys.ESCAPE, alt='f')
        self.assertEqual(open_menus(), [])
        self.assertEqual(driver.switch_to.active_element, self.element('ListBox1'))

    def test_page_makes_no_request_and_scales_by_whole_multiples(self):
        policy = driver.find_element(By.CSS_SELECTOR, 'meta[http-equiv="Content-Security-Policy"]')
        for directive in ["default-src 'none'", "connect-src 'none'"]:
            self.assertIn(directive, policy.get_attribute('content'))
        self.assertEqual(driver.execute_script(
            "return performance.getEntriesByType('resource').length"), 0)
        for width, height, scale in [(1400, 1200, 2), (2000, 1600, 3), (700, 560, 1)]:
            driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': False})
            self.wait_for_layout(width)
            shown = driver.execute_script(
                "return document.getElementById('GEOLOGIE').getBoundingClientRect().width")
            self.assertEqual(shown, 631 * scale, (width, height))
        # A smaller screen: the whole window, frame included, fits.
        driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': 400, 'height': 300, 'deviceScaleFactor': 1, 'mobile': False})
        self.wait_for_layout(400)
        shown = driver.execute_script(
            "const r = document.getElementById('GEOLOGIE').getBoundingClientRect();"
            "return [r.left - 4 * 400 / 639, r.top, r.right + 4 * 400 / 639, r.bottom];")
        self.assertGreaterEqual(min(shown[:2]), 0)
        self.assertLessEqual(shown[2], 400.5)
        self.assertLessEqual(shown[3], 300.5)

    def wait_for_layout(self, width):
        WebDriverWait(driver, 5).until(lambda d: d.execute_script(
            "return window.innerWidth === arguments[0] &&"
            " document.getElementById('screen').style.width !== ''", width))
        time.sleep(0.1)


def main():
    global PAGE, LOT, DATA, WORK, DOWNLOADS, driver
    if webdriver is None or CHROMIUM is None or not os.path.exists(DRIVER):
        print('SKIP: Chromium, chromium-driver or python3-selenium is missing (scripts/setup installs them)')
        return 77
    PAGE, LOT, DATA = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix='terravel-page-') as folder:
        WORK = pathlib.Path(folder)
        DOWNLOADS = WORK / 'telechargements'
        DOWNLOADS.mkdir()
        driver = start_browser()
        try:
            result = unittest.main(argv=[sys.argv[0], *sys.argv[4:]], exit=False, verbosity=2).result
        finally:
            driver.quit()
    return 0 if result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
