#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The worksheet of every level, printed by Chromium on A4, takes exactly two pages: the pupil's
# sheet, then the key. Exits 77 (skipped) when Chromium is not installed.
# Usage: worksheet_pages_test.sh TERRAVEL_LOT TEXTURES_FOLDER
set -uo pipefail
lot=$1 textures=$2

chromium=$(command -v chromium || command -v chromium-browser) || {
  echo "Chromium absent : l'impression des fiches n'est pas vérifiée."
  exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Level and seed. The pupil's sheet of a level has the same rows whatever the seed; the key of
# seed 13 is among the longest of the first hundred difficile ones.
cases=(facile:7 moyen:2026 difficile:3 difficile:13)

for c in "${cases[@]}"; do
  level=${c%:*} seed=${c#*:} name=${c/:/-}
  "$lot" fiche --graine "$seed" --niveau "$level" --dossier "$textures" "$work/$name.html" ||
    { echo "ÉCHEC : terravel-lot n'a pas écrit la fiche $name" >&2; exit 1; }
  # One profile each, so that the prints run side by side.
  "$chromium" --headless --no-sandbox --disable-gpu --user-data-dir="$work/profil-$name" \
    --print-to-pdf="$work/$name.pdf" "file://$work/$name.html" >"$work/$name.log" 2>&1 &
done
wait

failures=0
for c in "${cases[@]}"; do
  name=${c/:/-}
  # A page of Chromium's PDF is an object "/Type /Page"; their parent is "/Type /Pages".
  pages=$(grep -a -o -E '/Type ?/Page([^s]|$)' "$work/$name.pdf" 2>/dev/null | wc -l)
  echo "$name : $pages pages"
  if [ "$pages" -ne 2 ]; then
    echo "ÉCHEC : la fiche $name s'imprime sur $pages pages au lieu de 2" >&2
    cat "$work/$name.log" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
