#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page's speed against the native build, in the same run: the events and the replay of a
1,000-entry list timed by the same code natively and in headless Chromium, and the time the
page takes to show its first frame. Prints one table; a missed goal is reported, not fatal.

Arguments: the native terravel_events, the benchmark page, the program's page."""
import pathlib
import subprocess
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

LABELS = {
    'sedimentation': 'sédimentation sur un relief',
    'erosion': "érosion d'un relief",
    'compression': 'compression',
    'distension': 'distension',
    'faille-inverse': 'faille inverse',
    'basculement': 'basculement',
    'pluton': 'pluton granitique',
    'replay-1000': 'rejeu de 1 000 entrées',
    'replay-plutons-1000': 'rejeu de 1 000 plutons et couches',
}
MAX_RATIO = 2.0
MAX_FIRST_FRAME_MS = 1000
FIRST_FRAME_LOADS = 5


def parse(text):
    return {key: float(value) for key, value in (line.split() for line in text.splitlines())}


def main():
    events, bench_page, page = sys.argv[1:4]
    native = parse(subprocess.run([events], capture_output=True, text=True, check=True).stdout)

    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for argument in ['--headless=new', '--no-sandbox', '--disable-gpu', '--mute-audio',
                     '--allow-file-access-from-files']:
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    try:
        driver.get(pathlib.Path(bench_page).resolve().as_uri())
        WebDriverWait(driver, 300).until(
            lambda d: d.execute_script('return document.documentElement.dataset.done') == 'true')
        output = driver.execute_script("return document.getElementById('out').textContent")
        if 'erreur' in output:
            sys.exit(output)
        browser = parse(output)

        # From the start of the navigation to the first picture on the canvas; the median of a
        # few loads, the first one included.
        frames = []
        for _ in range(FIRST_FRAME_LOADS):
            driver.get(pathlib.Path(page).resolve().as_uri())
            WebDriverWait(driver, 10).until(
                lambda d: d.execute_script('return document.documentElement.dataset.ready') == 'true')
            frames.append(driver.execute_script(
                "return performance.getEntriesByName('terravel-first-frame')[0].startTime"))
        version = driver.capabilities.get('browserVersion', '?')
    finally:
        driver.quit()

    print(f'Chromium {version}, sans interface ; temps médians en microsecondes')
    print(f"{'mesure':<30} {'natif':>10} {'navigateur':>11} {'rapport':>8}  objectif")
    missed = False
    for key, label in LABELS.items():
        ratio = browser[key] / native[key]
        ok = ratio <= MAX_RATIO
        missed |= not ok
        print(f"{label:<30} {native[key]:>10.1f} {browser[key]:>11.1f} {ratio:>7.2f}×  "
              f"≤ {MAX_RATIO:.0f}× {'tenu' if ok else 'MANQUÉ'}")
    frames.sort()
    first = frames[len(frames) // 2]
    ok = first <= MAX_FIRST_FRAME_MS
    missed |= not ok
    print(f"{'première image de la page':<30} {'':>10} {first / 1000:>10.3f}s {'':>8}  "
          f"≤ 1 s {'tenu' if ok else 'MANQUÉ'}")
    if missed:
        print('Un objectif au moins est manqué.')


if __name__ == '__main__':
    main()
