#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page's SCORM 1.2 package against a real runtime, scorm-again from npm (pinned in
scorm/package-lock.json, installed with `npm ci` into the build folder, never shipped), in
headless Chromium: the manifest, the package's bytes, then two sessions of a pupil on a small
platform (scorm/host.html) that holds the page in a frame: the exercise from the launch data, the
mark and the status on comparison, the work kept in the suspend data, commit and finish on
leaving, and a second launch that resumes.

Arguments: the package, its maker (make_scorm.py), the page, the batch tool, the data files'
folder, the folder to install the runtime in."""
import base64
import csv
import functools
import http.server
import io
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

import engines
from harness import decode_bmp24, wait_until, write_list

PACKAGE = MAKER = PAGE = LOT = DATA = RUNTIME = None
CP = '{http://www.imsproject.org/xsd/imscp_rootv1p1p2}'
ADLCP = '{http://www.adlnet.org/xsd/adlcp_rootv1p2}'
# The buttons of the events of the medium level, by the label each records.
BUTTONS = {'Sédimentation': 'Sedim', 'Erosion': 'Nivele', 'Compression': 'Plissa',
           'Distension': 'Casse', 'Granite': 'Granite'}


def lot(*arguments):
    return subprocess.run([LOT, *map(str, arguments)], capture_output=True, check=True)


def manifest_of(package):
    with zipfile.ZipFile(package) as archive:
        return archive.namelist(), ElementTree.fromstring(archive.read('imsmanifest.xml'))


class PackageTest(unittest.TestCase):
    def test_the_package_holds_the_page_and_a_manifest_that_names_it(self):
        names, manifest = manifest_of(PACKAGE)
        self.assertEqual(names, ['imsmanifest.xml', 'terravel.html'])
        with zipfile.ZipFile(PACKAGE) as archive:
            self.assertEqual(archive.read('terravel.html'), pathlib.Path(PAGE).read_bytes())
        self.assertEqual(manifest.tag, CP + 'manifest')
        self.assertEqual(manifest.findtext(f'{CP}metadata/{CP}schemaversion'), '1.2')
        resource = manifest.find(f'{CP}resources/{CP}resource')
        self.assertEqual(resource.get(ADLCP + 'scormtype'), 'sco')
        self.assertEqual(resource.get('href'), 'terravel.html')
        self.assertEqual([f.get('href') for f in resource.findall(CP + 'file')], ['terravel.html'])
        organizations = manifest.find(CP + 'organizations')
        item = organizations.find(f'{CP}organization[@identifier="{organizations.get("default")}"]/{CP}item')
        self.assertEqual(item.get('identifierref'), resource.get('identifier'))

    def test_an_exercise_chosen_when_packaging_is_the_launch_data_and_the_bytes_repeat(self):
        with tempfile.TemporaryDirectory() as folder:
            made = [pathlib.Path(folder) / name for name in ('a.zip', 'b.zip')]
            for package in made:
                subprocess.run([sys.executable, MAKER, '--page', PAGE, '--exercise', 'difficile-7',
                                '--output', package], check=True)
            self.assertEqual(made[0].read_bytes(), made[1].read_bytes())
            _, manifest = manifest_of(made[0])
            item = manifest.find(f'{CP}organizations/{CP}organization/{CP}item')
            self.assertEqual(item.findtext(ADLCP + 'datafromlms'), 'difficile-7')
            self.assertIn('Exercice n° 7, niveau difficile', item.findtext(CP + 'title'))
            refused = subprocess.run([sys.executable, MAKER, '--page', PAGE, '--exercise', 'moyen',
                                      '--output', made[0]], capture_output=True, text=True)
            self.assertNotEqual(refused.returncode, 0)
            self.assertIn('« moyen » ne désigne aucun exercice', refused.stderr)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


class SessionTest(unittest.TestCase):
    """A pupil's two sessions of exercise moyen-42 on the platform."""

    @classmethod
    def setUpClass(cls):
        cls.folder = pathlib.Path(tempfile.mkdtemp(prefix='terravel-scorm-'))
        site = cls.folder / 'site'
        with zipfile.ZipFile(PACKAGE) as archive:
            archive.extractall(site)
        shutil.copy(pathlib.Path(__file__).parent / 'scorm' / 'host.html', site)
        shutil.copy(pathlib.Path(RUNTIME) / 'node_modules' / 'scorm-again' / 'dist' / 'scorm12.js', site)
        # Served as a platform serves its packages: the page and the platform on one site.
        cls.server = http.server.ThreadingHTTPServer(
            ('127.0.0.1', 0), functools.partial(Quiet, directory=str(site)))
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        downloads = cls.folder / 'telechargements'
        downloads.mkdir()
        cls.engine = engines.Chromium(downloads, 1100, 800)
        cls.driver = cls.engine.driver

    @classmethod
    def tearDownClass(cls):
        cls.engine.quit()
        cls.server.shutdown()
        shutil.rmtree(cls.folder)

    def tearDown(self):
        # Nothing the page or the platform did was refused or failed.
        self.assertEqual(self.engine.logged_errors(), [])

    def launch(self, cmi):
        """The activity opened with what the platform holds, until the page is ready."""
        self.driver.switch_to.default_content()
        self.driver.get(f'http://127.0.0.1:{self.server.server_port}/host.html')
        self.driver.execute_script('launch(arguments[0], "terravel.html")', cmi)
        frame = wait_until(lambda: self.driver.execute_script("return document.getElementById('sco')"))
        self.driver.switch_to.frame(frame)
        wait_until(lambda: self.page('document.documentElement.dataset.ready') == 'true', 20,
                   'the page ready')
        self.idle()

    def page(self, expression):
        return self.driver.execute_script('return ' + expression)

    def idle(self):
        wait_until(lambda: self.page(
            "!Terravel.isRunning() || document.querySelector('.window.dialog:not([hidden])') !== null"),
            20, 'the command done')

    def open_box(self):
        return self.page("document.querySelector('.window.dialog:not([hidden])')?.id ?? null")

    def click(self, id):
        self.page(f"document.getElementById('{id}').click()")
        self.idle()

    def history(self):
        return self.page("[...document.querySelectorAll('#ListBox1 > div')].map((n) => n.textContent)")

    def cmi(self, element):
        return self.page(f'parent.API.cmi.{element}')

    def apply(self, labels):
        for label in labels:
            self.click(BUTTONS[label])

    def model_shown(self):
        return self.page('''(() => {
            const canvas = document.getElementById('Modele');
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            let text = '';
            for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
            return [canvas.width, canvas.height, btoa(text)];
        })()''')

    def expected_score(self, lines):
        """The batch tool's mark of the list `lines`, out of 100."""
        pupil, report, marks = (self.folder / name for name in ('copie.lst', 'r.html', 'n.csv'))
        write_list(pupil, lines)
        lot('corriger', '--graine', 42, '--niveau', 'moyen', pupil, '--rapport', report, '--csv',
            marks, '--dossier', DATA)
        row = list(csv.reader(io.StringIO(marks.read_text(encoding='utf-8-sig')), delimiter=';'))[1]
        return float(row[1].replace(',', '.')) * 5

    def test_the_exercise_the_mark_and_the_work_kept_from_one_session_to_the_next(self):
        key, model = self.folder / 'corrige.lst', self.folder / 'corrige.bmp'
        lot('exercice', '--graine', 42, '--niveau', 'moyen', '--dossier', DATA, key, model)
        answer = key.read_bytes().decode('cp1252').splitlines()
        width, height, pixels = decode_bmp24(model.read_bytes())

        # 1. The first session: the exercise the platform gives, as a link would open it.
        self.launch({'launch_data': 'moyen-42'})
        self.assertEqual(self.cmi('core.lesson_status'), 'incomplete')
        self.assertEqual(self.open_box(), 'MessageBox')
        self.assertTrue(self.page("document.getElementById('MessageText').textContent")
                        .startswith('Exercice n° 42, niveau moyen.'))
        self.click('MessageOK')
        self.assertEqual(self.model_shown(), [width, height, base64.b64encode(pixels).decode()])
        done = answer[:3]
        self.apply(done[1:])
        self.assertEqual(self.history(), done)
        # Kept after every event; the browser's storage holds nothing.
        self.assertEqual(json.loads(self.cmi('suspend_data')),
                         {'liste': ''.join(line + '\r\n' for line in done), 'exercice': 'exercice=moyen-42'})
        self.assertIsNone(self.page("localStorage.getItem('terravel-travail')"))
        self.assertEqual(self.cmi('core.score.raw'), '')
        # The mark when the pupil compares, and no status of success without a pass mark.
        self.click('Compareraumodle1')
        self.assertEqual(float(self.cmi('core.score.raw')), self.expected_score(done))
        self.assertEqual((self.cmi('core.score.min'), self.cmi('core.score.max')), ('0', '100'))
        self.assertEqual(self.cmi('core.lesson_status'), 'completed')
        # Leaving: the work kept for the next session, committed, the session finished.
        self.driver.switch_to.default_content()
        calls_before = len(self.driver.execute_script('return calls'))
        self.driver.execute_script('leave()')
        wait_until(lambda: 'LMSFinish' in self.driver.execute_script('return calls'), 10, 'LMSFinish')
        last = self.driver.execute_script('return calls')[calls_before:]
        self.assertEqual(last[-2:], ['LMSCommit', 'LMSFinish'])
        self.assertIn('LMSSetValue cmi.core.exit=suspend', last)
        self.assertRegex(next(call for call in last if 'session_time' in call),
                         r'^LMSSetValue cmi.core.session_time=[0-9]{4}:[0-5][0-9]:[0-5][0-9]$')
        kept = self.driver.execute_script('return API.cmi.suspend_data')

        # 2. The next session resumes at once, with the exercise, and the pupil finishes it; the
        #    platform's pass mark decides the status.
        self.launch({'launch_data': 'moyen-42', 'suspend_data': kept,
                     'core': {'entry': 'resume', 'lesson_status': 'completed'},
                     'student_data': {'mastery_score': '50'}})
        self.assertIsNone(self.open_box())
        self.assertEqual(self.history(), done)
        self.assertEqual(self.model_shown(), [width, height, base64.b64encode(pixels).decode()])
        self.apply(answer[3:])
        self.click('Compareraumodle1')
        self.assertEqual(self.cmi('core.score.raw'), '100')
        self.assertEqual(self.cmi('core.lesson_status'), 'passed')
        self.assertEqual(json.loads(self.cmi('suspend_data'))['liste'],
                         ''.join(line + '\r\n' for line in answer))

    def test_a_launch_data_that_names_no_exercise_is_told_and_the_page_opens_as_usual(self):
        self.launch({'launch_data': 'moyen'})
        self.assertEqual(self.open_box(), 'MessageBox')
        self.assertTrue(self.page("document.getElementById('MessageText').textContent").startswith(
            'Ce lien ne désigne aucun exercice («\u00a0#exercice=moyen\u00a0»)'))
        self.click('MessageOK')
        self.assertEqual(self.history(), ['Sédimentation'])
        self.assertEqual(self.page("document.getElementById('TitreImprime').textContent"), '')

    def test_work_the_platform_cannot_keep_is_told_once_and_goes_on(self):
        # Longer than the suspend data that scorm-again takes, as platforms do, beyond the 4096
        # characters of the standard: 64000.
        listing = self.folder / 'longue.lst'
        write_list(listing, ['Sédimentation'] * 4000)
        self.launch({})
        self.assertIsNone(self.open_box())
        self.click('Charger1')
        self.driver.find_element('css selector', '#FileInput').send_keys(str(listing))
        self.click('FileOK')
        wait_until(lambda: self.open_box() == 'MessageBox', 20, 'the work refused')
        self.assertTrue(self.page("document.getElementById('MessageText').textContent").startswith(
            'La plateforme refuse de garder ce travail'))
        self.click('MessageOK')
        self.assertEqual(len(self.history()), 4000)
        # Compression, which the full section takes: the next event is not told again.
        self.click('Plissa')
        self.assertIsNone(self.open_box())
        self.assertEqual(self.history()[-1], 'Compression')


def main():
    global PACKAGE, MAKER, PAGE, LOT, DATA, RUNTIME
    PACKAGE, MAKER, PAGE, LOT, DATA, RUNTIME = sys.argv[1:7]
    missing = engines.Chromium.missing() or (None if shutil.which('npm') else 'npm')
    if missing is not None:
        if os.environ.get('CI'):
            print(f'FAIL: {missing} missing, and CI tests the SCORM package (scripts/setup installs it)')
            return 1
        print(f'SKIP: the SCORM package is not tested: {missing} missing (scripts/setup installs it)')
        return 77
    # The runtime as the lock file pins it, in the build folder.
    runtime = pathlib.Path(RUNTIME)
    runtime.mkdir(parents=True, exist_ok=True)
    for name in ('package.json', 'package-lock.json'):
        shutil.copy(pathlib.Path(__file__).parent / 'scorm' / name, runtime)
    subprocess.run(['npm', 'ci', '--ignore-scripts', '--no-audit', '--no-fund', '--loglevel=error'],
                   cwd=runtime, check=True)
    result = unittest.main(module='__main__', argv=[sys.argv[0], *sys.argv[7:]], exit=False,
                           verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
