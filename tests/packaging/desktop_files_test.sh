#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop's files as validators read them: the menu entry, the store's metainfo (pedantic),
# and the type of the event lists, which the MIME database tells by their first line. The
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

# The lists are told by their first line, never by their name alone: a list is Terravel's
# whatever its name, another .lst or a text starting like a list keeps its own type, and a program
# that claims *.lst by name keeps those files. The database as shared-mime-info builds it, read
# as GLib's file managers read it.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
  mime_type() { # the type of the file `$2` with the database of the folder `$1`
    XDG_DATA_HOME=$work/empty XDG_DATA_DIRS=$1:/usr/share gio info -a standard::content-type "$2" |
      sed -n 's/^ *standard::content-type: //p'
  }
  mkdir -p "$work/alone/mime/packages" "$work/claimed/mime/packages" "$work/files"
  cp "$folder/$id.xml" "$work/alone/mime/packages/"
  cp "$folder/$id.xml" "$work/claimed/mime/packages/"
  cat >"$work/claimed/mime/packages/autre.xml" <<'MIME'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-autre-liste"><sub-class-of type="text/plain"/><glob pattern="*.lst"/></mime-type>
</mime-info>
MIME
  for database in alone claimed; do
    update-mime-database "$work/$database/mime" >/dev/null 2>&1 ||
      fail "update-mime-database refuse $id.xml"
  done
  grep -q 'lst' "$work/alone/mime/globs2" && fail "le type des listes réclame les noms en .lst"
  printf 'S\xe9dimentation\r\nCompression\r\n' >"$work/files/enregistree.lst"
  printf 'Sédimentation\nErosion\n' >"$work/files/tapee.lst"
  printf 'S\xe9dimentation\r\nGranite\r\n' >"$work/files/sans-extension"
  printf 'Sédimentation\r\nErosion\r\n' | iconv -f UTF-8 -t UTF-16 >"$work/files/unicode.lst"
  printf '\376\377' >"$work/files/unicode-be.lst"
  printf 'Sédimentation\nErosion\n' | iconv -f UTF-8 -t UTF-16BE >>"$work/files/unicode-be.lst"
  printf 'fichier1.c\nfichier2.c\n' >"$work/files/autre.lst"
  printf 'Sédimentations marines\n' >"$work/files/presque.lst"
  printf 'S\xe9dimentation\r\n' >"$work/files/notes.txt"
  while read -r database file expected; do
    got=$(mime_type "$work/$database" "$work/files/$file")
    [ "$got" = "$expected" ] || fail "$file ($database) est du type « $got », pas « $expected »"
  done <<'CASES'
alone enregistree.lst application/x-terravel-liste
alone tapee.lst application/x-terravel-liste
alone sans-extension application/x-terravel-liste
alone unicode.lst application/x-terravel-liste
alone unicode-be.lst application/x-terravel-liste
alone autre.lst text/plain
alone presque.lst text/plain
alone notes.txt text/plain
claimed autre.lst text/x-autre-liste
claimed notes.txt text/plain
CASES
fi
finish
