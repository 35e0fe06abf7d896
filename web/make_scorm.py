#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the page in a SCORM 1.2 package for a school's learning platform (Moodle and the
académies' platforms import it as an activity): imsmanifest.xml and the page, in a zip whose
bytes depend on nothing but its inputs (fixed dates, order and modes), so that two builds give
the same package. The exercise, when one is given ("moyen-42"), reaches the page as the
platform's launch data."""
import argparse
import re
import sys
import zipfile
from xml.sax.saxutils import escape

LEVELS = ('facile', 'moyen', 'difficile')
PAGE = 'terravel.html'

MANIFEST = '''<?xml version="1.0" encoding="UTF-8"?>
<manifest identifier="fr.terravel.{identifier}" version="1.0"
    xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"
    xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xsi:schemaLocation="http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>1.2</schemaversion>
  </metadata>
  <organizations default="terravel">
    <organization identifier="terravel">
      <title>{title}</title>
      <item identifier="coupe" identifierref="page" isvisible="true">
        <title>{title}</title>{launch_data}
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="page" type="webcontent" adlcp:scormtype="sco" href="{page}">
      <file href="{page}"/>
    </resource>
  </resources>
</manifest>
'''


def exercise_words(exercise):
    """The level and number of "moyen-42", or None; as the page reads the part of a link."""
    match = re.fullmatch(r'(facile|moyen|difficile)-([0-9]+)', exercise)
    if not match or int(match.group(2)) > 4294967295:
        return None
    return match.group(1), int(match.group(2))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--output', required=True)
    parser.add_argument('--exercise', default='', help='the exercise of the activity: moyen-42')
    args = parser.parse_args()

    if args.exercise:
        words = exercise_words(args.exercise)
        if words is None:
            sys.exit(f"make_scorm.py : « {args.exercise} » ne désigne aucun exercice ; il faut "
                     f"niveau-numéro, le niveau {', '.join(LEVELS)}, le numéro de 0 à 4294967295, "
                     f"par exemple moyen-42")
        level, seed = words
        title = f'Terravel — Exercice n° {seed}, niveau {level}'
        identifier = f'{level}-{seed}'
        launch_data = f'\n        <adlcp:datafromlms>{level}-{seed}</adlcp:datafromlms>'
    else:
        title, identifier, launch_data = 'Terravel — coupes géologiques', 'coupe', ''
    manifest = MANIFEST.format(identifier=identifier, title=escape(title), launch_data=launch_data,
                               page=PAGE)
    page = open(args.page, 'rb').read()
    with zipfile.ZipFile(args.output, 'w') as package:
        for name, data in [('imsmanifest.xml', manifest.encode('utf-8')), (PAGE, page)]:
            entry = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = 0o644 << 16
            entry.create_system = 3
            package.writestr(entry, data, compresslevel=9)


if __name__ == '__main__':
    main()
