#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop's files as validators read them: the menu entry, the store's metainfo (pedantic),
# and the type of the event lists, which the MIME database gives to every *.lst file. The
# metainfo's and the package changelog's last release are the build's version and day.
# Usage: desktop_files_test.sh PACKAGING_FOLDER VERSION DAY
. "$(dirname "$0")/common.sh"
folder=$1 version=$2 day=$3
id=fr.terravel.Terravel

if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$folder/$id.desktop" 2>&1) || fail "desktop-file-validate : $out"
  [ -z "$out" ] || fail "desktop-file-validate : $out"
fi
grep -qx 'Exec=terravel %f' "$folder/$id.desktop" || fail "l'entrée ne passe pas le fichier"
grep -qx 'MimeType=application/x-terravel-liste;' "$folder/$id.desktop" ||
  fail "l'entrée n'ouvre pas les listes"
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --pedantic --no-net "$folder/$id.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate --pedantic : $out"
fi
# The screenshots are the README's.
for image in $(grep -o 'docs/images/[a-z]*\.png' "$folder/$id.metainfo.xml"); do
  [ -f "$folder/../$image" ] || fail "la capture $image n'est pas dans le dépôt"
  grep -q "($image)" "$folder/../README.md" || fail "la capture $image n'est pas celle du README"
done

release=$(grep -m 1 -o '<release version="[^"]*" date="[^"]*"' "$folder/$id.metainfo.xml")
[ "$release" = "<release version=\"$version\" date=\"$day\"" ] ||
  fail "la dernière version de la metainfo, $release, n'est pas $version du $day"
head -n 1 "$folder/../debian/changelog" | grep -q "^terravel ($version-[0-9]*) " ||
  fail "le changelog commence par « $(head -n 1 "$folder/../debian/changelog") », pas par la version $version"
signed=$(grep -m 1 '^ -- ' "$folder/../debian/changelog" | sed 's/.*>  //')
[ "$(date -u -d "$signed" +%F)" = "$day" ] || fail "le changelog est daté du $signed, pas du $day"

if command -v update-mime-database >/dev/null; then
  mkdir -p "$work/mime/packages"
  cp "$folder/$id.xml" "$work/mime/packages/"
  update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database refuse $id.xml"
  grep -qx '50:application/x-terravel-liste:\*\.lst' "$work/mime/globs2" ||
    fail "les fichiers *.lst ne sont pas des listes Terravel : $(grep terravel "$work/mime/globs2")"
fi
finish
