#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Has lintian check the Debian source package and the binary packages that scripts/package made:
# no error and no warning, none of the hardening tags; the tags that do not apply are overridden
# in the package, each with its reason, and an override that no longer serves is a failure too.
# Then what a teacher finds once it is installed, and the packaged programs, stripped, still run.
# Usage: lintian_test.sh FOLDER (holding the .dsc and the .changes)
. "$(dirname "$0")/common.sh"
folder=$1

for file in "$folder"/terravel_*.dsc "$folder"/terravel_*_amd64.changes; do
  [ -f "$file" ] || { fail "pas de $file"; continue; }
  echo "$file"
  lintian --info --display-level '>=pedantic' --show-overrides "$file" >"$work/lintian" 2>&1
  grep -v '^running with root privileges' "$work/lintian"
  grep -E '^(E|W): ' "$work/lintian" && fail "lintian signale des erreurs ou des avertissements"
  grep -E 'unused-override' "$work/lintian" && fail "une exception de lintian ne sert plus : l'ôter"
  grep -E '^I: .*hardening-' "$work/lintian" && fail "le paquet n'est pas durci"
  grep -q 'lintian.*not.*found\|command not found' "$work/lintian" && fail "lintian n'a pas tourné"
done
package=$(ls "$folder"/terravel_*_amd64.deb)
ls "$folder"/terravel-dbgsym_*_amd64.deb >/dev/null || fail "pas de paquet -dbgsym"

dpkg-deb -c "$package" | awk '{print $6}' >"$work/contents"
for file in usr/share/man/man1/terravel-lot.1.gz usr/share/man/fr/man1/terravel-lot.1.gz \
  usr/share/man/man1/terravel.1.gz usr/share/man/fr/man1/terravel.1.gz \
  usr/share/doc/terravel/copyright usr/share/doc/terravel/changelog.Debian.gz \
  usr/share/lintian/overrides/terravel \
  usr/share/applications/fr.terravel.Terravel.desktop \
  usr/share/metainfo/fr.terravel.Terravel.metainfo.xml \
  usr/share/mime/packages/fr.terravel.Terravel.xml \
  usr/share/bash-completion/completions/terravel-lot \
  usr/share/zsh/vendor-completions/_terravel-lot \
  usr/share/icons/hicolor/scalable/apps/fr.terravel.Terravel.svg \
  usr/libexec/terravel/libterravel_sound.so usr/share/terravel/GEOLOGIE.HLP; do
  grep -qx "./$file" "$work/contents" || fail "le paquet n'a pas $file"
done
for size in 16 24 32 48 64 128 256; do
  grep -qx "./usr/share/icons/hicolor/${size}x$size/apps/fr.terravel.Terravel.png" \
    "$work/contents" || fail "le paquet n'a pas l'icône de $size pixels"
done
dpkg-deb -f "$package" Recommends | grep -qx 'qt6-translations-l10n' ||
  fail "les traductions de Qt ne sont pas recommandées : $(dpkg-deb -f "$package" Recommends)"
dpkg-deb -f "$package" Depends | grep -q 'qt6-translations' &&
  fail "les traductions de Qt sont exigées : le programme s'en passe"

dpkg-deb -x "$package" "$work/root"
for program in usr/bin/terravel usr/bin/terravel-lot; do
  for option in --version --help; do
    env -u HOME -u DISPLAY -u WAYLAND_DISPLAY "$work/root/$program" "$option" >"$work/out" 2>&1 ||
      fail "$program $option : $(cat "$work/out")"
  done
done
finish
