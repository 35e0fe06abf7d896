#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the teacher prints, printed by Chromium on A4: the worksheet of every level takes exactly
# two pages, the pupil's sheet then the key; the class report one page for the class and one a
# pupil. Exits 77 (skipped) when Chromium is not installed.
# Usage: printed_pages_test.sh TERRAVEL_LOT TEXTURES_FOLDER
set -uo pipefail
lot=$1 textures=$2

chromium=$(command -v chromium || command -v chromium-browser) || {
  echo "Chromium absent : l'impression des fiches et du rapport n'est pas vérifiée."
  exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Level and seed. The pupil's sheet of a level has the same rows whatever the seed; the key of
# seed 13 is among the longest of the first hundred difficile ones.
# With the pages each is to print on.
cases=(facile:7:2 moyen:2026:2 difficile:3:2 difficile:13:2)
for c in "${cases[@]}"; do
  IFS=: read -r level seed _ <<<"$c"
  "$lot" fiche --graine "$seed" --niveau "$level" --dossier "$textures" \
    "$work/$level-$seed.html" ||
    { echo "ÉCHEC : terravel-lot n'a pas écrit la fiche $level-$seed" >&2; exit 1; }
done
# A class of three pupils each with another exercise of 20 events for a copy, against a key of
# 20: every step of theirs departs somewhere, and the sentences are many.
for seed in 1 2 3 4; do
  "$lot" exercice --graine "$seed" --niveau difficile --evenements 20 --dossier "$textures" \
    "$work/copie$seed.lst" "$work/modele$seed.bmp" 2>/dev/null ||
    { echo "ÉCHEC : terravel-lot n'a pas tiré l'exercice $seed" >&2; exit 1; }
done
"$lot" corriger "$work"/copie{1,2,3,4}.lst --rapport "$work/rapport.html" --dossier "$textures" ||
  { echo "ÉCHEC : terravel-lot n'a pas écrit le rapport" >&2; exit 1; }
cases+=(rapport::4)

names=()
for c in "${cases[@]}"; do
  IFS=: read -r level seed pages <<<"$c"
  name=${level}${seed:+-$seed}
  names+=("$name:$pages")
  # One profile each, so that the prints run side by side.
  "$chromium" --headless --no-sandbox --disable-gpu --user-data-dir="$work/profil-$name" \
    --print-to-pdf="$work/$name.pdf" "file://$work/$name.html" >"$work/$name.log" 2>&1 &
done
wait

failures=0
for c in "${names[@]}"; do
  name=${c%:*} expected=${c#*:}
  # A page of Chromium's PDF is an object "/Type /Page"; their parent is "/Type /Pages".
  pages=$(grep -a -o -E '/Type ?/Page([^s]|$)' "$work/$name.pdf" 2>/dev/null | wc -l)
  echo "$name : $pages pages"
  if [ "$pages" -ne "$expected" ]; then
    echo "ÉCHEC : $name s'imprime sur $pages pages au lieu de $expected" >&2
    cat "$work/$name.log" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
