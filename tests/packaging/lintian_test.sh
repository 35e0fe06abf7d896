#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package of the build, in a folder of its own, and has lintian check it: no
# error and no warning; a release build must show none of the hardening tags either. The tags
# that do not apply are overridden in the package, each with its reason, and an override that
# no longer serves is a failure too.
# Usage: lintian_test.sh BUILD_FOLDER BUILD_TYPE
. "$(dirname "$0")/common.sh"
build=$1 type=$2

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack n'a pas fait le paquet"; finish; }
package=$(ls "$work"/terravel_*.deb)
echo "$package"
lintian --info --display-level '>=pedantic' --show-overrides "$package" >"$work/lintian" 2>&1
cat "$work/lintian"
grep -E '^(E|W): ' "$work/lintian" && fail "lintian signale des erreurs ou des avertissements"
grep -E 'unused-override' "$work/lintian" && fail "une exception de lintian ne sert plus : l'ôter"
if [ "$type" = "Release" ]; then
  grep -E '^I: .*hardening-' "$work/lintian" && fail "le paquet n'est pas durci"
fi
grep -q 'lintian.*not.*found\|command not found' "$work/lintian" && fail "lintian n'a pas tourné"

# What a teacher finds once it is installed.
dpkg-deb -c "$package" | awk '{print $6}' >"$work/contents"
for file in usr/share/man/man1/terravel-lot.1.gz usr/share/man/fr/man1/terravel-lot.1.gz \
  usr/share/man/man1/terravel.1.gz usr/share/man/fr/man1/terravel.1.gz \
  usr/share/doc/terravel/copyright usr/share/doc/terravel/changelog.Debian.gz \
  usr/share/mime/packages/fr.terravel.Terravel.xml \
  usr/share/bash-completion/completions/terravel-lot \
  usr/share/icons/hicolor/scalable/apps/fr.terravel.Terravel.svg; do
  grep -qx "./$file" "$work/contents" || fail "le paquet n'a pas $file"
done
for size in 16 24 32 48 64 128 256; do
  grep -qx "./usr/share/icons/hicolor/${size}x$size/apps/fr.terravel.Terravel.png" \
    "$work/contents" || fail "le paquet n'a pas l'icône de $size pixels"
done

# The packaged programs, stripped, still run; the launcher needs no home for its help.
dpkg-deb -x "$package" "$work/root"
for program in usr/bin/terravel usr/bin/terravel-lot; do
  for option in --version --help; do
    env -u HOME -u DISPLAY -u WAYLAND_DISPLAY "$work/root/$program" "$option" >"$work/out" 2>&1 ||
      fail "$program $option : $(cat "$work/out")"
  done
done
finish
